// The texts of AutoRun for a Start File that the user has not said to trust, and the count of what it would start.
#include "dialog/autorun_trust.h"

#include "launch/launch_entry.h"
#include "platform/base/translation.h"

namespace {

// The texts a user reads, whole sentences with numbered places.
constexpr char kOneEntry[] = TARVO_TRANSLATE_NOOP("AutoRunTrust", "1 entry");
constexpr char kEntries[] = TARVO_TRANSLATE_NOOP("AutoRunTrust", "%1 entries");
// %2 takes the whole phrase built by Entries, such as "3 entries", not a bare number; %3 takes the
// sentence from Reason.
constexpr char kQuestion[] = TARVO_TRANSLATE_NOOP(
    "AutoRunTrust",
    "The Start File\n%1\nis marked AutoRun: it would start %2 now, but it is not a file you trust.\n%3\n\n"
    "Start its entries?");
constexpr char kNotRecorded[] = TARVO_TRANSLATE_NOOP(
    "AutoRunTrust",
    "You have not said that you trust it as it is here: a file that was downloaded, unpacked, copied or moved here "
    "is not trusted, whatever its permissions.");
constexpr char kChanged[] = TARVO_TRANSLATE_NOOP("AutoRunTrust", "It was changed since you said that you trust it.");
// No punctuation follows %2, so the problem text put there has to end its own sentence.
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

std::string Entries(int count) {
  return count == 1 ? Translate("AutoRunTrust", kOneEntry)
                    : FillPlaces(Translate("AutoRunTrust", kEntries), {std::to_string(count)});
}

// Gives one sentence for why the file is not trusted. NotRecorded covers two cases, told apart by
// the path: an empty one means the file could not be located at all.
std::string Reason(const StartFileJudgement& judgement) {
  switch (judgement.trust) {
    case StartFileTrust::NotRecorded:
      return judgement.path.empty() ? Translate("AutoRunTrust", kNoPath) : Translate("AutoRunTrust", kNotRecorded);
    case StartFileTrust::Changed:
      return Translate("AutoRunTrust", kChanged);
    case StartFileTrust::RecordUnusable:
      return FillPlaces(Translate("AutoRunTrust", kRecordUnusable), {judgement.recordPath, judgement.recordProblem});
    // The trusted states have no reason to give and end in the empty string. MayAutoRun returns
    // before asking for a text in these states.
    case StartFileTrust::Recorded:
    case StartFileTrust::Installed:
      break;
  }
  return "";
}

// The path as one word for a shell.
std::string ShellWord(const std::string& text) {
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote in the text closes the word, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

// Works in one pass over `text` and does not scan what it inserts, so a path containing %2 stays
// as it is. A place without an argument is kept literally: "%1 of %3" with {"a%2", "b"} gives "a%2
// of %3". Only one digit is read, so %10 is place 1 followed by a 0.
std::string FillPlaces(std::string_view text, const std::vector<std::string>& args) {
  std::string filled;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const auto index = static_cast<std::size_t>(text[i + 1] - '1');
      if (index < args.size()) {
        filled += args[index];
        // Steps over the digit; the loop's own increment then leaves the place behind.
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
  for (const std::string& item : items) count += IsCheckedItem(item) ? 1 : 0;
  return count;
}

bool IsCheckedItem(std::string_view item) {
  LaunchEntry entry;
  SplitEntry(entry, item);
  return (entry.Flags & EntryChecked) != 0;
}

// RecordTrust is given the judgement's path, so without one there is nothing to record the file
// under.
bool CanAlwaysTrust(const StartFileJudgement& judgement) {
  return !judgement.path.empty() && judgement.recordProblem.empty();
}

std::string UntrustedAutoRunQuestion(const std::string& path, const StartFileJudgement& judgement, int count) {
  return FillPlaces(Translate("AutoRunTrust", kQuestion), {path, Entries(count), Reason(judgement)});
}

std::vector<std::string> UntrustedAutoRunButtons(const StartFileJudgement& judgement) {
  // "Don't start" has to stay last, since MayAutoRun takes the last index as the refusal. With two
  // buttons that index is 1, the value of AlwaysTrust, so the caller must test for the last button
  // before converting the index to an answer.
  if (CanAlwaysTrust(judgement))
    return {Translate("AutoRunTrust", kStartAll), Translate("AutoRunTrust", kAlwaysTrust),
            Translate("AutoRunTrust", kDontStart)};
  return {Translate("AutoRunTrust", kStartAll), Translate("AutoRunTrust", kDontStart)};
}

std::string UntrustedAutoRunNotice(const std::string& path, const StartFileJudgement& judgement, int count) {
  // The singular sentence names no number, so the reason is its %2, while the plural one has the
  // count there and the reason at %3.
  std::string text =
      count == 1 ? FillPlaces(Translate("AutoRunTrust", kNoticeOne), {path, Reason(judgement)})
                 : FillPlaces(Translate("AutoRunTrust", kNotice), {path, std::to_string(count), Reason(judgement)});
  // The --trust line appears only where the file can be recorded; the --run line is added in
  // either case.
  if (CanAlwaysTrust(judgement)) text += FillPlaces(Translate("AutoRunTrust", kNoticeTrust), {ShellWord(path)});
  return text + FillPlaces(Translate("AutoRunTrust", kNoticeRun), {ShellWord(path)});
}
