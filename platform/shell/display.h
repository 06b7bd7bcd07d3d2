// Choosing the windowing platform of a run before the application object is made, so that a display that was
// named but cannot be reached is said instead of silently replaced by the offscreen platform.
#pragma once

#include <string>
#include <vector>

struct DisplayChoice {
  // What could not be reached, one sentence each ("cannot open display :5"); empty when a display named in the
  // environment was reached, when none was named (the run goes on offscreen) or when the user chose a platform
  // without a display (QT_QPA_PLATFORM=offscreen).
  std::vector<std::string> unreachable;
  // No display is named at all (neither DISPLAY nor WAYLAND_DISPLAY) and the user chose no platform without one:
  // the run goes on offscreen, where no window of it is seen.
  bool noneNamed = false;
};

// A Wayland display (WAYLAND_DISPLAY) is used when its socket answers and the Qt Wayland platform plugin is
// installed, else an X11 display (DISPLAY) when its server accepts a connection. A platform the user asked for with
// QT_QPA_PLATFORM is checked the same way when it needs a display (xcb, wayland), and not at all when it needs none.
// A refused connection is tried again for a moment, as a server that is starting or resetting refuses one for a
// short while. On success the platform is set for the application object to come; after a failure nothing is set.
// The environment is left as it was: the programs the launcher starts get it as the launcher was given it.
DisplayChoice ChooseDisplay();

// Runs on the offscreen platform: windows are made but shown nowhere.
void UseOffscreenPlatform();

// Internal to platform/: the platform chosen above, for the application object's -platform argument; empty when
// the toolkit is to go by QT_QPA_PLATFORM or its own choice.
const std::string& ChosenPlatform();

// Internal to platform/: sets the platform the window part's application object is made on, as the entry program
// chose it.
void UsePlatform(const std::string& platform);
