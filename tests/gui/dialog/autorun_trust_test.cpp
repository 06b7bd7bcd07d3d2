// AutoRun of the real main dialog for files the user does or does not trust: the question, its answers, and the
// mark that saving gives a file with AutoRun where the user said it may run. Message boxes and file dialogs answer
// through their seams.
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
#include "platform/dialogs/file_dialog.h"
#include "platform/shell/shell.h"
#include "support/dialog_fixture.h"
#include "support/file_bytes.h"
#include "support/list_box_host.h"
#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kThreeButtons = {"Start all", "Always trust this file", "Don't start"};
const std::vector<std::string> kTwoButtons = {"Start all", "Don't start"};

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

// Each answer to the question about a file the user made elsewhere, and files that ask nothing.
TEST_F(AutoRunTrustTest, AnUnmarkedFileAsksFirstAndEachAnswerDoesWhatItSays) {
  struct Case {
    const char* name;
    mode_t mode;
    std::optional<int> answer;  // nullopt: no question
    bool starts;
    mode_t modeAfter;
  };
  const Case cases[] = {
      {"marked by hand", 0744, std::nullopt, true, 0744},
      {"Start all", 0644, 0, true, 0644},
      {"Always trust this file", 0640, 1, true, 0740},
      {"Don't start", 0644, 2, false, 0644},
      {"box closed", 0644, -1, false, 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = AutoRunFile("list.STR", c.mode);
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
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    EXPECT_EQ(starts, c.starts ? bothStarted_ : std::vector<std::string>{});
    EXPECT_EQ(DialogClosed(), c.starts) << "the list stays open when nothing starts";
    EXPECT_EQ(FileMode(file), c.modeAfter);
    EXPECT_EQ(ReadBytes(file), bytes_) << "the file was changed";
    if (!c.starts) {
      EXPECT_EQ(dialog->ProgramList->GetCount(), 3);
    }
  }
}

// Where the mark cannot make a file trusted, the question offers this time only.
TEST_F(AutoRunTrustTest, AFileOthersCanChangeCanBeStartedOnlyThisTime) {
  const fs::path shared = root_ / "shared";
  fs::create_directories(shared);
  ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
  const fs::path file = AutoRunFile("list.STR", 0744, "shared");
  answers.push_back(0);
  Start(file);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].buttons, kTwoButtons);
  EXPECT_NE(boxes[0].text.find("Other users can change it"), std::string::npos) << boxes[0].text;
  EXPECT_EQ(starts, bothStarted_);
  EXPECT_EQ(FileMode(file), 0744u);

  starts.clear();
  boxes.clear();
  answers.push_back(1);  // "Don't start" is the second of two
  Start(file);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(starts.empty());
  EXPECT_FALSE(DialogClosed());
}

TEST_F(AutoRunTrustTest, AFileOfAnotherUserIsNotTrustedByItsMark) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user \"nobody\"";
  const fs::path file = AutoRunFile("theirs.STR", 0755);
  ASSERT_EQ(chown(file.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  answers.push_back(1);
  Start(file);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].buttons, kTwoButtons);
  EXPECT_NE(boxes[0].text.find("It belongs to another user."), std::string::npos) << boxes[0].text;
  EXPECT_TRUE(starts.empty());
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
  QTest::qWait(100);
  EXPECT_EQ(dialog->StartFileName, file.string());
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(starts.empty());
  EXPECT_FALSE(DialogClosed());
}

// Save as marks a file saved with AutoRun and unmarks one saved without, and the other permissions stay as they
// were.
TEST_F(AutoRunTrustTest, SaveAsMarksTheFileExactlyWhenAutoRunIsChecked) {
  const fs::path file = root_ / "made.STR";
  const fs::path copy = root_ / "copy.STR";
  WriteBytes(file, FormatStartFile(false, {EntryItem("/bin/a", "/", false)}));
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  Start(file);

  Press(IDC_AUTORUN);
  chosen.push_back(file.string());
  Command(CM_FILESAVEAS);
  EXPECT_EQ(ReadBytes(file), FormatStartFile(true, {EntryItem("/bin/a", "/", false)}));
  EXPECT_EQ(FileMode(file), 0740u);
  EXPECT_EQ(dialog->StartFileTrustLevel, StartFileTrust::Marked);
  chosen.push_back(copy.string());
  Command(CM_FILESAVEAS);
  EXPECT_EQ(FileMode(copy) & S_IXUSR, static_cast<mode_t>(S_IXUSR)) << "a new file saved with AutoRun";
  Press(IDC_AUTORUN);
  chosen.push_back(file.string());
  Command(CM_FILESAVEAS);
  EXPECT_EQ(FileMode(file), 0640u) << "saved without AutoRun";
}

// The saves under the open file's own name, of a file opened by File > Open... (which starts nothing): with
// AutoRun they mark the file only where the user has said it may run (it was trusted already, or the user checked
// the box), never for an AutoRun box that came checked from the file. Without AutoRun the mark always goes.
TEST_F(AutoRunTrustTest, SavingItsOwnNameMarksTheFileOnlyWhereTheUserSaidItMayRun) {
  enum class Save { ChecksOnExit, YesOnExit, SaveAsItself };
  struct Case {
    const char* name;
    mode_t mode;
    const char* folder;
    std::vector<int> presses;  // buttons pressed, in order
    bool checkAll;
    Save save;
    mode_t modeAfter;
  };
  const Case cases[] = {
      {"copied in, check marks saved on Exit", 0604, "", {}, true, Save::ChecksOnExit, 0604},
      {"copied in, edited list saved after Yes", 0644, "", {IDC_MOVEDOWN}, false, Save::YesOnExit, 0644},
      {"copied in, AutoRun checked by the user", 0604, "", {IDC_AUTORUN, IDC_AUTORUN}, true, Save::YesOnExit, 0704},
      {"copied in, written by Save as onto itself", 0604, "", {}, true, Save::SaveAsItself, 0704},
      {"marked by hand, AutoRun cleared, saved after Yes", 0744, "", {IDC_AUTORUN}, false, Save::YesOnExit, 0644},
      {"others can change it, AutoRun cleared", 0744, "shared", {IDC_AUTORUN}, false, Save::YesOnExit, 0644},
      {"others can change it, check marks saved on Exit", 0644, "shared", {}, true, Save::ChecksOnExit, 0644},
  };
  fs::create_directories(root_ / "shared");
  ASSERT_EQ(chmod((root_ / "shared").c_str(), 0777), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start({});
    const fs::path file = AutoRunFile("opened.STR", c.mode, c.folder);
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
    EXPECT_EQ(FileMode(file), c.modeAfter);
    EXPECT_TRUE(starts.empty());
    fs::remove(file);
  }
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
