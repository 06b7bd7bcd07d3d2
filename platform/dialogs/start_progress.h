// The small window that shows a run of starts with waits in it: which entry comes, a progress bar, the time left of
// the current wait, a status line, and Cancel. While it is there, the owner's window is hidden.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/base/wintypes.h"

class StartProgressWindow {
 public:
  StartProgressWindow(HWND owner, int total);
  ~StartProgressWindow();
  StartProgressWindow(const StartProgressWindow&) = delete;
  StartProgressWindow& operator=(const StartProgressWindow&) = delete;

  // The entry `number` (counted from 1) is next; `text` says which.
  void SetStep(int number, const std::string& text);
  // Shows `text` in the status line, where it stays until another status replaces it: the starts and waits that
  // follow change the lines above it.
  void SetStatus(const std::string& text);
  // Keeps the program answering for `seconds`, or until `done` (when given) holds, showing `what` and the time
  // left. False when the user pressed Cancel or closed the window.
  bool Wait(const std::string& what, int seconds, const std::function<bool()>& done);

 private:
  struct Window;
  std::unique_ptr<Window> window_;
};
