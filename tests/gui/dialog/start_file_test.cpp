// Opening and saving Start Files through the real main dialog, with real files; the file dialogs and message boxes
// are answered through their seams.
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "controls/qel_check_list.h"
#include "dialog/start_file_format.h"
#include "launch/launch_entry.h"
#include "platform/atomic_file.h"
#include "platform/file_dialog.h"
#include "platform/shell.h"
#include "support/dialog_fixture.h"
#include "support/file_bytes.h"

namespace {

namespace fs = std::filesystem;

constexpr char kPrefix[] = "Brennik Zentrova ";

std::string Item(const std::string& command, const std::string& folder, bool checked = false) {
  LaunchEntry entry;
  entry.Command = command;
  entry.Folder = folder;
  entry.Flags = checked ? EntryChecked : 0;
  return JoinEntry(entry);
}

struct FileDialogCall {
  FileDialogKind kind;
  TOpenSaveDialog::TData data;
};

class StartFileTest : public MainDialogTest {
 protected:
  void SetUp() override {
    home_ = fs::current_path();
    root_ = fs::path(work_.path().toStdString());
    SetFileDialogResponder([this](FileDialogKind kind, TOpenSaveDialog::TData& data) {
      fileDialogs.push_back({kind, data});
      if (chosen.empty() || !chosen.front()) {
        if (!chosen.empty()) chosen.pop_front();
        return IDCANCEL;
      }
      data.FileName = *chosen.front();
      chosen.pop_front();
      return IDOK;
    });
    SetStartInterceptor([this](const StartRecord& record) -> std::optional<unsigned> {
      starts.push_back(record.target);
      return 33;
    });
    MainDialogTest::SetUp();
    WaitForFirstNcPaint();
  }

  // As the program does with its argument; returns once the window was first painted, so that AutoRun had its
  // one chance and later opens are a user's.
  void Start(const std::string& path) {
    StartProgram(path);
    WaitForFirstNcPaint();
  }
  void WaitForFirstNcPaint() {
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialog->FirstNcPaint == 0; }, 5000));
  }

  void TearDown() override {
    MainDialogTest::TearDown();
    SetFileDialogResponder(nullptr);
    SetStartInterceptor(nullptr);
    fs::current_path(home_);
  }

  std::vector<std::string> Items() const {
    std::vector<std::string> items;
    for (int i = 0; i < dialog->ProgramList->GetCount(); ++i) items.push_back(dialog->ProgramList->GetString(i));
    return items;
  }
  bool AutoRunBox() const { return qobject_cast<QCheckBox*>(Control(IDC_AUTORUN))->isChecked(); }
  std::string Caption() const { return frame->GetCaption(); }
  void Press(int id) { QTest::mouseClick(Control(id), Qt::LeftButton); }
  void Command(int id) { dialog->SendMessage(WM_COMMAND, static_cast<WPARAM>(id)); }

  // The dialog's whole document state, to show that something changed nothing.
  struct Snapshot {
    std::vector<std::string> items;
    std::string caption, startFile, folder;
    bool autoRun;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Take() const {
    return {Items(), Caption(), dialog->StartFileName, fs::current_path().string(), AutoRunBox()};
  }

  fs::path root_;
  fs::path home_;
  QTemporaryDir work_;
  std::vector<FileDialogCall> fileDialogs;
  std::deque<std::optional<std::string>> chosen;  // what each file dialog answers; nullopt cancels
  std::vector<std::string> starts;
};

TEST_F(StartFileTest, CommandLineFileFillsTheDialogByAbsoluteOrRelativePath) {
  const std::string first = Item("/usr/bin/xterm -e top", "/home/ana/");
  const std::string second = Item("/opt/B\xfcro/run %1", "/opt/B\xfcro/", true);
  WriteBytes(root_ / "my lists" / "team[*].STR", first + "\r\n\r\nab\r\n" + second);

  for (const std::string& path : {(root_ / "my lists" / "team[*].STR").string(), std::string("my lists/team[*].STR")}) {
    SCOPED_TRACE(path);
    fs::current_path(root_);
    Start(path);
    EXPECT_EQ(Caption(), kPrefix + ("[" + path + "]"));
    EXPECT_EQ(FrameWidget()->windowHandle()->title().toStdString(), Caption()) << "as the desktop shows it";
    EXPECT_EQ(dialog->StartFileName, (root_ / "my lists" / "team[*].STR").string());
    EXPECT_EQ(fs::current_path(), root_ / "my lists");
    EXPECT_EQ(Items(), (std::vector<std::string>{first, second}));
    EXPECT_FALSE(AutoRunBox());
    EXPECT_EQ(dialog->ProgramList->GetSelIndex(), 0);
    EXPECT_EQ(qobject_cast<QLineEdit*>(Control(IDC_COMMAND))->text().toStdString(), "/usr/bin/xterm -e top");
    EXPECT_EQ(dialog->ListChanged, 0);
    EXPECT_TRUE(boxes.empty());
  }
}

// The folder changes when the file is loaded and at every start; a save still writes the file that was named,
// never a file of the same name in the folder that is current by then.
TEST_F(StartFileTest, CommandLineFileNamedRelativelyIsSavedWhereItIs) {
  const fs::path work = root_ / "work";
  const std::vector<std::string> items = {Item("/bin/a", work.string()), Item("/bin/b", "/")};
  for (const bool started : {false, true}) {
    SCOPED_TRACE(started ? "after a start from another folder" : "after the load");
    const fs::path file = root_ / "lists" / "team.STR";
    WriteBytes(file, FormatStartFile(false, items));
    const fs::path decoy = (started ? work : root_ / "lists") / "lists" / "team.STR";
    WriteBytes(decoy, "decoy");
    fs::current_path(root_);
    Start("lists/team.STR");
    if (started) {
      Press(IDC_START);
      ASSERT_EQ(fs::current_path(), work);
    }
    dialog->ProgramList->SetSelIndex(1);
    Press(IDC_REMOVE);
    answers.push_back(IDYES);
    Press(IDC_EXIT);

    EXPECT_TRUE(DialogClosed());
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(ReadBytes(file), FormatStartFile(false, {items[0]}));
    EXPECT_EQ(ReadBytes(decoy), "decoy");
    boxes.clear();
    fs::remove_all(root_ / "lists");
    fs::remove_all(work);
  }
}

TEST_F(StartFileTest, OpenedAutoRunFileChecksTheBoxAndStartsNothing) {
  const fs::path file = root_ / "auto.STR";
  WriteBytes(file, Item("/bin/true", "/", true) + "\r\nAutoRun\r\n" + Item("/bin/false", "/", true));
  chosen.push_back(file.string());
  Command(CM_FILEOPEN);

  ASSERT_EQ(fileDialogs.size(), 1u);
  const TOpenSaveDialog::TData& data = fileDialogs[0].data;
  EXPECT_EQ(fileDialogs[0].kind, FileDialogKind::Open);
  EXPECT_EQ(data.Flags, 0x1004u);
  EXPECT_EQ(data.Filter, "Start Files|*.STR|");
  EXPECT_EQ(data.InitialDir, "");
  EXPECT_EQ(data.DefExt, "STR");
  EXPECT_EQ(data.MaxPath, 2550);
  EXPECT_EQ(data.FileName, "");

  EXPECT_TRUE(AutoRunBox());
  EXPECT_EQ(Items().size(), 2u);
  EXPECT_EQ(Caption(), kPrefix + ("[" + file.string() + "]"));
  dialog->HandleMessage(WM_NCPAINT);
  QTest::qWait(100);
  EXPECT_TRUE(starts.empty());
  EXPECT_FALSE(DialogClosed());
}

// Showing the first entry after loading leaves it as the file has it, and nothing counts as changed.
TEST_F(StartFileTest, FirstLineInAnotherFormIsShownAsItIs) {
  const std::string loose = "/bin/ls\xfe/tmp";
  const std::string alsoLoose =
      "/bin/cat\xfe/\xfe"
      "1\xfe"
      "0004194304";
  WriteBytes(root_ / "loose.STR", loose + "\r\n" + alsoLoose);
  Start((root_ / "loose.STR").string());
  EXPECT_EQ(Items(), (std::vector<std::string>{loose, alsoLoose}));
  EXPECT_EQ(GetDlgItemText(dialog->HWindow, IDC_FOLDER), "/tmp");
  EXPECT_EQ(dialog->ListChanged, 0);
}

TEST_F(StartFileTest, FileFromTheOriginalPlatformSavesBackByteForByte) {
  const std::string original =
      "AutoRun\r\nC:\\WINDOWS\\NOTEPAD.EXE C:\\B\xdcRO\\Men\xfc.TXT\xfe"
      "C:\\B\xdcRO\\\xfe"
      "0\xfe"
      "4194304\r\n"
      "D:\\SPIELE\\\xc4RGER.EXE\xfe"
      "D:\\\xfe"
      "2\xfe"
      "0";
  WriteBytes(root_ / "old.STR", original);
  chosen.push_back((root_ / "copy.STR").string());
  // Opened by File > Open..., so its AutoRun line starts nothing here.
  chosen.push_front((root_ / "old.STR").string());
  Command(CM_FILEOPEN);
  EXPECT_EQ(dialog->ListChanged, 0) << "showing the first entry must not change its bytes";
  Command(CM_FILESAVEAS);
  EXPECT_EQ(ReadBytes(root_ / "copy.STR"), original);
}

// Save as writes elsewhere but leaves the dialog bound to the opened file, which the save on closing then gets.
TEST_F(StartFileTest, SaveAsThenMoreChangesThenExitYesWritesTheOpenedFile) {
  const fs::path opened = root_ / "opened.STR";
  const std::vector<std::string> items = {Item("/bin/a", "/"), Item("/bin/b", "/"), Item("/bin/c", "/")};
  WriteBytes(opened, FormatStartFile(false, items));
  Start(opened.string());

  Press(IDC_REMOVE);
  const fs::path other = root_ / "other.STR";
  chosen.push_back(other.string());
  Command(CM_FILESAVEAS);
  ASSERT_EQ(fileDialogs.size(), 1u);
  EXPECT_EQ(fileDialogs[0].kind, FileDialogKind::Save);
  EXPECT_EQ(fileDialogs[0].data.Flags, 0x2004u);
  EXPECT_EQ(fileDialogs[0].data.Filter, "Start Files|*.STR|");
  EXPECT_EQ(fileDialogs[0].data.DefExt, "STR");
  EXPECT_EQ(fileDialogs[0].data.MaxPath, 2550);
  EXPECT_EQ(ReadBytes(other), FormatStartFile(false, {items[1], items[2]}));
  EXPECT_EQ(dialog->StartFileName, opened.string());
  EXPECT_EQ(Caption(), kPrefix + ("[" + opened.string() + "]"));
  EXPECT_EQ(dialog->ListChanged, 0);

  Press(IDC_REMOVE);
  answers.push_back(IDYES);
  Press(IDC_EXIT);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "File as been changed. Save file before closing?");
  EXPECT_EQ(fileDialogs.size(), 1u) << "no second Save as";
  EXPECT_EQ(ReadBytes(opened), FormatStartFile(false, {items[2]}));
  EXPECT_EQ(ReadBytes(other), FormatStartFile(false, {items[1], items[2]}));
  EXPECT_TRUE(DialogClosed());
}

TEST_F(StartFileTest, YesWithoutFileAsksForANameAndCancellingKeepsTheProgramOpen) {
  Press(IDC_AUTORUN);
  answers.push_back(IDYES);
  chosen.push_back(std::nullopt);
  Press(IDC_EXIT);
  EXPECT_EQ(fileDialogs.size(), 1u);
  EXPECT_FALSE(DialogClosed());
  EXPECT_EQ(dialog->ListChanged, 1);

  const fs::path named = root_ / "named.STR";
  answers.push_back(IDYES);
  chosen.push_back(named.string());
  Press(IDC_EXIT);
  EXPECT_EQ(ReadBytes(named), "AutoRun\r\n");
  EXPECT_TRUE(DialogClosed());
}

TEST_F(StartFileTest, OnlyChecksChangedSavesSilentlyOnExit) {
  const fs::path file = root_ / "checks.STR";
  WriteBytes(file, FormatStartFile(false, {Item("/bin/a", "/"), Item("/bin/b", "/")}));
  Start(file.string());
  Command(CM_CHECKALL);
  Press(IDC_EXIT);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(fileDialogs.empty());
  EXPECT_EQ(ReadBytes(file), FormatStartFile(false, {Item("/bin/a", "/", true), Item("/bin/b", "/", true)}));
  EXPECT_TRUE(DialogClosed());
}

TEST_F(StartFileTest, OpenWithUnsavedChangesAsksFirstAndCancelKeepsEverything) {
  const fs::path file = root_ / "kept.STR";
  WriteBytes(file, FormatStartFile(false, {Item("/bin/a", "/"), Item("/bin/b", "/")}));
  Start(file.string());
  Press(IDC_REMOVE);
  const Snapshot before = Take();
  answers.push_back(IDCANCEL);
  chosen.push_back((root_ / "elsewhere.STR").string());
  Command(CM_FILEOPEN);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "File as been changed. Save file before closing?");
  EXPECT_TRUE(fileDialogs.empty());
  EXPECT_TRUE(Take() == before);
  EXPECT_EQ(dialog->ListChanged, 1);
}

// A file that cannot be read changes nothing, at start-up or from File > Open..., and says why.
TEST_F(StartFileTest, UnreadableFileChangesNothingAndSaysWhy) {
  const fs::path good = root_ / "good" / "good.STR";
  WriteBytes(good, FormatStartFile(false, {Item("/bin/a", "/")}));
  fs::create_directories(root_ / "folder.STR");
  WriteBytes(root_ / "huge.STR", "");
  fs::resize_file(root_ / "huge.STR", kMaxWholeFileBytes + 1);
  struct Case {
    fs::path path;
    const char* reason;
  };
  const Case cases[] = {{root_ / "missing.STR", "does not exist"},
                        {root_ / "folder.STR", "folder"},
                        {root_ / "huge.STR", "too large"},
                        {root_ / "gone" / "x.STR", "does not exist"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    fs::current_path(home_);
    Start(c.path.string());
    EXPECT_EQ(Caption(), "Zentrova");
    EXPECT_EQ(dialog->StartFileName, "");
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(fs::current_path(), home_);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, dialog->HWindow);
    EXPECT_NE(boxes[0].text.find(c.path.string()), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find(c.reason), std::string::npos) << boxes[0].text;

    Start(good.string());
    const Snapshot before = Take();
    chosen.push_back(c.path.string());
    Command(CM_FILEOPEN);
    EXPECT_TRUE(Take() == before);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].text.find(c.path.string()), std::string::npos) << boxes[1].text;
    boxes.clear();
  }
}

// The folder of the open file vanished: the save fails, the user is told, the changes stay marked, so the
// program stays open after Yes.
TEST_F(StartFileTest, FailedSaveKeepsTheChangesAndTheProgramOpen) {
  const fs::path file = root_ / "doomed" / "list.STR";
  WriteBytes(file, FormatStartFile(false, {Item("/bin/a", "/"), Item("/bin/b", "/")}));
  Start(file.string());
  Press(IDC_REMOVE);
  Command(CM_CHECKALL);
  fs::current_path(root_);
  fs::remove_all(root_ / "doomed");

  answers.push_back(IDYES);
  Press(IDC_EXIT);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].owner, dialog->HWindow);
  EXPECT_NE(boxes[1].text.find("Cannot save"), std::string::npos) << boxes[1].text;
  EXPECT_NE(boxes[1].text.find(file.string()), std::string::npos) << boxes[1].text;
  EXPECT_FALSE(DialogClosed());
  EXPECT_EQ(dialog->ListChanged, 1);
  EXPECT_EQ(dialog->ChecksChanged, 1);
  EXPECT_FALSE(fs::exists(root_ / "doomed"));
}

}  // namespace
