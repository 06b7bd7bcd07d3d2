// Opening and saving Start Files through the real main dialog, with real files; the file dialogs and message boxes
// are answered through their seams.
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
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
#include "platform/desktop/atomic_file.h"
#include "platform/desktop/recovery_copy.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/shell/shell.h"
#include "support/dialog_fixture.h"
#include "support/file_bytes.h"
#include "support/file_dialog_choice.h"
#include "support/modal_answer.h"
#include "support/pending_events.h"
#include "support/program_run.h"
#include "support/tiny_disk.h"

namespace {

namespace fs = std::filesystem;

constexpr char kPrefix[] = "Brennik Zentrova ";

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
  const std::string first = EntryItem("/usr/bin/xterm -e top", "/home/ana/", false);
  const std::string second = EntryItem("/opt/B\xfcro/run %1", "/opt/B\xfcro/", true);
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
  const std::vector<std::string> items = {EntryItem("/bin/a", work.string(), false), EntryItem("/bin/b", "/", false)};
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
  WriteBytes(file, EntryItem("/bin/true", "/", true) + "\r\nAutoRun\r\n" + EntryItem("/bin/false", "/", true));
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
  // A start it asked for later (a posted question) has come by now.
  ASSERT_TRUE(test_support::HandlePendingEvents());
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
  const std::vector<std::string> items = {EntryItem("/bin/a", "/", false), EntryItem("/bin/b", "/", false),
                                          EntryItem("/bin/c", "/", false)};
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
  WriteBytes(file, FormatStartFile(false, {EntryItem("/bin/a", "/", false), EntryItem("/bin/b", "/", false)}));
  Start(file.string());
  Command(CM_CHECKALL);
  Press(IDC_EXIT);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(fileDialogs.empty());
  EXPECT_EQ(ReadBytes(file), FormatStartFile(false, {EntryItem("/bin/a", "/", true), EntryItem("/bin/b", "/", true)}));
  EXPECT_TRUE(DialogClosed());
}

TEST_F(StartFileTest, OpenWithUnsavedChangesAsksFirstAndCancelKeepsEverything) {
  const fs::path file = root_ / "kept.STR";
  WriteBytes(file, FormatStartFile(false, {EntryItem("/bin/a", "/", false), EntryItem("/bin/b", "/", false)}));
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
  WriteBytes(good, FormatStartFile(false, {EntryItem("/bin/a", "/", false)}));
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
  WriteBytes(file, FormatStartFile(false, {EntryItem("/bin/a", "/", false), EntryItem("/bin/b", "/", false)}));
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

// A disk too full for the save: the silent save of check marks at Exit, and Yes to saving a changed list, tell the
// user and leave the file byte for byte as it was, for a list written in one piece and for one whose last part no
// longer fits; the window stays open with the changes.
TEST_F(StartFileTest, SaveOntoAFullDiskIsReportedAndKeepsTheFile) {
  const PrivateMounts here = EnterPrivateMounts();
  if (here.where == PrivateMounts::Unavailable) GTEST_SKIP() << here.why;
  if (here.where == PrivateMounts::RanInChild) return;

  std::vector<std::string> longList;
  for (int i = 0; FormatStartFile(false, longList).size() < 70 * 1024; ++i) {
    longList.push_back(EntryItem("/opt/tools/" + std::string(250, 'p') + std::to_string(i), "/srv/work", false));
  }
  struct DiskCase {
    const char* name;
    std::vector<std::string> items;
    unsigned long long leave;  // bytes the disk has left after the file
    bool changeList;           // Remove, then Yes at Exit; otherwise only the check marks change
  };
  const DiskCase cases[] = {
      {"check marks of a small list, full disk",
       {EntryItem("/bin/a", "/", false), EntryItem("/bin/b", "/", false)},
       0,
       false},
      {"changed small list, full disk", {EntryItem("/bin/a", "/", false), EntryItem("/bin/b", "/", false)}, 0, true},
      {"check marks of a 70 KB list, 68 KB free", longList, 68 * 1024, false},
  };
  for (const DiskCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = root_ / "disk" / "lists" / "list.STR";
    TinyDisk disk(root_ / "disk", "256k");
    ASSERT_TRUE(disk.Mounted()) << disk.Error();
    const std::string old = FormatStartFile(false, c.items);
    WriteBytes(file, old);
    ASSERT_EQ(disk.FillLeaving(c.leave), c.leave);
    Start(file.string());
    ASSERT_EQ(Items().size(), c.items.size());
    Command(CM_CHECKALL);
    if (c.changeList) {
      Press(IDC_REMOVE);
      answers.push_back(IDYES);
    }
    boxes.clear();
    const auto owner = dialog->HWindow;
    Press(IDC_EXIT);

    ASSERT_EQ(boxes.size(), c.changeList ? 2u : 1u);
    const MessageBoxRequest& box = boxes.back();
    EXPECT_EQ(box.owner, owner);
    EXPECT_EQ(box.text, "Cannot save the Start File\n" + file.string() +
                            "\n\nNo space left on device.\nThe file on disk was not changed.");
    const std::optional<std::string> after = ReadBytes(file);
    EXPECT_TRUE(after == old) << (after ? after->size() : 0) << " of " << old.size() << " bytes are left";
    EXPECT_FALSE(DialogClosed()) << "a failed save closed the window";
    fs::current_path(home_);
  }
}

// Another program writes the open Start File while the launcher holds it. Each save of that file asks before it
// replaces the other program's bytes; "No" leaves them on disk and the changes stay unsaved. A file touched or
// written again with the same bytes asks nothing.
TEST_F(StartFileTest, SaveOverAnotherProgramsChangeAsksFirst) {
  const std::vector<std::string> items = {EntryItem("/bin/a", "/", false), EntryItem("/bin/b", "/", false)};
  const std::string loaded = FormatStartFile(false, items);
  const std::string added = loaded + "\r\n" + EntryItem("/bin/added", "/", false);
  // Same size as the loaded file, written within the grain of the file times, which may then stay as they were.
  std::string sameSize = loaded;
  sameSize[sameSize.find("/bin/b") + 5] = 'x';
  enum class Save { ExitYes, SilentChecks, StartAll };
  enum class Outside { Appended, SameSizeAtOnce, Touched, SameBytesAnew };
  struct Case {
    Save save;
    Outside outside;
    int answer;  // to the overwrite question, if it comes
  };
  const Case cases[] = {
      {Save::ExitYes, Outside::Appended, IDYES},           {Save::ExitYes, Outside::Appended, IDNO},
      {Save::SilentChecks, Outside::Appended, IDYES},      {Save::SilentChecks, Outside::Appended, IDNO},
      {Save::StartAll, Outside::Appended, IDYES},          {Save::StartAll, Outside::Appended, IDNO},
      {Save::SilentChecks, Outside::SameSizeAtOnce, IDNO}, {Save::ExitYes, Outside::Touched, IDNO},
      {Save::SilentChecks, Outside::Touched, IDNO},        {Save::StartAll, Outside::SameBytesAnew, IDNO},
  };
  const fs::path file = root_ / "shared.STR";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "save " << static_cast<int>(c.save) << ", outside "
                                    << static_cast<int>(c.outside) << ", answer " << c.answer);
    WriteBytes(file, loaded);
    Start(file.string());
    boxes.clear();
    starts.clear();

    std::string ours;
    if (c.save == Save::ExitYes) {
      Press(IDC_REMOVE);
      ours = FormatStartFile(false, {items[1]});
    } else {
      Command(CM_CHECKALL);
      ours = FormatStartFile(false, {EntryItem("/bin/a", "/", true), EntryItem("/bin/b", "/", true)});
    }

    std::string theirs = loaded;
    switch (c.outside) {
      case Outside::Appended:
        theirs = added;
        WriteBytes(file, theirs);
        break;
      case Outside::SameSizeAtOnce:
        theirs = sameSize;
        WriteBytes(file, theirs);
        break;
      case Outside::Touched:
        fs::last_write_time(file, fs::file_time_type::clock::now());
        break;
      case Outside::SameBytesAnew:
        WriteBytes(root_ / "new.tmp", loaded);
        fs::rename(root_ / "new.tmp", file);
        break;
    }
    const bool changed = theirs != loaded;

    if (c.save == Save::ExitYes) answers.push_back(IDYES);
    if (changed) answers.push_back(c.answer);
    const HWND owner = dialog->HWindow;
    Press(c.save == Save::StartAll ? IDC_STARTALL : IDC_EXIT);

    std::vector<std::string> texts;
    for (const MessageBoxRequest& box : boxes) texts.push_back(box.text);
    std::vector<std::string> expected;
    if (c.save == Save::ExitYes) expected.push_back("File as been changed. Save file before closing?");
    if (changed) {
      expected.push_back("The Start File " + file.string() +
                         " was changed by another program since it was opened. Overwrite it?");
      EXPECT_EQ(boxes.back().owner, owner);
      EXPECT_EQ(boxes.back().type & 0x0F, MB_YESNO);
    }
    EXPECT_EQ(texts, expected);

    const bool overwritten = !changed || c.answer == IDYES;
    EXPECT_EQ(ReadBytes(file), overwritten ? ours : theirs);
    if (c.save == Save::ExitYes && !overwritten) {
      // Not saved: the program stays open with its changes, as after a failed save.
      EXPECT_FALSE(DialogClosed());
      EXPECT_EQ(dialog->ListChanged, 1);
    } else {
      EXPECT_TRUE(DialogClosed());
    }
    if (c.save == Save::StartAll) {
      EXPECT_EQ(starts.size(), 2u) << "the answer stops no start";
    }
  }
}

// The real question: owned by the main window, No is the default, so Enter keeps the other program's file.
TEST_F(StartFileTest, OverwriteQuestionIsAskedByARealMessageBoxThatDefaultsToNo) {
  const fs::path file = root_ / "shared.STR";
  WriteBytes(file, FormatStartFile(false, {EntryItem("/bin/a", "/", false)}));
  Start(file.string());
  Command(CM_CHECKALL);
  WriteBytes(file, "theirs\r\n");
  SetMessageBoxResponder(nullptr);
  QString text;
  QWidget* owner = nullptr;
  bool noIsDefault = false;
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    text = box->text();
    owner = box->parentWidget();
    noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
    QTest::keyClick(box, Qt::Key_Return);
  });
  QWidget* frameWidget = FrameWidget();
  Press(IDC_EXIT);
  EXPECT_EQ(text.toStdString(),
            "The Start File " + file.string() + " was changed by another program since it was opened. Overwrite it?");
  EXPECT_EQ(owner, frameWidget);
  EXPECT_TRUE(noIsDefault);
  EXPECT_EQ(ReadBytes(file), "theirs\r\n");
}

// Only the opened file is guarded: Save as onto another file asks nothing, and an opened file that was deleted
// meanwhile holds nothing to lose and is written again. After a save the file that is on disk is the one
// compared with, so a later save of the launcher's own writing asks nothing.
TEST_F(StartFileTest, SaveAsElsewhereAndDeletedFileAreNotQuestioned) {
  const fs::path file = root_ / "mine.STR";
  const std::vector<std::string> items = {EntryItem("/bin/a", "/", false), EntryItem("/bin/b", "/", false)};
  WriteBytes(file, FormatStartFile(false, items));
  Start(file.string());
  WriteBytes(file, "changed by someone else\r\n");

  Press(IDC_REMOVE);
  chosen.push_back((root_ / "elsewhere.STR").string());
  Command(CM_FILESAVEAS);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(ReadBytes(root_ / "elsewhere.STR"), FormatStartFile(false, {items[1]}));

  // Save as onto the opened file itself is a save of that file.
  chosen.push_back(file.string());
  Command(CM_FILESAVEAS);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("was changed by another program"), std::string::npos);
  EXPECT_EQ(ReadBytes(file), "changed by someone else\r\n") << "not answered Yes";

  fs::remove(file);
  Command(CM_CHECKALL);
  Press(IDC_EXIT);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(ReadBytes(file), FormatStartFile(false, {EntryItem("/bin/b", "/", true)}));
  EXPECT_TRUE(DialogClosed());

  Start(file.string());
  for (int round = 0; round < 2; ++round) {
    Command(CM_UNCHECKALL);
    chosen.push_back(file.string());
    Command(CM_FILESAVEAS);
  }
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(ReadBytes(file), FormatStartFile(false, {EntryItem("/bin/b", "/", false)}));
}

// A Start File whose name is not UTF-8 (a Latin-1 "e" with an accent) is opened, saved and saved onto under the
// bytes of its name, through the real file dialog, typed in or picked from the dialog's list, and its name shows as
// the program shows such text.
TEST_F(StartFileTest, StartFileWhoseNameIsNotUtf8OpensAndSavesUnderItsOwnName) {
  SetFileDialogResponder(nullptr);
  const fs::path file = root_ / "caf\xe9.STR";
  const std::vector<std::string> items = {EntryItem("/bin/a", "/", false), EntryItem("/bin/b", "/", false)};
  WriteBytes(file, FormatStartFile(false, items));
  const QString shown = QString::fromUtf8("caf\u00e9.STR");
  fs::current_path(root_);

  {
    StrayBoxRefuser strays;
    WhenModal<QFileDialog>([&](QFileDialog* chooser) { ChooseTyped(chooser, shown); });
    Command(CM_FILEOPEN);
    EXPECT_TRUE(strays.texts.isEmpty()) << strays.texts.join("|").toStdString();
  }
  EXPECT_EQ(dialog->StartFileName, file.string());
  EXPECT_EQ(Items(), items);
  EXPECT_EQ(Caption(), kPrefix + ("[" + file.string() + "]"));
  EXPECT_EQ(FrameWidget()->windowHandle()->title(),
            QString::fromUtf8(kPrefix) + "[" + work_.path() + "/" + shown + "]");

  // The silent save of check marks on closing.
  Command(CM_CHECKALL);
  Press(IDC_EXIT);
  EXPECT_TRUE(boxes.empty()) << boxes[0].text;
  EXPECT_EQ(ReadBytes(file), FormatStartFile(false, {EntryItem("/bin/a", "/", true), EntryItem("/bin/b", "/", true)}));
  EXPECT_TRUE(DialogClosed());

  // Save as onto it, from the command line's copy of the program.
  Start(file.string());
  boxes.clear();
  Press(IDC_REMOVE);
  {
    StrayBoxRefuser strays;
    WhenModal<QFileDialog>([&](QFileDialog* chooser) { ChooseTyped(chooser, shown); });
    Command(CM_FILESAVEAS);
    EXPECT_TRUE(strays.texts.isEmpty()) << "no question to create it: " << strays.texts.join("|").toStdString();
  }
  EXPECT_TRUE(boxes.empty()) << boxes[0].text;
  EXPECT_EQ(ReadBytes(file), FormatStartFile(false, {EntryItem("/bin/b", "/", true)}));
  EXPECT_EQ(dialog->ListChanged, 0);

  // A new name typed in is UTF-8.
  WhenModal<QFileDialog>([&](QFileDialog* chooser) {
    WhenModal<QMessageBox>([](QMessageBox* create) { create->button(QMessageBox::Yes)->click(); });
    ChooseTyped(chooser, QString::fromUtf8("nov\u00e9.STR"));
  });
  Command(CM_FILESAVEAS);
  EXPECT_EQ(ReadBytes(root_ / "nov\xc3\xa9.STR"), FormatStartFile(false, Items()));

  // Picked from the dialog's list of names that are not UTF-8, it opens as well.
  {
    StrayBoxRefuser strays;
    WhenModal<QFileDialog>([&](QFileDialog* chooser) { ChoosePicked(chooser, shown); });
    Command(CM_FILEOPEN);
    EXPECT_TRUE(strays.texts.isEmpty()) << strays.texts.join("|").toStdString();
  }
  EXPECT_EQ(dialog->StartFileName, file.string());
  EXPECT_EQ(Items(), (std::vector<std::string>{EntryItem("/bin/b", "/", true)}));

  // Qt cannot remove it with the rest of the folder.
  fs::remove(file);
}

}  // namespace

namespace {

std::vector<fs::path> RecoveryCopies() {
  std::vector<fs::path> copies;
  std::error_code error;
  const fs::path folder = fs::path(std::getenv("XDG_STATE_HOME")) / "tarvo";
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    copies.push_back(it->path());
  return copies;
}

}  // namespace

// The silent save of check marks at Exit that fails says so and keeps the window open with the marks.
TEST_F(StartFileTest, FailedSilentSaveOfCheckMarksKeepsTheWindowOpen) {
  const fs::path file = root_ / "doomed" / "list.STR";
  WriteBytes(file, FormatStartFile(false, {EntryItem("/bin/a", "/", false), EntryItem("/bin/b", "/", false)}));
  Start(file.string());
  Command(CM_CHECKALL);
  fs::current_path(root_);
  fs::remove_all(root_ / "doomed");
  Press(IDC_EXIT);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("Cannot save"), std::string::npos) << boxes[0].text;
  EXPECT_FALSE(DialogClosed());
  EXPECT_EQ(dialog->ChecksChanged, 1);
}

// At the end of the session nothing asks: changed marks are saved, but not over a file another program changed
// since it was opened; they are kept in a recovery copy then, which the next open offers. Its answers: Later keeps
// the copy, Discard removes it, Restore shows its list as unsaved changes.
TEST_F(StartFileTest, SessionEndNeverWritesOverAnotherProgramsChange) {
  const fs::path file = root_ / "shared.STR";
  const std::string loaded = FormatStartFile(false, {EntryItem("/bin/a", "/", false), EntryItem("/bin/b", "/", false)});
  const std::string theirs = loaded + "\r\n" + EntryItem("/bin/theirs", "/", false);
  WriteBytes(file, loaded);
  Start(file.string());
  Command(CM_CHECKALL);
  WriteBytes(file, theirs);
  dialog->SendMessage(WM_ENDSESSION, TRUE, static_cast<LPARAM>(SessionEndCause::Signal));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(ReadBytes(file), theirs);
  ASSERT_EQ(RecoveryCopies().size(), 1u);

  for (const int answer : {2, 0}) {  // Ask later, then Restore
    SCOPED_TRACE(answer);
    boxes.clear();
    answers.push_back(answer);
    Start(file.string());
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].buttons, (std::vector<std::string>{"&Restore", "&Discard", "Ask &later"}));
    EXPECT_EQ(RecoveryCopies().size(), 1u);
    EXPECT_EQ(dialog->ListChanged, answer == 0 ? 1 : 0);
    EXPECT_EQ(dialog->ProgramList->GetCount(), answer == 0 ? 2 : 3);
  }
  boxes.clear();
  answers.push_back(1);  // Discard
  Start(file.string());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(RecoveryCopies().empty());
}

// A file has one recovery copy by whatever name it was opened: kept for it through a link, it is offered when the
// file is opened by its own name, and discarding it there leaves nothing behind.
TEST_F(StartFileTest, KeptListOfALinkIsOfferedForItsTarget) {
  const fs::path file = root_ / "real.STR";
  const fs::path link = root_ / "link.STR";
  WriteBytes(file, FormatStartFile(false, {EntryItem("/bin/a", "/", false)}));
  fs::create_symlink(file, link);
  ASSERT_TRUE(WriteRecoveryCopy(link.string(), FormatStartFile(false, {EntryItem("/bin/kept", "/", true)})).ok);
  for (const int answer : {2, 1}) {  // Ask later, then Discard
    SCOPED_TRACE(answer);
    boxes.clear();
    answers.push_back(answer);
    Start(file.string());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].buttons, (std::vector<std::string>{"&Restore", "&Discard", "Ask &later"}));
  }
  EXPECT_TRUE(RecoveryCopies().empty());
}

// A list that had no file when the session ended is offered when the program starts without one.
TEST_F(StartFileTest, KeptListWithoutAFileIsOfferedAtAStartWithoutOne) {
  ASSERT_TRUE(WriteRecoveryCopy("", FormatStartFile(false, {EntryItem("/bin/kept", "/", true)})).ok);
  boxes.clear();
  answers.push_back(0);  // Restore
  StartProgram("");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("never saved"), std::string::npos) << boxes[0].text;
  EXPECT_EQ(dialog->ProgramList->GetCount(), 1);
  EXPECT_EQ(dialog->ListChanged, 1);
}
