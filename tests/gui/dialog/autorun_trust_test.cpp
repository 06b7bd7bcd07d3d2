// AutoRun of the real main dialog for files the user does or does not trust: the question, its answers, and the
// record that saving gives a file with AutoRun where the user said it may run. Message boxes and file dialogs
// answer through their seams; the trust record is the private desktop's.
#include <QCheckBox>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "controls/qel_check_list.h"
#include "dialog/start_file_format.h"
#include "launch/launch_entry.h"
#include "platform/desktop/start_file_trust.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/shell/shell.h"
#include "support/dialog_fixture.h"
#include "support/file_bytes.h"
#include "support/list_box_host.h"
#include "support/pending_events.h"
#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kThreeButtons = {"&Start all", "&Always trust this file", "&Don't start"};
const std::vector<std::string> kTwoButtons = {"&Start all", "&Don't start"};

class AutoRunTrustTest : public MainDialogTest {
 protected:
  void SetUp() override {
    home_ = fs::current_path();
    root_ = fs::path(work_.path().toStdString());
    SetStartInterceptor([this](const StartRecord& record) -> std::optional<unsigned> {
      starts.push_back(record.target);
      return 33;
    });
    SetFileDialogResponder([this](FileDialogKind, TOpenSaveDialog::TData& data) {
      if (chosen.empty()) return IDCANCEL;
      data.FileName = chosen.front();
      chosen.pop_front();
      return IDOK;
    });
    MainDialogTest::SetUp();
  }
  void TearDown() override {
    MainDialogTest::TearDown();
    SetStartInterceptor(nullptr);
    SetFileDialogResponder(nullptr);
    fs::current_path(home_);
  }

  // As the program does with its argument, up to the first paint of the window, where AutoRun acts, and the
  // question about an untrusted file, which that paint leaves for once the list is on screen.
  void Start(const fs::path& path) {
    StartProgram(path.string());
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialog->FirstNcPaint == 0; }, 5000));
    QCoreApplication::processEvents();
  }
  // An AutoRun file with two checked entries and one unchecked one, with the permissions `mode`.
  fs::path AutoRunFile(const std::string& name, mode_t mode, const std::string& folder = {}) {
    const fs::path path = (folder.empty() ? root_ : root_ / folder) / name;
    WriteBytes(path, bytes_);
    EXPECT_EQ(chmod(path.c_str(), mode), 0);
    return path;
  }
  // Whether the file's bytes as they are now are recorded as trusted at its path.
  static bool Recorded(const fs::path& path) {
    return ReadJudgedStartFile(path.string()).judgement.trust == StartFileTrust::Recorded;
  }
  static void Trust(const fs::path& path) { ASSERT_TRUE(TrustStartFile(path.string()).ok); }
  void Press(int id) { QTest::mouseClick(Control(id), Qt::LeftButton); }
  void Command(int id) { dialog->SendMessage(WM_COMMAND, static_cast<WPARAM>(id)); }

  const std::string bytes_ = FormatStartFile(
      true,
      {EntryItem("/bin/first", "/", true), EntryItem("/bin/skipped", "/", false), EntryItem("/bin/last", "/", true)});
  const std::vector<std::string> bothStarted_ = {"/bin/first", "/bin/last"};
  fs::path root_, home_;
  QTemporaryDir work_;
  std::vector<std::string> starts;
  std::deque<std::string> chosen;
};

// Each answer to the question about a file the user got from elsewhere, and a file that asks nothing. The
// permissions never change and say nothing: a file that the previous version marked executable asks once.
TEST_F(AutoRunTrustTest, AnUntrustedFileAsksFirstAndEachAnswerDoesWhatItSays) {
  struct Case {
    const char* name;
    mode_t mode;
    bool trusted;
    std::optional<int> answer;  // nullopt: no question
    bool starts;
    bool recordedAfter;
  };
  const Case cases[] = {
      {"trusted", 0644, true, std::nullopt, true, true},
      {"Start all", 0644, false, 0, true, false},
      {"Always trust this file", 0640, false, 1, true, true},
      {"Don't start", 0644, false, 2, false, false},
      {"box closed", 0644, false, -1, false, false},
      {"marked executable by the previous version", 0744, false, 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(TrustRecordPath());
    const fs::path file = AutoRunFile("list.STR", c.mode);
    if (c.trusted) Trust(file);
    starts.clear();
    boxes.clear();
    if (c.answer) answers.push_back(*c.answer);
    Start(file);
    if (c.answer) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].caption, "AutoRun");
      EXPECT_EQ(boxes[0].buttons, kThreeButtons);
      EXPECT_NE(boxes[0].text.find(file.string()), std::string::npos) << boxes[0].text;
      EXPECT_NE(boxes[0].text.find("2 entries"), std::string::npos) << boxes[0].text;
      EXPECT_NE(boxes[0].text.find("You have not said that you trust it as it is here"), std::string::npos)
          << boxes[0].text;
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    EXPECT_EQ(starts, c.starts ? bothStarted_ : std::vector<std::string>{});
    EXPECT_EQ(DialogClosed(), c.starts) << "the list stays open when nothing starts";
    EXPECT_EQ(FileMode(file), c.mode);
    EXPECT_EQ(ReadBytes(file), bytes_) << "the file was changed";
    EXPECT_EQ(Recorded(file), c.recordedAfter);
    if (!c.starts) {
      EXPECT_EQ(dialog->ProgramList->GetCount(), 3);
    }
  }
}

// A trusted file that another program changed asks again and says why; where the record cannot be used, the
// question says so and offers this time only, as "Always trust" could not record anything.
TEST_F(AutoRunTrustTest, AChangedFileOrABadRecordAsksAndSaysWhy) {
  const fs::path file = AutoRunFile("list.STR", 0644);
  Trust(file);
  WriteBytes(file, bytes_ + "\r\n");
  answers.push_back(2);
  Start(file);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].buttons, kThreeButtons);
  EXPECT_NE(boxes[0].text.find("It was changed since you said that you trust it."), std::string::npos) << boxes[0].text;
  EXPECT_TRUE(starts.empty());

  WriteBytes(TrustRecordPath(), "tarvo trust record 9\n");
  boxes.clear();
  answers.push_back(0);
  Start(file);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].buttons, kTwoButtons);
  EXPECT_NE(boxes[0].text.find("Your trust record " + TrustRecordPath() +
                               " cannot be used, so it trusts no file: It was written by a newer version of tarvo "
                               "(record version 9)."),
            std::string::npos)
      << boxes[0].text;
  EXPECT_EQ(starts, bothStarted_);
  EXPECT_EQ(ReadBytes(TrustRecordPath()), "tarvo trust record 9\n") << "the newer record was written over";
}

// With nothing checked there is nothing to allow: the file ends the launcher without a question, as ever.
TEST_F(AutoRunTrustTest, AnUntrustedFileWithNothingCheckedAsksNothing) {
  const fs::path file = root_ / "none.STR";
  WriteBytes(file, FormatStartFile(true, {EntryItem("/bin/a", "/", false)}));
  Start(file);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(starts.empty());
  EXPECT_TRUE(DialogClosed());
}

// File > Open... never starts a file by itself, so it never asks either.
TEST_F(AutoRunTrustTest, AFileOpenedLaterNeitherAsksNorStarts) {
  Start({});
  const fs::path file = AutoRunFile("later.STR", 0644);
  chosen.push_back(file.string());
  Command(CM_FILEOPEN);
  // A start or a question it asked for later (a posted message) has come by now.
  ASSERT_TRUE(test_support::HandlePendingEvents());
  EXPECT_EQ(dialog->StartFileName, file.string());
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(starts.empty());
  EXPECT_FALSE(DialogClosed());
}

// Save as records a file saved with AutoRun and removes the record of one saved without; the permissions stay as
// they were, with no execute mark.
TEST_F(AutoRunTrustTest, SaveAsRecordsTheFileExactlyWhenAutoRunIsChecked) {
  const fs::path file = root_ / "made.STR";
  const fs::path copy = root_ / "copy.STR";
  WriteBytes(file, FormatStartFile(false, {EntryItem("/bin/a", "/", false)}));
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  Start(file);

  Press(IDC_AUTORUN);
  chosen.push_back(file.string());
  Command(CM_FILESAVEAS);
  EXPECT_EQ(ReadBytes(file), FormatStartFile(true, {EntryItem("/bin/a", "/", false)}));
  EXPECT_TRUE(Recorded(file));
  EXPECT_EQ(FileMode(file), 0640u);
  EXPECT_EQ(dialog->StartFileJudged.trust, StartFileTrust::Recorded);
  chosen.push_back(copy.string());
  Command(CM_FILESAVEAS);
  EXPECT_TRUE(Recorded(copy)) << "a new file saved with AutoRun";
  EXPECT_EQ(FileMode(copy) & 0111, 0u) << "a new file saved with AutoRun";
  Press(IDC_AUTORUN);
  chosen.push_back(file.string());
  Command(CM_FILESAVEAS);
  EXPECT_FALSE(Recorded(file)) << "saved without AutoRun";
  EXPECT_EQ(ReadTrustRecord(TrustRecordPath()).entries.count(file.string()), 0u) << "the record stays";
  EXPECT_EQ(FileMode(file), 0640u);
}

// The saves under the open file's own name, of a file opened by File > Open... (which starts nothing): with
// AutoRun they record the new bytes only where the user has said the file may run (it was trusted already, or the
// user checked the box), never for an AutoRun box that came checked from the file. Without AutoRun the record goes.
// The permissions never change.
TEST_F(AutoRunTrustTest, SavingItsOwnNameRecordsTheFileOnlyWhereTheUserSaidItMayRun) {
  enum class Save { ChecksOnExit, YesOnExit, SaveAsItself };
  struct Case {
    const char* name;
    mode_t mode;
    bool trusted;
    std::vector<int> presses;  // buttons pressed, in order
    bool checkAll;
    Save save;
    bool recordedAfter;
  };
  const Case cases[] = {
      {"copied in, check marks saved on Exit", 0604, false, {}, true, Save::ChecksOnExit, false},
      {"copied in, edited list saved after Yes", 0644, false, {IDC_MOVEDOWN}, false, Save::YesOnExit, false},
      {"copied in, AutoRun checked by the user", 0604, false, {IDC_AUTORUN, IDC_AUTORUN}, true, Save::YesOnExit, true},
      {"copied in, written by Save as onto itself", 0604, false, {}, true, Save::SaveAsItself, true},
      {"marked executable by the previous version, check marks saved",
       0744,
       false,
       {},
       true,
       Save::ChecksOnExit,
       false},
      {"trusted, check marks saved on Exit", 0644, true, {}, true, Save::ChecksOnExit, true},
      {"trusted, AutoRun cleared, saved after Yes", 0644, true, {IDC_AUTORUN}, false, Save::YesOnExit, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(TrustRecordPath());
    Start({});
    const fs::path file = AutoRunFile("opened.STR", c.mode);
    if (c.trusted) Trust(file);
    chosen.push_back(file.string());
    Command(CM_FILEOPEN);
    ASSERT_EQ(dialog->StartFileName, file.string());
    for (int id : c.presses) Press(id);
    if (c.checkAll) Command(CM_CHECKALL);
    if (c.save == Save::SaveAsItself) {
      chosen.push_back(file.string());
      Command(CM_FILESAVEAS);
    }
    boxes.clear();
    if (c.save == Save::YesOnExit) answers.push_back(IDYES);
    Press(IDC_EXIT);
    ASSERT_TRUE(DialogClosed());
    EXPECT_EQ(boxes.size(), c.save == Save::YesOnExit ? 1u : 0u);
    EXPECT_NE(ReadBytes(file), bytes_) << "not saved";
    EXPECT_EQ(Recorded(file), c.recordedAfter);
    EXPECT_EQ(FileMode(file), c.mode);
    EXPECT_TRUE(starts.empty());
    fs::remove(file);
  }
}

// A save with AutoRun where the record cannot be written: the file is saved, and the user is told it is not
// trusted and why.
TEST_F(AutoRunTrustTest, ASaveWhoseRecordCannotBeWrittenSaysSo) {
  fs::create_directories(TrustRecordPath());  // a folder where the record belongs
  const fs::path file = root_ / "made.STR";
  WriteBytes(file, FormatStartFile(false, {EntryItem("/bin/a", "/", false)}));
  Start(file);
  Press(IDC_AUTORUN);
  chosen.push_back(file.string());
  boxes.clear();
  Command(CM_FILESAVEAS);
  EXPECT_EQ(ReadBytes(file), FormatStartFile(true, {EntryItem("/bin/a", "/", false)}));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The Start File\n" + file.string() +
                               "\nwas saved, but it cannot be recorded as trusted for AutoRun.\n\nThe trust record " +
                               TrustRecordPath() + " cannot be used: It is a folder, not a file.");
}

// As the user meets it: a downloaded AutoRun file, "Don't start", one check mark clicked, Exit. The check marks
// are saved, the file stays as untrusted as it came, and the next double-click asks again.
TEST_F(AutoRunTrustTest, DontStartAndAClickedCheckMarkLeaveTheFileUntrusted) {
  const fs::path file = AutoRunFile("downloaded.STR", 0644);
  answers.push_back(2);
  Start(file);
  ASSERT_EQ(boxes.size(), 1u);
  ASSERT_FALSE(DialogClosed());
  const HWND list = dialog->ProgramList->HWindow;
  const int row = static_cast<int>(dialog->ProgramList->SendMessage(LB_GETITEMHEIGHT));
  test_support::Shot(list);
  test_support::Click(list, {row / 2, row + row / 2});  // the check box of the unchecked second entry
  ASSERT_EQ(dialog->ChecksChanged, 1);
  Press(IDC_EXIT);
  ASSERT_TRUE(DialogClosed());
  const std::string saved = FormatStartFile(
      true,
      {EntryItem("/bin/first", "/", true), EntryItem("/bin/skipped", "/", true), EntryItem("/bin/last", "/", true)});
  EXPECT_EQ(ReadBytes(file), saved);
  EXPECT_FALSE(Recorded(file));
  EXPECT_EQ(FileMode(file), 0644u);
  EXPECT_TRUE(starts.empty());

  boxes.clear();
  answers.push_back(2);
  Start(file);
  ASSERT_EQ(boxes.size(), 1u) << "the file is not trusted";
  EXPECT_EQ(boxes[0].buttons, kThreeButtons);
  EXPECT_NE(boxes[0].text.find("3 entries"), std::string::npos) << boxes[0].text;
  EXPECT_TRUE(starts.empty());
}

}  // namespace
