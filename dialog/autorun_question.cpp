// AutoRun of a Start File that the user has not said to trust: a question on a display, a refusal without one.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "controls/qel_check_list.h"
#include "dialog/autorun_trust.h"
#include "dialog/tarvo_dialog.h"
#include "launch/launch_entry.h"
#include "platform/application/application.h"
#include "platform/base/translation.h"
#include "platform/dialogs/message_box.h"

namespace {

constexpr char kCannotRecord[] = TARVO_TRANSLATE_NOOP(
    "AutoRunTrust", "The Start File\n%1\ncannot be recorded as trusted.\n\n%2\nIts entries are started this time.");

}  // namespace

bool tarvoTDLGClient::MayAutoRun() {
  if (IsTrusted(StartFileJudged.trust)) return true;
  // The items are read where the list keeps them: a long list is not copied to be counted.
  int count = 0;
  LaunchEntry entry;
  ProgramList->VisitStrings([&](std::string_view item) {
    SplitEntry(entry, item);
    if (entry.Flags & EntryChecked) ++count;
  });
  // Nothing would start, so nothing needs the user's word; the file ends the launcher as it always did.
  if (count == 0) return true;

  if (!CanShowMessageBoxes()) {
    const std::string notice = UntrustedAutoRunNotice(StartFileName, StartFileJudged, count);
    std::fwrite(notice.data(), 1, notice.size(), stderr);
    if (TApplication* app = TApplication::Current()) app->SetExitCode(1);
    // Nobody sees this window, so it does not wait for anyone.
    CloseWindow(IDCANCEL);
    return false;
  }

  const std::vector<std::string> buttons = UntrustedAutoRunButtons(StartFileJudged);
  const int dontStart = static_cast<int>(buttons.size()) - 1;
  const int chosen = ChooseButton(HWindow, UntrustedAutoRunQuestion(StartFileName, StartFileJudged, count),
                                  Translate("AutoRunTrust", kUntrustedAutoRunCaption), MB_ICONEXCLAMATION, buttons,
                                  dontStart, dontStart);
  if (chosen == dontStart || chosen < 0 || chosen >= static_cast<int>(buttons.size())) return false;
  if (static_cast<UntrustedAutoRunAnswer>(chosen) == UntrustedAutoRunAnswer::AlwaysTrust) {
    AutoRunAllowed = true;
    // The bytes the list shows, as they were read: a change made since is not what the user approved.
    const Result recorded = RecordTrust(StartFileJudged.path, StartFileJudged.hash);
    if (recorded.ok) {
      StartFileJudged.trust = StartFileTrust::Recorded;
    } else {
      MessageBox(FillPlaces(Translate("AutoRunTrust", kCannotRecord), {StartFileName, recorded.error}),
                 Translate("AutoRunTrust", kUntrustedAutoRunCaption), MB_OK | MB_ICONEXCLAMATION);
    }
  }
  return true;
}
