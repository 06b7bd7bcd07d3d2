// The end of the session with nobody at the window, and the recovery copy it leaves for the next open.
#include <cstdio>
#include <optional>
#include <string>

#include "controls/qel_check_list.h"
#include "dialog/start_file_format.h"
#include "dialog/tarvo_dialog.h"
#include "platform/base/translation.h"
#include "platform/desktop/atomic_file.h"
#include "platform/desktop/file_stamp.h"
#include "platform/desktop/recovery_copy.h"
#include "platform/dialogs/message_box.h"
#include "platform/dialogs/recovery_question.h"

namespace {

// Nobody is at the window, so what happened goes to standard error, where a session's log keeps it.
void Notice(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stderr); }

}  // namespace

LRESULT tarvoTDLGClient::EvEndSession(WPARAM ending, LPARAM) {
  if (!ending) return 0;
  if (Program.WriteSettings) Program.WriteSettings();
  if (ListChanged != 1 && ChecksChanged != 1) return 0;
  const std::string bytes = ListBytes();
  if (ListChanged != 1 && !StartFileName.empty()) {
    // Exit's silent save of the check marks, without its question: a file that another program changed since it
    // was opened is not written over.
    if (CompareWithStamp(StartFileName, StartFileStamp) != FileSinceStamp::Changed) {
      const Result written = WriteWholeFile(StartFileName, bytes);
      if (written.ok) {
        const std::string problem = AfterSave(StartFileName, SaveTarget::OpenFile, true, bytes);
        if (!problem.empty()) Notice("tarvo: " + problem + "\n");
        return 0;
      }
      Notice(Substitute(Translate("SessionEnd", "tarvo: cannot save the check marks of %1: %2\n"),
                        {StartFileName, written.error}));
    } else {
      Notice(Substitute(Translate("SessionEnd",
                                  "tarvo: the Start File %1 was changed by another program; its check "
                                  "marks are not saved over it\n"),
                        {StartFileName}));
    }
  }
  const Result kept = WriteRecoveryCopy(StartFileName, bytes);
  const std::string copy = RecoveryCopyPath(StartFileName);
  if (kept.ok && !StartFileName.empty()) {
    Notice(Substitute(Translate("SessionEnd",
                                "tarvo: the session ended with unsaved changes to the Start File %1; "
                                "they are kept in %2 and offered at its next open\n"),
                      {StartFileName, copy}));
  } else if (kept.ok) {
    Notice(Substitute(Translate("SessionEnd",
                                "tarvo: the session ended with unsaved changes to a list that was "
                                "never saved; they are kept in %1 and offered at the next start "
                                "without a Start File\n"),
                      {copy}));
  } else if (!StartFileName.empty()) {
    Notice(Substitute(Translate("SessionEnd",
                                "tarvo: the session ended with unsaved changes to the Start File %1, "
                                "which cannot be kept: %2\n"),
                      {StartFileName, kept.error}));
  } else {
    Notice(Substitute(Translate("SessionEnd",
                                "tarvo: the session ended with unsaved changes to a list that was "
                                "never saved, which cannot be kept: %1\n"),
                      {kept.error}));
  }
  return 0;
}

void tarvoTDLGClient::OfferRecoveryCopy() {
  const std::optional<RecoveryCopy> copy = ReadRecoveryCopy(StartFileName);
  // Without anyone to answer, the copy waits for an open where someone can.
  if (!copy || !CanShowMessageBoxes()) return;
  switch (AskToRestoreRecoveryCopy(HWindow, StartFileName, copy->keptAt)) {
    case RecoveryAnswer::Restore:
      // The copy stays until the list is saved or its changes are dropped.
      RestoreList(copy->bytes);
      break;
    case RecoveryAnswer::Discard:
      RemoveRecoveryCopy(StartFileName);
      break;
    case RecoveryAnswer::Later:
      break;
  }
}

void tarvoTDLGClient::RestoreList(const std::string& bytes) {
  ProgramList->ClearList();
  const bool autoRun = ForEachStartFileEntry(bytes, [this](std::string_view line) { ProgramList->AddString(line); });
  SendDlgItemMessage(IDC_AUTORUN, BM_SETCHECK, autoRun ? BST_CHECKED : BST_UNCHECKED);
  // A list nobody has saved does not start by itself.
  AutoRunPending = 0;
  ListChanged = 1;
  ProgramList->SetSelIndex(0);
  ShowSelectedEntry();
}
