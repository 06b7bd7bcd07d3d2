/*
 * Decides which processes belong to a started program from what /proc shows, with only the
 * gathered names kept between calls. Membership climbs from the given pid through its parents,
 * while the names and the running check go down from the root through a parent-to-child table.
 * Processes can end between being listed and being read, so a failed read leaves that process or
 * name out.
 */
#include "showstate/process_family.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

#include "platform/base/text.h"

namespace {

struct ProcessIds {
  long parent = 0;
  long group = 0;
  long session = 0;
};

// Files in /proc are small and report no size, so they are read until the end.
std::string ReadFile(const std::string& path) {
  std::string text;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

// /proc/N/stat is "pid (comm) state ppid pgrp session ..."; comm may hold blanks and parentheses, so the fields
// are read after the last ')'.
bool ReadIds(long pid, ProcessIds& ids, char* state = nullptr) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  // For "42 (a) b) S 7 42 42" this leaves state S, parent 7, group 42 and session 42.
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream fields(stat.substr(close + 1));
  char letter = 0;
  if (!(fields >> letter >> ids.parent >> ids.group >> ids.session)) return false;
  if (state) *state = letter;
  return true;
}

std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<long> AllProcesses() {
  std::vector<long> pids;
  DIR* proc = opendir("/proc");
  if (!proc) return pids;
  while (const dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid > 0 && end && *end == '\0') pids.push_back(pid);
  }
  closedir(proc);
  return pids;
}

std::vector<long> SelfAndDescendants(long root) {
  std::multimap<long, long> children;
  for (long pid : AllProcesses()) {
    ProcessIds ids;
    if (ReadIds(pid, ids)) children.emplace(ids.parent, pid);
  }
  std::vector<long> family{root};
  // The list doubles as the queue, indexed because push_back may move its storage: with 11 and 12
  // under 10, and 13 under 11, it grows to 10, 11, 12, 13.
  for (std::size_t i = 0; i < family.size(); ++i) {
    const auto [first, last] = children.equal_range(family[i]);
    for (auto it = first; it != last; ++it) family.push_back(it->second);
  }
  return family;
}

}  // namespace

// Names are collected at once, as the process may replace itself or end before anyone asks.
ProcessFamily::ProcessFamily(long root) : root_(root) { ProgramNames(); }

bool ProcessFamily::Contains(long pid) const {
  if (root_ < 2 || pid < 1) return false;
  ProcessIds ids;
  // Catches a process whose parent has ended: with root 50, pid 70 under parent 1 but in session
  // 50 matches here, while the walk would stop at 1.
  if (pid != root_ && ReadIds(pid, ids) && (ids.session == root_ || ids.group == root_)) return true;
  // Walk up the parents; the bound only guards against a cycle seen while pids are being reused.
  for (int step = 0; step < 256 && pid > 1; ++step) {
    if (pid == root_) return true;
    if (!ReadIds(pid, ids)) return false;
    pid = ids.parent;
  }
  return false;
}

const std::set<std::string>& ProcessFamily::ProgramNames() {
  if (root_ < 2) return names_;
  for (long pid : SelfAndDescendants(root_)) {
    const std::string dir = "/proc/" + std::to_string(pid);
    // The kernel cuts comm to 15 characters, so the executable and argv[0] can supply a longer
    // name.
    std::string comm = ReadFile(dir + "/comm");
    while (!comm.empty() && comm.back() == '\n') comm.pop_back();
    if (!comm.empty()) names_.insert(AsciiLowered(comm));

    char exe[PATH_MAX];
    const ssize_t length = readlink((dir + "/exe").c_str(), exe, sizeof exe - 1);
    if (length > 0) names_.insert(AsciiLowered(BaseName(std::string(exe, static_cast<std::size_t>(length)))));

    const std::string cmdline = ReadFile(dir + "/cmdline");
    const std::string argv0 = cmdline.substr(0, cmdline.find('\0'));
    if (!argv0.empty()) names_.insert(AsciiLowered(BaseName(argv0)));
  }
  return names_;
}

bool ProcessFamily::Running() const {
  if (root_ < 2) return false;
  for (long pid : SelfAndDescendants(root_)) {
    ProcessIds ids;
    char state = 0;
    // A zombie keeps its stat file until it is reaped, so being readable is not enough.
    if (ReadIds(pid, ids, &state) && state != 'Z' && state != 'X') return true;
  }
  return false;
}
