// List > "Entry options..." on the real main dialog, answered in the real options dialog; check marks keeping the
// options; and a "Start all" with waits in it, shown in the real progress window and cancelled there.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dialog/start_file_format.h"
#include "launch/entry_options.h"
#include "platform/shell/shell.h"
#include "support/entry_list_fixture.h"
#include "support/file_bytes.h"
#include "support/probe_log.h"

namespace {

namespace fs = std::filesystem;

// Flags with bits of other meanings around the options: checked, an unknown high bit, 3 s delay, 2 s window wait.
constexpr std::int32_t kFlags = EntryChecked | 0x20000000 | 0x0203;

// An item whose other fields are not in the program's own form: they must keep their bytes.
std::string OddItem(std::int32_t flags) {
  return std::string("/apps/odd \xE9") + kEntrySeparator + "/apps/" + kEntrySeparator + "17" + kEntrySeparator +
         std::to_string(flags);
}

class EntryOptionsTest : public EntryListTest {
 protected:
  // The List menu's "Entry options..." item as it shows when the menu opens.
  QAction* OptionsItem() {
    QMenu* list = qobject_cast<QMainWindow*>(FrameWidget())->menuBar()->actions()[1]->menu();
    emit list->aboutToShow();
    for (QAction* action : list->actions())
      if (action->text() == "Entry options...") return action;
    return nullptr;
  }

  // Runs the command with the options dialog answered by `answer`, which gets the dialog and returns whether to
  // press OK (or else Cancel).
  void RunWithDialog(const std::function<bool(QDialog&)>& answer) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* options = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!options || options->objectName() != "EntryOptions") return;
      seen = true;
      poll.stop();
      const bool ok = answer(*options);
      auto* buttons = options->findChild<QDialogButtonBox*>();
      buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    poll.start();
    ASSERT_TRUE(frame->RouteCommand(CM_ENTRYOPTIONS));
    EXPECT_TRUE(seen);
  }

  static EntryOptions Shown(QDialog& options) {
    return {options.findChild<QSpinBox*>("delay")->value(), options.findChild<QSpinBox*>("windowWait")->value(),
            options.findChild<QCheckBox*>("skipIfRunning")->isChecked()};
  }

  static void Choose(QDialog& options, const EntryOptions& chosen) {
    options.findChild<QSpinBox*>("delay")->setValue(chosen.delaySeconds);
    options.findChild<QSpinBox*>("windowWait")->setValue(chosen.windowWaitSeconds);
    options.findChild<QCheckBox*>("skipIfRunning")->setChecked(chosen.skipIfRunning);
  }
};

TEST_F(EntryOptionsTest, MenuItemIsEnabledWhenAnEntryIsSelected) {
  Fill({EntryText("/apps/a")}, -1);
  ASSERT_NE(OptionsItem(), nullptr);
  EXPECT_FALSE(OptionsItem()->isEnabled());
  Fill({EntryText("/apps/a")}, 0);
  EXPECT_TRUE(OptionsItem()->isEnabled());
}

// OK writes the options into the flags field alone; saved and opened again, the file gives them back with every
// other bit and byte as it was.
TEST_F(EntryOptionsTest, OkWritesTheOptionsIntoTheFlagsAndTheStartFileKeepsThem) {
  Fill({EntryText("/apps/a", "/apps/", "0", EntryChecked), OddItem(kFlags)}, 1);
  const EntryOptions chosen{1, 7, true};
  RunWithDialog([&](QDialog& options) {
    EXPECT_EQ(Shown(options), (EntryOptions{3, 2, false}));
    Choose(options, chosen);
    return true;
  });
  const std::int32_t written = EntryChecked | 0x20000000 | 0x10701;
  EXPECT_EQ(Items(), (std::vector<std::string>{EntryText("/apps/a", "/apps/", "0", EntryChecked), OddItem(written)}));
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(dialog->ListChanged, 1);

  QTemporaryDir folder;
  const std::string path = folder.filePath("options.str").toStdString();
  dialog->SaveStartFile(path);
  ASSERT_EQ(dialog->ListChanged, 0);
  EXPECT_EQ(ParseStartFile(ReadBytes(path).value_or("")).lines, Items());
  StartProgram(path);
  dialog->ProgramList->SetSelIndex(1);
  dialog->ShowSelectedEntry();
  RunWithDialog([&](QDialog& options) {
    EXPECT_EQ(Shown(options), chosen);
    return false;
  });
}

// A negative flags value (-1 from another writer) shows no options, and keeps its bits unless options are chosen.
TEST_F(EntryOptionsTest, CancelAndAnUnchangedOkChangeNothing) {
  for (const std::int32_t flags : {kFlags, -1}) {
    for (const bool ok : {false, true}) {
      SCOPED_TRACE(std::string(ok ? "OK without a change, flags " : "Cancel, flags ") + std::to_string(flags));
      Fill({OddItem(flags)}, 0);
      RunWithDialog([&](QDialog& options) {
        if (flags < 0) {
          EXPECT_EQ(Shown(options), EntryOptions{});
        }
        if (!ok) Choose(options, {9, 9, true});
        return ok;
      });
      EXPECT_EQ(Items(), std::vector<std::string>{OddItem(flags)});
      EXPECT_EQ(dialog->ListChanged, 0);
    }
  }
}

TEST_F(EntryOptionsTest, OptionsWrittenIntoANegativeFlagsValueStartFromItsPlainForm) {
  Fill({OddItem(-1)}, 0);
  RunWithDialog([&](QDialog& options) {
    Choose(options, {2, 0, true});
    return true;
  });
  EXPECT_EQ(Items(), std::vector<std::string>{OddItem(EntryChecked | EntrySkipIfRunning | 2)});
  EXPECT_EQ(dialog->ListChanged, 1);
}

// A click in the check column and Check all / Uncheck all set and clear the check mark only.
TEST_F(EntryOptionsTest, CheckMarksLeaveTheOptionBitsAsTheyAre) {
  const std::int32_t options = 0x20000000 | EntrySkipIfRunning | 0x0203;
  const std::string checked = EntryText("/apps/a", "/apps/", "0", options | EntryChecked);
  const std::string unchecked = EntryText("/apps/a", "/apps/", "0", options);
  Fill({checked, EntryText("/apps/b", "", "0", 0x0105)}, 0);
  SendMessage(dialog->HWindow, WM_CHECKCLICK, 0, 100);
  EXPECT_EQ(Items()[0], unchecked);
  SendMessage(dialog->HWindow, WM_CHECKCLICK, 0, 100);
  EXPECT_EQ(Items()[0], checked);
  ASSERT_TRUE(frame->RouteCommand(CM_UNCHECKALL));
  EXPECT_EQ(Items(), (std::vector<std::string>{unchecked, EntryText("/apps/b", "", "0", 0x0105)}));
  ASSERT_TRUE(frame->RouteCommand(CM_CHECKALL));
  EXPECT_EQ(Items(), (std::vector<std::string>{checked, EntryText("/apps/b", "", "0", 0x0105 | EntryChecked)}));
}

class StartProgressTest : public EntryOptionsTest {
 protected:
  void SetUp() override {
    EntryOptionsTest::SetUp();
    ASSERT_TRUE(work_.isValid());
    log_ = fs::path(work_.path().toStdString()) / "probe.log";
    setenv("TARVO_PROBE_LOG", log_.c_str(), 1);
    SetStartObserver([this](const StartRecord& r) {
      if (r.result >= 32) started_.push_back(r.target);
    });
  }
  void TearDown() override {
    SetStartObserver({});
    unsetenv("TARVO_PROBE_LOG");
    EntryOptionsTest::TearDown();
  }
  static fs::path ProbeFile() { return fs::path(std::getenv("TARVO_TEST_BIN")) / "probe"; }
  static std::string Probe(const std::string& name) { return ProbeFile().string() + " " + name; }
  static QWidget* ProgressWindow() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->objectName() == "StartProgress" && top->isVisible()) return top;
    return nullptr;
  }

  QTemporaryDir work_;
  fs::path log_;
  std::vector<std::string> started_;
};

// The main window gives way to the progress window, which says which entry comes and how long its wait still
// lasts; Cancel there starts nothing more, reports no failure and ends the launcher.
TEST_F(StartProgressTest, CancelStopsTheStartsThatAreLeft) {
  Fill({EntryText(Probe("first"), "", "0", EntryChecked), EntryText(Probe("second"), "", "0", EntryChecked | 30),
        EntryText(Probe("third"), "", "0", EntryChecked)},
       0);
  std::string step, left;
  bool mainWindowHidden = false;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* progress = ProgressWindow();
    if (!progress) return;
    QLabel* timeLeft = progress->findChild<QLabel*>("timeLeft");
    if (timeLeft->text().isEmpty()) return;
    poll.stop();
    left = timeLeft->text().toStdString();
    for (QLabel* label : progress->findChildren<QLabel*>())
      if (label->text().startsWith("Starting")) step = label->text().toStdString();
    mainWindowHidden = !FrameWidget()->isVisible();
    progress->findChild<QPushButton*>()->click();
  });
  poll.start();
  Press(IDC_STARTALL);

  EXPECT_EQ(step, "Starting 2 of 3: " + Probe("second"));
  EXPECT_EQ(left.rfind("Waiting before the start: ", 0), 0u) << left;
  EXPECT_TRUE(mainWindowHidden);
  EXPECT_EQ(started_, std::vector<std::string>{Probe("first")});
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(ProgressWindow(), nullptr);
  EXPECT_TRUE(DialogClosed());
  EXPECT_EQ(dialog->GetReturnValue(), IDOK);
  EXPECT_EQ(WaitForProbeRuns(log_, 1).size(), 1u);
}

// An entry whose program already runs is left out: the progress window's status line says so while the run goes
// on, and the box after the run lists it after the entries that could not be started.
TEST_F(StartProgressTest, ASkippedEntryIsShownAndReported) {
  // A copy of the probe of this test's own, so that no probe of another test counts as running it.
  const std::string running = (fs::path(work_.path().toStdString()) / "running-probe").string();
  fs::copy_file(ProbeFile(), running);
  QProcess before;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TARVO_PROBE_LOG", QString::fromStdString((log_.parent_path() / "before.log").string()));
  env.insert("TARVO_PROBE_SLEEP", "30");
  before.setProcessEnvironment(env);
  before.start(QString::fromStdString(running), {"before"});
  ASSERT_TRUE(before.waitForStarted(5000));
  ASSERT_EQ(WaitForProbeRuns(log_.parent_path() / "before.log", 1).size(), 1u);

  const std::string skipped = running + " skipped";
  const std::string missing = "/nonexistent-tarvo/missing-program";
  Fill({EntryText(skipped, "", "0", EntryChecked | EntrySkipIfRunning), EntryText(missing, "", "0", EntryChecked),
        EntryText(Probe("after"), "", "0", EntryChecked | 1)},
       0);
  std::string status;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* progress = ProgressWindow();
    if (!progress || progress->findChild<QLabel*>("timeLeft")->text().isEmpty()) return;
    poll.stop();
    QLabel* line = progress->findChild<QLabel*>("status");
    status = line->isVisible() ? line->text().toStdString() : "(hidden)";
  });
  poll.start();
  Press(IDC_STARTALL);
  before.kill();
  before.waitForFinished();

  EXPECT_EQ(status, "Skipped, already running: " + skipped);
  EXPECT_EQ(started_, std::vector<std::string>{Probe("after")});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "This entry could not be started:\n\n" + missing + "\n\tnot found\n" +
                               "\nNot started, already running:\n\n" + skipped + "\n");
  EXPECT_TRUE(DialogClosed());
  EndProbes(WaitForProbeRuns(log_, 1));
}

// Bits that are no start option do not make a run wait: it starts everything at once, with no progress window.
TEST_F(StartProgressTest, ARunWithoutOptionsShowsNoProgress) {
  Fill({EntryText(Probe("one"), "", "0", EntryChecked | 0x20000000), EntryText(Probe("two"), "", "0", 0x0105),
        EntryText(Probe("three"), "", "0", EntryChecked)},
       0);
  bool progressSeen = false;
  QTimer poll;
  poll.setInterval(1);
  QObject::connect(&poll, &QTimer::timeout, [&] { progressSeen = progressSeen || ProgressWindow(); });
  poll.start();
  Press(IDC_STARTALL);
  EXPECT_FALSE(progressSeen);
  EXPECT_EQ(started_, (std::vector<std::string>{Probe("one"), Probe("three")}));
  EXPECT_TRUE(DialogClosed());
  EndProbes(WaitForProbeRuns(log_, 2));
}

}  // namespace
