// The main dialog with a list filled as loading a Start File fills it, and the user's ways of working on it:
// pressing an item or a button, typing into a field.
#pragma once

#include <QAbstractScrollArea>
#include <QTest>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "controls/qel_check_list.h"
#include "launch/launch_entry.h"
#include "support/dialog_fixture.h"

// The item text of an entry, as the program writes it.
inline std::string EntryText(std::string_view command, std::string_view folder = "", std::string_view showMode = "0",
                             std::int32_t flags = 0) {
  LaunchEntry entry;
  entry.Command = command;
  entry.Folder = folder;
  entry.ShowMode = showMode;
  entry.Flags = flags;
  return JoinEntry(entry);
}

class EntryListTest : public MainDialogTest {
 protected:
  // Puts `items` in the list, selects `selected` (-1: none) and shows it; no flag is left set, as after a load.
  void Fill(const std::vector<std::string>& items, int selected = 0) {
    dialog->ProgramList->ClearList();
    for (const std::string& item : items) dialog->ProgramList->AddString(item);
    dialog->ProgramList->SetSelIndex(selected);
    dialog->ShowSelectedEntry();
    dialog->ListChanged = dialog->ChecksChanged = 0;
  }

  std::vector<std::string> Items() const {
    std::vector<std::string> items;
    for (int i = 0; i < dialog->ProgramList->GetCount(); ++i) items.push_back(dialog->ProgramList->GetString(i));
    return items;
  }

  int Selected() const { return dialog->ProgramList->GetSelIndex(); }
  std::string Field(int editId) const { return GetDlgItemText(dialog->HWindow, editId); }
  int ShowModeShown() const { return dialog->ShowModeCombo->GetSelIndex(); }

  // A press on item `index` to the right of the check column, which selects it without touching its check mark.
  void PressItem(int index) {
    auto* list = qobject_cast<QAbstractScrollArea*>(Control(IDC_PROGRAMLIST));
    ASSERT_NE(list, nullptr);
    TRect rect;
    ASSERT_NE(SendMessage(dialog->ProgramList->HWindow, LB_GETITEMRECT, static_cast<WPARAM>(index),
                          reinterpret_cast<LPARAM>(&rect)),
              LB_ERR);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(rect.right - 4, (rect.top + rect.bottom) / 2));
  }

  void Press(int buttonId) { QTest::mouseClick(Control(buttonId), Qt::LeftButton); }

  // Types at the end of the field's text.
  void TypeInto(int editId, const QString& keys) {
    QWidget* edit = Control(editId);
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, keys);
  }
};
