// The texts of AutoRun for a Start File that the user has not said to trust, and the count of what it would start.
#include "dialog/autorun_trust.h"

#include "launch/launch_entry.h"

namespace {

std::string Entries(int count) { return std::to_string(count) + (count == 1 ? " entry" : " entries"); }

const char* Reason(StartFileTrust trust) {
  switch (trust) {
    case StartFileTrust::Unmarked:
      return "It is not marked as trusted (executable for its owner), as a file that was downloaded, unpacked or "
             "copied in is not.";
    case StartFileTrust::OtherOwner:
      return "It belongs to another user.";
    case StartFileTrust::OthersCanWrite:
      return "Other users can change it, or the folder it lies in.";
    case StartFileTrust::Unknown:
      return "Its owner and permissions cannot be read.";
    case StartFileTrust::Marked:
    case StartFileTrust::Installed:
      break;
  }
  return "";
}

// The path as one word for a shell.
std::string ShellWord(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

int CheckedItemCount(const std::vector<std::string>& items) {
  int count = 0;
  for (const std::string& item : items) count += IsCheckedItem(item) ? 1 : 0;
  return count;
}

bool IsCheckedItem(std::string_view item) {
  LaunchEntry entry;
  SplitEntry(entry, item);
  return (entry.Flags & EntryChecked) != 0;
}

std::string UntrustedAutoRunQuestion(const std::string& path, StartFileTrust trust, int count) {
  std::string text = "The Start File\n" + path + "\nis marked AutoRun: it would start " + Entries(count) +
                     " now, but it is not a file you trust.\n" + Reason(trust) + "\n\n";
  if (!MarkingTrusts(trust)) text += "It can be started this time only; it cannot be trusted where it lies.\n\n";
  return text + "Start its entries?";
}

std::vector<std::string> UntrustedAutoRunButtons(StartFileTrust trust) {
  if (MarkingTrusts(trust)) return {"Start all", "Always trust this file", "Don't start"};
  return {"Start all", "Don't start"};
}

std::string UntrustedAutoRunNotice(const std::string& path, StartFileTrust trust, int count) {
  std::string text = "tarvo: the Start File " + path + " is marked AutoRun but is not trusted, so its " +
                     Entries(count) + " were not started. " + Reason(trust) + "\n";
  if (MarkingTrusts(trust)) {
    text += "tarvo: to trust it, mark it executable: chmod u+x " + ShellWord(path) + "\n";
  } else {
    text += "tarvo: to trust it, copy it into a folder of your own and mark the copy executable (chmod u+x)\n";
  }
  return text + "tarvo: to start its entries anyway: tarvo --run " + ShellWord(path) + "\n";
}
