// AutoRun of a Start File that the user has not said to trust: a question on a display, a refusal without one.
#include "dialog/autorun_trust.h"

#include <cstdio>

#include "controls/qel_check_list.h"
#include "dialog/tarvo_dialog.h"
#include "launch/launch_entry.h"
#include "platform/application/application.h"
#include "platform/base/translation.h"
#include "platform/dialogs/message_box.h"

namespace {

// The texts a user reads, whole sentences with numbered places.
constexpr char kOneEntry[] = TARVO_TRANSLATE_NOOP("AutoRunTrust", "1 entry");
constexpr char kEntries[] = TARVO_TRANSLATE_NOOP("AutoRunTrust", "%1 entries");
constexpr char kQuestion[] = TARVO_TRANSLATE_NOOP(
    "AutoRunTrust",
    "The Start File\n%1\nis marked AutoRun: it would start %2 now, but it is not a file you trust.\n%3\n\n"
    "Start its entries?");
constexpr char kNotRecorded[] = TARVO_TRANSLATE_NOOP(
    "AutoRunTrust",
    "You have not said that you trust it as it is here: a file that was downloaded, unpacked, copied or moved here "
    "is not trusted, whatever its permissions.");
constexpr char kChanged[] = TARVO_TRANSLATE_NOOP("AutoRunTrust", "It was changed since you said that you trust it.");
constexpr char kRecordUnusable[] = TARVO_TRANSLATE_NOOP(
    "AutoRunTrust",
    "Your trust record %1 cannot be used, so it trusts no file: %2 Remove or repair it to trust files again.");
constexpr char kNoPath[] = TARVO_TRANSLATE_NOOP("AutoRunTrust", "Its full path cannot be found.");
constexpr char kStartAll[] = TARVO_TRANSLATE_NOOP("AutoRunTrust", "&Start all");
constexpr char kAlwaysTrust[] = TARVO_TRANSLATE_NOOP("AutoRunTrust", "&Always trust this file");
constexpr char kDontStart[] = TARVO_TRANSLATE_NOOP("AutoRunTrust", "&Don't start");
constexpr char kNotice[] = TARVO_TRANSLATE_NOOP(
    "AutoRunTrust",
    "tarvo: the Start File %1 is marked AutoRun but is not trusted, so its %2 entries were not started. %3\n");
constexpr char kNoticeOne[] = TARVO_TRANSLATE_NOOP(
    "AutoRunTrust",
    "tarvo: the Start File %1 is marked AutoRun but is not trusted, so its entry was not started. %2\n");
constexpr char kNoticeTrust[] =
    TARVO_TRANSLATE_NOOP("AutoRunTrust", "tarvo: to trust it as it is now: tarvo --trust %1\n");
constexpr char kNoticeRun[] =
    TARVO_TRANSLATE_NOOP("AutoRunTrust", "tarvo: to start its entries anyway: tarvo --run %1\n");
constexpr char kCannotRecord[] = TARVO_TRANSLATE_NOOP(
    "AutoRunTrust", "The Start File\n%1\ncannot be recorded as trusted.\n\n%2\nIts entries are started this time.");

std::string Entries(int count) {
  return count == 1 ? Translate("AutoRunTrust", kOneEntry)
                    : FillPlaces(Translate("AutoRunTrust", kEntries), {std::to_string(count)});
}

std::string Reason(const StartFileJudgement& judgement) {
  switch (judgement.trust) {
    case StartFileTrust::NotRecorded:
      return judgement.path.empty() ? Translate("AutoRunTrust", kNoPath) : Translate("AutoRunTrust", kNotRecorded);
    case StartFileTrust::Changed:
      return Translate("AutoRunTrust", kChanged);
    case StartFileTrust::RecordUnusable:
      return FillPlaces(Translate("AutoRunTrust", kRecordUnusable), {judgement.recordPath, judgement.recordProblem});
    case StartFileTrust::Recorded:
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

std::string FillPlaces(std::string_view text, const std::vector<std::string>& args) {
  std::string filled;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const auto index = static_cast<std::size_t>(text[i + 1] - '1');
      if (index < args.size()) {
        filled += args[index];
        ++i;
        continue;
      }
    }
    filled += text[i];
  }
  return filled;
}

int CheckedItemCount(const std::vector<std::string>& items) {
  int count = 0;
  LaunchEntry entry;
  for (const std::string& item : items) {
    SplitEntry(entry, item);
    if (entry.Flags & EntryChecked) ++count;
  }
  return count;
}

bool CanAlwaysTrust(const StartFileJudgement& judgement) {
  return !judgement.path.empty() && judgement.recordProblem.empty();
}

std::string UntrustedAutoRunQuestion(const std::string& path, const StartFileJudgement& judgement, int count) {
  return FillPlaces(Translate("AutoRunTrust", kQuestion), {path, Entries(count), Reason(judgement)});
}

std::vector<std::string> UntrustedAutoRunButtons(const StartFileJudgement& judgement) {
  if (CanAlwaysTrust(judgement))
    return {Translate("AutoRunTrust", kStartAll), Translate("AutoRunTrust", kAlwaysTrust),
            Translate("AutoRunTrust", kDontStart)};
  return {Translate("AutoRunTrust", kStartAll), Translate("AutoRunTrust", kDontStart)};
}

std::string UntrustedAutoRunNotice(const std::string& path, const StartFileJudgement& judgement, int count) {
  std::string text =
      count == 1 ? FillPlaces(Translate("AutoRunTrust", kNoticeOne), {path, Reason(judgement)})
                 : FillPlaces(Translate("AutoRunTrust", kNotice), {path, std::to_string(count), Reason(judgement)});
  if (CanAlwaysTrust(judgement)) text += FillPlaces(Translate("AutoRunTrust", kNoticeTrust), {ShellWord(path)});
  return text + FillPlaces(Translate("AutoRunTrust", kNoticeRun), {ShellWord(path)});
}

bool tarvoTDLGClient::MayAutoRun() {
  if (IsTrusted(StartFileJudged.trust)) return true;
  std::vector<std::string> items(static_cast<std::size_t>(std::max(ProgramList->GetCount(), 0)));
  for (std::size_t i = 0; i < items.size(); ++i) ProgramList->GetString(items[i], static_cast<int>(i));
  const int count = CheckedItemCount(items);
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
    const TrustChange recorded = RecordTrust(StartFileJudged.path, StartFileJudged.hash);
    if (recorded.ok) {
      StartFileJudged.trust = StartFileTrust::Recorded;
    } else {
      MessageBox(FillPlaces(Translate("AutoRunTrust", kCannotRecord), {StartFileName, recorded.error}),
                 Translate("AutoRunTrust", kUntrustedAutoRunCaption), MB_OK | MB_ICONEXCLAMATION);
    }
  }
  return true;
}
