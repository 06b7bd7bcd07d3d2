#include "platform/dialogs/recovery_question.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <vector>

#include "platform/dialogs/message_box.h"
#include "platform/drawing/text_codec_p.h"

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("RecoveryQuestion", text); }

}  // namespace

RecoveryAnswer AskToRestoreRecoveryCopy(HWND owner, const std::string& startFile, std::int64_t keptAt) {
  const QString when = QLocale().toString(QDateTime::fromSecsSinceEpoch(keptAt), QLocale::ShortFormat);
  const QString text =
      startFile.empty()
          ? Tr("A list that was never saved had changes when the session ended (%1). They were kept.\n\nRestore "
               "them as unsaved changes, or discard them?")
                .arg(when)
          : Tr("The Start File\n%1\nhad changes that were not saved when the session ended (%2). They were kept.\n\n"
               "Restore them as unsaved changes, or discard them?")
                .arg(DecodeBytes(startFile), when);
  const std::vector<std::string> buttons = {EncodeText(Tr("&Restore")), EncodeText(Tr("&Discard")),
                                            EncodeText(Tr("Ask &later"))};
  const int chosen =
      ChooseButton(owner, EncodeText(text), EncodeText(Tr("Unsaved changes")), MB_ICONQUESTION, buttons, 0, 2);
  switch (chosen) {
    case 0:
      return RecoveryAnswer::Restore;
    case 1:
      return RecoveryAnswer::Discard;
    default:
      return RecoveryAnswer::Later;
  }
}
