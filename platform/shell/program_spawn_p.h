// Starting a program that lives on its own. Internal to platform/.
#pragma once

#include <sys/types.h>

// Starts `path` with `argv` and `envp` in a session of its own, stdin on /dev/null, no descriptor beyond stderr,
// every signal at its default and none blocked. Returns once the program's exec has succeeded (0, `*pid` set) or
// failed (the errno value; nothing is left running). The program is the caller's child. The settings are those of
// DetachedSpawnSettings (detached_spawn.h), which the starts that need more file actions use; keep the two alike.
int SpawnProgram(const char* path, char* const argv[], char* const envp[], pid_t* pid);
