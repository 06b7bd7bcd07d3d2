// New entries from the "Add..." file dialog and from files dropped on the dialog.
#include <string>
#include <vector>

#include "controls/qel_check_list.h"
#include "dialog/tarvo_dialog.h"
#include "launch/entry_options.h"
#include "platform/base/translation.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/shell/shell.h"
#include "platform/window/drag_drop.h"

namespace {

constexpr std::uint32_t kAddDialogFlags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
constexpr int kAddDialogNameCapacity = 2550;

// 35 blanks stand before the lone full stop.
constexpr const char* kNotAProgramText = TARVO_TRANSLATE_NOOP(
    "Adding",
    "Warning:\nThis is NOT a PROGRAM (*.EXE or *.COM or *.BAT)                                   .\n\nRemember:\n"
    "NEVER use SHORTCUT (*.LNK)\n\nAlways use Programs (*.EXE or *.COM or *.BAT)\nor registered documents.\n");

// Appends a checked entry made from `path` at the end of the list. It keeps the current entry's other flag bits
// but none of its start options: a wait or a skip taken over from the selected entry would not show in the list.
// A path too long for an entry is refused whole rather than cut into a command that names another file; so is a
// file name holding a line break, which would be saved as two lines of the Start File, the second read back as an
// entry of its own. Returns whether the entry was added.
bool AppendEntryFromPath(tarvoTDLGClient& dialog, const std::string& path) {
  if (!PathFitsEntry(path)) {
    dialog.MessageBox(Substitute(Translate("Adding", "This path is too long for an entry:\n%1"), {path}),
                      Translate("Adding", "Warning"), MB_OK);
    return false;
  }
  if (path.find_first_of("\r\n") != std::string::npos) {
    dialog.MessageBox(Substitute(Translate("Adding", "A Start File cannot keep a path with a line break:\n%1"), {path}),
                      Translate("Adding", "Warning"), MB_OK);
    return false;
  }
  SetEntryFromPath(dialog.CurrentEntry, path);
  dialog.CurrentEntry.Flags = WithEntryOptions(dialog.CurrentEntry.Flags, EntryOptions{}) | EntryChecked;
  const std::string item = JoinEntry(dialog.CurrentEntry);
  dialog.WarnIfNotProgram();
  dialog.ProgramList->AddString(item);
  dialog.ListChanged = 1;
  return true;
}

// The new entries were built in the current entry; the fields still show the selected item, so the next
// write-back must combine them with that item's own fields.
void ReloadSelectedEntry(tarvoTDLGClient& dialog) {
  std::string text;
  if (const int index = dialog.ProgramList->GetSelIndex(); index >= 0) dialog.ProgramList->GetString(text, index);
  SplitEntry(dialog.CurrentEntry, text);
}

}  // namespace

void tarvoTDLGClient::CmAdd() {
  const std::string filter =
      Translate("Adding", "Program") + "|*.exe;*.com;*.bat|" + Translate("Adding", "All files") + "|*.*|";
  TOpenSaveDialog::TData data(kAddDialogFlags, filter.c_str(), nullptr, "", "*", kAddDialogNameCapacity);
  if (TFileOpenDialog(this, data).Execute() != IDOK) return;
  if (AppendEntryFromPath(*this, data.FileName)) ReloadSelectedEntry(*this);
}

void tarvoTDLGClient::EvDropFiles(HDROP drop) {
  DefaultProcessing();
  const UINT count = DragQueryFile(drop, 0xFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = DragQueryFile(drop, i, nullptr, 0);
    std::vector<char> buffer(length + 3);
    const UINT copied = DragQueryFile(drop, i, buffer.data(), length + 1);
    AppendEntryFromPath(*this, std::string(buffer.data(), copied));
  }
  DragFinish(drop);
  ListChanged = 1;
  ReloadSelectedEntry(*this);
}

void tarvoTDLGClient::WarnIfNotProgram() {
  std::string program;
  if (FindExecutable(CurrentEntry.Command.c_str(), "c:\\", &program) < 32) {
    MessageBox(Translate("Adding", kNotAProgramText), CurrentEntry.Command, MB_OK);
  }
}
