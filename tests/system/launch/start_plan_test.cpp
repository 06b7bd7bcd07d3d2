// A run of entries with start options, starting real probe programs: the order, the gaps between starts, waiting
// for a real X11 window (Xvfb with openbox, the window_probe program and the real tarvo-showstate helper), and
// entries left out while their program runs, a relative one looked for in its own start folder. Also the helper
// that watches for the window, which ends with the wait however the wait ends.
#include "launch/start_plan.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dialog/start_file_format.h"
#include "launch/entry_options.h"
#include "launch/launch_entry.h"
#include "platform/shell/shell.h"
#include "support/desktop_sandbox.h"
#include "support/file_bytes.h"
#include "support/probe_log.h"
#include "support/x_server.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path TestBin() { return std::getenv("TARVO_TEST_BIN"); }

std::string Which(const std::string& name) {
  for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin"})
    if (access((fs::path(folder) / name).c_str(), X_OK) == 0) return (fs::path(folder) / name).string();
  return {};
}

pid_t Spawn(std::vector<std::string> argv, const std::vector<std::string>& extraEnv, const std::string& output) {
  // The first of two settings of a variable is the one that counts.
  std::vector<std::string> env = extraEnv;
  for (char** entry = environ; *entry; ++entry) env.emplace_back(*entry);
  std::vector<char*> args, envp;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// Records the waits of a run; waits as the console run does.
class RecordingPacer : public ConsolePacer {
 public:
  struct Waited {
    StartWait wait;
    int seconds;
    bool endedByWindow;
  };
  bool Wait(StartWait wait, int seconds, const std::function<bool()>& done) override {
    bool seen = false;
    ConsolePacer::Wait(wait, seconds, [&] { return seen = done && done(); });
    waits.push_back({wait, seconds, seen});
    return true;
  }
  std::vector<Waited> waits;
};

enum class Program {
  Probe,
  PrivateProbe,          // a copy of the probe in the folder "app" of the test's own
  RelativePrivateProbe,  // the same copy as "./private-probe", from the start folder "app"
  WindowProbe,
  // A program that hands its start over to a copy already running: it passes on its startup id, which the copy
  // (a window probe that the test started) puts on the window it then opens, and ends.
  HandOver,
  Nothing,  // an entry without a command
};

struct Row {
  Program program;
  std::string name;  // the probe's argument, its name in the log
  EntryOptions options;
  bool checked = true;
};

// What runs before the run starts.
enum class Before { Nothing, PrivateProbe, WindowCopy };

struct PlanCase {
  const char* title;
  std::vector<Row> rows;
  Before before = Before::Nothing;
  // The probes' names in the order started: "window" for the window probe, "handover" for the program that hands
  // its start over.
  std::vector<std::string> started;
  std::vector<std::string> skipped;
  std::map<std::string, std::pair<std::string, long long>> gaps;  // name -> (name before, at least ms)
  std::vector<bool> waitsEndedByWindow;
  bool onDisplay = false;  // on an X11 display even when no row opens a window
};

void PrintTo(const PlanCase& c, std::ostream* out) { *out << c.title; }

// A private folder with its own probe log, and the commands of the rows.
class StartPlanFixture : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    root_ = home_.path().toStdString();
    log_ = root_ / "probe.log";
    fs::create_directory(root_ / "app");
    privateProbe_ = root_ / "app" / "private-probe";
    fs::copy_file(TestBin() / "probe", privateProbe_);
    setenv("TARVO_PROBE_LOG", log_.c_str(), 1);
    setenv("TARVO_PROBE_SLEEP", "20", 1);
  }
  void TearDown() override {
    EndProbes(ReadProbeLog(log_));
    EndProbes(ReadProbeLog(root_ / "before.log"));
    unsetenv("TARVO_PROBE_LOG");
    unsetenv("TARVO_PROBE_SLEEP");
  }

  std::string Command(const Row& row) const {
    switch (row.program) {
      case Program::Probe:
        return (TestBin() / "probe").string() + " " + row.name;
      case Program::PrivateProbe:
        return privateProbe_.string() + " " + row.name;
      case Program::RelativePrivateProbe:
        return "./private-probe " + row.name;
      case Program::WindowProbe:
        return (TestBin() / "window_probe").string() + " --id-file " + (root_ / "window-id").string();
      case Program::HandOver:
        return "/bin/sh -c 'printf %s \"$DESKTOP_STARTUP_ID\" >" + HandOverFile().string() + ".new && mv " +
               HandOverFile().string() + ".new " + HandOverFile().string() + "'";
      case Program::Nothing:
        return {};
    }
    return {};
  }
  // The Start File items of the rows.
  std::vector<std::string> Items(const std::vector<Row>& rows) const {
    std::vector<std::string> items;
    for (const Row& row : rows) {
      LaunchEntry entry;
      entry.Command = Command(row);
      entry.Folder = Folder(row);
      entry.Flags = WithEntryOptions(row.checked ? EntryChecked : 0, row.options);
      items.push_back(JoinEntry(entry));
    }
    return items;
  }
  // Relative start folders are taken from the current directory at the start.
  std::string Folder(const Row& row) const { return row.program == Program::RelativePrivateProbe ? "app" : ""; }
  fs::path HandOverFile() const { return root_ / "handed-over"; }

  QTemporaryDir home_;
  fs::path root_, log_, privateProbe_;
};

class StartPlanTest : public StartPlanFixture, public testing::WithParamInterface<PlanCase> {};

TEST_P(StartPlanTest, StartsInOrderWithItsWaitsAndSkips) {
  const PlanCase& c = GetParam();
  std::unique_ptr<XServer> desktop;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  const auto setVariable = [&](const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name, value.c_str(), 1);
  };
  bool opensWindow = c.before == Before::WindowCopy;
  for (const Row& row : c.rows) opensWindow |= row.program == Program::WindowProbe;
  const bool needsWindows = opensWindow || c.onDisplay;
  if (needsWindows) {
    for (const char* tool : {"Xvfb", "openbox", "xprop"})
      if (Which(tool).empty()) GTEST_SKIP() << tool << " is not installed (Debian packages xvfb, openbox, x11-utils)";
    desktop = std::make_unique<XServer>(XServerOptions{kOpenbox, "800x600x24", {}});
    ASSERT_TRUE(desktop->Ready());
    setVariable("DISPLAY", desktop->Display());
    setVariable("QT_QPA_PLATFORM", "xcb");
  } else {
    // No window is watched without a display: a window wait lasts its whole time.
    const char* old = std::getenv("DISPLAY");
    saved.emplace_back("DISPLAY", old ? std::optional<std::string>(old) : std::nullopt);
    unsetenv("DISPLAY");
  }
  pid_t before = -1;
  if (c.before == Before::PrivateProbe) {
    before = Spawn({privateProbe_.string(), "before"},
                   {"TARVO_PROBE_LOG=" + (root_ / "before.log").string(), "TARVO_PROBE_SLEEP=20"}, "/dev/null");
    ASSERT_EQ(WaitForProbeRuns(root_ / "before.log", 1).size(), 1u);
  } else if (c.before == Before::WindowCopy) {
    // Not started by the run: neither its process nor its program's name tells its window from others.
    before = Spawn({(TestBin() / "window_probe").string(), "--id-file", (root_ / "window-id").string(),
                    "--startup-id-from", HandOverFile().string()},
                   {}, (root_ / "window-copy.log").string());
  }

  const std::vector<std::string> items = Items(c.rows);
  const fs::path startedIn = fs::current_path();
  fs::current_path(root_);
  // The order and moments of the starts as the launcher makes them; a probe logs a moment later, when it runs.
  std::vector<std::pair<std::string, std::chrono::steady_clock::time_point>> calls;
  SetStartObserver([&](const StartRecord& record) {
    if (record.result >= 32) calls.emplace_back(record.target, std::chrono::steady_clock::now());
  });
  LaunchEntry entry;
  RecordingPacer pacer;
  const StartRun run = StartPlannedItems(items, entry, nullptr, pacer);
  SetStartObserver({});
  fs::current_path(startedIn);
  for (const auto& [name, value] : saved)
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  Stop(before);

  EXPECT_TRUE(run.failed.empty());
  std::vector<std::string> skippedNames;
  for (const std::string& command : run.skipped) skippedNames.push_back(command.substr(command.rfind(' ') + 1));
  EXPECT_EQ(skippedNames, c.skipped);

  std::vector<std::string> order;
  std::map<std::string, std::chrono::steady_clock::time_point> at;
  for (const auto& [command, moment] : calls) {
    const std::string name = command.find("window_probe") != std::string::npos ? "window"
                             : command.find("DESKTOP_STARTUP_ID") != std::string::npos
                                 ? "handover"
                                 : command.substr(command.rfind(' ') + 1);
    order.push_back(name);
    at[name] = moment;
  }
  EXPECT_EQ(order, c.started);
  std::vector<std::string> expectedLogged;
  for (const std::string& name : c.started)
    if (name != "window" && name != "handover") expectedLogged.push_back(name);
  std::sort(expectedLogged.begin(), expectedLogged.end());
  std::vector<std::string> logged;
  for (const ProbeRun& probe : WaitForProbeRuns(log_, expectedLogged.size(), 5s))
    logged.push_back(probe.args.empty() ? "" : probe.args[0]);
  std::sort(logged.begin(), logged.end());
  EXPECT_EQ(logged, expectedLogged);
  for (const auto& [name, gap] : c.gaps) {
    ASSERT_TRUE(at.count(name) && at.count(gap.first)) << name;
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(at[name] - at[gap.first]).count(), gap.second)
        << gap.first << " -> " << name;
  }
  std::vector<bool> endedByWindow;
  for (const auto& waited : pacer.waits)
    if (waited.wait == StartWait::ForWindow) endedByWindow.push_back(waited.endedByWindow);
  EXPECT_EQ(endedByWindow, c.waitsEndedByWindow);
  if (opensWindow) {
    // The window probe opened its window before the entry after it started.
    EXPECT_TRUE(fs::exists(root_ / "window-id"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartPlanTest,
    testing::Values(
        PlanCase{"delayBeforeAnEntry",
                 {{Program::Probe, "a", {}}, {Program::Probe, "b", {1, 0, false}}, {Program::Probe, "c", {}}},
                 Before::Nothing,
                 {"a", "b", "c"},
                 {},
                 {{"b", {"a", 1000}}},
                 {}},
        PlanCase{"windowWaitEndsWhenTheWindowIsMapped",
                 {{Program::WindowProbe, "", {0, 30, false}}, {Program::Probe, "after", {}}},
                 Before::Nothing,
                 {"window", "after"},
                 {},
                 {},
                 {true}},
        // The window of the start is known by its startup id where its process has ended.
        PlanCase{"windowWaitEndsWhenACopyAlreadyRunningOpensTheWindow",
                 {{Program::HandOver, "", {0, 30, false}}, {Program::Probe, "after", {}}},
                 Before::WindowCopy,
                 {"handover", "after"},
                 {},
                 {},
                 {true}},
        PlanCase{"windowWaitWithoutAWindowTimesOut",
                 {{Program::Probe, "a", {0, 1, false}}, {Program::Probe, "b", {}}},
                 Before::Nothing,
                 {"a", "b"},
                 {},
                 {{"b", {"a", 1000}}},
                 {false}},
        // The probe maps no window: the helper watches the display the whole time, and the next entry waits for it.
        PlanCase{"windowWaitOnADisplayTimesOutWithoutAWindow",
                 {{Program::Probe, "a", {0, 2, false}}, {Program::Probe, "b", {}}},
                 Before::Nothing,
                 {"a", "b"},
                 {},
                 {{"b", {"a", 2000}}},
                 {false},
                 true},
        // No entry follows that would be held back; the wait before the entry still applies.
        PlanCase{"windowWaitOfTheLastEntryIsNoWait",
                 {{Program::Probe, "a", {}}, {Program::Probe, "last", {1, 5, false}}},
                 Before::Nothing,
                 {"a", "last"},
                 {},
                 {{"last", {"a", 1000}}},
                 {}},
        PlanCase{"windowWaitBeforeOnlyEntriesThatStartNothingIsNoWait",
                 {{Program::Probe, "a", {0, 5, false}},
                  {Program::Probe, "unchecked", {}, false},
                  {Program::Nothing, "", {}}},
                 Before::Nothing,
                 {"a"},
                 {},
                 {},
                 {}},
        PlanCase{"skippedWhileItsProgramRuns",
                 {{Program::Probe, "a", {}}, {Program::PrivateProbe, "same", {0, 0, true}}, {Program::Probe, "b", {}}},
                 Before::PrivateProbe,
                 {"a", "b"},
                 {"same"},
                 {},
                 {}},
        // "./private-probe" is the running program when looked for in the start folder "app", not where we are.
        PlanCase{"relativeCommandSkippedWhileItsProgramRuns",
                 {{Program::RelativePrivateProbe, "same", {0, 0, true}}, {Program::Probe, "b", {}}},
                 Before::PrivateProbe,
                 {"b"},
                 {"same"},
                 {},
                 {}},
        PlanCase{"startedWhenItsProgramDoesNotRun",
                 {{Program::PrivateProbe, "alone", {0, 0, true}}, {Program::Probe, "b", {}}},
                 Before::Nothing,
                 {"alone", "b"},
                 {},
                 {},
                 {}},
        PlanCase{"relativeCommandStartedWhenItsProgramDoesNotRun",
                 {{Program::RelativePrivateProbe, "alone", {0, 0, true}}, {Program::Probe, "b", {}}},
                 Before::Nothing,
                 {"alone", "b"},
                 {},
                 {},
                 {}}),
    [](const testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.title); });

// The window-state helpers watching for a window on `display` for a launcher (this test process or the program),
// whatever their parent is now: one whose launcher has ended is no longer the child of anyone here. A zombie has
// no arguments left and does not count.
std::vector<long> WindowWaitHelpersOn(const std::string& display) {
  const auto words = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> list;
    for (std::string word; std::getline(in, word, '\0');) list.push_back(word);
    return list;
  };
  std::vector<long> helpers;
  std::error_code error;
  for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::vector<std::string> arguments = words(it->path() / "cmdline");
    if (arguments.size() < 2 || fs::path(arguments[0]).filename() != "tarvo-showstate" ||
        arguments[1] != "--await-window")
      continue;
    const std::vector<std::string> environment = words(it->path() / "environ");
    if (std::find(environment.begin(), environment.end(), "DISPLAY=" + display) != environment.end())
      helpers.push_back(std::stol(name));
  }
  return helpers;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds within) {
  const auto until = std::chrono::steady_clock::now() + within;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// Cancels the wait for a window once the helper that watches for it runs, as the progress window's Cancel does.
class CancellingPacer : public ConsolePacer {
 public:
  explicit CancellingPacer(std::string display) : display_(std::move(display)) {}
  bool Wait(StartWait wait, int seconds, const std::function<bool()>& done) override {
    if (wait != StartWait::ForWindow) return ConsolePacer::Wait(wait, seconds, done);
    helperSeen = WaitUntil([this] { return !WindowWaitHelpersOn(display_).empty(); }, 15s);
    return false;
  }
  bool helperSeen = false;

 private:
  std::string display_;
};

// How a wait for a window ends.
enum class WaitEnd {
  Cancelled,       // the user cancels the run in the middle of it
  WindowCame,      // the window is mapped
  LauncherKilled,  // the real program, running a Start File with --run, is killed in the middle of it
};

struct WaitEndCase {
  const char* title;
  WaitEnd end;
  std::vector<Row> rows;
  std::vector<std::string> logged;  // the probes' names that ran
};

void PrintTo(const WaitEndCase& c, std::ostream* out) { *out << c.title; }

class WindowWaitEndTest : public StartPlanFixture, public testing::WithParamInterface<WaitEndCase> {};

// The helper that watches for the window ends with the wait, however that ends: none is left for the rest of
// the 30 s once the run has gone on or stopped.
TEST_P(WindowWaitEndTest, LeavesNoHelperBehind) {
  const WaitEndCase& c = GetParam();
  for (const char* tool : {"Xvfb", "openbox", "xprop"})
    if (Which(tool).empty()) GTEST_SKIP() << tool << " is not installed (Debian packages xvfb, openbox, x11-utils)";
  XServer desktop(XServerOptions{kOpenbox, "800x600x24", {}});
  ASSERT_TRUE(desktop.Ready());
  const std::string display = desktop.Display();
  const std::vector<std::string> items = Items(c.rows);

  if (c.end == WaitEnd::LauncherKilled) {
    const char* program = std::getenv("TARVO_PROGRAM");
    ASSERT_TRUE(program) << "TARVO_PROGRAM names the built program";
    const fs::path file = root_ / "waits.STR";
    WriteBytes(file, FormatStartFile(false, items));
    std::vector<std::string> desktopEnv{"DISPLAY=" + display};
    for (const auto& [name, value] : DesktopFolders(root_ / "desktop").Variables())
      desktopEnv.push_back(name + "=" + value);
    const pid_t launcher = Spawn({program, "--run", file.string()}, desktopEnv, (root_ / "launcher.log").string());
    ASSERT_GT(launcher, 0);
    const bool seen = WaitUntil([&] { return !WindowWaitHelpersOn(display).empty(); }, 15s);
    kill(launcher, SIGKILL);
    waitpid(launcher, nullptr, 0);
    ASSERT_TRUE(seen) << "no helper watched for the window";
  } else {
    // The window probe puts its window up on the display through Qt.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
    for (const auto& [name, value] : {std::pair{"DISPLAY", display}, {"QT_QPA_PLATFORM", std::string("xcb")}}) {
      const char* old = std::getenv(name);
      saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      setenv(name, value.c_str(), 1);
    }
    LaunchEntry entry;
    CancellingPacer cancelling(display);
    RecordingPacer recording;
    StartPacer& pacer = c.end == WaitEnd::Cancelled ? static_cast<StartPacer&>(cancelling) : recording;
    const StartRun run = StartPlannedItems(items, entry, nullptr, pacer);
    for (const auto& [name, value] : saved)
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    EXPECT_TRUE(run.failed.empty());
    if (c.end == WaitEnd::Cancelled) {
      EXPECT_TRUE(cancelling.helperSeen) << "no helper watched for the window";
    } else {
      ASSERT_EQ(recording.waits.size(), 1u);
      EXPECT_TRUE(recording.waits[0].endedByWindow);
    }
  }
  // Well before the helper's own 30 s are over.
  EXPECT_TRUE(WaitUntil([&] { return WindowWaitHelpersOn(display).empty(); }, 5s))
      << "a helper still watches for the window after the wait ended";

  // The run is over (returned, or its launcher killed), so every start it made has reached its exec: once those
  // probes have ended, an entry that should not have started would be in the log.
  std::vector<std::string> logged;
  for (const ProbeRun& probe : ProbeRunsWhenLogged(log_)) logged.push_back(probe.args.empty() ? "" : probe.args[0]);
  EXPECT_EQ(logged, c.logged);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowWaitEndTest,
                         testing::Values(
                             // The entry left is not started.
                             WaitEndCase{"cancelled",
                                         WaitEnd::Cancelled,
                                         {{Program::Probe, "waited", {0, 30, false}}, {Program::Probe, "left", {}}},
                                         {"waited"}},
                             WaitEndCase{"windowCame",
                                         WaitEnd::WindowCame,
                                         {{Program::WindowProbe, "", {0, 30, false}}, {Program::Probe, "after", {}}},
                                         {"after"}},
                             WaitEndCase{"launcherKilled",
                                         WaitEnd::LauncherKilled,
                                         {{Program::Probe, "waited", {0, 30, false}}, {Program::Probe, "left", {}}},
                                         {"waited"}}),
                         [](const testing::TestParamInfo<WaitEndCase>& info) { return std::string(info.param.title); });

}  // namespace
