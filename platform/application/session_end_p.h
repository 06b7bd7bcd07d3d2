// The watch for the end of the session while the message loop runs: SIGTERM, SIGHUP and SIGINT through a pipe into
// the event loop, the session manager's commit request, and the exit that Qt's X11 plugin takes when the display
// connection is lost.
#pragma once

#include <functional>

#include "platform/application/application.h"

class SessionEndWatch {
 public:
  // `onEnd` runs on the main thread: from the event loop for a signal or the session manager, from exit() for a
  // lost display (Qt's xcb plugin ends the process with exit(1) when its connection breaks, and offers no hook;
  // the objects of the program still live then). A second signal, while the first is handled or after, ends the
  // program at once.
  explicit SessionEndWatch(std::function<void(SessionEndCause)> onEnd);
  SessionEndWatch(const SessionEndWatch&) = delete;
  SessionEndWatch& operator=(const SessionEndWatch&) = delete;
  ~SessionEndWatch();

  // What a watch holds; public so that the signal and exit handlers of its source file reach the active one.
  struct State;

 private:
  State* state_;
};
