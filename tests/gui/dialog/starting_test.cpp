// "Start" and "Start all" on the real main dialog, pressed as buttons, starting real probe processes.
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "controls/qel_check_list.h"
#include "launch/launch_entry.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/shell/shell.h"
#include "support/dialog_fixture.h"
#include "support/probe_log.h"
#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;

// Resolves symbolic links, so an expected folder compares equal to the working folder a probe
// reports even where the temporary path runs through a link. The path must exist, since
// fs::canonical throws otherwise.
std::string Canonical(const fs::path& path) { return fs::canonical(path).string(); }

// Watches a start from two sides: the observer fills starts_ with the calls the program makes, in
// order, while the probe log tells what the started processes saw of their arguments and working
// folder.
class LauncherTest : public MainDialogTest {
 protected:
  void SetUp() override {
    // Taken before anything that can fail: googletest runs TearDown even after a fatal failure in
    // SetUp, and TearDown needs a real path to go back to.
    home_ = fs::current_path();
    MainDialogTest::SetUp();
    ASSERT_TRUE(work_.isValid());
    root_ = work_.path().toStdString();
    fs::create_directories(root_ / "a");
    fs::create_directories(root_ / "b");
    // Must be set before any start, because the probe processes inherit the environment. setenv
    // copies the text, so the temporary path behind c_str() may go away.
    setenv("TARVO_PROBE_LOG", Log().c_str(), 1);
    SetStartObserver([this](const StartRecord& r) { starts_.push_back(r); });
  }

  void TearDown() override {
    // The observer holds a pointer to this fixture, so it is removed before the fixture is
    // destroyed.
    SetStartObserver({});
    unsetenv("TARVO_PROBE_LOG");
    MainDialogTest::TearDown();
    // Leaves the temporary tree before work_ is destroyed and deletes it.
    fs::current_path(home_);
  }

  fs::path Log() const { return root_ / "probe.log"; }

  // Builds the text of one list item. The flags are either EntryChecked or 0, so no other flag
  // plays a part in these tests.
  static std::string Item(const std::string& command, const std::string& folder, bool checked) {
    LaunchEntry entry;
    entry.Command = command;
    entry.Folder = folder;
    entry.Flags = checked ? EntryChecked : 0;
    return JoinEntry(entry);
  }

  void Fill(const std::vector<std::string>& items) {
    for (const std::string& item : items) dialog->ProgramList->AddString(item);
  }

  // Sends a real press and release to the button. The click is handled before this returns, so
  // canned answers must be in place beforehand and results can be checked right after.
  void Press(int id) { QTest::mouseClick(Control(id), Qt::LeftButton); }

  // The commands handed to ShellExecute, in the order of the calls.
  std::vector<std::string> OpenedCommands() const {
    std::vector<std::string> commands;
    for (const StartRecord& r : starts_) {
      if (r.call == "ShellExecute") commands.push_back(r.target);
    }
    return commands;
  }

  // Working folder of each probe run, by its first argument.
  std::map<std::string, std::string> FoldersByArgument(std::size_t expected) const {
    std::map<std::string, std::string> folders;
    for (const ProbeRun& run : WaitForProbeRuns(Log(), expected)) {
      // Runs sharing a first argument collapse into one key and the order of runs is lost: two
      // runs of "one" give a single entry. Tests therefore use distinct arguments and check order
      // through OpenedCommands(). A run without arguments is filed under "".
      folders[run.args.empty() ? "" : run.args[0]] = run.cwd;
    }
    return folders;
  }

  fs::path home_;
  // Deletes its folder when the fixture is destroyed, which comes after TearDown.
  QTemporaryDir work_;
  fs::path root_;
  std::vector<StartRecord> starts_;
};

TEST_F(LauncherTest, StartAllStartsTheCheckedEntriesInListOrderThenCloses) {
  const std::string a = (root_ / "a").string(), b = (root_ / "b").string();
  Fill({Item(ProbePath() + " first", a, true), Item(ProbePath() + " skipped", b, false),
        Item(ProbePath() + " second", "", true), Item(ProbePath() + " third", b, true)});

  Press(IDC_STARTALL);

  EXPECT_EQ(OpenedCommands(),
            (std::vector<std::string>{ProbePath() + " first", ProbePath() + " second", ProbePath() + " third"}));
  const auto folders = FoldersByArgument(3);
  // The processes run side by side and may log in any order, hence the comparison by argument.
  // "second" has no folder of its own and is expected to run in the folder of its program.
  EXPECT_EQ(folders, (std::map<std::string, std::string>{{"first", Canonical(a)},
                                                         {"second", Canonical(fs::path(ProbePath()).parent_path())},
                                                         {"third", Canonical(b)}}));
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(DialogClosed());
  EXPECT_EQ(dialog->GetReturnValue(), IDOK);
  // The selection follows the starts: entries 0, 2 and 3 are started, so it rests on 3 and the
  // current entry is "third".
  EXPECT_EQ(dialog->ProgramList->GetSelIndex(), 3);
  EXPECT_EQ(dialog->CurrentEntry.Command, ProbePath() + " third");
}

TEST_F(LauncherTest, StartAllWithNothingToStartStillCloses) {
  for (const bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "empty list" : "nothing checked");
    // The press closes the dialog, so the second round needs the program started again.
    StartProgram("");
    if (!empty) Fill({Item(ProbePath() + " one", "", false), Item(ProbePath() + " two", "", false)});
    Press(IDC_STARTALL);
    EXPECT_TRUE(starts_.empty());
    EXPECT_TRUE(DialogClosed());
    EXPECT_EQ(dialog->GetReturnValue(), IDOK);
  }
}

// "Start" takes the current entry as it stands, checked or not, without reading the item again.
TEST_F(LauncherTest, StartStartsTheCurrentEntryAndStaysOpen) {
  const std::string listed = Item(ProbePath() + " listed", "", true);
  Fill({listed});
  dialog->ProgramList->SetSelIndex(0);
  // Makes the current entry differ from the selected item in command, folder and check mark, so
  // the result shows which of the two was used.
  SplitEntry(dialog->CurrentEntry, Item(ProbePath() + " current", (root_ / "a").string(), false));

  Press(IDC_START);

  EXPECT_EQ(OpenedCommands(), std::vector<std::string>{ProbePath() + " current"});
  EXPECT_EQ(FoldersByArgument(1), (std::map<std::string, std::string>{{"current", Canonical(root_ / "a")}}));
  EXPECT_FALSE(DialogClosed());
  // The current entry is not written back into the list by the start.
  EXPECT_EQ(dialog->ProgramList->GetString(0), listed);
  EXPECT_EQ(dialog->CurrentEntry.Command, ProbePath() + " current");
}

// The save question comes first: Cancel starts nothing and keeps the dialog; No starts the checked entries and
// closes without writing the Start File, although check marks changed too.
TEST_F(LauncherTest, StartAllAsksToSaveFirst) {
  struct Row {
    int answer;
    bool starts;
  };
  for (const Row row : {Row{IDCANCEL, false}, Row{IDNO, true}}) {
    SCOPED_TRACE(row.answer);
    StartProgram("");
    // Records of the previous round would otherwise count in this one.
    starts_.clear();
    boxes.clear();
    fs::remove(Log());
    const fs::path startFile = root_ / "list.str";
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the press.
    std::ofstream(startFile) << "as it was";
    dialog->StartFileName = startFile.string();
    Fill({Item(ProbePath() + " checked", "", true)});
    dialog->ListChanged = 1;
    dialog->ChecksChanged = 1;
    // Queued before the press, as the question comes up while the click is being handled.
    answers.push_back(row.answer);

    Press(IDC_STARTALL);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "File as been changed. Save file before closing?");
    EXPECT_EQ(OpenedCommands().size(), row.starts ? 1u : 0u);
    EXPECT_EQ(DialogClosed(), row.starts);
    if (row.starts) {
      EXPECT_EQ(FoldersByArgument(1).count("checked"), 1u);
    }
    std::stringstream kept;
    // A missing or emptied file yields an empty string here and fails the comparison, just as a
    // rewritten one does.
    kept << std::ifstream(startFile).rdbuf();
    EXPECT_EQ(kept.str(), "as it was");
  }
}

// With only check marks changed, "Start all" saves them without asking once and starts the entries. Where that save
// failed, the window stays open with the marks; where its "Save as" was cancelled, the close that follows the
// starts does not ask again.
TEST_F(LauncherTest, StartAllTriesTheSilentSaveOfCheckMarksOnce) {
  int saveDialogs = 0;
  SetFileDialogResponder([&saveDialogs](FileDialogKind kind, TOpenSaveDialog::TData&) {
    if (kind == FileDialogKind::Save) ++saveDialogs;
    return IDCANCEL;
  });
  struct Row {
    const char* name;
    std::string startFile;
    std::size_t boxes;
    int saveDialogs;
  };
  // The folder "gone" is never created, so the first save cannot succeed and gives one box. The
  // second row has no name to save under, so it gives one "Save as" dialog and no box.
  for (const Row& row : {Row{"save fails", (root_ / "gone" / "list.str").string(), 1, 0},
                         Row{"no file name, Save as cancelled", "", 0, 1}}) {
    SCOPED_TRACE(row.name);
    StartProgram("");
    starts_.clear();
    boxes.clear();
    saveDialogs = 0;
    dialog->StartFileName = row.startFile;
    Fill({Item(ProbePath() + " checked", "", true)});
    dialog->ChecksChanged = 1;

    Press(IDC_STARTALL);

    ASSERT_EQ(boxes.size(), row.boxes);
    if (row.boxes) {
      // rfind with position 0 can match only at the very start, which makes this a prefix test;
      // the rest of the message is left open.
      EXPECT_EQ(boxes[0].text.rfind("Cannot save the Start File\n", 0), 0u) << boxes[0].text;
    }
    EXPECT_EQ(saveDialogs, row.saveDialogs);
    EXPECT_EQ(OpenedCommands().size(), 1u);
    EXPECT_EQ(DialogClosed(), row.boxes == 0);
  }
  SetFileDialogResponder(nullptr);
  EXPECT_FALSE(fs::exists(root_ / "gone"));
}

}  // namespace

// Starts that fail are told in one box owned by the main dialog, after every other entry has been started; the run
// then ends with status 1.
TEST_F(LauncherTest, StartAllListsTheEntriesThatCouldNotBeStartedInOneBox) {
  const std::string a = (root_ / "a").string();
  const std::string missing = (root_ / "no-such-program").string();
  // Three entries fail in different ways: a missing file, an unknown scheme and an unclosed quote.
  // The good one stands between them to show that a failure does not stop the run, and the
  // unchecked one must not be reported.
  Fill({Item(missing, a, true), Item(ProbePath() + " good", a, true), Item("no-such-scheme-tarvo:x", a, true),
        Item(ProbePath() + " \"open quote", a, true), Item(missing + " unchecked", a, false)});
  // Shows that the status 1 checked at the end comes from this press.
  ASSERT_EQ(app_->GetExitCode(), 0);
  // Read before the press, because "Start all" closes the dialog.
  const HWND owner = dialog->HWindow;

  Press(IDC_STARTALL);

  EXPECT_EQ(FoldersByArgument(1), (std::map<std::string, std::string>{{"good", Canonical(a)}}));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, owner);
  EXPECT_EQ(boxes[0].caption, "Start");
  // Failures appear in list order, each as the command, then a tabbed reason, with an empty line
  // between entries.
  EXPECT_EQ(boxes[0].text, "These entries could not be started:\n\n" + missing + "\n\tnot found\n" +
                               "\nno-such-scheme-tarvo:x\n\tnothing opens this kind of address\n" + "\n" + ProbePath() +
                               " \"open quote\n\tthe command line cannot be read\n");
  EXPECT_TRUE(DialogClosed());
  EXPECT_EQ(app_->GetExitCode(), 1);
}

TEST_F(LauncherTest, StartOfAMissingProgramSaysSoAndStaysOpen) {
  const std::string missing = (root_ / "no-such-program").string();
  Fill({Item(missing + " --flag", "", false)});
  dialog->ProgramList->SetSelIndex(0);
  // "Start" works from the current entry, so it is filled from the item here.
  SplitEntry(dialog->CurrentEntry, dialog->ProgramList->GetString(0));

  Press(IDC_START);

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, dialog->HWindow);
  EXPECT_EQ(boxes[0].caption, "Start");
  // The whole command line is shown, arguments included, and the reason ends in a full stop,
  // unlike in the list that "Start all" shows.
  EXPECT_EQ(boxes[0].text, "Cannot start\n" + missing + " --flag\n\nnot found.");
  EXPECT_FALSE(DialogClosed());
  EXPECT_EQ(app_->GetExitCode(), 1);
}

TEST_F(LauncherTest, StartsThatWorkTellNothing) {
  Fill({Item(ProbePath() + " one", "", true)});
  dialog->ProgramList->SetSelIndex(0);
  SplitEntry(dialog->CurrentEntry, dialog->ProgramList->GetString(0));
  Press(IDC_START);
  // Called for the wait alone. The log is not cleared between the presses, so the next call
  // expects 2 runs in total, not 1 more.
  FoldersByArgument(1);
  Press(IDC_STARTALL);
  FoldersByArgument(2);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(app_->GetExitCode(), 0);
}
