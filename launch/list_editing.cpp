// Keeping the list, the current entry and the fields of the selected entry in step while the user edits.
#include "controls/qel_check_list.h"
#include "dialog/tarvo_dialog.h"

namespace {

// Writes the current entry over item `index` of the list and selects it again. Returns whether the item's text
// changed.
bool ReplaceItem(TListBox& list, const LaunchEntry& entry, int index) {
  const std::string old = list.GetString(index);
  list.DeleteString(index);
  const std::string text = JoinEntry(entry);
  list.InsertString(text, index);
  list.SetSelIndex(index);
  return text != old;
}

// The text of an edit field, no longer than the field of the entry it stands for. The edits refuse longer input,
// so the cut only guards the record.
std::string FieldText(HWND dialog, int editId, std::size_t capacity) {
  std::string text = GetDlgItemText(dialog, editId);
  if (text.size() > capacity) text.resize(capacity);
  return text;
}

void SetAllChecked(tarvoTDLGClient& dialog, bool checked) {
  TQelCheckList& list = *dialog.ProgramList;
  const int remembered = list.GetSelIndex();
  list.SetSelIndex(0);
  for (int i = 0; i < list.GetCount(); ++i) {
    list.SetSelIndex(i);
    dialog.SetSelectedChecked(checked);
  }
  list.SetSelIndex(remembered);
  dialog.ShowSelectedEntry();
}

}  // namespace

void tarvoTDLGClient::ShowSelectedEntry() {
  std::string text;
  const int index = ProgramList->GetSelIndex();
  if (index >= 0) ProgramList->GetString(text, index);
  // The entry is loaded before the fields are set: each setting runs the write-back at once, which must rebuild
  // the item from this very entry.
  SplitEntry(CurrentEntry, text);
  SetDlgItemText(HWindow, IDC_COMMAND, CurrentEntry.Command);
  SetDlgItemText(HWindow, IDC_FOLDER, CurrentEntry.Folder);
  ShowModeCombo->SetSelIndex(0);
  if (const int mode = ComboIndexForShowMode(CurrentEntry.ShowMode); mode != 0) ShowModeCombo->SetSelIndex(mode);
}

void tarvoTDLGClient::SetSelectedChecked(bool checked) {
  ChecksChanged = 1;
  ShowSelectedEntry();
  if (checked) {
    CurrentEntry.Flags |= EntryChecked;
  } else {
    CurrentEntry.Flags &= ~EntryChecked;
  }
  const int index = ProgramList->GetSelIndex();
  if (index < 0) return;
  ProgramList->DeleteString(index);
  ProgramList->InsertString(JoinEntry(CurrentEntry), index);
  ProgramList->SetSelIndex(index);
}

void tarvoTDLGClient::LbnSelChange() {
  DefaultProcessing();
  ShowSelectedEntry();
}

void tarvoTDLGClient::EnCommandChange() {
  DefaultProcessing();
  const int index = ProgramList->GetSelIndex();
  if (index < 0) return;
  CurrentEntry.Command = FieldText(HWindow, IDC_COMMAND, CommandCapacity);
  if (ReplaceItem(*ProgramList, CurrentEntry, index)) ListChanged = 1;
}

void tarvoTDLGClient::EnFolderChange() {
  DefaultProcessing();
  const int index = ProgramList->GetSelIndex();
  if (index < 0) return;
  CurrentEntry.Folder = FieldText(HWindow, IDC_FOLDER, FolderCapacity);
  if (ReplaceItem(*ProgramList, CurrentEntry, index)) ListChanged = 1;
}

void tarvoTDLGClient::CbnShowModeChange() {
  DefaultProcessing();
  const int index = ProgramList->GetSelIndex();
  if (index < 0) return;
  // No selection in the combo leaves the mode as it is.
  if (std::string mode = ShowModeForComboIndex(ShowModeCombo->GetSelIndex()); !mode.empty()) {
    CurrentEntry.ShowMode = std::move(mode);
  }
  if (ReplaceItem(*ProgramList, CurrentEntry, index)) ListChanged = 1;
}

void tarvoTDLGClient::CmRemove() {
  const int index = ProgramList->GetSelIndex();
  if (index >= 0) ProgramList->DeleteString(index);
  // The item that followed now holds the index; after the last one, its predecessor is selected.
  ProgramList->SetSelIndex(index);
  if (ProgramList->GetSelIndex() < 0) ProgramList->SetSelIndex(index > 0 ? index - 1 : -1);
  ShowSelectedEntry();
  ListChanged = 1;
}

void tarvoTDLGClient::CmMoveUp() {
  const int index = ProgramList->GetSelIndex();
  if (ProgramList->GetCount() < 2 || index < 1) return;
  const std::string text = ProgramList->GetString(index);
  ProgramList->DeleteString(index);
  ProgramList->InsertString(text, index - 1);
  ProgramList->SetSelIndex(index - 1);
  ListChanged = 1;
}

void tarvoTDLGClient::CmMoveDown() {
  const int index = ProgramList->GetSelIndex();
  const int count = ProgramList->GetCount();
  if (count < 2 || index < 0 || index >= count - 1) return;
  const std::string text = ProgramList->GetString(index);
  ProgramList->DeleteString(index);
  ProgramList->InsertString(text, index + 1);
  ProgramList->SetSelIndex(index + 1);
  ListChanged = 1;
}

void tarvoTDLGClient::CmCheckAll() { SetAllChecked(*this, true); }

void tarvoTDLGClient::CmUncheckAll() { SetAllChecked(*this, false); }

void tarvoTDLGClient::EvLButtonDown(uint modKeys, TPoint& point) {
  TDialog::EvLButtonDown(modKeys, point);
  // Pressing on the dialog's background grabs the frame as if by its caption.
  if (Parent && Parent->HWindow) {
    ::SendMessage(Parent->HWindow, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
  }
}
