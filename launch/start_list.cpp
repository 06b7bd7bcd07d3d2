/*
 * Issues the starts of a list's checked entries one after another, then gathers the failures and
 * words them for standard error or a message box. StartCheckedItems splits each item into one
 * reused entry and issues it into a local batch, whose Collect settles the outcomes at the end.
 * The current directory is shared by all starts, so the batch tracks the folder entered last and
 * restores it after late completions.
 */
#include "launch/start_list.h"
#include "platform/base/translation.h"

#include <cstdio>

#include "platform/shell/startup_trace.h"

void EntryStartBatch::Issue(const LaunchEntry& entry, HWND owner) {
  if (Issued.empty()) NoteStartupPhase("start");
  Issued.push_back(IssueEntryStart(entry, owner, Batch, &EnteredFolder));
}

void EntryStartBatch::Reserve(std::size_t starts) {
  // vector::reserve takes a total, so the starts already issued count too: with 3 issued and 5 to
  // come it asks for 8.
  Issued.reserve(Issued.size() + starts);
  Batch.Reserve(starts);
}

std::vector<FailedStart> EntryStartBatch::Collect() {
  Batch.Collect();
  std::vector<FailedStart> failed;
  bool folderChanged = false;
  // Issued keeps its entries after a Collect; Completed carries on where the last one stopped, so
  // no start is completed or reported twice.
  for (; Completed < Issued.size(); ++Completed) {
    const IssuedEntryStart& issued = Issued[Completed];
    const CompletedEntryStart completed = CompleteEntryStart(issued, Batch);
    folderChanged = folderChanged || completed.enteredFolder;
    if (completed.outcome.Failed()) failed.push_back({issued.entry.Command, completed.outcome.failure});
  }
  // A completion went back to an earlier entry's folder; the launcher stays where the last start put it.
  if (folderChanged) {
    // Entries with an empty command have no opened call and are passed over. After starts in /a,
    // /b and an empty one, a completion that went back to /a ends in /b.
    for (auto it = Issued.rbegin(); it != Issued.rend(); ++it) {
      if (it->opened) {
        EnterStartFolder(it->entry);
        break;
      }
    }
  }
  // Completions may have entered other folders: the next start enters its own again.
  EnteredFolder.clear();
  return failed;
}

std::vector<FailedStart> StartCheckedItems(std::size_t count,
                                           const std::function<std::string(std::size_t index)>& itemAt,
                                           LaunchEntry& entry, HWND owner,
                                           const std::function<void(std::size_t index)>& beforeItem,
                                           std::size_t checked) {
  EntryStartBatch batch;
  batch.Reserve(checked);
  for (std::size_t index = 0; index < count; ++index) {
    if (beforeItem) beforeItem(index);
    SplitEntry(entry, itemAt(index));
    // Unchecked items are split as well, so the caller's entry ends up holding the last item of
    // the list, started or not.
    if (entry.Flags & EntryChecked) batch.Issue(entry, owner);
  }
  return batch.Collect();
}

std::vector<FailedStart> StartCheckedItems(const std::vector<std::string>& items, LaunchEntry& entry, HWND owner,
                                           const std::function<void(std::size_t index)>& beforeItem) {
  return StartCheckedItems(
      items.size(), [&items](std::size_t index) { return items[index]; }, entry, owner, beforeItem);
}

std::string FailedStartLine(const FailedStart& failed) {
  return Substitute(Translate("Launcher", "tarvo: cannot start \"%1\": %2"),
                    {failed.command, StartFailureReason(failed.failure)});
}

void PrintFailedStarts(const std::vector<FailedStart>& failed) {
  for (const FailedStart& one : failed) std::fprintf(stderr, "%s\n", FailedStartLine(one).c_str());
  std::fflush(stderr);
}

std::string FailedStartText(const FailedStart& failed) {
  return Substitute(Translate("Launcher", "Cannot start\n%1\n\n%2."),
                    {failed.command, StartFailureReason(failed.failure)});
}

// One failure gets the singular heading; any other count, zero included, gets the plural.
std::string FailedStartsText(const std::vector<FailedStart>& failed) {
  std::string text = failed.size() == 1 ? Translate("Launcher", "This entry could not be started:\n")
                                        : Translate("Launcher", "These entries could not be started:\n");
  for (const FailedStart& one : failed) text += "\n" + one.command + "\n\t" + StartFailureReason(one.failure) + "\n";
  return text;
}
