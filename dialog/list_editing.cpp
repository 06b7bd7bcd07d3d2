// Keeping the list, the current entry and the fields of the selected entry in step while the user edits.
#include <cstdint>
#include <string>
#include <string_view>

#include "controls/qel_check_list.h"
#include "dialog/tarvo_dialog.h"

namespace {

// The entry as showing item `index` puts it into the fields.
LaunchEntry ShownEntry(TListBox& list, int index, char separator) {
  LaunchEntry shown;
  shown.EntrySeparator = separator;
  SplitEntry(shown, list.GetString(index));
  return shown;
}

// Puts `value` into one field of item `index`, the other fields' bytes as they were, and selects the item again.
// Returns whether the item's text changed.
bool ReplaceField(TListBox& list, int index, EntryField field, std::string_view value, char separator) {
  const std::string old = list.GetString(index);
  const std::string text = ReplaceEntryField(old, field, value, separator);
  if (text == old) return false;
  list.DeleteString(index);
  list.InsertString(text, index);
  list.SetSelIndex(index);
  return true;
}

// The text of an edit field, no longer than the field of the entry it stands for. The edits refuse longer input,
// so the cut only guards the record.
std::string FieldText(HWND dialog, int editId, std::size_t capacity) {
  std::string text = GetDlgItemText(dialog, editId);
  if (text.size() > capacity) text.resize(capacity);
  return text;
}

// Every item's check mark set or cleared in one pass over the list, as marking each in turn would leave it: an item
// that already reads as asked keeps its bytes, any other gets its flags field rewritten. The list is drawn once,
// and the fields show the selected entry afterwards.
void SetAllChecked(tarvoTDLGClient& dialog, bool checked) {
  TQelCheckList& list = *dialog.ProgramList;
  if (list.GetCount() <= 0) return;
  dialog.ChecksChanged = 1;
  LaunchEntry entry;
  entry.EntrySeparator = dialog.CurrentEntry.EntrySeparator;
  list.RewriteStrings([&](std::string_view item, std::string& text) {
    SplitEntry(entry, item);
    const std::int32_t flags = checked ? entry.Flags | EntryChecked : entry.Flags & ~EntryChecked;
    if (flags == entry.Flags) return false;
    text = ReplaceEntryField(item, EntryField::Flags, std::to_string(flags), entry.EntrySeparator);
    return true;
  });
  dialog.ShowSelectedEntry();
}

}  // namespace

void tarvoTDLGClient::ShowSelectedEntry() {
  std::string text;
  const int index = ProgramList->GetSelIndex();
  if (index >= 0) ProgramList->GetString(text, index);
  // The entry is loaded before the fields are set: each setting runs the write-back at once, which finds the
  // field holding what showing the item puts there and leaves the item alone.
  SplitEntry(CurrentEntry, text);
  SetDlgItemText(HWindow, IDC_COMMAND, CurrentEntry.Command);
  SetDlgItemText(HWindow, IDC_FOLDER, CurrentEntry.Folder);
  ShowModeCombo->SetSelIndex(0);
  if (const int mode = ComboIndexForShowMode(CurrentEntry.ShowMode); mode != 0) ShowModeCombo->SetSelIndex(mode);
}

void tarvoTDLGClient::SetSelectedChecked(bool checked) {
  ChecksChanged = 1;
  ShowSelectedEntry();
  const std::int32_t before = CurrentEntry.Flags;
  if (checked) {
    CurrentEntry.Flags |= EntryChecked;
  } else {
    CurrentEntry.Flags &= ~EntryChecked;
  }
  const int index = ProgramList->GetSelIndex();
  // An item that already reads as asked keeps its flags as they are written.
  if (index < 0 || CurrentEntry.Flags == before) return;
  ReplaceField(*ProgramList, index, EntryField::Flags, std::to_string(CurrentEntry.Flags), CurrentEntry.EntrySeparator);
}

void tarvoTDLGClient::LbnSelChange() {
  DefaultProcessing();
  ShowSelectedEntry();
}

// The write-backs change the selected item only where the field differs from what showing the item put there:
// the program's own setting of a field leaves an entry beyond a capacity, or not in the program's form, as it is.
// The user's change goes into that one field; the others keep their bytes.

namespace {

// The text of edit `editId` into `member` of the current entry, and into the selected item's `field` where it
// differs from what showing the item put there.
void WriteBackField(tarvoTDLGClient& dialog, int editId, std::size_t capacity, std::string LaunchEntry::*member,
                    EntryField field) {
  const int index = dialog.ProgramList->GetSelIndex();
  if (index < 0) return;
  LaunchEntry& entry = dialog.CurrentEntry;
  entry.*member = FieldText(dialog.HWindow, editId, capacity);
  if (entry.*member == ShownEntry(*dialog.ProgramList, index, entry.EntrySeparator).*member) return;
  if (ReplaceField(*dialog.ProgramList, index, field, entry.*member, entry.EntrySeparator)) dialog.ListChanged = 1;
}

}  // namespace

void tarvoTDLGClient::EnCommandChange() {
  DefaultProcessing();
  WriteBackField(*this, IDC_COMMAND, CommandCapacity, &LaunchEntry::Command, EntryField::Command);
}

void tarvoTDLGClient::EnFolderChange() {
  DefaultProcessing();
  WriteBackField(*this, IDC_FOLDER, FolderCapacity, &LaunchEntry::Folder, EntryField::Folder);
}

void tarvoTDLGClient::CbnShowModeChange() {
  DefaultProcessing();
  const int index = ProgramList->GetSelIndex();
  if (index < 0) return;
  // No selection in the combo leaves the mode as it is; so does the mode the item already shows.
  const int chosen = ShowModeCombo->GetSelIndex();
  std::string mode = ShowModeForComboIndex(chosen);
  if (mode.empty()) return;
  if (chosen == ComboIndexForShowMode(ShownEntry(*ProgramList, index, CurrentEntry.EntrySeparator).ShowMode)) return;
  CurrentEntry.ShowMode = std::move(mode);
  if (ReplaceField(*ProgramList, index, EntryField::ShowMode, CurrentEntry.ShowMode, CurrentEntry.EntrySeparator)) {
    ListChanged = 1;
  }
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
