#include "platform/window_state.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/wintypes.h"

extern char** environ;

namespace {

constexpr const char* kHelperName = "tarvo-showstate";

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Window states can be asked of the window manager only on an X11 desktop; a Wayland session (whose DISPLAY
// serves X11 programs only) leaves window states to the compositor.
bool OnX11Desktop() {
  if (!Set("DISPLAY") || Set("WAYLAND_DISPLAY")) return false;
  const char* session = std::getenv("XDG_SESSION_TYPE");
  return !session || std::strcmp(session, "wayland") != 0;
}

const std::string& HelperBesideProgram() {
  static const std::string path = [] {
    char exe[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0) return std::string();
    std::string folder(exe, static_cast<std::size_t>(length));
    folder.erase(folder.rfind('/') + 1);
    return folder + kHelperName;
  }();
  return path;
}

// TARVO_SHOWSTATE_HELPER names another helper; the tests, whose own executable has none beside it, use it.
std::string HelperPath() {
  const char* chosen = std::getenv("TARVO_SHOWSTATE_HELPER");
  return chosen && *chosen ? std::string(chosen) : HelperBesideProgram();
}

// posix_spawn, not fork: a fork copies the launcher's page tables, which costs far more than starting the helper
// itself. The helper gets its own session, the root folder and no descriptors but the standard ones.
pid_t SpawnDetached(const std::string& program, char* const argv[]) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawn_file_actions_addchdir_np(&actions, "/");
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ) != 0) pid = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

void ApplyShowCommand(long pid, int show, const std::string& startupId) {
  if (show != SW_MINIMIZE && show != SW_SHOWMAXIMIZED) return;
  if (pid < 2 && startupId.empty()) return;
  if (!OnX11Desktop()) return;
  const std::string helper = HelperPath();
  if (helper.empty() || access(helper.c_str(), X_OK) != 0) return;

  std::string pidText = std::to_string(pid < 0 ? 0 : pid);
  std::string showText = std::to_string(show);
  std::string startupText = startupId;
  std::string name = kHelperName;
  char* argv[] = {name.data(), pidText.data(), showText.data(), startupText.data(), nullptr};
  const pid_t child = SpawnDetached(helper, argv);
  if (child <= 0) return;

  // The helper runs for up to some seconds while the launcher usually ends at once; whichever comes first, the
  // helper must not linger as a zombie, so a thread of its own waits for this one child.
  std::thread([child] {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}
