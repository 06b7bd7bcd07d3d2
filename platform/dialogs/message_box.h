// Message boxes and the bell; a responder set in their place answers the boxes without showing any.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/wintypes.h"

struct MessageBoxRequest {
  HWND owner;
  std::string text;
  std::string caption;
  UINT type;
  // The texts of the buttons of a box asked with ChooseButton, in order; empty for the fixed button sets.
  std::vector<std::string> buttons;
};

// Shows a modal box (Qt's QMessageBox) and returns IDOK, IDCANCEL, IDYES or IDNO.
int MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type);
// Shows a modal box with buttons of the given texts and returns the index of the one chosen. `defaultButton` is
// the one Enter presses; `escapeButton` the answer when the box is closed or Escape pressed. `type` gives the icon.
int ChooseButton(HWND owner, std::string_view text, std::string_view caption, UINT type,
                 const std::vector<std::string>& buttons, int defaultButton, int escapeButton);
// While set, boxes are not shown: the responder gets each request and returns the answer (for ChooseButton, the
// index of a button).
void SetMessageBoxResponder(std::function<int(const MessageBoxRequest&)> responder);

// Whether a box reaches anyone: a responder is set, or the windows are shown on a display (not on the offscreen
// platform, where a box would wait for an answer nobody can give).
bool CanShowMessageBoxes();

void MessageBeep(unsigned type);
// Sees every beep (the bell still sounds).
void SetBeepObserver(std::function<void(unsigned)> observer);
