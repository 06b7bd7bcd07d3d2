// Starting the programs that the benchmark measures, and a private X server for the runs on a real display.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

using Environment = std::vector<std::string>;

// This process's environment with `changes` applied: "NAME=value" sets, "NAME" alone removes.
Environment WithChanges(const std::vector<std::string>& changes);

struct RunResult {
  bool ok = false;       // ended with status 0
  double ms = 0;         // from the fork of the program to its end
  double peakMb = 0;     // its peak resident set (ru_maxrss), its own alone
  long long forkNs = 0;  // the moment of the fork, on the monotonic clock
};

// Makes this process the subreaper of everything it starts, so that what a run leaves behind (the programs the
// launcher started, its window-state helpers) comes back to us.
void BecomeSubreaper();

// Waits until every process of earlier runs has ended, so that no run is measured beside the leftovers of another.
// `keep` is a child that stays (the X server), or -1.
void Settle(pid_t keep);

// Runs `argv` to its end with stdin on /dev/null, stdout on /dev/null and stderr appended to `log`, after
// Settle(keep), through the small measuring program (measure_run.c).
RunResult RunToExit(const std::vector<std::string>& argv, const Environment& env, const std::string& log, pid_t keep);

// Runs `argv` to its end and returns what it wrote to stdout; `ok` is false unless it ended with status 0.
std::string RunForOutput(const std::vector<std::string>& argv, const Environment& env, const std::string& log,
                         bool& ok);

// Xvfb on a display number of its own choosing, for as long as the object lives.
class XServer {
 public:
  XServer() = default;
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  ~XServer() { Stop(); }

  // Returns false when Xvfb is not installed or did not come up.
  bool Start(const std::string& log);
  void Stop();
  const std::string& Display() const { return DisplayName; }
  pid_t Pid() const { return ServerPid; }

 private:
  bool StartLocked(const std::string& log);

  std::string DisplayName;
  pid_t ServerPid = -1;
};
