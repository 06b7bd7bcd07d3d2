// Show commands applied to a real program's window: a private Xvfb with openbox as the window manager, the
// window_probe program as the started program, and the real tarvo-showstate helper.
#include "platform/shell/window_state.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QTemporaryDir>
#include "support/desktop_sandbox.h"
#include "support/probe_log.h"
#include "support/x_server.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/wintypes.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kPatience = 15s;  // for things that take a moment on a busy machine: never waited out when all is well

bool WaitFor(const std::function<bool()>& condition, Clock::duration within = kPatience) {
  const auto deadline = Clock::now() + within;
  for (;;) {
    if (condition()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
}

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string candidate = folder + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The environment of this process with some variables set (a value) or removed (no value).
using EnvChanges = std::map<std::string, std::optional<std::string>>;

std::vector<std::string> Environment(const EnvChanges& changes) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    if (!changes.count(text.substr(0, text.find('=')))) env.push_back(text);
  }
  for (const auto& [name, value] : changes)
    if (value) env.push_back(name + "=" + *value);
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (auto& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Starts a program with stdout and stderr going to `output` (or nowhere), `extraFd` as descriptor 3, and `input`
// (or /dev/null) as stdin.
pid_t Spawn(std::vector<std::string> argv, const EnvChanges& changes, const std::string& output = "/dev/null",
            int extraFd = -1, int input = -1) {
  std::vector<std::string> env = Environment(changes);
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envPointers = Pointers(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input >= 0)
    posix_spawn_file_actions_adddup2(&actions, input, 0);
  else
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (extraFd >= 0) posix_spawn_file_actions_adddup2(&actions, extraFd, 3);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, argvPointers.data(), envPointers.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

std::optional<int> WaitExit(pid_t pid, Clock::duration within = kPatience) {
  std::optional<int> code;
  WaitFor(
      [&] {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) != pid) return false;
        code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
      },
      within);
  return code;
}

// Ends a process we started, and the processes it started.
void Stop(pid_t pid) {
  if (pid <= 0) return;
  for (long child : ChildrenOf(pid)) kill(static_cast<pid_t>(child), SIGKILL);
  kill(pid, SIGTERM);
  kill(pid, SIGCONT);  // a stopped process takes SIGTERM only once it runs
  if (!WaitExit(pid, 5s)) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

std::string HelperPath() {
  const char* program = std::getenv("TARVO_PROGRAM");
  if (!program) return {};
  std::error_code error;
  const fs::path helper = fs::canonical(fs::path(program).parent_path() / "tarvo-showstate", error);
  return error ? std::string() : helper.string();
}

std::vector<std::string> Arguments(long pid) {
  std::vector<std::string> arguments;
  std::stringstream cmdline(ReadFile("/proc/" + std::to_string(pid) + "/cmdline"));
  for (std::string argument; std::getline(cmdline, argument, '\0');) arguments.push_back(argument);
  return arguments;
}

// A zombie has no executable left to look at, only its name.
bool IsHelper(long pid) {
  const std::string folder = "/proc/" + std::to_string(pid);
  std::error_code error;
  if (fs::read_symlink(folder + "/exe", error) == HelperPath()) return true;
  const auto stat = ReadProcessStat(pid);
  return stat && stat->state == 'Z' && ReadFile(folder + "/comm") == "tarvo-showstate\n";
}

struct HelperProcess {
  long pid = -1;
  long parent = -1;
  std::vector<std::string> arguments;  // none for a zombie

  bool Dispatcher() const { return arguments.size() == 2 && arguments[1] == "--requests"; }
};

// The helper processes that ApplyShowCommand started from this process, and the watchers they started, that are
// still there (a zombie counts).
std::vector<HelperProcess> RunningHelpers() {
  std::multimap<long, long> children;
  std::error_code error;
  for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (const auto stat = ReadProcessStat(std::stol(name))) children.emplace(stat->ppid, std::stol(name));
  }
  std::vector<HelperProcess> helpers;
  std::vector<long> family{getpid()};
  for (std::size_t i = 0; i < family.size(); ++i) {
    const auto [first, last] = children.equal_range(family[i]);
    for (auto it = first; it != last; ++it) {
      family.push_back(it->second);
      if (IsHelper(it->second)) helpers.push_back({it->second, family[i], Arguments(it->second)});
    }
  }
  return helpers;
}

// The watchers among them (one per request), each by its arguments.
std::vector<std::vector<std::string>> RunningWatchers() {
  std::vector<std::vector<std::string>> watchers;
  for (HelperProcess& helper : RunningHelpers())
    if (!helper.Dispatcher()) watchers.push_back(std::move(helper.arguments));
  return watchers;
}

// Helper processes of any parent that work on `display`: those a launcher that has ended left behind.
std::vector<long> HelpersOn(const std::string& display) {
  std::vector<long> helpers;
  std::error_code error;
  for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos || !IsHelper(std::stol(name))) continue;
    std::stringstream environment(ReadFile(it->path().string() + "/environ"));
    for (std::string variable; std::getline(environment, variable, '\0');)
      if (variable == "DISPLAY=" + display) helpers.push_back(std::stol(name));
  }
  return helpers;
}

// Watchers are started in the order asked, but not while ApplyShowCommand runs. So a marker is asked for after
// the calls under test, and once its watcher runs, every watcher those calls asked for runs too (the watchers of
// these tests wait at least a second). Returns the others, or nothing when the marker never came.
std::optional<std::vector<std::vector<std::string>>> HelpersAskedBeforeMarker() {
  const std::string marker = "marker-" + std::to_string(getpid());
  ApplyShowCommand(0, SW_MINIMIZE, marker);
  std::vector<std::vector<std::string>> others;
  const bool seen = WaitFor([&] {
    others.clear();
    bool found = false;
    for (auto& arguments : RunningWatchers()) {
      if (arguments.size() == 4 && arguments[3] == marker)
        found = true;
      else
        others.push_back(arguments);
    }
    return found;
  });
  if (!seen) return std::nullopt;
  return others;
}

// Sets variables of this process for one test and puts them back afterwards.
class ScopedEnv {
 public:
  explicit ScopedEnv(const EnvChanges& changes) {
    for (const auto& [name, value] : changes) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
      Apply(name, value);
    }
  }
  ~ScopedEnv() {
    for (const auto& [name, value] : saved_) Apply(name, value);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  static void Apply(const std::string& name, const std::optional<std::string>& value) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  EnvChanges saved_;
};

struct WindowState {
  bool managed = false;
  bool iconic = false;  // WM_STATE Iconic or _NET_WM_STATE_HIDDEN
  bool maximized = false;
  bool partlyMaximized = false;
};

class WindowStateTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"Xvfb", "openbox", "xprop"})
      if (FindProgram(program).empty())
        GTEST_SKIP() << program << " is not installed (Debian packages xvfb, openbox, x11-utils)";
    ASSERT_FALSE(HelperPath().empty()) << "tarvo-showstate is not built beside TARVO_PROGRAM";
    ASSERT_TRUE(home_.isValid());
    chmod(home_.path().toStdString().c_str(), 0700);
    server_.emplace(XServerOptions{windowManager_, "1280x1024x24", serverArguments_});
    ASSERT_TRUE(server_->Ready()) << server_->Log();
  }

  void TearDown() override {
    for (pid_t pid : probes_) Stop(pid);
    server_.reset();
    // Without their display, helpers still waiting end at once; none may be left for the next test.
    EXPECT_TRUE(WaitFor([] { return RunningHelpers().empty(); }));
  }

  // What an X11 client of the server gets: the display, and a private desktop of its own.
  EnvChanges ClientEnv() const {
    EnvChanges env{{"DISPLAY", server_->Display()},
                   {"QT_QPA_PLATFORM", "xcb"},
                   {"WAYLAND_DISPLAY", std::nullopt},
                   {"DESKTOP_STARTUP_ID", std::nullopt}};
    for (const auto& [name, value] : DesktopFolders(home_.path().toStdString() + "/desktop").Variables())
      env[name] = value;
    return env;
  }

  // ApplyShowCommand in this process sees the private display and uses the helper that was built (the build links
  // it beside the test programs).
  EnvChanges LauncherEnv(long timeoutMs) const {
    return {{"DISPLAY", server_->Display()},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"XDG_SESSION_TYPE", std::nullopt},
            {"TARVO_SHOWSTATE_TIMEOUT_MS", std::to_string(timeoutMs)}};
  }

  // Where the probe writes its window's id; each probe of a test has a name of its own.
  std::string IdFile(const std::string& probe = "window") const {
    return home_.path().toStdString() + "/" + probe + "-id";
  }

  // How the probe is started: directly; through a shell that waits for it, so the window belongs to a child; or
  // stopped before it runs (its pid is already the probe's), until the test sends SIGCONT.
  enum class Launch { Direct, ThroughShell, Stopped };

  pid_t StartProbe(const std::vector<std::string>& probeArgs, Launch launch = Launch::Direct,
                   const std::string& startupId = "", const std::string& idFile = "") {
    std::vector<std::string> argv{std::string(std::getenv("TARVO_TEST_BIN")) + "/window_probe", "--id-file",
                                  idFile.empty() ? IdFile() : idFile};
    argv.insert(argv.end(), probeArgs.begin(), probeArgs.end());
    if (launch == Launch::ThroughShell) argv.insert(argv.begin(), {"sh", "-c", "\"$0\" \"$@\"; exit $?"});
    if (launch == Launch::Stopped) argv.insert(argv.begin(), {"sh", "-c", "kill -STOP $$; exec \"$0\" \"$@\""});
    EnvChanges env = ClientEnv();
    if (!startupId.empty()) env["DESKTOP_STARTUP_ID"] = startupId;
    const pid_t pid = Spawn(argv, env, home_.path().toStdString() + "/probe.log");
    if (pid > 0) probes_.push_back(pid);
    return pid;
  }

  std::string WaitForWindow(const std::string& idFile = "") {
    std::string id;
    WaitFor([&] { return !(id = ReadFile(idFile.empty() ? IdFile() : idFile)).empty(); });
    return id;
  }

  WindowState StateOf(const std::string& window) const {
    const std::string text = server_->Xprop({"-id", window, "WM_STATE", "_NET_WM_STATE"});
    WindowState state;
    state.managed = text.find("window state: Normal") != std::string::npos ||
                    text.find("window state: Iconic") != std::string::npos;
    state.iconic = text.find("window state: Iconic") != std::string::npos ||
                   text.find("_NET_WM_STATE_HIDDEN") != std::string::npos;
    const bool vert = text.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos;
    const bool horz = text.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
    state.maximized = vert && horz;
    state.partlyMaximized = vert || horz;
    return state;
  }

  QTemporaryDir home_;
  std::vector<std::string> serverArguments_;                              // for Xvfb, set before SetUp
  std::vector<std::string> windowManager_ = {"openbox", "--sm-disable"};  // set before SetUp
  std::optional<XServer> server_;
  std::vector<pid_t> probes_;
};

// A server that does not tell which process a client is (X-Resource off), as a remote display: a window without
// _NET_WM_PID can then be told only by its program's name.
class WindowStateByNameTest : public WindowStateTest {
 protected:
  void SetUp() override {
    serverArguments_ = {"-extension", "X-Resource"};
    WindowStateTest::SetUp();
  }
};

enum class Expect { Iconic, Maximized, Unchanged };
enum class Find { ByPid, ByParentPid, ByStartupId };

struct ShowCase {
  const char* name;
  int show;
  Find find;
  std::vector<std::string> probeArgs;
  Expect expect;
  bool helperStarts;
  long timeoutMs;
  EnvChanges desktop = {};  // more of the launcher's environment
};

void PrintTo(const ShowCase& c, std::ostream* out) { *out << c.name; }

class ShowCommandTest : public WindowStateTest, public testing::WithParamInterface<ShowCase> {};

TEST_P(ShowCommandTest, FirstWindowOfTheStartedProgramTakesTheShowCommand) {
  const ShowCase& c = GetParam();
  ScopedEnv env(LauncherEnv(c.timeoutMs));
  ScopedEnv desktop(c.desktop);
  const std::string startupId = c.find == Find::ByStartupId ? "tarvo-test-" + std::to_string(getpid()) + "_TIME0" : "";
  const pid_t probe =
      StartProbe(c.probeArgs, c.find == Find::ByParentPid ? Launch::ThroughShell : Launch::Direct, startupId);
  ASSERT_GT(probe, 0);

  ApplyShowCommand(c.find == Find::ByStartupId ? 0 : probe, c.show, startupId);
  if (!c.helperStarts) {
    EXPECT_EQ(HelpersAskedBeforeMarker(), std::vector<std::vector<std::string>>{});
  }

  const std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty()) << ReadFile(home_.path().toStdString() + "/probe.log");
  switch (c.expect) {
    case Expect::Iconic:
      EXPECT_TRUE(WaitFor([&] { return StateOf(window).iconic; }));
      break;
    case Expect::Maximized:
      EXPECT_TRUE(WaitFor([&] { return StateOf(window).maximized; }));
      break;
    case Expect::Unchanged:
      EXPECT_TRUE(WaitFor([&] { return StateOf(window).managed; }));
      break;
  }
  // The watcher ends once the window is handled or it gives up, the helper soon after the requests stop, and
  // nothing of them stays behind.
  EXPECT_TRUE(WaitFor([] { return RunningHelpers().empty(); }, std::chrono::milliseconds(c.timeoutMs) + kPatience));
  if (c.expect == Expect::Unchanged) {
    const WindowState state = StateOf(window);
    EXPECT_TRUE(state.managed);
    EXPECT_FALSE(state.iconic);
    EXPECT_FALSE(state.partlyMaximized);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShowCommandTest,
    testing::Values(
        ShowCase{"MinimizeByPid", SW_MINIMIZE, Find::ByPid, {}, Expect::Iconic, true, 10000},
        ShowCase{"MaximizeByPid", SW_SHOWMAXIMIZED, Find::ByPid, {}, Expect::Maximized, true, 10000},
        // A Wayland desktop's X11 server (XWayland) serves the windows of X11 programs as any X server does.
        ShowCase{"MinimizeX11WindowOnAWaylandDesktop",
                 SW_MINIMIZE,
                 Find::ByPid,
                 {},
                 Expect::Iconic,
                 true,
                 10000,
                 {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}}},
        ShowCase{"MaximizeX11WindowOnAWaylandDesktop",
                 SW_SHOWMAXIMIZED,
                 Find::ByStartupId,
                 {},
                 Expect::Maximized,
                 true,
                 10000,
                 {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}}},
        ShowCase{"NormalChangesNothing", SW_SHOWNORMAL, Find::ByPid, {}, Expect::Unchanged, false, 1500},
        ShowCase{"MinimizeWindowOfAChildProcess", SW_MINIMIZE, Find::ByParentPid, {}, Expect::Iconic, true, 10000},
        ShowCase{"MaximizeByStartupId", SW_SHOWMAXIMIZED, Find::ByStartupId, {}, Expect::Maximized, true, 10000},
        ShowCase{"MinimizeByStartupIdOnGroupLeader",
                 SW_MINIMIZE,
                 Find::ByStartupId,
                 {"--startup-id-on-leader"},
                 Expect::Iconic,
                 true,
                 10000},
        ShowCase{"MinimizeByClassWithoutWmPid", SW_MINIMIZE, Find::ByPid, {"--no-wm-pid"}, Expect::Iconic, true, 10000},
        ShowCase{"WindowOfAnotherHostIsLeftAlone",
                 SW_MINIMIZE,
                 Find::ByPid,
                 {"--client-machine", "elsewhere.invalid"},
                 Expect::Unchanged,
                 true,
                 1500}),
    [](const testing::TestParamInfo<ShowCase>& info) { return std::string(info.param.name); });

TEST_F(WindowStateTest, HelperGivesUpWhenNoWindowIsMapped) {
  constexpr long kTimeoutMs = 800;
  ScopedEnv env(LauncherEnv(kTimeoutMs));
  const pid_t probe = StartProbe({"--hidden"});
  ASSERT_GT(probe, 0);

  ApplyShowCommand(probe, SW_MINIMIZE, "");
  ASSERT_TRUE(WaitFor([] { return RunningWatchers().size() == 1; }));
  EXPECT_TRUE(WaitFor([] { return RunningHelpers().empty(); }, std::chrono::milliseconds(kTimeoutMs) + kPatience));
}

TEST_F(WindowStateTest, LauncherThatEndsRightAfterAskingStillHasTheWindowChanged) {
  const pid_t probe = StartProbe({});
  const pid_t other = StartProbe({}, Launch::Direct, "", IdFile("other"));
  ASSERT_GT(probe, 0);
  ASSERT_GT(other, 0);
  EnvChanges env = LauncherEnv(10000);
  env["QT_QPA_PLATFORM"] = "offscreen";
  const pid_t launcher = Spawn({std::string(std::getenv("TARVO_TEST_BIN")) + "/show_then_exit", std::to_string(probe),
                                "6", "", std::to_string(other), "3", ""},
                               env);
  ASSERT_GT(launcher, 0);
  EXPECT_EQ(WaitExit(launcher), 0);

  const std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty());
  EXPECT_TRUE(WaitFor([&] { return StateOf(window).iconic; }));
  const std::string otherWindow = WaitForWindow(IdFile("other"));
  ASSERT_FALSE(otherWindow.empty());
  EXPECT_TRUE(WaitFor([&] { return StateOf(otherWindow).maximized; }));
  // Its input closed with the launcher, so the helper ends once its watchers are done.
  EXPECT_TRUE(WaitFor([&] { return HelpersOn(server_->Display()).empty(); }));
}

TEST_F(WindowStateTest, OneHelperServesEveryRequestOfARun) {
  ScopedEnv env(LauncherEnv(10000));
  // Stopped, the probes map no window, so both watchers are still waiting when the test looks at them.
  const pid_t minimized = StartProbe({}, Launch::Stopped, "", IdFile("minimized"));
  const pid_t maximized = StartProbe({}, Launch::Stopped, "", IdFile("maximized"));
  ASSERT_GT(minimized, 0);
  ASSERT_GT(maximized, 0);
  for (const pid_t probe : {minimized, maximized}) {
    ASSERT_TRUE(WaitFor([&] {
      const auto stat = ReadProcessStat(probe);
      return stat && stat->state == 'T';
    }));
  }

  ApplyShowCommand(minimized, SW_MINIMIZE, "");
  ApplyShowCommand(maximized, SW_SHOWMAXIMIZED, "");
  std::vector<HelperProcess> helpers;
  const auto watching = [&](pid_t probe) {
    return std::any_of(helpers.begin(), helpers.end(), [&](const HelperProcess& helper) {
      return helper.arguments.size() >= 2 && helper.arguments[1] == std::to_string(probe);
    });
  };
  ASSERT_TRUE(WaitFor([&] {
    helpers = RunningHelpers();
    return watching(minimized) && watching(maximized);
  }));
  std::set<long> dispatchers;
  std::set<long> parentsOfWatchers;
  for (const HelperProcess& helper : helpers) {
    if (helper.Dispatcher())
      dispatchers.insert(helper.pid);
    else
      parentsOfWatchers.insert(helper.parent);
  }
  EXPECT_EQ(dispatchers.size(), 1u);
  EXPECT_EQ(parentsOfWatchers, dispatchers);

  kill(minimized, SIGCONT);
  kill(maximized, SIGCONT);
  const std::string minimizedWindow = WaitForWindow(IdFile("minimized"));
  const std::string maximizedWindow = WaitForWindow(IdFile("maximized"));
  ASSERT_FALSE(minimizedWindow.empty());
  ASSERT_FALSE(maximizedWindow.empty());
  EXPECT_TRUE(WaitFor([&] { return StateOf(minimizedWindow).iconic; }));
  EXPECT_TRUE(WaitFor([&] { return StateOf(maximizedWindow).maximized; }));
  // No further request comes, so the launcher closes the helper's input, and the helper ends once its watchers are
  // done.
  EXPECT_TRUE(WaitFor([] { return RunningHelpers().empty(); }));
}

// Two starts of a program that sets no _NET_WM_PID: the other start's window is not taken for the one asked to be
// minimised, though it comes first. The server names the process behind each window; where it does not (X-Resource
// off, as on a remote display), each start's startup id still tells them apart.
struct TwoStartsCase {
  const char* name;
  std::vector<std::string> serverArguments;
  std::string ourId, otherId;  // startup ids
};

void PrintTo(const TwoStartsCase& c, std::ostream* out) { *out << c.name; }

class TwoStartsTest : public WindowStateTest, public testing::WithParamInterface<TwoStartsCase> {
 protected:
  void SetUp() override {
    serverArguments_ = GetParam().serverArguments;
    WindowStateTest::SetUp();
  }
};

TEST_P(TwoStartsTest, EachWindowIsTheOwnStarts) {
  const TwoStartsCase& c = GetParam();
  const std::string go = home_.path().toStdString() + "/go";
  const pid_t minimized = StartProbe({"--no-wm-pid", "--show-when", go}, Launch::Direct, c.ourId, IdFile("minimized"));
  ASSERT_GT(minimized, 0);
  {
    ScopedEnv env(LauncherEnv(10000));
    ApplyShowCommand(minimized, SW_MINIMIZE, c.ourId);
  }
  ASSERT_TRUE(WaitFor([] { return !RunningHelpers().empty(); }));
  const pid_t other = StartProbe({"--no-wm-pid"}, Launch::Direct, c.otherId, IdFile("other"));
  ASSERT_GT(other, 0);
  const std::string otherWindow = WaitForWindow(IdFile("other"));
  ASSERT_FALSE(otherWindow.empty());
  ASSERT_TRUE(WaitFor([&] { return StateOf(otherWindow).managed; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the watcher has seen it come

  std::ofstream{go};
  const std::string minimizedWindow = WaitForWindow(IdFile("minimized"));
  ASSERT_FALSE(minimizedWindow.empty());
  EXPECT_TRUE(WaitFor([&] { return StateOf(minimizedWindow).iconic; }));
  EXPECT_FALSE(StateOf(otherWindow).iconic);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TwoStartsTest,
    testing::Values(TwoStartsCase{"ServerNamesTheProcess", {}, "", ""},
                    TwoStartsCase{
                        "StartupIdsTellThemApart", {"-extension", "X-Resource"}, "tarvo-ours", "tarvo-other"}),
    [](const testing::TestParamInfo<TwoStartsCase>& info) { return std::string(info.param.name); });

// By name alone, a window is the started program's only while that program runs: a copy the user opens after it
// has ended without a window is left alone.
TEST_F(WindowStateByNameTest, AWindowOfTheSameProgramAfterItEndedIsLeftAlone) {
  const pid_t started = StartProbe({"--no-wm-pid", "--hidden"}, Launch::Direct, "", IdFile("started"));
  ASSERT_GT(started, 0);
  {
    ScopedEnv env(LauncherEnv(4000));
    ApplyShowCommand(started, SW_MINIMIZE, "");
  }
  ASSERT_TRUE(WaitFor([] { return !RunningHelpers().empty(); }));
  Stop(started);

  const pid_t users = StartProbe({"--no-wm-pid"}, Launch::Direct, "", IdFile("users"));
  ASSERT_GT(users, 0);
  const std::string window = WaitForWindow(IdFile("users"));
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(WaitFor([&] { return StateOf(window).managed; }));
  // Once the watcher has ended, nothing changes the window any more.
  ASSERT_TRUE(WaitFor([] { return RunningHelpers().empty(); }));
  EXPECT_FALSE(StateOf(window).iconic);
}

// A watcher may start only after its program's window is up (a slow start). A window without _NET_WM_PID is then
// still taken when the dispatcher's list of the windows there at the request's time does not hold it; without that
// list, a window already there when the watcher starts could be another copy of the program, and is left alone.
struct KnownWindowsCase {
  const char* name;
  std::optional<std::string> known;  // TARVO_SHOWSTATE_KNOWN_WINDOWS
  int exitCode;
  bool iconic;
};

void PrintTo(const KnownWindowsCase& c, std::ostream* out) { *out << c.name; }

class KnownWindowsTest : public WindowStateByNameTest, public testing::WithParamInterface<KnownWindowsCase> {};

TEST_P(KnownWindowsTest, DecideWhetherAWindowThereAlreadyIsNew) {
  const KnownWindowsCase& c = GetParam();
  const pid_t probe = StartProbe({"--no-wm-pid"});
  ASSERT_GT(probe, 0);
  const std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(WaitFor([&] { return StateOf(window).managed; }));

  EnvChanges env = ClientEnv();
  env["TARVO_SHOWSTATE_TIMEOUT_MS"] = "1500";
  env["TARVO_SHOWSTATE_KNOWN_WINDOWS"] = c.known;
  const pid_t helper = Spawn({HelperPath(), std::to_string(probe), "6"}, env);
  ASSERT_GT(helper, 0);
  EXPECT_EQ(WaitExit(helper), c.exitCode);
  EXPECT_EQ(StateOf(window).iconic, c.iconic);
}

INSTANTIATE_TEST_SUITE_P(Cases, KnownWindowsTest,
                         testing::Values(KnownWindowsCase{"NotAmongTheKnownIsNew", "", 0, true},
                                         KnownWindowsCase{"WithoutAListThereAlreadyIsOld", std::nullopt, 1, false}),
                         [](const testing::TestParamInfo<KnownWindowsCase>& info) {
                           return std::string(info.param.name);
                         });

// The helper's own answers, started directly so its exit status can be read.
enum class Display { WithWindowManager, WithoutWindowManager, None };

struct HelperCase {
  const char* name;
  Display display;
  std::vector<std::string> arguments;  // "PID" stands for the hidden probe's pid
  int exitCode;
  std::optional<std::string> input;  // written to its stdin, which is then closed ("PID" as above); else /dev/null
  std::size_t watchers;              // the watchers it starts
};

std::string WithPid(std::string text, pid_t pid) {
  for (std::size_t at = 0; (at = text.find("PID", at)) != std::string::npos;) text.replace(at, 3, std::to_string(pid));
  return text;
}

void PrintTo(const HelperCase& c, std::ostream* out) { *out << c.name; }

class HelperExitTest : public WindowStateTest, public testing::WithParamInterface<HelperCase> {};

TEST_P(HelperExitTest, EndsWithoutFuss) {
  const HelperCase& c = GetParam();
  const pid_t probe = StartProbe({"--hidden"});
  ASSERT_GT(probe, 0);
  std::optional<XServer> bare;
  EnvChanges env = ClientEnv();
  env["TARVO_SHOWSTATE_TIMEOUT_MS"] = "800";
  if (c.display == Display::WithoutWindowManager) {
    bare.emplace();
    ASSERT_TRUE(bare->Ready());
    env["DISPLAY"] = bare->Display();
  } else if (c.display == Display::None) {
    env["DISPLAY"] = std::nullopt;
  }

  std::vector<std::string> argv{HelperPath()};
  for (const std::string& argument : c.arguments) argv.push_back(argument == "PID" ? std::to_string(probe) : argument);
  int ends[2] = {-1, -1};
  if (c.input) {
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  }
  const pid_t helper = Spawn(argv, env, "/dev/null", -1, ends[0]);
  if (c.input) close(ends[0]);
  ASSERT_GT(helper, 0);
  std::set<long> watchers;
  const auto lookAtWatchers = [&] {
    for (long child : ChildrenOf(helper)) watchers.insert(child);
  };
  if (c.input) {
    const std::string text = WithPid(*c.input, probe);
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    EXPECT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    std::signal(SIGPIPE, previous);
    // It takes in every request, and then waits for more, until its input closes.
    EXPECT_TRUE(WaitFor([&] {
      lookAtWatchers();
      int unread = -1;
      return ioctl(ends[1], FIONREAD, &unread) == 0 && unread == 0;
    }));
    EXPECT_EQ(waitpid(helper, nullptr, WNOHANG), 0);
    close(ends[1]);
  }
  std::optional<int> code;
  WaitFor([&] {
    lookAtWatchers();
    int status = 0;
    if (waitpid(helper, &status, WNOHANG) != helper) return false;
    code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
  });
  EXPECT_EQ(code, c.exitCode);
  EXPECT_EQ(watchers.size(), c.watchers);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelperExitTest,
    testing::Values(
        HelperCase{"GivesUpWhenNoWindowIsMapped", Display::WithWindowManager, {"PID", "6", ""}, 1, std::nullopt, 0},
        HelperCase{"NothingToDoWithoutDisplay", Display::None, {"PID", "6", ""}, 3, std::nullopt, 0},
        HelperCase{
            "NothingToDoWithoutEwmhWindowManager", Display::WithoutWindowManager, {"PID", "3"}, 3, std::nullopt, 0},
        HelperCase{"NothingToDoForNormal", Display::WithWindowManager, {"PID", "1", ""}, 3, std::nullopt, 0},
        HelperCase{"RefusesBadArguments", Display::WithWindowManager, {"PID"}, 2, std::nullopt, 0},
        // One watcher per valid request; lines that are no request, ask for nothing, run too long or are cut
        // off by the end of the input start none.
        HelperCase{"ServesRequestsUntilItsInputCloses",
                   Display::WithWindowManager,
                   {"--requests"},
                   0,
                   "PID 6\n\nnot a request\nPID 6 two words\nPID 1\nPID 3 " + std::string(5000, 'x') +
                       "\nPID 3 tarvo-id_TIME0\nPID 6",
                   2},
        HelperCase{"ServesNoRequestWithoutEwmhWindowManager",
                   Display::WithoutWindowManager,
                   {"--requests"},
                   3,
                   "PID 6\nPID 3 tarvo-id_TIME0\n",
                   0},
        HelperCase{"ServesNoRequestWithoutDisplay", Display::None, {"--requests"}, 3, "PID 6\n", 0},
        HelperCase{
            "RefusesArgumentsAfterRequests", Display::WithWindowManager, {"--requests", "PID"}, 2, std::nullopt, 0},
        // Watching for a window while its input, the launcher's, stays open; once it closes, at once and long
        // before its 60 s, as one that saw no window.
        HelperCase{
            "AwaitsAWindowUntilItsInputCloses", Display::WithWindowManager, {"--await-window", "PID", "60"}, 1, "", 0}),
    [](const testing::TestParamInfo<HelperCase>& info) { return std::string(info.param.name); });

// A display that stops answering holds a helper in a request that never returns; it ends all the same once its wait
// is over: the watcher as one that gave up, the dispatcher as one whose requests are served.
struct FrozenCase {
  const char* name;
  std::vector<std::string> arguments;  // "PID" stands for the probe's pid
  bool requests;                       // a request on its input, which stays open
  int exitCode;
};

void PrintTo(const FrozenCase& c, std::ostream* out) { *out << c.name; }

class FrozenDisplayTest : public WindowStateTest, public testing::WithParamInterface<FrozenCase> {};

TEST_P(FrozenDisplayTest, HelperEndsWithinItsWait) {
  const FrozenCase& c = GetParam();
  const pid_t probe = StartProbe({"--hidden"});
  ASSERT_GT(probe, 0);
  server_->Freeze();
  EnvChanges env = ClientEnv();
  env["TARVO_SHOWSTATE_TIMEOUT_MS"] = "300";
  std::vector<std::string> argv{HelperPath()};
  for (const std::string& argument : c.arguments) argv.push_back(argument == "PID" ? std::to_string(probe) : argument);
  int ends[2] = {-1, -1};
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  const pid_t helper = Spawn(argv, env, "/dev/null", -1, ends[0]);
  close(ends[0]);
  ASSERT_GT(helper, 0);
  if (c.requests) {
    const std::string line = std::to_string(probe) + " 6\n";
    EXPECT_EQ(write(ends[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }
  std::optional<int> code;
  WaitFor([&] {
    int status = 0;
    if (waitpid(helper, &status, WNOHANG) != helper) return false;
    code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
  });
  close(ends[1]);
  if (!code) {
    kill(helper, SIGKILL);
    waitpid(helper, nullptr, 0);
  }
  EXPECT_EQ(code, c.exitCode) << "the helper stayed while the display did not answer";
}

INSTANTIATE_TEST_SUITE_P(Cases, FrozenDisplayTest,
                         testing::Values(FrozenCase{"Watcher", {"PID", "6"}, false, 1},
                                         FrozenCase{"Dispatcher", {"--requests"}, true, 0}),
                         [](const testing::TestParamInfo<FrozenCase>& info) { return std::string(info.param.name); });

// Where no window state can be asked for, no helper is started at all (one started here would stay for the
// whole timeout, waiting for a window of this test process).
struct NoHelperCase {
  const char* name;
  EnvChanges env;
  bool withPid;
  std::string startupId;
};

void PrintTo(const NoHelperCase& c, std::ostream* out) { *out << c.name; }

class NoHelperTest : public WindowStateTest, public testing::WithParamInterface<NoHelperCase> {};

TEST_P(NoHelperTest, StartsNothing) {
  const NoHelperCase& c = GetParam();
  ScopedEnv launcher(LauncherEnv(5000));
  {
    ScopedEnv changed(c.env);
    ApplyShowCommand(c.withPid ? getpid() : 0, SW_MINIMIZE, c.startupId);
  }
  EXPECT_EQ(HelpersAskedBeforeMarker(), std::vector<std::vector<std::string>>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, NoHelperTest,
                         testing::Values(NoHelperCase{"OnWaylandWithoutXWayland",
                                                      {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", std::nullopt}},
                                                      true,
                                                      ""},
                                         NoHelperCase{"WithoutProcessOrStartupId", {}, false, ""},
                                         // Each line is a request to the helper: this one would make two.
                                         NoHelperCase{"StartupIdOfSeveralLines", {}, false, "tarvo-id\n0 6 other"}),
                         [](const testing::TestParamInfo<NoHelperCase>& info) { return std::string(info.param.name); });

}  // namespace

// A minimised window that its program shows again a moment later did not stay minimised: the helper asks once more,
// and where the window comes back again, it says so and ends with status 4. Under openbox and under fvwm3, which
// leaves _NET_WM_STATE_HIDDEN on a window it has shown again.
struct KeptStateCase {
  const char* name;
  const char* windowManager;
  int restores;  // times the program shows its minimised window again
  int exitCode;
  bool iconicAfter;
};

void PrintTo(const KeptStateCase& c, std::ostream* out) { *out << c.name; }

class KeptStateTest : public WindowStateTest, public testing::WithParamInterface<KeptStateCase> {
 protected:
  void SetUp() override {
    if (FindProgram(GetParam().windowManager).empty())
      GTEST_SKIP() << GetParam().windowManager << " is not installed (Debian package of that name)";
    windowManager_ = {GetParam().windowManager};
    if (windowManager_[0] == "openbox") windowManager_.push_back("--sm-disable");
    WindowStateTest::SetUp();
  }
};

TEST_P(KeptStateTest, AStateCountsOnlyWhenItHolds) {
  const KeptStateCase& c = GetParam();
  const pid_t probe = StartProbe({"--restore-minimized", std::to_string(c.restores)});
  ASSERT_GT(probe, 0);
  const std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(WaitFor([&] { return StateOf(window).managed; }));
  EnvChanges env = ClientEnv();
  env["TARVO_SHOWSTATE_TIMEOUT_MS"] = "10000";
  const std::string errors = home_.path().toStdString() + "/helper.err";
  const pid_t helper = Spawn({HelperPath(), std::to_string(probe), "6"}, env, errors);
  ASSERT_GT(helper, 0);
  EXPECT_EQ(WaitExit(helper), c.exitCode);
  // The window manager's own word (WM_STATE), which fvwm3 keeps true where it leaves _NET_WM_STATE_HIDDEN behind.
  EXPECT_EQ(server_->Xprop({"-id", window, "WM_STATE"}).find("window state: Iconic") != std::string::npos,
            c.iconicAfter);
  EXPECT_EQ(ReadFile(errors).find("did not stay minimized") != std::string::npos, c.exitCode == 4) << ReadFile(errors);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, KeptStateTest,
                         testing::Values(KeptStateCase{"OpenboxKeeps", "openbox", 0, 0, true},
                                         KeptStateCase{"OpenboxRestoredOnce", "openbox", 1, 0, true},
                                         KeptStateCase{"OpenboxRestoredAlways", "openbox", 100, 4, false},
                                         KeptStateCase{"Fvwm3Keeps", "fvwm3", 0, 0, true},
                                         KeptStateCase{"Fvwm3RestoredOnce", "fvwm3", 1, 0, true},
                                         KeptStateCase{"Fvwm3RestoredAlways", "fvwm3", 100, 4, false}),
                         [](const auto& info) { return std::string(info.param.name); });
