// Waits on the X11 display for the first application window of a started program and asks the window manager to
// minimise or maximise it.
#pragma once

#include <xcb/res.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "showstate/process_family.h"

// Notice changes nothing: the watch ends as soon as the window is there.
enum class WindowChange { Minimize, Maximize, Notice };

// The variable through which a watcher learns the windows that were there when its program was started: their ids
// in hexadecimal, separated by commas.
inline constexpr const char* kKnownWindowsVariable = "TARVO_SHOWSTATE_KNOWN_WINDOWS";

class WindowWatcher {
 public:
  using Clock = std::chrono::steady_clock;

  // A window matches when its _NET_STARTUP_ID (or its group leader's) is `startupId` (if not empty; another id
  // rules the window out), or when the process that made it is in `family`: its _NET_WM_PID, else the X server's
  // word for a local client. Where neither names a process, a new window whose WM_CLASS names one of the family's
  // programs matches while the family still runs. It must come from this host.
  WindowWatcher(ProcessFamily& family, std::string startupId, WindowChange change);
  ~WindowWatcher();
  WindowWatcher(const WindowWatcher&) = delete;
  WindowWatcher& operator=(const WindowWatcher&) = delete;

  // Opens the display named by DISPLAY; false without one or without a window manager that follows EWMH.
  bool Connect();

  // The top-level windows there are now (the root's children and the window manager's client list), on a
  // connected watcher.
  std::vector<xcb_window_t> TopLevelWindows();

  // Windows that were there when the program was started, as another watcher saw them. Without this list, every
  // window there when Run() begins counts as older than the program.
  void SetKnownWindows(std::set<xcb_window_t> known);

  // Watches until a matching window has been changed and a second look a moment later finds it so (true), or
  // `deadline` has passed (false). A state that did not hold is asked for once more; where it still does not hold,
  // or the window manager never gave it, the watch ends with false and Missed() tells so.
  bool Run(Clock::time_point deadline);
  // Whether the window came but did not keep the state asked for.
  bool Missed() const { return missed_; }

  // Has Run() give up at once (false) when `fd`, a descriptor we read, reaches its end or fails: the one who waits
  // for the window has stopped waiting, or has ended. What is read from it otherwise is passed over.
  void EndWhenClosed(int fd) { endWhenClosed_ = fd; }

 private:
  struct Facts;

  void Handle(const xcb_generic_event_t* event);
  void WatchClientList(bool existedBefore);
  void Watch(xcb_window_t window, bool existedBefore);
  // Whether a window there when we began to look was there before the program started.
  bool Known(xcb_window_t window) const;
  void Consider(xcb_window_t window);
  Facts Read(xcb_window_t window);
  bool Matches(const Facts& facts, bool existedBefore);
  xcb_get_property_cookie_t RequestStartupId(xcb_window_t window);
  std::string StartupIdReply(xcb_get_property_cookie_t cookie);
  bool Achieved(const Facts& facts) const;
  void Request(xcb_window_t window);
  void Sync();
  // Says on standard error that the window did not keep its state, and ends the watch.
  bool ReportMiss();
  // Whether reading `fd`, which poll() found ready, shows its end or an error.
  static bool Closed(int fd);

  ProcessFamily& family_;
  std::string startupId_;
  WindowChange change_;
  std::string host_;

  xcb_connection_t* connection_ = nullptr;
  xcb_ewmh_connection_t ewmh_{};
  bool ewmhReady_ = false;
  int screen_ = 0;
  xcb_window_t root_ = XCB_NONE;
  xcb_atom_t wmState_ = XCB_NONE;
  xcb_atom_t wmChangeState_ = XCB_NONE;
  xcb_atom_t startupIdAtom_ = XCB_NONE;
  bool clientIds_ = false;  // the server answers which process a local client is (X-Resource 1.2)

  // Windows whose properties we follow, and whether each was there before we started to look.
  std::map<xcb_window_t, bool> watched_;
  std::optional<std::set<xcb_window_t>> known_;
  xcb_window_t target_ = XCB_NONE;
  Clock::time_point requestedAt_;
  bool done_ = false;
  bool gone_ = false;
  bool missed_ = false;
  int endWhenClosed_ = -1;
};
