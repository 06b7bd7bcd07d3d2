// Editing the list on the real main dialog: the fields of the selected entry, removing and moving, check marks,
// and dragging the window by the dialog's background.
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>

#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/tarvo_app.h"
#include "support/entry_list_fixture.h"
#include "support/file_bytes.h"
#include "support/list_box_host.h"

namespace {

// Drives the real main dialog through keys, mouse and menu commands, and compares the item texts
// in its list with the exact bytes expected. Fill loads the items and the selection, an action
// follows, and Items, Selected and Field read back the list and the edit fields. Two change marks
// are checked throughout: ListChanged for edits, removals and moves, ChecksChanged for check
// marks. Further tests take files through opening, selecting and Exit to show that looking at an
// entry writes nothing, and push the fields past their limits by typing and pasting. The last one
// puts up a frame of its own to see which message a press on the background sends.
const std::string A = EntryText("/apps/a", "/apps/", "0", EntryChecked);
// Unchecked between two checked items, and each of the three has its own show mode, so a test can
// tell which item moved, went or changed.
const std::string B = EntryText("/apps/b", "/apps/", "1", 0);
const std::string C = EntryText("/bin/c", "/bin/", "2", EntryChecked);

using ListEditingTest = EntryListTest;

// Typing goes in at the end of the field: "/apps/b" becomes "/apps/bx" after one key, with no
// button or change of focus needed to store it.
TEST_F(ListEditingTest, TypingInTheFieldsRewritesTheSelectedItemAtOnce) {
  Fill({A, B, C}, 1);
  TypeInto(IDC_COMMAND, "x");
  EXPECT_EQ(Items(), (std::vector<std::string>{A, EntryText("/apps/bx", "/apps/", "1", 0), C}));
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(dialog->ListChanged, 1);
  // An edit of a field is not a change of check marks, so the two marks must not be set together.
  EXPECT_EQ(dialog->ChecksChanged, 0);

  // Taking the character back restores the item; the change stays noted.
  QTest::keyClick(Control(IDC_COMMAND), Qt::Key_Backspace);
  // The mark is not worked out by comparing with the old text: the list equals its first state
  // again and still counts as changed.
  EXPECT_EQ(Items(), (std::vector<std::string>{A, B, C}));
  EXPECT_EQ(dialog->ListChanged, 1);

  TypeInto(IDC_FOLDER, "sub/");
  // Only the folder part grows, from "/apps/" to "/apps/sub/"; command, show mode and flags stay.
  EXPECT_EQ(Items()[1], EntryText("/apps/b", "/apps/sub/", "1", 0));
}

// The fields accept text even with no selection, but there is no item to write it to, so neither
// the list nor its change mark may move.
TEST_F(ListEditingTest, TypingWithNothingSelectedChangesNothing) {
  Fill({A, B}, -1);
  TypeInto(IDC_COMMAND, "typed");
  TypeInto(IDC_FOLDER, "/f");
  EXPECT_EQ(Items(), (std::vector<std::string>{A, B}));
  EXPECT_EQ(Field(IDC_COMMAND), "typed");
  EXPECT_EQ(dialog->ListChanged, 0);
}

TEST_F(ListEditingTest, ChoosingTheShowModeWritesItBackOnlyWhenItDiffers) {
  Fill({A, B}, 1);
  // B has show mode "1", which the combo box shows at index 1; the next step relies on that
  // starting point.
  ASSERT_EQ(ShowModeShown(), 1);
  // The same mode chosen again.
  SendMessage(dialog->HWindow, WM_COMMAND, MAKEWPARAM(IDC_SHOWMODE, CBN_SELCHANGE), 0);
  EXPECT_EQ(Items(), (std::vector<std::string>{A, B}));
  EXPECT_EQ(dialog->ListChanged, 0);

  // One step down goes from index 1 to 2, and this time the value differs, so the third field of
  // the item is rewritten and the list is marked.
  QTest::keyClick(Control(IDC_SHOWMODE), Qt::Key_Down);
  EXPECT_EQ(ShowModeShown(), 2);
  EXPECT_EQ(Items()[1], EntryText("/apps/b", "/apps/", "2", 0));
  EXPECT_EQ(dialog->ListChanged, 1);
}

// One press of a button: the items and selection before it, then the items, selection and
// ListChanged value expected after it. A selection of -1 means that nothing is selected.
struct ListCommandCase {
  const char* name;
  int button;
  std::vector<std::string> items;
  int selected;
  std::vector<std::string> after;
  int selectedAfter;
  uint16 listChanged;
};

// GoogleTest finds this overload through the type's namespace and uses it to print the parameter,
// so a failure shows the case name instead of a dump of the struct.
void PrintTo(const ListCommandCase& c, std::ostream* os) { *os << c.name; }

class ListCommandTest : public EntryListTest, public ::testing::WithParamInterface<ListCommandCase> {};

// Runs once for each case below. ChecksChanged must stay 0 in all of them, as none of these
// buttons touches a check mark.
TEST_P(ListCommandTest, ActsOnTheSelectedItem) {
  const ListCommandCase& c = GetParam();
  Fill(c.items, c.selected);
  // Read before the press, since a move must leave the same command in the field although the
  // item's index changes.
  const std::string commandBefore = Field(IDC_COMMAND);
  Press(c.button);
  EXPECT_EQ(Items(), c.after);
  EXPECT_EQ(Selected(), c.selectedAfter);
  EXPECT_EQ(dialog->ListChanged, c.listChanged);
  EXPECT_EQ(dialog->ChecksChanged, 0);
  if (c.button == IDC_REMOVE) {
    // The fields show what is selected now.
    LaunchEntry shown;
    // The expected field contents come from splitting the item now selected. With no selection an
    // empty text is split instead, which stands for cleared fields.
    SplitEntry(shown, c.selectedAfter < 0 ? "" : c.after[static_cast<std::size_t>(c.selectedAfter)]);
    EXPECT_EQ(Field(IDC_COMMAND), shown.Command);
    EXPECT_EQ(Field(IDC_FOLDER), shown.Folder);
    EXPECT_EQ(ShowModeShown(), ComboIndexForShowMode(shown.ShowMode));
  } else {
    // Moving leaves the fields describing the moved item.
    EXPECT_EQ(Field(IDC_COMMAND), commandBefore);
  }
}

// Removing keeps the index, so the following item becomes selected; after the last item it falls
// back by one (2 to 1), and an emptied list gives -1. A move that cannot happen leaves ListChanged
// at 0, while Remove sets it to 1 even with nothing selected. The case names become part of the
// test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(RemoveAndMove, ListCommandTest,
                         ::testing::Values(ListCommandCase{"RemoveFirst", IDC_REMOVE, {A, B, C}, 0, {B, C}, 0, 1},
                                           ListCommandCase{"RemoveLast", IDC_REMOVE, {A, B, C}, 2, {A, B}, 1, 1},
                                           ListCommandCase{"RemoveOnly", IDC_REMOVE, {B}, 0, {}, -1, 1},
                                           ListCommandCase{"RemoveNone", IDC_REMOVE, {A, B, C}, -1, {A, B, C}, -1, 1},
                                           ListCommandCase{"UpFirst", IDC_MOVEUP, {A, B, C}, 0, {A, B, C}, 0, 0},
                                           ListCommandCase{"UpLast", IDC_MOVEUP, {A, B, C}, 2, {A, C, B}, 1, 1},
                                           ListCommandCase{"UpOnly", IDC_MOVEUP, {A}, 0, {A}, 0, 0},
                                           ListCommandCase{"UpNone", IDC_MOVEUP, {A, B, C}, -1, {A, B, C}, -1, 0},
                                           ListCommandCase{"DownFirst", IDC_MOVEDOWN, {A, B, C}, 0, {B, A, C}, 1, 1},
                                           ListCommandCase{"DownLast", IDC_MOVEDOWN, {A, B, C}, 2, {A, B, C}, 2, 0},
                                           ListCommandCase{"DownOnly", IDC_MOVEDOWN, {A}, 0, {A}, 0, 0},
                                           ListCommandCase{"DownNone", IDC_MOVEDOWN, {A, B, C}, -1, {A, B, C}, -1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The starting list mixes checked and unchecked items, so each command has something to change.
// All four pairs of command and selection start from a fresh Fill, which also gives the marks a
// known state.
TEST_F(ListEditingTest, CheckAllAndUncheckAllMarkEveryItemAndKeepTheSelection) {
  struct Row {
    UINT command;
    std::int32_t flags;
  };
  for (const Row row : {Row{CM_CHECKALL, EntryChecked}, Row{CM_UNCHECKALL, 0}}) {
    for (const int selected : {1, -1}) {
      SCOPED_TRACE(testing::Message() << "command " << row.command << ", selected " << selected);
      Fill({A, B, C}, selected);
      ASSERT_TRUE(frame->RouteCommand(row.command));
      // Command, folder and show mode must come through as they were; only the flags field takes
      // the row's value.
      EXPECT_EQ(Items(), (std::vector<std::string>{EntryText("/apps/a", "/apps/", "0", row.flags),
                                                   EntryText("/apps/b", "/apps/", "1", row.flags),
                                                   EntryText("/bin/c", "/bin/", "2", row.flags)}));
      EXPECT_EQ(dialog->ChecksChanged, 1);
      EXPECT_EQ(dialog->ListChanged, 0);
      EXPECT_EQ(Selected(), selected);
      EXPECT_EQ(Field(IDC_COMMAND), selected < 0 ? "" : "/apps/b");
      // The dialog also holds the selected entry in CurrentEntry, which must follow the new check
      // mark. With no selection it must not appear checked, even after Check all.
      EXPECT_EQ((dialog->CurrentEntry.Flags & EntryChecked) != 0, selected >= 0 && row.flags != 0);
    }
  }
}

// With no item to mark there is no change, so the command must not leave the list looking as if it
// needed saving.
TEST_F(ListEditingTest, CheckAllOnAnEmptyListSetsNoFlag) {
  Fill({}, -1);
  ASSERT_TRUE(frame->RouteCommand(CM_CHECKALL));
  EXPECT_EQ(dialog->ChecksChanged, 0);
  EXPECT_EQ(dialog->ListChanged, 0);
}

TEST_F(ListEditingTest, SelectingAnItemShowsItAndLeavesItAsItIs) {
  const std::string sep(1, kEntrySeparator);
  // The second item has a sign, leading zeros, letters and an extra field around its flags; the
  // third has no show mode or flags at all. Splitting and joining either again would give a
  // different text, so an unchanged item shows that selecting does not write it back.
  for (const std::string& item :
       {C, "/bin/c" + sep + "/bin/" + sep + "2" + sep + "+004194304junk" + sep + "more", "/bin/c" + sep + "/bin/"}) {
    SCOPED_TRACE(item);
    // Selection starts on the other item, so the press on row 1 is a real change of selection that
    // fills the fields anew.
    Fill({A, item}, 0);
    PressItem(1);
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(Items()[1], item);
    EXPECT_EQ(Field(IDC_COMMAND), "/bin/c");
    EXPECT_EQ(Field(IDC_FOLDER), "/bin/");
    EXPECT_EQ(dialog->ListChanged, 0);
  }
}

// Lines of a Start File as the program writes them: CR LF between two lines, none after the last.
std::string StartFileBytes(const std::vector<std::string>& lines, const std::string& lineBreak = "\r\n") {
  std::string bytes;
  for (const std::string& line : lines) bytes += (bytes.empty() ? "" : lineBreak) + line;
  return bytes;
}

// Item texts with '|' standing for the separator byte.
std::string T(std::string text) {
  for (char& c : text)
    if (c == '|') c = kEntrySeparator;
  return text;
}

// "/bin/" adds 5 bytes to the 100 extra, so this is 105 bytes over the capacity; the folder below,
// with its two slashes, is 102 over.
const std::string kLongCommand = "/bin/" + std::string(CommandCapacity + 100, 'c');
const std::string kLongFolder = "/" + std::string(FolderCapacity + 100, 'f') + "/";

// Entries the program would not write as they are, and files it would not write so: opened, every item selected
// as a user selects them, and left, the file is neither questioned nor written.
TEST_F(ListEditingTest, StartFilesShownButNotEditedStayByteForByte) {
  const std::string ordinary = EntryText("/bin/true", "/bin/", "0", EntryChecked);
  struct Row {
    const char* name;
    std::string bytes;
  };
  // Each row holds something that splitting an entry and joining it again could lose or normalize:
  // excess length, odd numbers, extra or absent separators, bytes that are not UTF-8, or another
  // style of line break.
  const Row rows[] = {
      {"command beyond its capacity", StartFileBytes({ordinary, kLongCommand + T("|/bin/|0|4194304"), ordinary})},
      {"a command of a megabyte", StartFileBytes({std::string(1 << 20, 'm') + T("|/|1|0"), ordinary})},
      {"folder beyond its capacity", StartFileBytes({ordinary, T("/bin/true|") + kLongFolder + T("|2|0")})},
      {"both beyond, show mode too", StartFileBytes({kLongCommand + T("|") + kLongFolder + T("|123456789|4194304")})},
      {"flags with a leading zero", StartFileBytes({T("/bin/true|/bin/|0|01"), ordinary})},
      {"flags with blank, sign and letters", StartFileBytes({ordinary, T("/bin/true|/bin/|1| +4194304xyz")})},
      {"further separators", StartFileBytes({T("/bin/true|/bin/|0|4194304||x|"), T("/bin/true|/bin/|0|0|")})},
      {"separators first and only", StartFileBytes({T("|/bin/true|/bin/|0"), std::string(12, kEntrySeparator)})},
      {"bytes that are not UTF-8", StartFileBytes({T("/bin/\x80\xff\xc3(|/tmp/\xe9t\xe9/|\xff|4194304"),
                                                   T("\xc3\xa9\xe2\x82|/\xf0\x9f|0|0\xff\x80")})},
      {"control bytes", StartFileBytes({T("/bin/a\x01\x1b[1m|/\t/|0|0"), ordinary})},
      {"fewer fields than four", StartFileBytes({"/bin/true --bare", T("/bin/true|/bin/"), T("/bin/true|/bin/|2")})},
      {"empty show mode and flags", StartFileBytes({T("/bin/true|/bin/||"), T("/bin/true|||4194304")})},
      {"line feeds only, one after the last", StartFileBytes({ordinary, T("/bin/true|/|1|1"), ""}, "\n")},
  };
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::filesystem::path file = std::filesystem::path(folder.path().toStdString()) / "shown.STR";
    WriteBytes(file, row.bytes);
    // A write would leave the file newer than this.
    const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    // Dated a year back so that any write shows in the time stamp, even one that puts the same
    // bytes back.
    std::filesystem::last_write_time(file, past);
    StartProgram(file.string());
    const int count = dialog->ProgramList->GetCount();
    ASSERT_GT(count, 0);
    // Opening a file selects its first item, so count - 1 presses of Down reach the last one.
    ASSERT_EQ(Selected(), 0);

    // Down through the list and back by the keys; then each item pressed.
    QWidget* list = Control(IDC_PROGRAMLIST);
    list->setFocus();
    for (int i = 1; i < count; ++i) QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(Selected(), count - 1);
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_End);
    QTest::keyClick(list, Qt::Key_PageUp);
    // Pressing every row covers selection by mouse as well, and goes through all items whatever
    // the keys before did.
    for (int i = 0; i < count; ++i) PressItem(i);
    EXPECT_EQ(dialog->ListChanged, 0);
    EXPECT_EQ(dialog->ChecksChanged, 0);

    // A question would be answered as Enter answers it.
    answers = {IDYES};
    // With Yes queued, an unwanted question would lead on to a save instead of stopping the test,
    // and the checks below would then report both the question and the write.
    Press(IDC_EXIT);
    EXPECT_TRUE(boxes.empty()) << "asked: " << (boxes.empty() ? "" : boxes.front().text);
    EXPECT_TRUE(DialogClosed());
    // Compared inside EXPECT_TRUE so that a failure does not print the contents, which in one row
    // run to more than a megabyte.
    EXPECT_TRUE(ReadBytes(file) == row.bytes) << "the file was changed";
    EXPECT_EQ(std::filesystem::last_write_time(file), past) << "the file was written";
    // The queued Yes is normally left unused, so it has to be removed before the next file is
    // opened.
    boxes.clear();
    answers.clear();
  }
}

// A change the user makes goes into the field changed; the others keep every byte, beyond a capacity or not in
// the program's form. The edited field takes no more than its capacity.
TEST_F(ListEditingTest, AnEditChangesOnlyTheFieldEdited) {
  using namespace test_support;
  // The flags read as 4194304, the check mark alone, in spite of the blank, sign and letters.
  // Pressing the check box therefore clears them to "0", while Check all finds the entry checked
  // already and leaves the text as it is.
  const std::string oddFlags = T("/bin/true|/bin/|0| +4194304xyz");
  enum class Act { TypeCommand, ShortenCommand, TypeFolder, NextShowMode, PressCheckBox, CheckAll, UncheckAll };
  struct Row {
    const char* name;
    std::string item;
    Act act;
    std::string after;
  };
  // A changed field is written in plain form and the rest is copied. Flags "01" with the check
  // mark added become 1 + 4194304 = 4194305. An item with a command only gets the fields needed to
  // hold its flags: an empty folder and show mode 0. For the shortened command, the field holds
  // CommandCapacity bytes of the long text, and one Backspace leaves CommandCapacity - 1.
  const Row rows[] = {
      {"command typed into beside a folder beyond its capacity", T("/bin/true|") + kLongFolder + T("|2|01"),
       Act::TypeCommand, T("/bin/truex|") + kLongFolder + T("|2|01")},
      {"command beyond its capacity shortened, folder beyond it kept", kLongCommand + T("|") + kLongFolder + T("|1|x"),
       Act::ShortenCommand, kLongCommand.substr(0, CommandCapacity - 1) + T("|") + kLongFolder + T("|1|x")},
      {"folder typed into beside a command beyond its capacity", kLongCommand + T("|/bin/|0|01"), Act::TypeFolder,
       kLongCommand + T("|/bin/x|0|01")},
      {"show mode chosen beside odd flags", kLongCommand + T("|/bin/|0|01"), Act::NextShowMode,
       kLongCommand + T("|/bin/|1|01")},
      {"show mode chosen beside a long one", T("/bin/true|/bin/|0123456|4194304|more"), Act::NextShowMode,
       T("/bin/true|/bin/|1|4194304|more")},
      {"check mark pressed beside a command beyond its capacity", kLongCommand + T("|/bin/|7|01"), Act::PressCheckBox,
       kLongCommand + T("|/bin/|7|4194305")},
      {"check mark pressed, odd flags", oddFlags, Act::PressCheckBox, T("/bin/true|/bin/|0|0")},
      {"check mark pressed, no flags field", "/bin/true --bare", Act::PressCheckBox, T("/bin/true --bare||0|4194304")},
      {"check all beside a folder beyond its capacity", T("/bin/true|") + kLongFolder + T("|1|01"), Act::CheckAll,
       T("/bin/true|") + kLongFolder + T("|1|4194305")},
      {"check all on a checked entry keeps its flags", oddFlags, Act::CheckAll, oddFlags},
      {"uncheck all beside a command beyond its capacity", kLongCommand + T("|/bin/|1| +4194304xyz"), Act::UncheckAll,
       kLongCommand + T("|/bin/|1|0")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string other = EntryText("/bin/other", "/", "0", 0);
    // The item under test goes second, so an action that wrongly hits the first row shows up in
    // the other item.
    Fill({other, row.item}, 1);
    Shot(dialog->ProgramList->HWindow);
    switch (row.act) {
      case Act::TypeCommand:
        TypeInto(IDC_COMMAND, "x");
        break;
      case Act::ShortenCommand:
        TypeInto(IDC_COMMAND, "x");  // refused: the field is full
        QTest::keyClick(Control(IDC_COMMAND), Qt::Key_Backspace);
        break;
      case Act::TypeFolder:
        TypeInto(IDC_FOLDER, "x");
        break;
      case Act::NextShowMode:
        QTest::keyClick(Control(IDC_SHOWMODE), Qt::Key_Down);
        break;
      case Act::PressCheckBox: {
        const int h = static_cast<int>(dialog->ProgramList->SendMessage(LB_GETITEMHEIGHT));
        // The middle of the check box in the second row: with a row height of 16 this is x = 8, y
        // = 24.
        Click(dialog->ProgramList->HWindow, {h / 2, h + h / 2});
        break;
      }
      case Act::CheckAll:
        ASSERT_TRUE(frame->RouteCommand(CM_CHECKALL));
        break;
      case Act::UncheckAll:
        ASSERT_TRUE(frame->RouteCommand(CM_UNCHECKALL));
        break;
    }
    const std::vector<std::string> items = Items();
    ASSERT_EQ(items.size(), 2u);
    // Reports only the sizes on failure, as the texts can be longer than a capacity.
    EXPECT_TRUE(items[1] == row.after) << items[1].size() << " bytes, " << row.after.size() << " expected";
    // Exactly one of the two marks is expected in each row: these three actions set ChecksChanged,
    // the other four set ListChanged.
    const bool checks = row.act == Act::PressCheckBox || row.act == Act::CheckAll || row.act == Act::UncheckAll;
    EXPECT_EQ(dialog->ListChanged, checks ? 0 : 1);
    EXPECT_EQ(dialog->ChecksChanged, checks ? 1 : 0);
    // Check all also marks the other item, which starts unchecked. Uncheck all leaves it alone, as
    // its flags are 0 already.
    if (row.act != Act::CheckAll) {
      EXPECT_EQ(items[0], other);
    }
    // The fields show the item as it is now, and showing it again changes nothing.
    PressItem(0);
    // Going to the other item and back loads the fields again from the stored text, so a value cut
    // to fit a field would show here if it were written back.
    PressItem(1);
    EXPECT_EQ(Items(), items);
  }
}

// The two fields stop for different reasons: the command at its capacity in bytes, the folder as
// soon as the next letter would not fit its visible width.
TEST_F(ListEditingTest, FieldsRefuseInputBeyondTheEntrysCapacities) {
  Fill({EntryText("", "")}, 0);
  TypeInto(IDC_COMMAND, QString(400, QLatin1Char('c')));
  EXPECT_EQ(Field(IDC_COMMAND), std::string(CommandCapacity, 'c'));

  // The folder field does not scroll, so it takes no more than it shows.
  auto* folder = qobject_cast<QLineEdit*>(Control(IDC_FOLDER));
  ASSERT_NE(folder, nullptr);
  // A wide letter fills the field well before FolderCapacity is reached; the bounds below are
  // loose because the exact count depends on the font.
  TypeInto(IDC_FOLDER, QString(FolderCapacity, QLatin1Char('w')));
  const std::size_t taken = Field(IDC_FOLDER).size();
  EXPECT_GT(taken, 10u);
  EXPECT_LT(taken, FolderCapacity);
  EXPECT_LE(folder->fontMetrics().horizontalAdvance(folder->text()), folder->contentsRect().width());

  LaunchEntry stored;
  // The item must hold just what the fields accepted, not the longer input that was typed.
  SplitEntry(stored, Items()[0]);
  EXPECT_EQ(stored.Command, std::string(CommandCapacity, 'c'));
  EXPECT_EQ(stored.Folder, std::string(taken, 'w'));
}

// A text the program shows beyond a field's limit stays whole: typing cannot add to it, and no change may leave
// more bytes than the entry keeps (a Windows-1252 text takes more bytes once it is typed into, as UTF-8). A text
// wider than the folder field may still be shortened.
TEST_F(ListEditingTest, FieldsShownBeyondALimitTakeNoMoreAndLoseNothing) {
  const std::string wide(150, 'w');
  const std::string legacy(200, '\xFC');  // "ü" in Windows-1252: 400 bytes as UTF-8
  struct Row {
    const char* name;
    int edit;
    std::string command, folder;
    Qt::Key key;
    // The text expected both in the field and in the stored item after the keys.
    std::string shown;
  };
  // In the last row Backspace would leave "/" and 199 letters, 1 + 199 * 2 = 399 bytes as UTF-8,
  // still over the capacity. The key is refused and the 201 bytes stay as they were.
  const Row rows[] = {
      {"wider than the field, typed into", IDC_FOLDER, "/bin/c", "/" + wide, Qt::Key_W, "/" + wide},
      {"wider than the field, shortened", IDC_FOLDER, "/bin/c", "/" + wide, Qt::Key_Backspace, "/" + wide.substr(1)},
      {"over the capacity as UTF-8, shortened", IDC_COMMAND, "/" + legacy, "/", Qt::Key_Backspace, "/" + legacy},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string item = EntryText(row.command, row.folder);
    Fill({item}, 0);
    auto* edit = qobject_cast<QLineEdit*>(Control(row.edit));
    ASSERT_NE(edit, nullptr);
    if (row.edit == IDC_FOLDER) {
      // Checks the premise of the row: with a font narrow enough for the text to fit, the test
      // would prove nothing about overflow.
      ASSERT_GT(edit->fontMetrics().horizontalAdvance(QString::fromStdString(row.folder)), edit->width());
    }
    QTest::keyClick(edit, Qt::Key_End);
    for (int i = 0; i < 3; ++i) {
      QTest::keyClick(edit, row.key);
      // The letter is tried three times, since none may get in; Backspace is pressed once, because
      // the expected text is one letter shorter.
      if (row.key == Qt::Key_Backspace) break;
    }
    EXPECT_EQ(Field(row.edit), row.shown);
    LaunchEntry stored;
    SplitEntry(stored, Items()[0]);
    EXPECT_EQ(row.edit == IDC_FOLDER ? stored.Folder : stored.Command, row.shown);
  }
}

// Of pasted text only the first line goes into a field, in place of the selection; a line break in an item would
// split it into two lines of the Start File.
struct PasteCase {
  const char* name;
  const char* clipboard;
  // True replaces the whole command by the pasted line; false inserts it at the caret.
  bool selectAll;
  const char* command;
};

// Gives failures the case name, as for the list commands above.
void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }

class PasteTest : public EntryListTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PasteTest, TakesTheFirstLineOfTheClipboard) {
  Fill({A, B}, 1);
  QWidget* edit = Control(IDC_COMMAND);
  QTest::keyClick(edit, Qt::Key_End);
  // Puts the caret before the last letter of "/apps/b", so a pasted "x" gives "/apps/xb" and not
  // the "/apps/bx" of a paste at the end.
  QTest::keyClick(edit, Qt::Key_Left);
  if (GetParam().selectAll) QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QGuiApplication::clipboard()->setText(QString::fromUtf8(GetParam().clipboard));
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);

  EXPECT_EQ(Field(IDC_COMMAND), GetParam().command);
  // The item is rewritten by a paste just as by typing, and no part of a later clipboard line may
  // reach it.
  EXPECT_EQ(Items(), (std::vector<std::string>{A, EntryText(GetParam().command, "/apps/", "1", 0)}));
}

// A carriage return before the line feed counts as part of the break and is dropped too. A
// clipboard that starts with a break has an empty first line, so nothing is inserted and the
// command stays "/apps/b".
INSTANTIATE_TEST_SUITE_P(Clipboards, PasteTest,
                         ::testing::Values(PasteCase{"OneLine", "x", false, "/apps/xb"},
                                           PasteCase{"TrailingLineFeed", "/opt/tool\n", true, "/opt/tool"},
                                           PasteCase{"SeveralLinesInTheMiddle", "x\r\ny\nz", false, "/apps/xb"},
                                           PasteCase{"LineBreakFirst", "\nx", false, "/apps/b"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A frame that notes what it is sent, around a main dialog of its own.
class NotingFrame : public SDIDecFrame {
 public:
  NotingFrame() : SDIDecFrame(nullptr, "Zentrova", nullptr, true) {}
  // Notes a copy of the message and then hands it to the base class, whose result is returned, so
  // the frame still reacts as it would without the noting.
  bool Find(TMessage& msg) override {
    if (msg.message == WM_NCLBUTTONDOWN) seen.push_back(msg);
    return SDIDecFrame::Find(msg);
  }
  std::vector<TMessage> seen;
};

TEST_F(ListEditingTest, PressingOnTheBackgroundGrabsTheFrameByItsCaption) {
  NotingFrame noting;
  ASSERT_TRUE(noting.Create());
  noting.Show(SW_SHOWNORMAL);
  QWidget* background = WidgetOf(noting.GetClientWindow()->HWindow);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(background));
  const QPoint spot(3, 3);
  // The spot has to be bare background; a control lying there would take the press itself and no
  // message would reach the frame.
  ASSERT_EQ(background->childAt(spot), nullptr);
  QTest::mousePress(background, Qt::LeftButton, Qt::NoModifier, spot);
  QTest::mouseRelease(background, Qt::LeftButton, Qt::NoModifier, spot);
  // Press and release together give one message, so the release must not send a second.
  ASSERT_EQ(noting.seen.size(), 1u);
  // HTCAPTION makes the press count as one on the title bar, which is what lets the window be
  // dragged by its background. The point arrives as 3, 3, the numbers it had within the
  // background.
  EXPECT_EQ(noting.seen[0].wParam, HTCAPTION);
  EXPECT_EQ(noting.seen[0].lParam, MAKELPARAM(3, 3));

  // A press on a control is the control's own.
  QTest::mouseClick(WidgetOf(noting.GetClientWindow()->GetDlgItem(IDC_MOVEUP)), Qt::LeftButton);
  // Still the one message from the background press; the click on the button added none.
  EXPECT_EQ(noting.seen.size(), 1u);
}

}  // namespace
