// Starting entries for real: probes started as programs, documents, folders and addresses inside a private desktop,
// with the start calls recorded through the layer's observer.
#include "launch/start_entry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/shell/shell.h"
#include "support/launch_desktop.h"
#include "support/probe_log.h"

namespace {

namespace fs = std::filesystem;

// Any value from 32 up would do in its place, because ExpectCalls reads the threshold and not the
// number itself.
constexpr unsigned kStarted = 33;  // in expectations: any result from 32 up

// The case tables are built during static initialisation, before the desktop is set up, so they
// hold placeholders such as {apps} and are expanded only inside a running test.
std::string Expand(const std::string& text) { return LaunchDesktop::Get().Expand(text); }

// Command and folder may hold placeholders; the show mode is passed on as it stands. The default
// "0" asks for a normal window, and the entry is marked as checked.
LaunchEntry Entry(const std::string& command, const std::string& folder, const std::string& showMode = "0") {
  LaunchEntry entry;
  entry.Command = Expand(command);
  entry.Folder = Expand(folder);
  entry.ShowMode = showMode;
  entry.Flags = EntryChecked;
  return entry;
}

// Resolves symbolic links, so that a folder written in a row compares equal to the directory a
// process reports for itself. A path that can't be resolved comes back unchanged instead of
// throwing, and the comparison then fails with a readable value.
std::string Canonical(const std::string& path) {
  std::error_code ec;
  const fs::path c = fs::canonical(path, ec);
  return ec ? path : c.string();
}

// One expected start call. A result below 32 is an exact error code, while one from 32 up stands
// for any success.
struct Call {
  std::string name;
  unsigned result;
};

class StartEntryFixture : public ::testing::Test {
 protected:
  // The sandbox must exist before anything in the process asks GIO.
  static void SetUpTestSuite() { LaunchDesktop::Get(); }

  void SetUp() override {
    // StartEntry moves the whole process into the start folder, so the directory is remembered
    // here for TearDown to return to.
    home_ = fs::current_path();
    fs::create_directories(LaunchDesktop::Get().Root() / "logs");
    // The observer holds a pointer to this fixture, so it must be gone before the fixture is
    // destroyed; TearDown sees to that.
    SetStartObserver([this](const StartRecord& r) { calls_.push_back(r); });
  }

  void TearDown() override {
    SetStartObserver({});
    // Interceptors may hold references to locals of the test body, which no longer exist at this
    // point, so none may stay installed.
    SetStartInterceptor({});
    // Without this, the probes of later tests would linger as well, since started programs inherit
    // the environment.
    unsetenv("TARVO_PROBE_SLEEP");
    // Goes through every log the test opened, so that probes still sleeping don't outlive it.
    for (const fs::path& log : logs_) EndProbes(ReadProbeLog(log));
    fs::current_path(home_);
  }

  // A fresh log for the probes started from here on.
  fs::path NewLog() {
    // The name joins suite, test and the number of logs so far, so two logs in one test differ.
    // The slashes of parameterised tests would be read as folders:
    // "Kinds/StartEntryCases.StartsOrSaysWhyNot/DosPath.0" becomes
    // "Kinds_StartEntryCases.StartsOrSaysWhyNot_DosPath.0".
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name() + "." + std::to_string(logs_.size());
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    logs_.push_back(LaunchDesktop::Get().Root() / "logs" / (name + ".log"));
    // Probes find their log through the inherited environment, so this must be set before the
    // start it is meant for.
    setenv("TARVO_PROBE_LOG", logs_.back().c_str(), 1);
    return logs_.back();
  }

  void ExpectCalls(const std::vector<Call>& expected) {
    // Keeps the loop within both lists. A failure here leaves only this helper; the calling test
    // goes on.
    ASSERT_EQ(calls_.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(calls_[i].call, expected[i].name) << "call " << i;
      if (expected[i].result >= 32) {
        EXPECT_GE(calls_[i].result, 32u) << calls_[i].call;
      } else {
        EXPECT_EQ(calls_[i].result, expected[i].result) << calls_[i].call;
      }
    }
  }

  fs::path home_;
  std::vector<fs::path> logs_;
  std::vector<StartRecord> calls_;
};

// One entry of each kind: which calls it takes and what the started probe sees. A row without `cwd` starts
// nothing; the next entry must still start.
struct StartCase {
  // Becomes part of the test's name, so it must be unique and hold only letters and digits.
  const char* name;
  const char* command;
  const char* folder;
  // In the order they are made: a WinExec follows only where ShellExecute gave a result below 32.
  std::vector<Call> calls;
  // Absent means that the entry must fail. It can differ from `folder`: with {root}/no-such-folder
  // the probe is expected in {apps}.
  std::optional<std::string> cwd;
  std::vector<std::string> args;
  StartFailure failure = StartFailure::None;  // the reason a row without `cwd` gives
  const char* path = nullptr;                 // PATH during the start, for a row that needs its own
};

// clang-format off
const StartCase kStartCases[] = {
    {"ProgramFromItsFolder", "{apps}/probe", "{start}", {{"ShellExecute", kStarted}}, "{start}", {}},
    {"EmptyFolderStartsInCommandsFolder", "{apps}/probe", "", {{"ShellExecute", kStarted}}, "{apps}", {}},
    {"MissingFolderFallsBackToCommandsFolder", "{apps}/probe", "{root}/no-such-folder",
     {{"ShellExecute", kStarted}}, "{apps}", {}},
    {"FolderThatIsAFileFallsBack", "{apps}/probe", "{work}/plain-file", {{"ShellExecute", kStarted}}, "{apps}", {}},
    {"ParametersRunThroughWinExec", "{apps}/probe \"a b\" c", "{start}",
     {{"ShellExecute", ERROR_FILE_NOT_FOUND}, {"WinExec", kStarted}}, "{start}", {"a b", "c"}},
    {"NoExpansionInCommandLine", "{apps}/probe $HOME *.txt ~", "{docs}",
     {{"ShellExecute", ERROR_FILE_NOT_FOUND}, {"WinExec", kStarted}}, "{docs}", {"$HOME", "*.txt", "~"}},
    {"ProgramOnPath", "tarvo-probe", "{start}", {{"ShellExecute", kStarted}}, "{start}", {}},
    {"ProgramOnPathWithParameters", "tarvo-probe 'x  y' --z", "{start}",
     {{"ShellExecute", ERROR_FILE_NOT_FOUND}, {"WinExec", kStarted}}, "{start}", {"x  y", "--z"}},
    {"RegisteredDocument", "{docs}/report.tarvodoc", "{docs}", {{"ShellExecute", kStarted}}, "{docs}",
     {"--opened-by=doc", "{docs}/report.tarvodoc"}},
    {"DocumentNamedRelativeToFolder", "report.tarvodoc", "{docs}", {{"ShellExecute", kStarted}}, "{docs}",
     {"--opened-by=doc", "{docs}/report.tarvodoc"}},
    {"FileWhoseNameReadsLikeAnAddress", "notes:v2.tarvodoc", "{docs}", {{"ShellExecute", kStarted}}, "{docs}",
     {"--opened-by=doc", "{docs}/notes:v2.tarvodoc"}},
    {"ExecutableTextOpensAsDocument", "{docs}/script.tarvodoc", "{docs}", {{"ShellExecute", kStarted}}, "{docs}",
     {"--opened-by=doc", "{docs}/script.tarvodoc"}},
    {"FolderOpensWithFolderHandler", "{docs}", "{start}", {{"ShellExecute", kStarted}}, "{start}",
     {"--opened-by=folder", "{docs}"}},
    {"AddressOpensWithSchemeHandler", "tarvo-test:hello?x=1", "{start}", {{"ShellExecute", kStarted}}, "{start}",
     {"--opened-by=scheme", "tarvo-test:hello?x=1"}},
    {"NotepadMeansTextEditor", "NOTEPAD.exe notes.txt", "{docs}",
     {{"ShellExecute", ERROR_FILE_NOT_FOUND}, {"WinExec", kStarted}}, "{docs}",
     {"--opened-by=text", "{docs}/notes.txt"}},
    {"UnknownCommand", "no-such-program-tarvo --flag", "{start}",
     {{"ShellExecute", ERROR_FILE_NOT_FOUND}, {"WinExec", ERROR_FILE_NOT_FOUND}}, std::nullopt, {},
     StartFailure::NotFound},
    {"UnbalancedQuote", "{apps}/probe \"a b", "{start}",
     {{"ShellExecute", ERROR_FILE_NOT_FOUND}, {"WinExec", ERROR_BAD_FORMAT}}, std::nullopt, {},
     StartFailure::UnreadableCommandLine},
    {"OnlyBlanks", "   ", "{start}", {{"ShellExecute", ERROR_FILE_NOT_FOUND}, {"WinExec", ERROR_FILE_NOT_FOUND}},
     std::nullopt, {}, StartFailure::NotFound},
    {"FileWithoutExecuteBit", "{docs}/data.bin", "{docs}",
     {{"ShellExecute", SE_ERR_NOASSOC}, {"WinExec", ERROR_ACCESS_DENIED}}, std::nullopt, {},
     StartFailure::NoApplication},
    {"FileWithoutExecuteBitAsProgram", "{docs}/data.bin --x", "{docs}",
     {{"ShellExecute", ERROR_FILE_NOT_FOUND}, {"WinExec", ERROR_ACCESS_DENIED}}, std::nullopt, {},
     StartFailure::NotExecutable},
    {"ExecutableTextAsProgram", "{docs}/script.tarvodoc --x", "{docs}",
     {{"ShellExecute", ERROR_FILE_NOT_FOUND}, {"WinExec", ERROR_BAD_FORMAT}}, std::nullopt, {},
     StartFailure::NotExecutable},
    {"DosPath", "C:\\APPS\\EDIT.EXE C:\\NOTES.TXT", "C:\\APPS\\",
     {{"ShellExecute", ERROR_FILE_NOT_FOUND}, {"WinExec", ERROR_FILE_NOT_FOUND}}, std::nullopt, {},
     StartFailure::NotFound},
    {"AddressWithoutHandler", "no-such-scheme-tarvo:x", "{start}",
     {{"ShellExecute", SE_ERR_NOASSOC}, {"WinExec", ERROR_FILE_NOT_FOUND}}, std::nullopt, {},
     StartFailure::NoAddressHandler},
    // Its application runs in a terminal: GIO wraps it in the first terminal program it finds on PATH.
    {"DocumentWhoseApplicationRunsInATerminal", "{docs}/log.tarvocon", "{docs}", {{"ShellExecute", kStarted}},
     "{docs}", {"-e", "{root}/bin/tarvo-probe", "--opened-by=console", "{docs}/log.tarvocon"},
     StartFailure::None, "{root}/terminal:{root}/bin"},
    {"DocumentWhoseApplicationNeedsATerminalWhenThereIsNone", "{docs}/log.tarvocon", "{docs}",
     {{"ShellExecute", ERROR_FILE_NOT_FOUND}, {"WinExec", ERROR_ACCESS_DENIED}}, std::nullopt, {},
     StartFailure::NoTerminal, "{root}/bin"},
};
// clang-format on

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartEntryCases : public StartEntryFixture, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartEntryCases, StartsOrSaysWhyNot) {
  const StartCase& c = GetParam();
  const fs::path log = NewLog();
  const LaunchEntry entry = Entry(c.command, c.folder);

  // Copied into a string because the pointer from getenv may become invalid once setenv changes
  // the variable.
  const std::string path = std::getenv("PATH");
  if (c.path) setenv("PATH", Expand(c.path).c_str(), 1);
  const StartOutcome outcome = StartEntry(entry, nullptr);
  // Put back before the first check, so a failing assertion can't leave the row's PATH to later
  // tests.
  setenv("PATH", path.c_str(), 1);
  ExpectCalls(c.calls);
  // Ties the two together in both directions: a row with `cwd` must give at least 32, and a row
  // without it must stay below.
  EXPECT_EQ(outcome.code >= 32, static_cast<bool>(c.cwd));
  EXPECT_EQ(outcome.failure, c.cwd ? StartFailure::None : c.failure) << StartFailureReason(outcome.failure);
  for (const StartRecord& r : calls_) {
    EXPECT_EQ(r.target, entry.Command) << "the whole command goes to " << r.call;
    EXPECT_EQ(r.show, SW_SHOWNORMAL);
  }
  // The first call gets the folder as the entry names it, even where it is missing and the probe
  // ends up elsewhere. The guard is needed because a failed count in ExpectCalls does not stop
  // this test.
  if (!calls_.empty()) {
    EXPECT_EQ(calls_.front().directory, entry.Folder);
  }

  if (c.cwd) {
    // The start returns before the probe has written its line, so the log has to be waited for.
    const auto runs = WaitForProbeRuns(log, 1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].cwd, Canonical(Expand(*c.cwd)));
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(Expand(a));
    EXPECT_EQ(runs[0].args, args);
    EXPECT_EQ(Canonical(fs::current_path().string()), runs[0].cwd) << "the launcher stays in the start folder";
  } else {
    calls_.clear();
    // Uses the same log as the failed start. Exactly one run with the argument "next-entry"
    // therefore shows both that the failed entry ran no probe and that the launcher still works.
    StartEntry(Entry("{apps}/probe next-entry", "{start}"), nullptr);
    const auto runs = WaitForProbeRuns(log, 1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].args, std::vector<std::string>{"next-entry"});
  }
  EXPECT_FALSE(fs::exists(LaunchDesktop::Get().Docs() / "should-never-exist"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, StartEntryCases, ::testing::ValuesIn(kStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartEntryFixture, EmptyCommandChangesNothing) {
  const fs::path before = fs::current_path();
  const StartOutcome outcome = StartEntry(Entry("", "{start}"), nullptr);
  // Zero is below 32 and yet no failure, so the code alone can't tell a failed start from an empty
  // entry; Failed() can.
  EXPECT_EQ(outcome.code, 0u);
  EXPECT_FALSE(outcome.Failed()) << "an empty entry starts nothing and is no failure";
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(fs::current_path(), before);
}

TEST_F(StartEntryFixture, WinExecOnlyWhenOpeningFails) {
  // Captured by reference, so each assignment below changes what the installed interceptor
  // answers.
  unsigned openResult = 0;
  // A returned value stands in for the real call's result, so no program runs, while the observer
  // still records the call.
  SetStartInterceptor(
      [&](const StartRecord& r) -> std::optional<unsigned> { return r.call == "ShellExecute" ? openResult : 40u; });

  openResult = 42;
  EXPECT_EQ(StartEntry(Entry("{apps}/probe", "{start}"), nullptr).code, 42u);
  // ExpectCalls only asks for 32 or more here; the exact 42 is checked through the outcome above.
  ExpectCalls({{"ShellExecute", 42}});

  // The records pile up over a test, so the first start's call must go before the second is
  // counted.
  calls_.clear();
  openResult = SE_ERR_NOASSOC;
  EXPECT_EQ(StartEntry(Entry("{apps}/probe", "{start}"), nullptr).code, 40u) << "WinExec's result is returned";
  ExpectCalls({{"ShellExecute", SE_ERR_NOASSOC}, {"WinExec", 40}});
}

struct ShowCase {
  const char* showMode;
  int show;
};

void PrintTo(const ShowCase& c, std::ostream* os) { *os << '"' << c.showMode << "\" -> " << c.show; }

class ShowModes : public StartEntryFixture, public ::testing::WithParamInterface<ShowCase> {};

// Through the recording seam: no process is started.
TEST_P(ShowModes, ReachBothCalls) {
  // Fails the opening on purpose, because a success there would end the start before WinExec could
  // receive the show value.
  SetStartInterceptor([](const StartRecord& r) -> std::optional<unsigned> {
    return r.call == "ShellExecute" ? ERROR_FILE_NOT_FOUND : 33u;
  });
  StartEntry(Entry("{apps}/probe x", "{start}", GetParam().showMode), nullptr);
  // Must stop the test on a mismatch, since both records are indexed next.
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[0].show, GetParam().show);
  EXPECT_EQ(calls_[1].show, GetParam().show);
}

// Only the first character decides: "21" is maximised like "2". An unlisted "7" and an empty mode
// both mean a normal window.
INSTANTIATE_TEST_SUITE_P(FirstCharacter, ShowModes,
                         ::testing::Values(ShowCase{"0", SW_SHOWNORMAL}, ShowCase{"1", SW_MINIMIZE},
                                           ShowCase{"2", SW_SHOWMAXIMIZED}, ShowCase{"7", SW_SHOWNORMAL},
                                           ShowCase{"", SW_SHOWNORMAL}, ShowCase{"21", SW_SHOWMAXIMIZED}),
                         [](const auto& info) {
                           // Tests for the terminating null and not for the digit, so "0" still
                           // gives "Mode0" and only the empty string gives "ModeEmpty".
                           return "Mode" + (*info.param.showMode ? std::string(info.param.showMode) : "Empty");
                         });

// Every way of starting leaves a process of its own: leader of its own session, reading from /dev/null, and never
// our zombie: a program we started directly is our child while it runs and is reaped as soon as it ends.
class DetachedStarts : public StartEntryFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(DetachedStarts, RunOnTheirOwnAndAreReaped) {
  const fs::path log = NewLog();
  // Keeps the probe alive while its process state is read below.
  setenv("TARVO_PROBE_SLEEP", "30", 1);
  ASSERT_GE(StartEntry(Entry(GetParam(), "{docs}"), nullptr).code, 32u);

  const auto runs = WaitForProbeRuns(log, 1);
  ASSERT_EQ(runs.size(), 1u);
  const auto stat = ReadProcessStat(runs[0].pid);
  ASSERT_TRUE(stat) << "the started program is still running";
  // A zombie still has a stat entry, so finding one is not enough to show that the program runs.
  EXPECT_NE(stat->state, 'Z');
  // A session leader's session number equals its own process number.
  EXPECT_EQ(stat->session, runs[0].pid);
  EXPECT_EQ(runs[0].stdinTarget, "/dev/null");

  EndProbes(runs);
  // Ours until reaped (a zombie of ours still names us as its parent); the others were never ours.
  const auto ours = [pid = runs[0].pid] {
    // Read afresh on each call. False once the process is gone, and also when another process is
    // its parent, as for programs started through a handler's own launcher.
    const auto now = ReadProcessStat(pid);
    return now && now->ppid == getpid();
  };
  // Reaping happens some time after the end, so it is polled for; the steady clock keeps the limit
  // unaffected by changes to the system time.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ours() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(ours()) << "a program that ended is left waiting to be reaped";
}

INSTANTIATE_TEST_SUITE_P(Ways, DetachedStarts,
                         ::testing::Values("{apps}/probe", "{apps}/probe with-parameters", "report.tarvodoc",
                                           "tarvo-test:detached", "notepad.exe notes.txt"));

// A burst of programs that end at once, more than the reaper takes in one wake-up: none is left as our zombie.
TEST_F(StartEntryFixture, ABurstOfProgramsThatEndAtOnceIsReaped) {
  // Each start must count as a success even though the program ends at once.
  for (int i = 0; i < 150; ++i) ASSERT_GE(StartEntry(Entry("/bin/true", "{docs}"), nullptr).code, 32u);
  const auto zombies = [] {
    int count = 0;
    // Looks only at this process's own children. One that vanishes between the listing and the
    // read has no stat and adds nothing.
    for (const long child : ChildrenOf(getpid())) {
      const auto stat = ReadProcessStat(child);
      count += stat && stat->state == 'Z';
    }
    return count;
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (zombies() > 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Counted once more after the loop, so running out of time shows up as a failure with the number
  // left.
  EXPECT_EQ(zombies(), 0);
}

// A minimised or maximised start carries a startup id of its own for the window-state helper; a normal start
// carries none, not even one the launcher was itself started with.
struct StartupCase {
  const char* command;
  const char* showMode;
  bool hasId;
};

void PrintTo(const StartupCase& c, std::ostream* os) { *os << c.command << " mode " << c.showMode; }

class StartupIds : public StartEntryFixture, public ::testing::WithParamInterface<StartupCase> {
 protected:
  // The base version must still run, or the observer would keep pointing at a destroyed fixture.
  void TearDown() override {
    unsetenv("DESKTOP_STARTUP_ID");
    StartEntryFixture::TearDown();
  }
};

TEST_P(StartupIds, OnlyForWindowStates) {
  const fs::path log = NewLog();
  // Planted in the launcher's own environment, where a started program would inherit it unless the
  // start removes or replaces it.
  setenv("DESKTOP_STARTUP_ID", "stale-id-of-the-launcher", 1);
  ASSERT_GE(StartEntry(Entry(GetParam().command, "{docs}", GetParam().showMode), nullptr).code, 32u);
  const auto runs = WaitForProbeRuns(log, 1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].startupId.has_value(), GetParam().hasId);
  if (GetParam().hasId) {
    // A prefix test: rfind from position 0 can match only at the start. The planted id begins with
    // "stale-", so passing it on unchanged would fail here too.
    EXPECT_EQ(runs[0].startupId->rfind("tarvo-", 0), 0u) << *runs[0].startupId;
  }
}

// Pairs a normal mode with a window state for both a program and a document, since a document is
// started through its registered application.
INSTANTIATE_TEST_SUITE_P(Starts, StartupIds,
                         ::testing::Values(StartupCase{"{apps}/probe", "0", false},
                                           StartupCase{"{apps}/probe", "2", true},
                                           StartupCase{"report.tarvodoc", "0", false},
                                           StartupCase{"report.tarvodoc", "1", true}));

}  // namespace
