/*
 * Starts the checked items one after another and words each failure for a message. Every item is
 * split into the same reused entry, and a start code below 32 is kept with its command until
 * FailedStartLine turns both into text.
 */
#include "launch/start_items.h"

#include "launch/launch_entry.h"
#include "launch/start_entry.h"

std::vector<FailedStart> StartCheckedItems(const std::vector<std::string>& items) {
  std::vector<FailedStart> failed;
  LaunchEntry entry;
  for (const std::string& item : items) {
    SplitEntry(entry, item);
    // An empty command is passed over here because its start code would be 0, which the test below
    // would count as failed.
    if (!(entry.Flags & EntryChecked) || entry.Command.empty()) continue;
    const unsigned result = StartEntry(entry, nullptr);
    if (result < 32) failed.push_back({entry.Command, result});
  }
  return failed;
}

std::string StartErrorReason(unsigned result) {
  switch (result) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return "not found";
    case ERROR_ACCESS_DENIED:
      return "permission denied";
    case 8:
      return "out of memory";
    case ERROR_BAD_FORMAT:
      return "not a program it can run";
    case SE_ERR_NOASSOC:
      return "no application is set to open it";
    default:
      return "error " + std::to_string(result);
  }
}

std::string FailedStartLine(const FailedStart& failure) {
  return "tarvo: cannot start \"" + failure.command + "\": " + StartErrorReason(failure.result);
}
