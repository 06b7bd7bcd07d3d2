// Starting the checked entries of a list when some of them carry start options: each entry in list order, waiting
// before an entry that asks for it, waiting for an entry's window before the next one, and leaving out an entry
// whose program already runs. The starts themselves are the plain ones of StartCheckedItems; what runs between two
// waits is started as one group.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "launch/entry_options.h"
#include "launch/launch_entry.h"
#include "launch/start_list.h"
#include "platform/base/wintypes.h"

// The two waits of a run: before an entry starts, and for the window of one that has started.
enum class StartWait { BeforeStart, ForWindow };

// Shows how a run goes and does its waits: a progress window, or lines on standard error.
class StartPacer {
 public:
  virtual ~StartPacer() = default;
  // The checked entry `number` of `total` (counted from 1) is the next one.
  virtual void Next(std::size_t number, std::size_t total, const std::string& command) = 0;
  // Waits `seconds`, or until `done` (when given) answers true. False when the user cancelled the rest of the run.
  virtual bool Wait(StartWait wait, int seconds, const std::function<bool()>& done) = 0;
  // An entry was left out because its program already runs.
  virtual void Skipped(const std::string& command) = 0;
};

// What a run did besides the starts that succeeded.
struct StartRun {
  std::vector<FailedStart> failed;
  std::vector<std::string> skipped;  // commands whose program already ran
};

// Whether a checked item of the list carries a start option; a run without any starts them all at once.
bool ItemsHoldStartOptions(const std::vector<std::string>& items, char separator = kEntrySeparator);
bool ItemHoldsStartOptions(std::string_view item, char separator = kEntrySeparator);
// The same, split into `scratch` (its separator used), whose strings are reused from item to item.
bool ItemHoldsStartOptions(std::string_view item, LaunchEntry& scratch);

// Starts the checked items in list order with their options; `beforeItem` as for StartCheckedItems. A cancelled
// wait ends the run: the entries left are not started, and that is no failure.
StartRun StartPlannedItems(const std::vector<std::string>& items, LaunchEntry& entry, HWND owner, StartPacer& pacer,
                           const std::function<void(std::size_t index)>& beforeItem = {});

// A pacer for a run without a window: one line on standard error per start and per wait.
class ConsolePacer : public StartPacer {
 public:
  void Next(std::size_t number, std::size_t total, const std::string& command) override;
  bool Wait(StartWait wait, int seconds, const std::function<bool()>& done) override;
  void Skipped(const std::string& command) override;
};

// "Starting 3 of 8: COMMAND"
std::string StartingText(std::size_t number, std::size_t total, const std::string& command);
// "Waiting before the start" or "Waiting for its window".
std::string StartWaitText(StartWait wait);
// "Skipped, already running: COMMAND", the progress window's status after an entry was left out.
std::string SkippedStatusText(const std::string& command);
// tarvo: skipped "COMMAND": already running
std::string SkippedStartLine(const std::string& command);
// The message box text of a run in which entries failed, listing the skipped ones after them.
std::string StartRunText(const StartRun& run);
