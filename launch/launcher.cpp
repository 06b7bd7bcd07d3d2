// "Start" and "Start all" of the main dialog.
#include <string>
#include <vector>

#include "controls/qel_check_list.h"
#include "dialog/tarvo_dialog.h"
#include "launch/start_entry.h"
#include "launch/start_list.h"
#include "platform/application/application.h"
#include "platform/dialogs/message_box.h"

namespace {

// A run in which a start failed ends with status 1.
void NoteFailedStarts() {
  if (TApplication* app = TApplication::Current()) app->SetExitCode(1);
}

}  // namespace

void tarvoTDLGClient::CmStartSelected() {
  const StartOutcome outcome = StartEntry(CurrentEntry, HWindow);
  if (!outcome.Failed()) return;
  NoteFailedStarts();
  const FailedStart failed{CurrentEntry.Command, outcome.failure};
  if (CanShowMessageBoxes())
    MessageBox(FailedStartText(failed), kFailedStartCaption, MB_OK | MB_ICONSTOP);
  else
    PrintFailedStarts({failed});
}

void tarvoTDLGClient::CmStartAll() {
  const int count = ProgramList->GetCount();
  if (!CanClose()) return;
  // That answer stands for the close below as well: a silent save of changed check marks that failed (the user
  // has been told) or whose "Save as" was cancelled is not tried a second time.
  ChecksChanged = 0;
  // Selecting from code raises no selection notification, so the fields keep showing what they showed while the
  // current entry runs through every item. Each item is read as its turn comes, so a long list is not copied.
  const std::vector<FailedStart> failed = StartCheckedItems(
      static_cast<std::size_t>(count > 0 ? count : 0),
      [this](std::size_t index) { return ProgramList->GetString(static_cast<int>(index)); }, CurrentEntry, HWindow,
      [this](std::size_t index) { ProgramList->SetSelIndex(static_cast<int>(index)); });
  // Told once, after the last start; the launcher ends when the box is closed.
  if (!failed.empty()) {
    NoteFailedStarts();
    if (CanShowMessageBoxes())
      MessageBox(FailedStartsText(failed), kFailedStartCaption, MB_OK | MB_ICONSTOP);
    else
      PrintFailedStarts(failed);
  }
  CmOk();
}
