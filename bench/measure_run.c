/* Runs one program and tells how long it took and how much memory it held at most, measured so that no memory
 * of ours can be counted as its own: this process is small, forks (a copy of a small process) and execs the
 * program, and reads its peak resident set from wait4.
 *
 *   measure_run PROGRAM [ARG ...]
 *
 * Prints "MS PEAK_KB OK FORK_NS" on standard output: milliseconds from the fork to the program's end, its ru_maxrss,
 * 1 when it ended with status 0, and the moment of the fork on the monotonic clock in nanoseconds. The program gets our stdin and stderr and /dev/null as stdout. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long long NowNs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000LL + (long long)t.tv_nsec;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s PROGRAM [ARG ...]\n", argv[0]);
    return 64;
  }
  const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (devNull < 0) return 1;
  const long long start = NowNs();
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    dup2(devNull, STDOUT_FILENO);
    execv(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(child, &status, 0, &usage) != child) return 1;
  const double took = (double)(NowNs() - start) / 1e6;
  printf("%.4f %ld %d %lld\n", took, usage.ru_maxrss, WIFEXITED(status) && WEXITSTATUS(status) == 0, start);
  return 0;
}
