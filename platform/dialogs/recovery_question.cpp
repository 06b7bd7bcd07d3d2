/*
 * Puts the question about a recovery copy into words and turns the answer into a RecoveryAnswer.
 * The text depends on whether the list had a file; ChooseButton shows it, or passes it to a
 * responder, and the index it returns selects the result.
 */
#include "platform/dialogs/recovery_question.h"

#include <QDateTime>
#include <QLocale>

#include <vector>

#include "platform/base/translation.h"
#include "platform/dialogs/message_box.h"
#include "platform/drawing/text_codec_p.h"

RecoveryAnswer AskToRestoreRecoveryCopy(HWND owner, const std::string& startFile, std::int64_t keptAt) {
  // The time is shown in local time and in the short format of the default locale.
  const std::string when = EncodeText(QLocale().toString(QDateTime::fromSecsSinceEpoch(keptAt), QLocale::ShortFormat));
  const std::string text =
      startFile.empty()
          ? Substitute(Translate("RecoveryQuestion",
                                 "A list that was never saved had changes when the session ended (%1). They were "
                                 "kept.\n\nRestore them as unsaved changes, or discard them?"),
                       {when})
          : Substitute(Translate("RecoveryQuestion",
                                 "The Start File\n%1\nhad changes that were not saved when the session ended (%2). "
                                 "They were kept.\n\nRestore them as unsaved changes, or discard them?"),
                       {startFile, when});
  // The order is fixed by the switch below, and by the default (0) and escape (2) indices passed
  // to ChooseButton.
  const std::vector<std::string> buttons = {Translate("RecoveryQuestion", "&Restore"),
                                            Translate("RecoveryQuestion", "&Discard"),
                                            Translate("RecoveryQuestion", "Ask &later")};
  const int chosen =
      ChooseButton(owner, text, Translate("RecoveryQuestion", "Unsaved changes"), MB_ICONQUESTION, buttons, 0, 2);
  switch (chosen) {
    case 0:
      return RecoveryAnswer::Restore;
    case 1:
      return RecoveryAnswer::Discard;
    // Any index other than 0 or 1 ends here, so an unexpected answer neither restores nor
    // discards.
    default:
      return RecoveryAnswer::Later;
  }
}
