// Serves the launcher's show requests for one run: reads them, one a line, and starts a watcher for each.
#pragma once

#include <sys/types.h>

#include <set>
#include <string>
#include <string_view>

#include "showstate/window_watcher.h"

class RequestDispatcher {
 public:
  // `input` carries lines "PID SHOW [STARTUP-ID]"; each valid one starts `watcher PID SHOW [STARTUP-ID]` at once,
  // telling it which windows `display` (connected) shows at that moment.
  RequestDispatcher(int input, std::string watcher, WindowWatcher& display);
  ~RequestDispatcher();
  RequestDispatcher(const RequestDispatcher&) = delete;
  RequestDispatcher& operator=(const RequestDispatcher&) = delete;

  // Serves until the input ends and every watcher it started has ended.
  void Run();

 private:
  void Read();
  void Take(std::string_view line);
  void StartWatcher(const std::string& pid, const std::string& show, const std::string& startupId);
  void ReapEnded();

  int input_;
  std::string watcher_;
  WindowWatcher& display_;
  int childEnded_ = -1;  // a signalfd for SIGCHLD; -1 where there is none, and we look in now and then instead
  bool inputOpen_ = true;
  bool discarding_ = false;  // in a line too long to be a request, until its end
  std::string pending_;
  std::set<pid_t> watchers_;
};
