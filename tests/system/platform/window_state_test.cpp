// Show commands applied to a real program's window: a private Xvfb with openbox as the window manager, the
// window_probe program as the started program, and the real tarvo-showstate helper.
#include "platform/window_state.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include "support/xvfb_start_lock.h"
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/wintypes.h"

// Starts private X servers, probe windows and helpers as child processes, then judges the result
// from outside through xprop output, exit codes and /proc. The fixture brings up the server and
// window manager in SetUp. A test then starts a probe, calls ApplyShowCommand or spawns the helper
// itself, and polls until the expected state appears. ApplyShowCommand takes its settings from the
// environment of this process, so LauncherEnv has to be in force through a ScopedEnv before it is
// called here. TearDown stops the probes first and then the server, and checks that no helper is
// left.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kPatience = 15s;  // for things that take a moment on a busy machine: never waited out when all is well

// The condition is tested before the deadline, so it runs at least once, and a change during the
// last sleep still counts. It runs on the calling thread and may have side effects: several
// callers store their result from inside it.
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

// A file that is missing or can't be opened gives an empty string, which callers read as "not
// there yet" or "process gone". Reading runs to the end of the stream and doesn't ask for the
// size, because files under /proc report a size of 0.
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
    // Every name in `changes` is dropped here, whether it is to be set or removed, so a variable
    // that is set below can't appear twice. For "HOME=/root" the name looked up is "HOME".
    if (!changes.count(text.substr(0, text.find('=')))) env.push_back(text);
  }
  for (const auto& [name, value] : changes)
    if (value) env.push_back(name + "=" + *value);
  return env;
}

// The result borrows the characters of `strings`, so that vector must stay alive and unchanged
// while the pointers are in use. The closing null is the end mark that exec-style calls need.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (auto& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Starts a program with stdout and stderr going to `output` (or nowhere), and `extraFd` as descriptor 3.
pid_t Spawn(std::vector<std::string> argv, const EnvChanges& changes, const std::string& output = "/dev/null",
            int extraFd = -1) {
  std::vector<std::string> env = Environment(changes);
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envPointers = Pointers(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File actions are carried out in the order they are added. Descriptor 1 must be opened before
  // it is copied to 2, so that both streams share one open file.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // The copy on descriptor 3 doesn't inherit close-on-exec. A pipe end opened with O_CLOEXEC thus
  // reaches the program as 3, while the original descriptor closes at exec.
  if (extraFd >= 0) posix_spawn_file_actions_adddup2(&actions, extraFd, 3);
  pid_t pid = -1;
  // posix_spawnp returns an error number rather than -1 and may leave `pid` unspecified on
  // failure, so it is reset. Callers test for a value above 0.
  if (posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, argvPointers.data(), envPointers.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Polls with WNOHANG so that the wait can be limited. Gives nothing if the process is still
// running at the deadline, and then it has not been reaped. Death by signal becomes 128 plus the
// signal number, so SIGKILL (9) gives 137. A pid can be waited for successfully only once, as that
// reaps it.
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

long ParentOf(long pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  // The command name stands in parentheses and may itself hold spaces or a ')', so the fields are
  // counted from the last ')'. With "42 (a) b) S 7 0" the rest begins at "S 7 0", which gives
  // state S and parent 7. A process that has ended gives empty text and so -1.
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  char state = 0;
  long parent = -1;
  fields >> state >> parent;
  return parent;
}

// Finds direct children only, by asking each numeric folder in /proc for its parent. A process
// that ends during the walk reads as parent -1 and drops out.
std::vector<long> ChildrenOf(long parent) {
  std::vector<long> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const long pid = std::stol(name);
    if (ParentOf(pid) == parent) children.push_back(pid);
  }
  return children;
}

// Ends a process we started, and the processes it started.
void Stop(pid_t pid) {
  // A pid that never came to be must stop here: kill with 0 signals the whole process group, and
  // with -1 every process this user may signal.
  if (pid <= 0) return;
  // Children go first, because once their parent is dead they get another parent and can't be
  // found through this pid any more.
  for (long child : ChildrenOf(pid)) kill(static_cast<pid_t>(child), SIGKILL);
  kill(pid, SIGTERM);
  if (!WaitExit(pid, 5s)) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

std::string HelperPath() {
  const char* program = std::getenv("TARVO_PROGRAM");
  if (!program) return {};
  std::error_code error;
  // canonical resolves symbolic links and fails when the file doesn't exist. An empty result
  // therefore also means "not built", and a good one can be compared with the exe link in /proc,
  // which is resolved too.
  const fs::path helper = fs::canonical(fs::path(program).parent_path() / "tarvo-showstate", error);
  return error ? std::string() : helper.string();
}

// Helpers that ApplyShowCommand started from this process and that are still there (a zombie counts), each by
// its arguments.
std::vector<std::vector<std::string>> RunningHelpers() {
  std::vector<std::vector<std::string>> helpers;
  for (long pid : ChildrenOf(getpid())) {
    const std::string folder = "/proc/" + std::to_string(pid);
    std::error_code error;
    if (fs::read_symlink(folder + "/exe", error) != HelperPath()) continue;
    std::vector<std::string> arguments;
    std::stringstream cmdline(ReadFile(folder + "/cmdline"));
    // Each argument in cmdline ends with a zero byte, so an empty argument is kept as an empty
    // string. A helper started with an empty startup id still shows four entries, program path
    // included.
    for (std::string argument; std::getline(cmdline, argument, '\0');) arguments.push_back(argument);
    helpers.push_back(arguments);
  }
  return helpers;
}

// Helpers are started in the order asked, but not while ApplyShowCommand runs. So a marker is asked for after
// the calls under test, and once its helper runs, every helper those calls asked for runs too (the helpers of
// these tests wait at least a second). Returns the others, or nothing when the marker never came.
std::optional<std::vector<std::vector<std::string>>> HelpersAskedBeforeMarker() {
  const std::string marker = "marker-" + std::to_string(getpid());
  // No window carries the marker as its startup id, so its helper stays until its timeout or the
  // loss of the display. The caller must have LauncherEnv in force, or the marker's helper may not
  // start.
  ApplyShowCommand(0, SW_MINIMIZE, marker);
  std::vector<std::vector<std::string>> others;
  const bool seen = WaitFor([&] {
    // Each poll starts afresh, so the list returned comes from the same pass in which the marker
    // was seen.
    others.clear();
    bool found = false;
    for (auto& arguments : RunningHelpers()) {
      if (arguments.size() == 4 && arguments[3] == marker)
        found = true;
      else
        others.push_back(arguments);
    }
    return found;
  });
  // Nothing is not the same as an empty list: compared with an empty list in EXPECT_EQ it fails,
  // so a marker that never came can't pass for "no helpers".
  if (!seen) return std::nullopt;
  return others;
}

// Sets variables of this process for one test and puts them back afterwards.
class ScopedEnv {
 public:
  explicit ScopedEnv(const EnvChanges& changes) {
    for (const auto& [name, value] : changes) {
      const char* old = std::getenv(name.c_str());
      // The old value is copied before the change, since setenv may invalidate the pointer from
      // getenv. A variable that was not set is kept as no value, so the destructor removes it
      // again and doesn't leave it empty.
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

// A private X server, with openbox on it when asked.
class XServer {
 public:
  XServer(const std::string& home, bool withWindowManager) : home_(home) {
    // Held until the constructor returns, on the early returns too, so it covers the choice of
    // display number as well as the start of openbox.
    const XvfbStartLock lock;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    // -displayfd lets the server take the first free display number and tell us which.
    // -noreset, so that a client connecting just as the last one leaves is not dropped by a server reset.
    server_ = Spawn({"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset", "-screen", "0", "1280x1024x24"}, {},
                    home + "/xvfb.log", fds[1]);
    // With our own write end closed, read returns 0 once the server has exited, and the loop below
    // ends at once and doesn't wait out the deadline.
    close(fds[1]);
    std::string number;
    const auto deadline = Clock::now() + kPatience;
    // The number may arrive in pieces and is complete only at its newline: "9" and then "9\n"
    // gives ":99". Polling for 100 ms at a time lets the deadline be noticed while the server
    // stays silent.
    while (server_ > 0 && Clock::now() < deadline && number.find('\n') == std::string::npos) {
      pollfd readable{fds[0], POLLIN, 0};
      if (poll(&readable, 1, 100) <= 0) continue;
      char buffer[16];
      const ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      number.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    // An empty `display_` is what Ready() reports as failure. The server process, if it started,
    // is still ended by the destructor.
    if (number.find('\n') == std::string::npos) return;
    display_ = ":" + number.substr(0, number.find('\n'));
    if (!withWindowManager) return;

    manager_ = Spawn({"openbox", "--sm-disable"}, ClientEnv(), home + "/openbox.log");
    // A window manager that follows EWMH sets this property on the root window. Going on before it
    // is there would let a probe map its window unmanaged. On a timeout the display is cleared, so
    // the server counts as not ready.
    if (!WaitFor([&] { return Xprop({"-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id #") != std::string::npos; }))
      display_.clear();
  }
  ~XServer() {
    // The window manager is a client of the server and is stopped while its display still exists.
    // When none was started the pid is -1 and Stop does nothing.
    Stop(manager_);
    Stop(server_);
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool Ready() const { return !display_.empty(); }
  const std::string& Display() const { return display_; }
  std::string Log() const { return ReadFile(home_ + "/xvfb.log") + ReadFile(home_ + "/openbox.log"); }

  // What an X11 client of this server gets: the display, and a home of its own.
  EnvChanges ClientEnv() const {
    // The variables without a value are taken out of what the client inherits. StartProbe puts
    // DESKTOP_STARTUP_ID back for the tests that need one.
    return {{"DISPLAY", display_},
            {"QT_QPA_PLATFORM", "xcb"},
            {"HOME", home_},
            {"XDG_CONFIG_HOME", home_ + "/config"},
            {"XDG_CACHE_HOME", home_ + "/cache"},
            {"XDG_DATA_HOME", home_ + "/data"},
            {"XDG_RUNTIME_DIR", home_},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"DESKTOP_STARTUP_ID", std::nullopt}};
  }

  std::string Xprop(std::vector<std::string> arguments) const {
    const std::string out = home_ + "/xprop.out";
    // Spawn opens its output for appending, so an earlier answer would otherwise stay in front of
    // the new one. All calls on one server share this file and must not overlap.
    std::remove(out.c_str());
    arguments.insert(arguments.begin(), {"xprop", "-display", display_});
    const pid_t pid = Spawn(arguments, {}, out);
    // A failed or stuck xprop gives empty text, the same as a window without the properties.
    // Callers poll, so a single failure is made good by the next try.
    if (pid <= 0 || WaitExit(pid) != 0) return {};
    return ReadFile(out);
  }

 private:
  std::string home_;
  std::string display_;
  pid_t server_ = -1;
  pid_t manager_ = -1;
};

// If xprop gives no answer, or the window is withdrawn, all of these stay false. "Not iconic"
// therefore means something only together with `managed`.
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
    // Missing system programs skip the test, but a missing helper fails it, since the helper
    // belongs to what is being tested.
    ASSERT_FALSE(HelperPath().empty()) << "tarvo-showstate is not built beside TARVO_PROGRAM";
    ASSERT_TRUE(home_.isValid());
    // The directory also serves as XDG_RUNTIME_DIR, which must be open to its owner only.
    chmod(home_.path().toStdString().c_str(), 0700);
    server_.emplace(home_.path().toStdString(), true);
    ASSERT_TRUE(server_->Ready()) << server_->Log();
  }

  void TearDown() override {
    // gtest runs TearDown after a skipped or failed SetUp as well, so this must also work with no
    // probes and no server.
    for (pid_t pid : probes_) Stop(pid);
    server_.reset();
    // Without their display, helpers still waiting end at once; none may be left for the next test.
    EXPECT_TRUE(WaitFor([] { return RunningHelpers().empty(); }));
  }

  // ApplyShowCommand in this process sees the private display and uses the helper that was built.
  EnvChanges LauncherEnv(long timeoutMs) const {
    return {{"DISPLAY", server_->Display()},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"XDG_SESSION_TYPE", std::nullopt},
            {"TARVO_SHOWSTATE_HELPER", HelperPath()},
            {"TARVO_SHOWSTATE_TIMEOUT_MS", std::to_string(timeoutMs)}};
  }

  std::string IdFile() const { return home_.path().toStdString() + "/window-id"; }

  // Starts the probe, through a shell that waits for it when `throughShell`, so the window belongs to a child.
  pid_t StartProbe(const std::vector<std::string>& probeArgs, bool throughShell = false,
                   const std::string& startupId = "") {
    std::vector<std::string> argv{std::string(std::getenv("TARVO_TEST_BIN")) + "/window_probe", "--id-file", IdFile()};
    argv.insert(argv.end(), probeArgs.begin(), probeArgs.end());
    // sh takes the argument after the script as $0 and the rest as $@, so the probe's path and
    // arguments pass through without further quoting. The trailing exit keeps the shell from
    // replacing itself with the probe: it stays as the parent, and the pid returned is not the pid
    // that owns the window.
    if (throughShell) argv.insert(argv.begin(), {"sh", "-c", "\"$0\" \"$@\"; exit $?"});
    EnvChanges env = server_->ClientEnv();
    if (!startupId.empty()) env["DESKTOP_STARTUP_ID"] = startupId;
    const pid_t pid = Spawn(argv, env, home_.path().toStdString() + "/probe.log");
    if (pid > 0) probes_.push_back(pid);
    return pid;
  }

  std::string WaitForWindow() {
    std::string id;
    // The probe's id file serves as the signal. Empty text after the full wait means that no
    // window id was written.
    WaitFor([&] { return !(id = ReadFile(IdFile())).empty(); });
    return id;
  }

  WindowState StateOf(const std::string& window) const {
    const std::string text = server_->Xprop({"-id", window, "WM_STATE", "_NET_WM_STATE"});
    WindowState state;
    state.managed = text.find("window state: Normal") != std::string::npos ||
                    text.find("window state: Iconic") != std::string::npos;
    state.iconic = text.find("window state: Iconic") != std::string::npos ||
                   text.find("_NET_WM_STATE_HIDDEN") != std::string::npos;
    // Maximized needs both directions. One alone sets only `partlyMaximized`, which lets the
    // Unchanged cases catch a change that was half applied.
    const bool vert = text.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos;
    const bool horz = text.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
    state.maximized = vert && horz;
    state.partlyMaximized = vert || horz;
    return state;
  }

  // Declared first and so destroyed last: the directory holds the logs and client homes of the
  // server and must outlast it.
  QTemporaryDir home_;
  std::optional<XServer> server_;
  std::vector<pid_t> probes_;
};

enum class Expect { Iconic, Maximized, Unchanged };
// Decides what ApplyShowCommand is told: the pid of the probe, the pid of the shell whose child is
// the probe, or pid 0 with a startup id.
enum class Find { ByPid, ByParentPid, ByStartupId };

// `name` becomes part of the gtest name, so it must be unique and made of letters and digits.
// `timeoutMs` is how long a helper may look for the window, and an Unchanged case can last that
// long.
struct ShowCase {
  const char* name;
  int show;
  Find find;
  std::vector<std::string> probeArgs;
  Expect expect;
  bool helperStarts;
  long timeoutMs;
};

// gtest finds this by argument type and prints the case name in messages instead of the raw bytes
// of the struct.
void PrintTo(const ShowCase& c, std::ostream* out) { *out << c.name; }

class ShowCommandTest : public WindowStateTest, public testing::WithParamInterface<ShowCase> {};

TEST_P(ShowCommandTest, FirstWindowOfTheStartedProgramTakesTheShowCommand) {
  const ShowCase& c = GetParam();
  ScopedEnv env(LauncherEnv(c.timeoutMs));
  const std::string startupId = c.find == Find::ByStartupId ? "tarvo-test-" + std::to_string(getpid()) + "_TIME0" : "";
  const pid_t probe = StartProbe(c.probeArgs, c.find == Find::ByParentPid, startupId);
  ASSERT_GT(probe, 0);

  // Called straight after the start, without waiting for the window, so the helper has to cope
  // with one that doesn't exist yet.
  ApplyShowCommand(c.find == Find::ByStartupId ? 0 : probe, c.show, startupId);
  if (!c.helperStarts) {
    // This also starts the marker's helper, which has to end before the check for remaining
    // helpers further down can pass.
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
      // This only shows that the window has come up. A helper might still act on it, so the state
      // that counts is read after the helpers have ended.
      EXPECT_TRUE(WaitFor([&] { return StateOf(window).managed; }));
      break;
  }
  // The helper ends once the window is handled or it gives up, and nothing of it stays behind.
  EXPECT_TRUE(WaitFor([] { return RunningHelpers().empty(); }, std::chrono::milliseconds(c.timeoutMs) + kPatience));
  if (c.expect == Expect::Unchanged) {
    const WindowState state = StateOf(window);
    EXPECT_TRUE(state.managed);
    EXPECT_FALSE(state.iconic);
    EXPECT_FALSE(state.partlyMaximized);
  }
}

// Both Unchanged cases use 1500 ms where the others have 10000. In one, only the marker's helper
// runs; in the other, a real helper must start and still leave the window as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowCommandTest,
    testing::Values(
        ShowCase{"MinimizeByPid", SW_MINIMIZE, Find::ByPid, {}, Expect::Iconic, true, 10000},
        ShowCase{"MaximizeByPid", SW_SHOWMAXIMIZED, Find::ByPid, {}, Expect::Maximized, true, 10000},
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
  // The helper must be seen running first. Without this the next check could pass before it had
  // even started. The 800 ms timeout leaves room for many polls 20 ms apart.
  ASSERT_TRUE(WaitFor([] { return RunningHelpers().size() == 1; }));
  EXPECT_TRUE(WaitFor([] { return RunningHelpers().empty(); }, std::chrono::milliseconds(kTimeoutMs) + kPatience));
}

TEST_F(WindowStateTest, LauncherThatEndsRightAfterAskingStillHasTheWindowChanged) {
  const pid_t probe = StartProbe({});
  ASSERT_GT(probe, 0);
  EnvChanges env = LauncherEnv(10000);
  // The launcher itself needs no X connection for Qt, while DISPLAY stays set for the helper it
  // starts.
  env["QT_QPA_PLATFORM"] = "offscreen";
  const pid_t launcher =
      Spawn({std::string(std::getenv("TARVO_TEST_BIN")) + "/show_then_exit", std::to_string(probe), "6", ""}, env);
  ASSERT_GT(launcher, 0);
  // The launcher is gone before the window is looked at, so whatever is still to be done to the
  // window must come from a process that outlives it. The "6" passed above is SW_MINIMIZE.
  EXPECT_EQ(WaitExit(launcher), 0);

  const std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty());
  EXPECT_TRUE(WaitFor([&] { return StateOf(window).iconic; }));
}

// The helper's own answers, started directly so its exit status can be read.
enum class Display { WithWindowManager, WithoutWindowManager, None };

struct HelperCase {
  const char* name;
  Display display;
  std::vector<std::string> arguments;  // "PID" stands for the hidden probe's pid
  // The table below expects 1 for giving up after the timeout, 2 for bad arguments and 3 when
  // there is nothing to do.
  int exitCode;
};

void PrintTo(const HelperCase& c, std::ostream* out) { *out << c.name; }

class HelperExitTest : public WindowStateTest, public testing::WithParamInterface<HelperCase> {};

TEST_P(HelperExitTest, EndsWithoutFuss) {
  const HelperCase& c = GetParam();
  const pid_t probe = StartProbe({"--hidden"});
  ASSERT_GT(probe, 0);
  // Declared outside the branch so that the second server lives until the helper has ended.
  std::optional<XServer> bare;
  EnvChanges env = server_->ClientEnv();
  env["TARVO_SHOWSTATE_TIMEOUT_MS"] = "800";
  if (c.display == Display::WithoutWindowManager) {
    // The folder must exist before the server starts, because its log is opened there. A folder of
    // its own also keeps its logs apart from those of the first server.
    fs::create_directories(home_.path().toStdString() + "/bare");
    bare.emplace(home_.path().toStdString() + "/bare", false);
    ASSERT_TRUE(bare->Ready());
    env["DISPLAY"] = bare->Display();
  } else if (c.display == Display::None) {
    // Set to no value rather than erased from the map: a name missing from the map would let the
    // DISPLAY of this process through.
    env["DISPLAY"] = std::nullopt;
  }

  std::vector<std::string> argv{HelperPath()};
  // The table is built before any probe runs, so the real pid can be put in only here.
  for (const std::string& argument : c.arguments) argv.push_back(argument == "PID" ? std::to_string(probe) : argument);
  const pid_t helper = Spawn(argv, env);
  ASSERT_GT(helper, 0);
  EXPECT_EQ(WaitExit(helper), c.exitCode);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelperExitTest,
    testing::Values(HelperCase{"GivesUpWhenNoWindowIsMapped", Display::WithWindowManager, {"PID", "6", ""}, 1},
                    HelperCase{"NothingToDoWithoutDisplay", Display::None, {"PID", "6", ""}, 3},
                    HelperCase{"NothingToDoWithoutEwmhWindowManager", Display::WithoutWindowManager, {"PID", "3"}, 3},
                    HelperCase{"NothingToDoForNormal", Display::WithWindowManager, {"PID", "1", ""}, 3},
                    HelperCase{"RefusesBadArguments", Display::WithWindowManager, {"PID"}, 2}),
    [](const testing::TestParamInfo<HelperCase>& info) { return std::string(info.param.name); });

// Where no window state can be asked for, no helper is started at all (one started here would stay for the
// whole timeout, waiting for a window of this test process).
struct NoHelperCase {
  const char* name;
  // Laid over LauncherEnv for the one call under test. An empty map leaves those settings as they
  // are.
  EnvChanges env;
  bool withPid;
};

void PrintTo(const NoHelperCase& c, std::ostream* out) { *out << c.name; }

class NoHelperTest : public WindowStateTest, public testing::WithParamInterface<NoHelperCase> {};

TEST_P(NoHelperTest, StartsNothing) {
  const NoHelperCase& c = GetParam();
  ScopedEnv launcher(LauncherEnv(5000));
  {
    // The inner scope puts the variables back before the marker is asked for. With the Wayland
    // settings still in force the marker would get no helper either, and the check could not
    // succeed.
    ScopedEnv changed(c.env);
    ApplyShowCommand(c.withPid ? getpid() : 0, SW_MINIMIZE, "");
  }
  EXPECT_EQ(HelpersAskedBeforeMarker(), std::vector<std::vector<std::string>>{});
}

// The first two cases give a usable pid and change only the session variables. The last keeps the
// X11 settings but passes pid 0 and an empty startup id, which leaves nothing to find a window by.
INSTANTIATE_TEST_SUITE_P(Cases, NoHelperTest,
                         testing::Values(NoHelperCase{"OnWayland", {{"WAYLAND_DISPLAY", "wayland-0"}}, true},
                                         NoHelperCase{"InAWaylandSession", {{"XDG_SESSION_TYPE", "wayland"}}, true},
                                         NoHelperCase{"WithoutProcessOrStartupId", {}, false}),
                         [](const testing::TestParamInfo<NoHelperCase>& info) { return std::string(info.param.name); });

}  // namespace
