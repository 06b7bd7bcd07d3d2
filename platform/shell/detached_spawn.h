// Spawn settings for a process that lives on its own. Internal to platform/.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <string>
#include <vector>

// A session of its own, stdin on /dev/null (or on `standardInput`), no descriptor beyond stderr, every signal at
// its default and none blocked. Callers may add their own file actions before spawning. The program starts of the
// launcher take the same settings through SpawnProgram (program_spawn.h); keep the two alike.
class DetachedSpawnSettings {
 public:
  explicit DetachedSpawnSettings(int standardInput = -1) {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    if (standardInput >= 0)
      posix_spawn_file_actions_adddup2(&actions, standardInput, STDIN_FILENO);
    else
      posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  DetachedSpawnSettings(const DetachedSpawnSettings&) = delete;
  DetachedSpawnSettings& operator=(const DetachedSpawnSettings&) = delete;
  ~DetachedSpawnSettings() {
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
};

// The argv or envp form of `strings`, which must outlive it.
inline std::vector<char*> SpawnPointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}
