// The main window as assistive technology reads it through Qt's accessibility interfaces, and the keys that let the
// keyboard alone reach and toggle the entries.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "support/entry_list_fixture.h"
#include "support/list_box_host.h"

namespace {

using namespace test_support;

// Records the accessibility events of a test; the platform's bridge gets none meanwhile. Qt hands events on only
// where the platform has an accessibility bridge, which the offscreen platform has not: there the spy sees
// nothing and the tests check the states that the events announce.
struct EventSpy {
  struct Seen {
    QAccessible::Event type;
    int index;  // of the item in its list; -1 for the list itself or another object
    QAccessible::State changed;
  };

  // The update handler is a plain function pointer and cannot capture, so it finds the spy through
  // Current(). Only one spy may therefore exist at a time.
  EventSpy() {
    Current() = this;
    // Qt sends accessibility updates only while accessibility is active, which normally needs a
    // screen reader.
    QAccessible::setActive(true);
    Previous = QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
      // Guards the handler against an event that arrives when no spy is set.
      if (!Current()) return;
      QAccessibleInterface* iface = event->accessibleInterface();
      Seen seen{event->type(), -1, {}};
      // Events of an item carry the item's own interface, so its row is asked from the parent at
      // the time of the event. After a move or removal the same entry can show up under another
      // index.
      if (iface && iface->role() == QAccessible::ListItem && iface->parent())
        seen.index = iface->parent()->indexOfChild(iface);
      // Only a state change event has changedStates, so the type must be tested before the cast.
      if (event->type() == QAccessible::StateChanged)
        seen.changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
      Current()->events.push_back(seen);
    });
  }
  ~EventSpy() {
    // The earlier handler goes back first, so that no event reaches the lambda once the spy is
    // gone.
    QAccessible::installUpdateHandler(Previous);
    Current() = nullptr;
  }
  // Returns a reference so that the constructor and destructor can assign to the one shared
  // pointer.
  static EventSpy*& Current() {
    static EventSpy* spy = nullptr;
    return spy;
  }

  int Count(QAccessible::Event type, int index) const {
    int n = 0;
    for (const Seen& s : events) n += s.type == type && s.index == index;
    return n;
  }
  bool CheckedChanged(int index) const {
    for (const Seen& s : events) {
      if (s.type == QAccessible::StateChanged && s.index == index && s.changed.checked) return true;
    }
    return false;
  }

  QAccessible::UpdateHandler Previous = nullptr;
  std::vector<Seen> events;
};

class CheckListAccessTest : public EntryListTest {
 protected:
  HWND List() const { return dialog->ProgramList->HWindow; }
  QAccessibleInterface* ListInterface() const {
    return QAccessible::queryAccessibleInterface(Control(IDC_PROGRAMLIST));
  }
  QAccessibleInterface* ItemInterface(int index) const { return ListInterface()->child(index); }
  std::string Name(QAccessibleInterface* iface) const { return iface->text(QAccessible::Name).toStdString(); }

  bool Checked(int index) const {
    LaunchEntry entry;
    SplitEntry(entry, dialog->ProgramList->GetString(index));
    return (entry.Flags & EntryChecked) != 0;
  }

  // The three entries cover the start modes, "1" for Minimized, the default for Normal and "2" for
  // Maximized, and both an entry with a folder and one without.
  void FillThree() {
    Fill({EntryText("/usr/bin/editor notes.txt", "/home/ana/", "1", EntryChecked), EntryText("/bin/b"),
          EntryText("/bin/c", "/srv/", "2")});
    // Painting the list makes the check column known, as toggling needs it.
    Shot(List());
  }
};

TEST_F(CheckListAccessTest, TheListIsAListOfItsEntriesWithTheirTextsAndStates) {
  FillThree();
  QAccessibleInterface* list = ListInterface();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->role(), QAccessible::List);
  EXPECT_EQ(Name(list), "Programs List");
  ASSERT_EQ(list->childCount(), 3);

  struct Row {
    const char* name;
    const char* description;
    bool checked;
    bool selected;
  };
  // An entry without a folder leaves that part out, and "Start as" then opens the description with
  // a capital. The first row is expected to be selected because filling the list selects it.
  const Row rows[] = {
      {"/usr/bin/editor notes.txt", "Start from folder: /home/ana/, start as: Minimized", true, true},
      {"/bin/b", "Start as: Normal", false, false},
      {"/bin/c", "Start from folder: /srv/, start as: Maximized", false, false},
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    QAccessibleInterface* item = ItemInterface(i);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->role(), QAccessible::ListItem);
    EXPECT_EQ(Name(item), rows[i].name);
    EXPECT_EQ(item->text(QAccessible::Description).toStdString(), rows[i].description);
    EXPECT_TRUE(item->state().checkable);
    EXPECT_EQ(item->state().checked, rows[i].checked);
    EXPECT_EQ(item->state().selected, rows[i].selected);
    // Child and parent must agree in both directions, since a screen reader walks the tree either
    // way.
    EXPECT_EQ(list->indexOfChild(item), i);
    EXPECT_EQ(item->parent(), list);
    EXPECT_TRUE(list->rect().contains(item->rect().center()));
  }
  // Compares the pointers themselves: a reader that holds on to an item must meet the same object
  // when it asks again.
  EXPECT_EQ(ItemInterface(0), ItemInterface(0)) << "an item keeps its interface";
}

TEST_F(CheckListAccessTest, EveryControlHasANameAndTheMoveButtonsSayWhatTheyDo) {
  struct Expect {
    int id;
    const char* name;
    const char* description;
  };
  // The edits take their names from the labels beside them, colon included. Only the move buttons
  // need a description, since their own texts are mere arrows.
  const Expect controls[] = {
      {IDC_COMMAND, "Applications:", ""},
      {IDC_FOLDER, "Start from folder:", ""},
      {IDC_MOVEUP, "Move up", "Move entry up"},
      {IDC_MOVEDOWN, "Move down", "Move entry down"},
      {IDC_STARTALL, "Start all", ""},
      {IDC_EXIT, "Exit", ""},
      {IDC_ADD, "Add...", ""},
      {IDC_REMOVE, "Remove", ""},
      {IDC_START, "Start", ""},
      {IDC_AUTORUN, "AutoRun", ""},
  };
  for (const Expect& c : controls) {
    SCOPED_TRACE(c.name);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(Control(c.id));
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(Name(iface), c.name);
    EXPECT_EQ(iface->text(QAccessible::Description).toStdString(), c.description);
  }
  EXPECT_EQ(QAccessible::queryAccessibleInterface(Control(IDC_MOVEUP))->text(QAccessible::Name).size(), 7);
  // A combo box reads as its current text on Linux; its name is its label's.
  EXPECT_EQ(Control(IDC_SHOWMODE)->accessibleName(), QStringLiteral("Start as:"));
  // The spoken name must not replace the visible text, which keeps its trailing blank.
  EXPECT_EQ(qobject_cast<QPushButton*>(Control(IDC_MOVEUP))->text(), QStringLiteral("< ")) << "the text stays";
  EXPECT_EQ(QAccessible::queryAccessibleInterface(qApp)->text(QAccessible::Name), QStringLiteral("Tarvo"));
}

TEST_F(CheckListAccessTest, EachChangeOfTheListIsTold) {
  FillThree();
  ASSERT_EQ(ListInterface()->childCount(), 3);  // a screen reader reads the list
  EventSpy spy;

  // check, from the keyboard
  Control(IDC_PROGRAMLIST)->setFocus();
  QTest::keyClick(Control(IDC_PROGRAMLIST), Qt::Key_Down);
  // False where the platform has no accessibility bridge, even though the spy asked for events.
  // The event counts are then skipped, while the states are checked in both cases.
  const bool told = QAccessible::isActive();
  if (told) {
    EXPECT_EQ(spy.Count(QAccessible::Selection, 1), 1);
  }
  EXPECT_TRUE(ItemInterface(1)->state().selected);
  // Down moved the selection from entry 0 to entry 1, so Space checks /bin/b, which started
  // unchecked.
  QTest::keyClick(Control(IDC_PROGRAMLIST), Qt::Key_Space);
  if (told) {
    EXPECT_TRUE(spy.CheckedChanged(1));
  }
  EXPECT_TRUE(ItemInterface(1)->state().checked);
  if (told) {
    EXPECT_EQ(spy.Count(QAccessible::ObjectDestroyed, 1), 0) << "a rewritten entry is changed, not replaced";
  }

  // edit
  spy.events.clear();
  // Typing changes the selected entry, still number 1, and adds to the command already there:
  // "/bin/b" becomes "/bin/b -x".
  TypeInto(IDC_COMMAND, QStringLiteral(" -x"));
  if (told) {
    EXPECT_GE(spy.Count(QAccessible::NameChanged, 1), 1);
  }
  EXPECT_EQ(Name(ItemInterface(1)), "/bin/b -x");
  TypeInto(IDC_FOLDER, QStringLiteral("/tmp/"));
  EXPECT_EQ(ItemInterface(1)->text(QAccessible::Description).toStdString(),
            "Start from folder: /tmp/, start as: Normal");
  if (told) {
    EXPECT_GE(spy.Count(QAccessible::DescriptionChanged, 1), 1);
  }

  // move up
  spy.events.clear();
  Press(IDC_MOVEUP);
  // Work that the press left in the event queue has to run before the events are counted.
  QCoreApplication::processEvents();
  if (told) {
    // A move is told as a removal at the old place and a new item at the new one: entry 1 goes and
    // entry 0 appears.
    EXPECT_EQ(spy.Count(QAccessible::ObjectDestroyed, 1), 1);
  }
  if (told) {
    EXPECT_EQ(spy.Count(QAccessible::ObjectCreated, 0), 1);
  }
  EXPECT_EQ(Name(ItemInterface(0)), "/bin/b -x");
  EXPECT_TRUE(ItemInterface(0)->state().selected);

  // remove
  spy.events.clear();
  Press(IDC_REMOVE);
  QCoreApplication::processEvents();
  if (told) {
    // The moved entry stands first now, so Remove takes number 0, and the editor entry moves up
    // from 1 to 0.
    EXPECT_EQ(spy.Count(QAccessible::ObjectDestroyed, 0), 1);
  }
  EXPECT_EQ(ListInterface()->childCount(), 2);
  EXPECT_EQ(Name(ItemInterface(0)), "/usr/bin/editor notes.txt");

  // add, as a drop or Add... does
  spy.events.clear();
  dialog->ProgramList->AddString(EntryText("/bin/d"));
  if (told) {
    // Two entries were left, so the added one gets index 2 and the count returns to three.
    EXPECT_EQ(spy.Count(QAccessible::ObjectCreated, 2), 1);
  }
  EXPECT_EQ(ListInterface()->childCount(), 3);
}

TEST_F(CheckListAccessTest, SpaceTogglesTheSelectedEntryAsAClickInItsBoxAndExitSavesIt) {
  FillThree();
  Control(IDC_PROGRAMLIST)->setFocus();
  QTest::keyClick(Control(IDC_PROGRAMLIST), Qt::Key_End);
  EXPECT_EQ(Selected(), 2);
  QTest::keyClick(Control(IDC_PROGRAMLIST), Qt::Key_Space);
  EXPECT_TRUE(Checked(2));
  // Toggling by key sets the mark for checks and leaves ListChanged alone. CanClose asks its
  // question for list changes only.
  EXPECT_EQ(dialog->ChecksChanged, 1);
  EXPECT_EQ(dialog->ListChanged, 0) << "as after a click in the box: Exit saves without asking";
  QTest::keyClick(Control(IDC_PROGRAMLIST), Qt::Key_Space);
  EXPECT_FALSE(Checked(2));
  QTest::keyClick(Control(IDC_PROGRAMLIST), Qt::Key_Home);
  EXPECT_EQ(Selected(), 0);
  // The first entry was filled in checked, so a single Space turns it off, the opposite of entry 2
  // above.
  QTest::keyClick(Control(IDC_PROGRAMLIST), Qt::Key_Space);
  EXPECT_FALSE(Checked(0));
  EXPECT_EQ(Field(IDC_COMMAND), "/usr/bin/editor notes.txt");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(CheckListAccessTest, F6ReachesTheListAndGoesBackWhileTabKeepsItsCycle) {
  FillThree();
  QWidget* folder = Control(IDC_FOLDER);
  folder->setFocus();
  ASSERT_TRUE(folder->hasFocus());
  QTest::keyClick(folder, Qt::Key_F6);
  EXPECT_TRUE(Control(IDC_PROGRAMLIST)->hasFocus());
  // Having the focus on the list is not enough for a screen reader; the list must also name the
  // item that holds it.
  EXPECT_NE(ListInterface()->focusChild(), nullptr);
  // Shift+F6 leads back to the field that F6 was pressed in, so the list has to remember where the
  // focus came from.
  QTest::keyClick(Control(IDC_PROGRAMLIST), Qt::Key_F6, Qt::ShiftModifier);
  EXPECT_TRUE(folder->hasFocus()) << "back to where it was";

  // Tab from the folder field still goes on in template order, past the list.
  QTest::keyClick(folder, Qt::Key_Tab);
  EXPECT_TRUE(Control(IDC_ADD)->hasFocus());

  // Shift+F6 also leads into the list, and further down plain F6 leads out of it, so either form
  // works both ways. The way back now ends at Add, the last control left, and no longer at the
  // folder field.
  QTest::keyClick(Control(IDC_ADD), Qt::Key_F6, Qt::ShiftModifier);
  EXPECT_TRUE(Control(IDC_PROGRAMLIST)->hasFocus());
  QTest::keyClick(Control(IDC_PROGRAMLIST), Qt::Key_Down);
  EXPECT_EQ(Selected(), 1);
  // Choosing an entry by key fills the edit fields just as a click does.
  EXPECT_EQ(Field(IDC_COMMAND), "/bin/b");
  QTest::keyClick(Control(IDC_PROGRAMLIST), Qt::Key_F6);
  EXPECT_TRUE(Control(IDC_ADD)->hasFocus());
}

}  // namespace

namespace {

// The default button looks different focused and not: the cue is not the default button's frame alone.
TEST_F(CheckListAccessTest, StartAllShowsWhenItHasTheFocus) {
  QWidget* startAll = Control(IDC_STARTALL);
  // The focus is first put on Exit, so that the first picture surely shows Start all without it.
  // The Tab reason matters because some styles draw the focus mark only when the keyboard moved
  // the focus.
  Control(IDC_EXIT)->setFocus(Qt::TabFocusReason);
  ASSERT_FALSE(startAll->hasFocus());
  const QImage plain = startAll->grab().toImage();
  startAll->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(startAll->hasFocus());
  const QImage focused = startAll->grab().toImage();
  // Images are compared pixel by pixel, so a single differing pixel passes; the test asks for a
  // visible difference, not for a certain look.
  EXPECT_FALSE(plain == focused) << "the focused button looks as it does without the focus";
}

}  // namespace
