#include "launch/start_list.h"

#include <cstdio>

std::vector<FailedStart> StartCheckedItems(const std::vector<std::string>& items, LaunchEntry& entry, HWND owner,
                                           const std::function<void(std::size_t index)>& beforeItem) {
  std::vector<FailedStart> failed;
  for (std::size_t index = 0; index < items.size(); ++index) {
    if (beforeItem) beforeItem(index);
    SplitEntry(entry, items[index]);
    if (!(entry.Flags & EntryChecked)) continue;
    const StartOutcome outcome = StartEntry(entry, owner);
    if (outcome.Failed()) failed.push_back({entry.Command, outcome.failure});
  }
  return failed;
}

std::string FailedStartLine(const FailedStart& failed) {
  return "tarvo: cannot start \"" + failed.command + "\": " + StartFailureReason(failed.failure);
}

void PrintFailedStarts(const std::vector<FailedStart>& failed) {
  for (const FailedStart& one : failed) std::fprintf(stderr, "%s\n", FailedStartLine(one).c_str());
  std::fflush(stderr);
}

std::string FailedStartText(const FailedStart& failed) {
  return "Cannot start\n" + failed.command + "\n\n" + StartFailureReason(failed.failure) + ".";
}

std::string FailedStartsText(const std::vector<FailedStart>& failed) {
  std::string text =
      failed.size() == 1 ? "This entry could not be started:\n" : "These entries could not be started:\n";
  for (const FailedStart& one : failed) text += "\n" + one.command + "\n\t" + StartFailureReason(one.failure) + "\n";
  return text;
}
