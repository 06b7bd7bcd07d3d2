// "Start" and "Start all" of the main dialog.
#include <string>

#include "controls/qel_check_list.h"
#include "dialog/tarvo_dialog.h"
#include "launch/start_entry.h"

void tarvoTDLGClient::CmStartSelected() { StartEntry(CurrentEntry, HWindow); }

void tarvoTDLGClient::CmStartAll() {
  const int count = ProgramList->GetCount();
  if (!CanClose()) return;
  // That answer stands for the close below as well: a silent save of changed check marks that failed (the user
  // has been told) or whose "Save as" was cancelled is not tried a second time.
  ChecksChanged = 0;
  // Selecting from code raises no selection notification, so the fields keep showing what they showed while the
  // current entry runs through every item.
  std::string item;
  for (int index = 0; index < count; ++index) {
    ProgramList->SetSelIndex(index);
    ProgramList->GetString(item, index);
    SplitEntry(CurrentEntry, item);
    if (CurrentEntry.Flags & EntryChecked) StartEntry(CurrentEntry, HWindow);
  }
  CmOk();
}
