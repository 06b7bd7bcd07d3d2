#include "bench/processes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

struct Spawned {
  pid_t pid = -1;
  int output = -1;  // read end of the child's stdout, when captured
};

// Starts `argv` with stdin on /dev/null, stderr appended to `log`, stdout captured or on /dev/null, and `fd3` as
// descriptor 3 when it is one; no other descriptor is inherited.
Spawned Spawn(std::vector<std::string> argv, Environment env, const std::string& log, bool captureOutput,
              int fd3 = -1) {
  Spawned result;
  int pipeFds[2] = {-1, -1};
  if (captureOutput && pipe(pipeFds) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (captureOutput) {
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd3 >= 0) posix_spawn_file_actions_adddup2(&actions, fd3, 3);
  posix_spawn_file_actions_addclosefrom_np(&actions, fd3 >= 0 ? 4 : 3);
  std::vector<char*> args = Pointers(argv);
  std::vector<char*> envp = Pointers(env);
  if (posix_spawn(&result.pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) result.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (captureOutput) {
    close(pipeFds[1]);
    result.output = pipeFds[0];
  }
  return result;
}

std::vector<pid_t> Children() {
  std::ifstream in("/proc/self/task/" + std::to_string(getpid()) + "/children");
  std::vector<pid_t> pids;
  for (pid_t pid; in >> pid;) pids.push_back(pid);
  return pids;
}

}  // namespace

Environment WithChanges(const std::vector<std::string>& changes) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::size_t eq = entry.find('=');
    if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const std::string& change : changes) {
    const std::size_t eq = change.find('=');
    if (eq == std::string::npos) {
      vars.erase(change);
    } else {
      vars[change.substr(0, eq)] = change.substr(eq + 1);
    }
  }
  Environment env;
  for (const auto& [name, value] : vars) env.push_back(name + "=" + value);
  return env;
}

void BecomeSubreaper() { prctl(PR_SET_CHILD_SUBREAPER, 1); }

void Settle(pid_t keep) {
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  for (;;) {
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    const std::vector<pid_t> left = Children();
    if (std::all_of(left.begin(), left.end(), [&](pid_t pid) { return pid == keep; })) return;
    if (Clock::now() > deadline) {
      std::fprintf(stderr, "tarvo_bench: %zu process(es) of a run still there after 30 s\n", left.size());
      return;
    }
    usleep(2000);
  }
}

RunResult RunToExit(const std::vector<std::string>& argv, const Environment& env, const std::string& log, pid_t keep) {
  Settle(keep);
  RunResult result;
  // Started from the small measuring program, whose fork copies only itself: a child of ours would begin with our
  // memory counted in its peak (the exec keeps the high-water mark of the memory it leaves).
  std::vector<std::string> measured = {MEASURE_RUN_PATH};
  measured.insert(measured.end(), argv.begin(), argv.end());
  bool ran = false;
  std::istringstream figures(RunForOutput(measured, env, log, ran));
  long peakKb = 0;
  int ok = 0;
  if (!ran || !(figures >> result.ms >> peakKb >> ok >> result.forkNs)) return result;
  result.peakMb = static_cast<double>(peakKb) / 1024.0;
  result.ok = ok == 1;
  return result;
}

std::string RunForOutput(const std::vector<std::string>& argv, const Environment& env, const std::string& log,
                         bool& ok) {
  ok = false;
  const Spawned child = Spawn(argv, env, log, true);
  if (child.pid < 0) return {};
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(child.output, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(child.output);
  int status = 0;
  if (waitpid(child.pid, &status, 0) == child.pid) ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return text;
}

bool XServer::Start(const std::string& log) {
  if (access("/usr/bin/Xvfb", X_OK) != 0) return false;
  // -displayfd takes the lowest display number without a lock file; two servers starting at the same moment can
  // both pick it. The tests hold this lock around their starts, and so do we.
  const int lock = open("/tmp/tarvo-tests-xvfb.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (lock >= 0) flock(lock, LOCK_EX);
  const bool started = StartLocked(log);
  if (lock >= 0) close(lock);
  return started;
}

bool XServer::StartLocked(const std::string& log) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  // Xvfb writes the display number it took to descriptor 3, then a newline. Without -noreset it would reset after
  // every run (each run is its only client), and the next run would wait for that or be dropped by it.
  const Spawned server =
      Spawn({"/usr/bin/Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset", "-screen", "0", "1280x1024x24"},
            WithChanges({}), log, false, fds[1]);
  close(fds[1]);
  ServerPid = server.pid;
  std::string number;
  pollfd readable{fds[0], POLLIN, 0};
  const auto deadline = Clock::now() + std::chrono::seconds(15);
  while (ServerPid > 0 && Clock::now() < deadline && number.find('\n') == std::string::npos) {
    if (poll(&readable, 1, 200) <= 0) continue;
    char c;
    if (read(fds[0], &c, 1) != 1) break;
    number += c;
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    Stop();
    return false;
  }
  DisplayName = ":" + number.substr(0, number.find('\n'));
  return true;
}

void XServer::Stop() {
  if (ServerPid <= 0) return;
  kill(ServerPid, SIGTERM);
  waitpid(ServerPid, nullptr, 0);
  ServerPid = -1;
}
