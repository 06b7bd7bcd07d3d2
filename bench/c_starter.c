/* The physical limit of starting programs from one thread: starts /bin/true N times with the launcher's care (a
 * session of its own, stdin from /dev/null, no descriptor beyond stderr, an exec failure reported through a
 * close-on-exec pipe), issuing every start first and reading their answers afterwards.
 *
 *   c_starter N
 *
 * Exit status 0 when all N programs were executed. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

extern char** environ;

int main(int argc, char** argv) {
  const int count = argc > 1 ? atoi(argv[1]) : 0;
  int* answers = calloc((size_t)(count > 0 ? count : 1), sizeof *answers);
  if (!answers) return 1;
  char* const args[] = {(char*)"/bin/true", NULL};
  for (int i = 0; i < count; ++i) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return 1;
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
      int error = 0;
      if (setsid() < 0) error = errno;
      const int input = error ? -1 : open("/dev/null", O_RDONLY | O_NOCTTY);
      if (!error && (input < 0 || dup2(input, STDIN_FILENO) < 0)) error = errno;
      if (!error) {
        if (ends[1] > STDERR_FILENO + 1) close_range(STDERR_FILENO + 1, (unsigned)ends[1] - 1, 0);
        close_range((unsigned)ends[1] + 1, ~0U, 0);
        execve(args[0], args, environ);
        error = errno;
      }
      (void)!write(ends[1], &error, sizeof error);
      _exit(127);
    }
    close(ends[1]);
    answers[i] = ends[0];
  }
  int failed = 0;
  for (int i = 0; i < count; ++i) {
    int error = 0;
    ssize_t got;
    do {
      got = read(answers[i], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(answers[i]);
    if (got == (ssize_t)sizeof error && error != 0) ++failed;
  }
  free(answers);
  return failed ? 1 : 0;
}
