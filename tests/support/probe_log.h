// Reading what the probe program (tests/helpers/probe.cpp) logged, and looking at the processes it ran as.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

struct ProbeRun {
  long pid = -1;
  long long ms = -1;  // when it started, on the monotonic clock
  std::string cwd;
  std::string stdinTarget;
  std::optional<std::string> startupId;
  std::optional<std::string> qtPlatform;  // QT_QPA_PLATFORM
  std::vector<std::string> args;
};

inline std::string UnescapeProbeValue(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    const char next = value[++i];
    out += next == 't' ? '\t' : next == 'n' ? '\n' : next;
  }
  return out;
}

inline std::vector<ProbeRun> ReadProbeLog(const std::filesystem::path& log) {
  std::vector<ProbeRun> runs;
  std::ifstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    ProbeRun run;
    std::istringstream fields(line);
    std::string field;
    while (std::getline(fields, field, '\t')) {
      const auto eq = field.find('=');
      if (eq == std::string::npos) continue;
      const std::string key = field.substr(0, eq);
      const std::string value = UnescapeProbeValue(field.substr(eq + 1));
      if (key == "pid") run.pid = std::atol(value.c_str());
      if (key == "ms") run.ms = std::atoll(value.c_str());
      if (key == "cwd") run.cwd = value;
      if (key == "stdin") run.stdinTarget = value;
      if (key == "startup") run.startupId = value;
      if (key == "qpa") run.qtPlatform = value;
      if (key == "arg") run.args.push_back(value);
    }
    runs.push_back(run);
  }
  return runs;
}

// The kernel's highest process id; ids start again from the bottom after it.
inline long PidMax() {
  std::ifstream in("/proc/sys/kernel/pid_max");
  long max = 0;
  return in >> max ? max : 32768;
}

// Puts runs in the order they were started. Process ids are handed out in that order until they reach PidMax()
// and start again from the bottom, so the widest gap between neighbouring ids, counted around the top, lies just
// before the first run.
inline void SortByStart(std::vector<ProbeRun>& runs) {
  std::sort(runs.begin(), runs.end(), [](const ProbeRun& a, const ProbeRun& b) { return a.pid < b.pid; });
  if (runs.size() < 2) return;
  std::size_t first = 0;
  long widest = runs.front().pid + PidMax() - runs.back().pid;
  for (std::size_t i = 1; i < runs.size(); ++i) {
    if (runs[i].pid - runs[i - 1].pid > widest) {
      widest = runs[i].pid - runs[i - 1].pid;
      first = i;
    }
  }
  std::rotate(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(first), runs.end());
}

// Polls the log until it holds `count` runs or the deadline passes; returns what it holds then.
inline std::vector<ProbeRun> WaitForProbeRuns(const std::filesystem::path& log, std::size_t count,
                                              std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  std::vector<ProbeRun> runs = ReadProbeLog(log);
  while (runs.size() < count && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    runs = ReadProbeLog(log);
  }
  return runs;
}

// What /proc says of a process: its state letter, parent and session.
struct ProcessStat {
  char state = '?';
  long ppid = -1;
  long session = -1;
};

inline std::optional<ProcessStat> ReadProcessStat(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(in, text)) return std::nullopt;
  // The command name in parentheses may hold blanks; the fields after its closing parenthesis do not.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream rest(text.substr(close + 1));
  ProcessStat stat;
  long pgrp = 0;
  rest >> stat.state >> stat.ppid >> pgrp >> stat.session;
  return stat;
}

// Processes whose parent is `pid`, read from /proc.
inline std::vector<long> ChildrenOf(long pid) {
  std::vector<long> children;
  std::error_code ec;
  for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto stat = ReadProcessStat(std::atol(name.c_str()));
    if (stat && stat->ppid == pid) children.push_back(std::atol(name.c_str()));
  }
  return children;
}

// Ends probes that a test left running (they sleep when TARVO_PROBE_SLEEP is set). A pid is only signalled while
// it still runs a probe, so a number reused by another process is left alone.
inline void EndProbes(const std::vector<ProbeRun>& runs) {
  for (const ProbeRun& run : runs) {
    if (run.pid <= 0) continue;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(run.pid) + "/exe", ec);
    if (!ec && exe.filename().string().find("probe") != std::string::npos) kill(static_cast<pid_t>(run.pid), SIGTERM);
  }
}

// The probes running now that log to `log` (their TARVO_PROBE_LOG), with their arguments, read from /proc: a probe
// that was started counts from its exec on, before it has written its line. A probe is the built probe program or
// a copy of it (the same size), under any name. Started with TARVO_PROBE_SLEEP, the probes a launcher started are
// all here once the launcher has ended, as it ends only after each exec.
inline std::vector<ProbeRun> RunningProbes(const std::filesystem::path& log) {
  const auto nulSeparated = [](const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> parts;
    std::string part;
    while (std::getline(in, part, '\0')) parts.push_back(part);
    return parts;
  };
  const char* bin = std::getenv("TARVO_TEST_BIN");
  std::error_code sizeError;
  const std::uintmax_t probeSize =
      std::filesystem::file_size(std::filesystem::path(bin ? bin : ".") / "probe", sizeError);
  const std::string wanted = "TARVO_PROBE_LOG=" + log.string();
  std::vector<ProbeRun> runs;
  std::error_code ec;
  for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code linkError;
    const auto exe = std::filesystem::read_symlink(it->path() / "exe", linkError);
    if (linkError || sizeError || std::filesystem::file_size(exe, linkError) != probeSize || linkError) continue;
    const std::vector<std::string> environment = nulSeparated(it->path() / "environ");
    if (std::find(environment.begin(), environment.end(), wanted) == environment.end()) continue;
    ProbeRun run;
    run.pid = std::atol(name.c_str());
    const std::vector<std::string> args = nulSeparated(it->path() / "cmdline");
    if (!args.empty()) run.args.assign(args.begin() + 1, args.end());
    runs.push_back(run);
  }
  SortByStart(runs);
  return runs;
}

// The runs logged to `log`, in the order they were started (SortByStart), once every probe running for it has written
// its line. Call it when the starts have reached their exec (the launcher has ended, or shows what comes after its
// starts): each probe started by then is running or has logged, so that moment is the one after which nothing more is
// logged, and a start that should not have been is not missed for being slow.
inline std::vector<ProbeRun> ProbeRunsWhenLogged(const std::filesystem::path& log,
                                                 std::chrono::milliseconds patience = std::chrono::seconds(60)) {
  const auto until = std::chrono::steady_clock::now() + patience;
  std::vector<ProbeRun> runs;
  for (;;) {
    // The log is read after the processes: a probe that ended in between has written its line before it ended.
    const std::vector<ProbeRun> running = RunningProbes(log);
    runs = ReadProbeLog(log);
    const bool allLogged = std::all_of(running.begin(), running.end(), [&runs](const ProbeRun& probe) {
      return std::any_of(runs.begin(), runs.end(), [&probe](const ProbeRun& run) { return run.pid == probe.pid; });
    });
    if (allLogged || std::chrono::steady_clock::now() >= until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  SortByStart(runs);
  return runs;
}
