#include "platform/shell/program_spawn_p.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// Only async-signal-safe calls: the child runs in the caller's memory until its exec.
[[noreturn]] void BecomeProgram(const char* path, char* const argv[], char* const envp[], const std::vector<int>& reset,
                                volatile int* error) {
  int failure = DetachBeforeExec(reset);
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
  const std::vector<int> reset = SignalsToReset();
  volatile int error = 0;
  const pid_t child = vfork();
  if (child == 0) BecomeProgram(path, argv, envp, reset, &error);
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

// Starts that do not wait for the exec ----------------------------------------------------------------------------
//
// The child is a clone that shares our memory (as vfork's does) but not our wait: we go on at once while it execs
// on a stack of its own, and its exec's failure comes back through a close-on-exec pipe that we read later. The
// child runs beside our own thread in the same memory and under the same thread pointer, so it calls no library
// function at all: errno there is ours. It makes raw system calls only, and where we cannot (another processor
// family) a start waits for its exec as SpawnProgram does.

#if defined(__x86_64__) || defined(__aarch64__)
#define TARVO_RAW_SYSCALLS 1
#endif

// Valgrind runs no clone that shares memory but vfork's; under it, starts wait for their exec.
#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#define TARVO_UNDER_VALGRIND() (RUNNING_ON_VALGRIND != 0)
#else
#define TARVO_UNDER_VALGRIND() false
#endif

namespace {

#ifdef TARVO_RAW_SYSCALLS
// The sanitizers' checks call into their runtime, which keeps state per thread: ours.
#define TARVO_CHILD_CODE __attribute__((no_sanitize("address", "undefined")))

// The kernel's answer: the result, or minus the errno value.
TARVO_CHILD_CODE long RawCall(long number, long a = 0, long b = 0, long c = 0, long d = 0) {
#if defined(__x86_64__)
  long result;
  register long r10 __asm__("r10") = d;
  __asm__ volatile("syscall" : "=a"(result) : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10) : "rcx", "r11", "memory");
  return result;
#else
  register long x8 __asm__("x8") = number;
  register long x0 __asm__("x0") = a;
  register long x1 __asm__("x1") = b;
  register long x2 __asm__("x2") = c;
  register long x3 __asm__("x3") = d;
  __asm__ volatile("svc 0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2), "r"(x3) : "memory");
  return x0;
#endif
}

#ifndef SYS_close_range
#define SYS_close_range 436
#endif

constexpr std::size_t kChildStack = 32 * 1024;
// The pages at the top of a child's stack, which are all it uses; written here first, so that the child takes no
// page fault in our memory while we go on.
constexpr std::size_t kChildStackUsed = 8 * 1024;
#endif

}  // namespace

// What a child reads until its exec. Owned by the batch and never changed while the child may read it.
struct IssuedPrograms::Child {
  const char* path = nullptr;
  char* const* argv = nullptr;
  char* const* envp = nullptr;
  const std::vector<int>* resetSignals = nullptr;
  int errorPipe = -1;  // the batch's write end
  std::uint32_t ticket = 0;
  pid_t pid = -1;
  int error = 0;  // after Collect
  bool collected = false;
  std::unique_ptr<char[]> stack;
};

// What a failing child writes: one record, small enough to be written whole beside those of other children.
struct ExecFailure {
  std::uint32_t ticket;
  std::int32_t error;
};

int DetachBeforeExec(const std::vector<int>& reset) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  for (const int sig : reset) sigaction(sig, &byDefault, nullptr);
  const int failure = setsid() < 0 ? errno : 0;
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  return failure;
}

std::vector<int> SignalsToReset() {
  std::vector<int> signals;
  for (int sig = 1; sig < NSIG; ++sig) {
    struct sigaction current {};
    // Refused for KILL, STOP and the C library's own signals, which need nothing.
    if (sig == SIGKILL || sig == SIGSTOP || sigaction(sig, nullptr, &current) != 0) continue;
    if (current.sa_handler != SIG_DFL) signals.push_back(sig);
  }
  return signals;
}

namespace {

#ifdef TARVO_RAW_SYSCALLS
// The settings of DetachBeforeExec and SpawnProgram, in raw system calls only (see above). Every signal is blocked on
// entry. A caught signal's handler is ours and would run here in our memory, so the caught ones go back to their
// default before anything is unblocked; the ignored ones too, as the program must not inherit that. Exec resets the
// rest.
TARVO_CHILD_CODE int BecomeProgramAlone(void* data) {
  const auto* child = static_cast<const IssuedPrograms::Child*>(data);
  const unsigned long byDefault[4] = {};  // handler SIG_DFL, no flags, no restorer, empty mask
  for (const int sig : *child->resetSignals) RawCall(SYS_rt_sigaction, sig, reinterpret_cast<long>(byDefault), 0, 8);
  long failure = RawCall(SYS_setsid);
  if (failure >= 0) {
    const long input = RawCall(SYS_openat, AT_FDCWD, reinterpret_cast<long>("/dev/null"), O_RDONLY | O_NOCTTY);
    failure = input;
    if (input >= 0 && input != STDIN_FILENO) {
      failure = RawCall(SYS_dup3, input, STDIN_FILENO, 0);
      RawCall(SYS_close, input);
    }
  }
  if (failure >= 0) {
    // Everything past stderr goes, but the error pipe only at the exec.
    const long pipe = child->errorPipe;
    if (pipe > STDERR_FILENO + 1) RawCall(SYS_close_range, STDERR_FILENO + 1, pipe - 1, 0);
    RawCall(SYS_close_range, pipe + 1, ~0U, 0);
    const unsigned long none = 0;
    RawCall(SYS_rt_sigprocmask, SIG_SETMASK, reinterpret_cast<long>(&none), 0, 8);
    failure = RawCall(SYS_execve, reinterpret_cast<long>(child->path), reinterpret_cast<long>(child->argv),
                      reinterpret_cast<long>(child->envp));
  }
  const ExecFailure record{child->ticket, failure < 0 ? static_cast<std::int32_t>(-failure) : EINVAL};
  RawCall(SYS_write, child->errorPipe, reinterpret_cast<long>(&record), sizeof record);
  RawCall(SYS_exit, 127);
  return 127;
}
#endif

}  // namespace

IssuedPrograms::IssuedPrograms() = default;

IssuedPrograms::~IssuedPrograms() {
  Collect();
  if (ReadEnd >= 0) close(ReadEnd);
  if (WriteEnd >= 0) close(WriteEnd);
}

bool IssuedPrograms::OpenPipe() {
  if (WriteEnd >= 0) return true;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  ReadEnd = ends[0];
  WriteEnd = ends[1];
  return true;
}

int IssuedPrograms::Issue(const char* path, char* const argv[], char* const envp[],
                          const std::vector<int>& resetSignals, std::size_t* ticket, pid_t* pid) {
  auto child = std::make_unique<Child>();
  child->ticket = static_cast<std::uint32_t>(Children.size());
#ifdef TARVO_RAW_SYSCALLS
  if (!TARVO_UNDER_VALGRIND()) {
    if (!OpenPipe()) return errno;
    child->path = path;
    child->argv = argv;
    child->envp = envp;
    child->resetSignals = &resetSignals;
    child->errorPipe = WriteEnd;
    child->stack.reset(new char[kChildStack]);  // not value-initialised: only the pages the child uses are touched
    // The stack grows down on both processor families; its top is kept aligned to 16 bytes.
    char* top = child->stack.get() + kChildStack;
    top -= reinterpret_cast<std::uintptr_t>(top) % 16;
    std::memset(top - kChildStackUsed, 0, kChildStackUsed);

    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    const pid_t made = clone(BecomeProgramAlone, top, CLONE_VM | SIGCHLD, child.get());
    const int cloneError = made < 0 ? errno : 0;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (made < 0) return cloneError;
    child->pid = made;
    *pid = made;
    *ticket = child->ticket;
    Children.push_back(std::move(child));
    return 0;
  }
#endif
  (void)resetSignals;
  // Valgrind, or another processor family: the start waits for its exec here.
  const int error = SpawnProgram(path, argv, envp, &child->pid);
  if (error != 0) return error;
  child->collected = true;
  *pid = child->pid;
  *ticket = child->ticket;
  Children.push_back(std::move(child));
  return 0;
}

void IssuedPrograms::Collect() {
  if (Collected == Children.size()) return;
  if (WriteEnd >= 0) {
    // Our write end goes, so the pipe ends once every child has executed (closing its copy) or has written why not
    // and ended.
    close(WriteEnd);
    WriteEnd = -1;
    for (;;) {
      ExecFailure record{};
      const ssize_t got = read(ReadEnd, &record, sizeof record);
      if (got < 0 && errno == EINTR) continue;
      if (got != static_cast<ssize_t>(sizeof record)) break;
      if (record.ticket < Children.size()) Children[record.ticket]->error = record.error;
    }
    close(ReadEnd);
    ReadEnd = -1;
  }
  for (; Collected < Children.size(); ++Collected) {
    Child& child = *Children[Collected];
    // The stack and what the child read are no longer its own.
    child.stack.reset();
    child.collected = true;
  }
}

int IssuedPrograms::Error(std::size_t ticket) const { return Children.at(ticket)->error; }
