#include "platform/shell/program_spawn_p.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Only async-signal-safe calls: the child runs in the caller's memory until its exec.
[[noreturn]] void BecomeProgram(const char* path, char* const argv[], char* const envp[], volatile int* error) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &byDefault, nullptr);  // refused for KILL, STOP, internal
  int failure = 0;
  if (setsid() < 0) failure = errno;
  if (!failure) {
    const int input = open("/dev/null", O_RDONLY | O_NOCTTY);
    if (input < 0) {
      failure = errno;
    } else if (input != STDIN_FILENO) {
      if (dup2(input, STDIN_FILENO) < 0) failure = errno;
      close(input);
    }
  }
  if (!failure) {
    closefrom(STDERR_FILENO + 1);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(path, argv, envp);
    failure = errno;
  }
  *error = failure ? failure : EINVAL;
  _exit(127);
}

}  // namespace

// vfork, not posix_spawn: the C library's spawn maps and unmaps a stack for the child at every start, and in a
// process with threads each unmapping costs a round of TLB shootdowns on the other cores. Every signal stays
// blocked in this thread while the child shares its memory, so no handler of ours runs in the child.
int SpawnProgram(const char* path, char* const argv[], char* const envp[], pid_t* pid) {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  volatile int error = 0;
  const pid_t child = vfork();
  if (child == 0) BecomeProgram(path, argv, envp, &error);
  const int forkError = child < 0 ? errno : 0;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (child < 0) return forkError;
  if (error != 0) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return error;
  }
  *pid = child;
  return 0;
}
