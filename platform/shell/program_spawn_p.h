// Starting a program that lives on its own. Internal to platform/.
#pragma once

#include <sys/types.h>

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

// A program started by IssueProgram whose exec may not have happened yet.
struct IssuedProgram {
  struct Child;  // what the child reads until its exec; owned here, so it outlives the exec
  pid_t pid = -1;
  std::unique_ptr<Child> child;
  IssuedProgram();
  IssuedProgram(IssuedProgram&&) noexcept;
  IssuedProgram& operator=(IssuedProgram&&) noexcept;
  ~IssuedProgram();
};

// Starts `path` as SpawnProgram does, but returns as soon as the child exists: `argv`, `envp` and `resetSignals`
// must stay as they are until CollectProgram. Returns 0 and fills `issued`, or the errno value of a failed fork.
int IssueProgram(const char* path, char* const argv[], char* const envp[], const std::vector<int>& resetSignals,
                 IssuedProgram* issued);

// Waits until the program of `issued` has been executed (0; it is the caller's child, running) or its exec has
// failed (the errno value; the child is collected).
int CollectProgram(IssuedProgram& issued);
