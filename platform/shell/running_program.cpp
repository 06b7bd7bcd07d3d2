/*
 * Turns a command line into one resolved file path, then scans /proc for another process of this
 * user whose executable link holds exactly that path. The two steps meet only in that string, so
 * both sides must be free of symbolic links for the comparison to work.
 */
#include "platform/shell/running_program.h"

#include <dirent.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace {

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

std::string ProgramFileOf(const std::string& commandLine, const std::string& folder) {
  gint argc = 0;
  gchar** argv = nullptr;
  // Fails for unclosed quotes and for a line without words; argv is then still null, so there is
  // nothing to free.
  if (!g_shell_parse_argv(commandLine.c_str(), &argc, &argv, nullptr)) return {};
  std::string word = argc > 0 ? argv[0] : "";
  g_strfreev(argv);
  if (word.empty()) return {};
  std::string path;
  if (word.find('/') != std::string::npos) {
    // With folder "/opt/x", the word "./tool" becomes "/opt/x/./tool", which RealPath later
    // reduces to "/opt/x/tool".
    path = word.front() == '/' || folder.empty() ? word : folder + "/" + word;
  } else if (gchar* found = g_find_program_in_path(word.c_str())) {
    path = found;
    g_free(found);
  }
  if (path.empty() || !IsExecutableFile(path)) return {};
  return RealPath(path);
}

bool ProgramFileRunning(const std::string& programFile) {
  if (programFile.empty()) return false;
  DIR* processes = opendir("/proc");
  if (!processes) return false;
  const uid_t user = getuid();
  const std::string self = std::to_string(getpid());
  bool running = false;
  while (const dirent* entry = readdir(processes)) {
    const std::string_view name = entry->d_name;
    if (!AllDigits(name) || name == self) continue;
    const std::string folder = "/proc/" + std::string(name);
    struct stat info {};
    // A process can end between readdir and this call, so a failed stat skips the entry and the
    // scan goes on.
    if (stat(folder.c_str(), &info) != 0 || info.st_uid != user) continue;
    char target[PATH_MAX];
    // readlink writes no terminating null, so the comparison below must take its size from the
    // returned length.
    const ssize_t length = readlink((folder + "/exe").c_str(), target, sizeof target - 1);
    if (length <= 0) continue;
    // A program file replaced while it runs reads " (deleted)"; that process runs an older copy, not this file.
    if (std::string_view(target, static_cast<std::size_t>(length)) == programFile) {
      running = true;
      break;
    }
  }
  closedir(processes);
  return running;
}
