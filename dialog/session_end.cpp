// The end of the session with nobody at the window, and the recovery copy it leaves for the next open.
#include <cstdio>
#include <optional>
#include <string>

#include "controls/qel_check_list.h"
#include "dialog/start_file_format.h"
#include "dialog/tarvo_dialog.h"
#include "platform/desktop/atomic_file.h"
#include "platform/desktop/file_stamp.h"
#include "platform/desktop/recovery_copy.h"
#include "platform/dialogs/message_box.h"
#include "platform/dialogs/recovery_question.h"

namespace {

// Nobody is at the window, so what happened goes to standard error, where a session's log keeps it.
void Notice(const std::string& text) {
  const std::string line = "tarvo: " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string Named(const std::string& startFile) {
  return startFile.empty() ? std::string("the list that was never saved") : "the Start File " + startFile;
}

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
      const FileWriteResult written = WriteWholeFile(StartFileName, bytes);
      if (written.ok) {
        const std::string unmarked = UpdateTrustMarkAfterSave(StartFileName, SaveTarget::OpenFile, true);
        if (!unmarked.empty()) Notice(unmarked);
        AfterSave(true, bytes);
        return 0;
      }
      Notice("cannot save the check marks of " + StartFileName + ": " + written.error);
    } else {
      Notice("the Start File " + StartFileName +
             " was changed by another program; its check marks are not saved "
             "over it");
    }
  }
  const FileWriteResult kept = WriteRecoveryCopy(StartFileName, bytes);
  if (kept.ok) {
    Notice("the session ended with unsaved changes to " + Named(StartFileName) + "; they are kept in " +
           RecoveryCopyPath(StartFileName) + " and offered at its next open");
  } else {
    Notice("the session ended with unsaved changes to " + Named(StartFileName) +
           ", which cannot be kept: " + kept.error);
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
