// Starting the checked entries of a list, and telling which could not be started. "Start all" of the main dialog
// and a run without a window both use it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "launch/launch_entry.h"
#include "launch/start_entry.h"
#include "platform/base/wintypes.h"
#include "platform/shell/pending_starts.h"

// An entry that could not be started: its command and why.
struct FailedStart {
  std::string command;
  StartFailure failure = StartFailure::None;
};

// The starts of several entries, issued in list order without waiting for each program's exec, and collected
// together. Collect before anything that must wait until the programs issued so far run.
class EntryStartBatch {
 public:
  // Starts `entry` (from its folder, as StartEntry does) without waiting for its program's exec.
  void Issue(const LaunchEntry& entry, HWND owner);
  // Makes room for `starts` more starts.
  void Reserve(std::size_t starts);
  // Waits for every start issued since the last Collect and completes those whose exec failed with the command
  // line form; returns the entries among them that could not be started, in list order.
  std::vector<FailedStart> Collect();

 private:
  PendingStarts Batch;
  std::vector<IssuedEntryStart> Issued;
  std::size_t Completed = 0;
  // The absolute folder the latest start entered, so that a run of entries of one folder enters it once.
  std::string EnteredFolder;
};

// Splits each item text in turn into `entry` and starts it when it is checked, in list order, with no wait between
// two starts; a failed start does not stop the others. `beforeItem`, when given, hears each index before its item
// is split. Returns the entries that could not be started, in list order, once every start is known.
std::vector<FailedStart> StartCheckedItems(const std::vector<std::string>& items, LaunchEntry& entry, HWND owner,
                                           const std::function<void(std::size_t index)>& beforeItem = {});
// The same for `count` items read one at a time by `itemAt`, so a long list need not be copied first. `checked`,
// when known, is how many of them are checked: room for that many starts is made at once.
std::vector<FailedStart> StartCheckedItems(std::size_t count,
                                           const std::function<std::string(std::size_t index)>& itemAt,
                                           LaunchEntry& entry, HWND owner,
                                           const std::function<void(std::size_t index)>& beforeItem = {},
                                           std::size_t checked = 0);

// tarvo: cannot start "COMMAND": REASON
std::string FailedStartLine(const FailedStart& failed);

// Writes one FailedStartLine per entry to standard error.
void PrintFailedStarts(const std::vector<FailedStart>& failed);

// The message box text for one failed "Start", and for the entries of a "Start all" that could not be started.
std::string FailedStartText(const FailedStart& failed);
std::string FailedStartsText(const std::vector<FailedStart>& failed);

// The caption of those boxes.
inline constexpr const char* kFailedStartCaption = "Start";
