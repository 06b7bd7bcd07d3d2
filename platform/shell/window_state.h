// Applies a show command to the first top-level window of a program that has just been started.
#pragma once

#include <string>

// Which started programs a minimised or maximised start reaches on this desktop: all of them (an X11 desktop, or
// no desktop at all), only those that open X11 windows (a Wayland desktop with XWayland), or none (a Wayland
// desktop without it).
enum class ShowModeReach { All, X11WindowsOnly, None };
ShowModeReach ShowModesReach();

// Has the first top-level window that the process `pid` (or a process it starts) maps, or the window that carries
// `startupId`, minimised or maximised as `show` asks. Returns at once: the requests of one run go, in the order
// asked, to one small detached helper process, which watches for each window on its own and ends soon after the
// requests stop coming. Does nothing for SW_SHOWNORMAL, for a startup id with blanks or control characters, and
// where the desktop offers no way to do it (no X11 display).
void ApplyShowCommand(long pid, int show, const std::string& startupId);

// Watches, through the window-state helper, for at most `seconds`, for the first top-level window of a program that
// has just been started, found as ApplyShowCommand finds it: mapped by the process `pid` or one it starts, or
// carrying `startupId` (a program that hands the start over to a copy of it already running). Where windows cannot
// be watched (no X11 display, no helper, neither a process nor a startup id), Watching() is false and the window is
// never reported: the caller waits the whole time. The helper ends when the watch does: destroying it ends the
// helper's watch at once, and so does the end of this process, however it comes.
class FirstWindowWatch {
 public:
  FirstWindowWatch(long pid, const std::string& startupId, int seconds);
  ~FirstWindowWatch();
  FirstWindowWatch(const FirstWindowWatch&) = delete;
  FirstWindowWatch& operator=(const FirstWindowWatch&) = delete;

  bool Watching() const { return channel_ >= 0; }
  // Whether the window has been mapped; never waits.
  bool Mapped();

 private:
  int channel_ = -1;  // the helper's standard input and output
  bool mapped_ = false;
};
