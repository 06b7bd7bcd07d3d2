// AutoRun of a Start File that the user has not said to trust: a question on a display, a refusal without one.
#include "dialog/autorun_trust.h"

#include <cstdio>

#include "controls/qel_check_list.h"
#include "dialog/tarvo_dialog.h"
#include "launch/launch_entry.h"
#include "platform/application/application.h"
#include "platform/desktop/translation.h"
#include "platform/dialogs/message_box.h"

namespace {

std::string Entries(int count) {
  return Substitute(count == 1 ? Translate("AutoRunTrust", "%1 entry") : Translate("AutoRunTrust", "%1 entries"),
                    {std::to_string(count)});
}

std::string Reason(StartFileTrust trust) {
  switch (trust) {
    case StartFileTrust::Unmarked:
      return Translate("AutoRunTrust",
                       "It is not marked as trusted (executable for its owner), as a file that was downloaded, "
                       "unpacked or copied in is not.");
    case StartFileTrust::OtherOwner:
      return Translate("AutoRunTrust", "It belongs to another user.");
    case StartFileTrust::OthersCanWrite:
      return Translate("AutoRunTrust", "Other users can change it, or the folder it lies in.");
    case StartFileTrust::Unknown:
      return Translate("AutoRunTrust", "Its owner and permissions cannot be read.");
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
  LaunchEntry entry;
  for (const std::string& item : items) {
    SplitEntry(entry, item);
    if (entry.Flags & EntryChecked) ++count;
  }
  return count;
}

std::string UntrustedAutoRunQuestion(const std::string& path, StartFileTrust trust, int count) {
  std::string text = Substitute(Translate("AutoRunTrust",
                                          "The Start File\n%1\nis marked AutoRun: it would start %2 now, but it is "
                                          "not a file you trust.\n%3\n\n"),
                                {path, Entries(count), Reason(trust)});
  if (!MarkingTrusts(trust))
    text += Translate("AutoRunTrust", "It can be started this time only; it cannot be trusted where it lies.\n\n");
  return text + Translate("AutoRunTrust", "Start its entries?");
}

std::vector<std::string> UntrustedAutoRunButtons(StartFileTrust trust) {
  const std::string startAll = Translate("AutoRunTrust", "Start all");
  const std::string dontStart = Translate("AutoRunTrust", "Don't start");
  if (MarkingTrusts(trust)) return {startAll, Translate("AutoRunTrust", "Always trust this file"), dontStart};
  return {startAll, dontStart};
}

std::string UntrustedAutoRunNotice(const std::string& path, StartFileTrust trust, int count) {
  std::string text = Substitute(Translate("AutoRunTrust",
                                          "tarvo: the Start File %1 is marked AutoRun but is not trusted, so its %2 "
                                          "were not started. %3\n"),
                                {path, Entries(count), Reason(trust)});
  if (MarkingTrusts(trust)) {
    text += Substitute(Translate("AutoRunTrust", "tarvo: to trust it, mark it executable: chmod u+x %1\n"),
                       {ShellWord(path)});
  } else {
    text += Translate("AutoRunTrust",
                      "tarvo: to trust it, copy it into a folder of your own and mark the copy executable (chmod "
                      "u+x)\n");
  }
  return text + Substitute(Translate("AutoRunTrust", "tarvo: to start its entries anyway: tarvo --run %1\n"),
                           {ShellWord(path)});
}

bool tarvoTDLGClient::MayAutoRun() {
  if (IsTrusted(StartFileTrustLevel)) return true;
  std::vector<std::string> items(static_cast<std::size_t>(std::max(ProgramList->GetCount(), 0)));
  for (std::size_t i = 0; i < items.size(); ++i) ProgramList->GetString(items[i], static_cast<int>(i));
  const int count = CheckedItemCount(items);
  // Nothing would start, so nothing needs the user's word; the file ends the launcher as it always did.
  if (count == 0) return true;

  if (!CanShowMessageBoxes()) {
    const std::string notice = UntrustedAutoRunNotice(StartFileName, StartFileTrustLevel, count);
    std::fwrite(notice.data(), 1, notice.size(), stderr);
    if (TApplication* app = TApplication::Current()) app->SetExitCode(1);
    // Nobody sees this window, so it does not wait for anyone.
    CloseWindow(IDCANCEL);
    return false;
  }

  const std::vector<std::string> buttons = UntrustedAutoRunButtons(StartFileTrustLevel);
  const int dontStart = static_cast<int>(buttons.size()) - 1;
  const int chosen = ChooseButton(HWindow, UntrustedAutoRunQuestion(StartFileName, StartFileTrustLevel, count),
                                  Translate("AutoRunTrust", kUntrustedAutoRunCaption), MB_ICONEXCLAMATION, buttons,
                                  dontStart, dontStart);
  if (chosen == dontStart || chosen < 0 || chosen >= static_cast<int>(buttons.size())) return false;
  if (static_cast<UntrustedAutoRunAnswer>(chosen) == UntrustedAutoRunAnswer::AlwaysTrust) {
    AutoRunAllowed = true;
    const TrustMarkResult marked = SetTrustMark(StartFileName, true);
    if (marked.ok) {
      StartFileTrustLevel = CheckStartFileTrust(StartFileName);
    } else {
      MessageBox(Substitute(Translate("AutoRunTrust",
                                      "The Start File\n%1\ncannot be marked as trusted.\n\n%2\nIts entries are "
                                      "started this time."),
                            {StartFileName, marked.error}),
                 Translate("AutoRunTrust", kUntrustedAutoRunCaption), MB_OK | MB_ICONEXCLAMATION);
    }
  }
  return true;
}
