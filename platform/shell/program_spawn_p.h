// Starting a program that lives on its own. Internal to platform/.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <vector>

// Starts `path` with `argv` and `envp` in a session of its own, stdin on /dev/null, no descriptor beyond stderr,
// every signal at its default and none blocked. Returns once the program's exec has succeeded (0, `*pid` set) or
// failed (the errno value; nothing is left running). The program is the caller's child. The settings are those of
// DetachedSpawnSettings (detached_spawn.h), which the starts that need more file actions use; keep the two alike.
int SpawnProgram(const char* path, char* const argv[], char* const envp[], pid_t* pid);

// The signals a started program must not inherit as they are here: those this process ignores or catches. Read
// once per batch of starts.
std::vector<int> SignalsToReset();

// What every started program gets in its own process before its exec, whichever way it is started: the signals of
// `reset` (from SignalsToReset) at their defaults, a session of its own, and no signal blocked. Async-signal-safe,
// for the child between fork and exec. Returns 0, or the errno value of a session that could not be made.
int DetachBeforeExec(const std::vector<int>& reset);

// Programs started without waiting for their exec. Every child reports a failed exec through one close-on-exec
// pipe of the batch, so the launcher's descriptors do not grow with the number of starts (each child copies the
// table of them).
class IssuedPrograms {
 public:
  IssuedPrograms();
  IssuedPrograms(const IssuedPrograms&) = delete;
  IssuedPrograms& operator=(const IssuedPrograms&) = delete;
  // Collects what is still pending.
  ~IssuedPrograms();

  // Starts `path` as SpawnProgram does, but returns as soon as the child exists: `argv`, `envp` and
  // `resetSignals` must stay as they are until Collect. Returns 0 and sets `*ticket` and `*pid`, or the errno
  // value of a start that failed at once.
  int Issue(const char* path, char* const argv[], char* const envp[], const std::vector<int>& resetSignals,
            std::size_t* ticket, pid_t* pid);

  // Waits until every program issued since the last Collect has been executed or has failed. Afterwards Error()
  // tells each one's outcome: 0 for a program that runs, else the errno value of its exec. The children are the
  // caller's to reap, failed ones included (they end at once).
  void Collect();
  int Error(std::size_t ticket) const;

  struct Child;

 private:
  bool OpenPipe();

  std::vector<std::unique_ptr<Child>> Children;
  std::size_t Collected = 0;
  int ReadEnd = -1;
  int WriteEnd = -1;
};
