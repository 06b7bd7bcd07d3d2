// The shell calls on their own: what FindExecutable names, the codes the start calls answer for what cannot be
// started, and a start that outlives its launcher. All inside the private desktop of launch_desktop.h.
#include "platform/shell/shell.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/launch_desktop.h"
#include "support/probe_log.h"

// Handed to posix_spawn in the last test, so the variables set there with setenv reach the
// launcher and, through it, the probe.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The case tables are constants, so they hold placeholders such as {apps}; each test body resolves
// them here, once the suite's desktop has been asked for.
std::string Expand(const std::string& text) { return LaunchDesktop::Get().Expand(text); }

class ShellFixture : public ::testing::Test {
 protected:
  // Called only for its effect: the desktop is asked for before the first test body of the suite
  // runs.
  static void SetUpTestSuite() { LaunchDesktop::Get(); }
  // The working directory belongs to the whole process, so each test notes it here and TearDown
  // puts it back for the next one.
  void SetUp() override { home_ = fs::current_path(); }
  void TearDown() override { fs::current_path(home_); }
  fs::path home_;
};

struct FindCase {
  const char* name;
  const char* file;
  const char* directory;
  unsigned code;        // 33 stands for any success
  const char* program;  // expected result on success
};

const FindCase kFindCases[] = {
    {"ProgramByFullPath", "{apps}/probe", "c:\\", 33, "{apps}/probe"},
    {"ProgramOnPath", "tarvo-probe", "c:\\", 33, "{root}/bin/tarvo-probe"},
    {"ProgramRelativeToDirectory", "apps/probe", "{work}", 33, "{apps}/probe"},
    {"BareNameInDirectory", "probe", "{apps}", 33, "{apps}/probe"},
    {"DriveRootMeansFilesystemRoot", "bin/sh", "c:\\", 33, "/bin/sh"},
    {"RegisteredDocument", "{docs}/report.tarvodoc", "c:\\", 33, "{root}/bin/tarvo-probe"},
    {"ExecutableTextIsADocument", "{docs}/script.tarvodoc", "c:\\", 33, "{root}/bin/tarvo-probe"},
    {"Folder", "{docs}", "c:\\", 33, "{root}/bin/tarvo-probe"},
    {"AddressWithHandler", "tarvo-test:x", "c:\\", 33, "{root}/bin/tarvo-probe"},
    {"FileWhoseNameReadsLikeAnAddress", "notes:v2.tarvodoc", "{docs}", 33, "{root}/bin/tarvo-probe"},
    // Its application's own program, whether or not a terminal to run it in can be found.
    {"DocumentWhoseApplicationRunsInATerminal", "{docs}/log.tarvocon", "c:\\", 33, "{root}/bin/tarvo-probe"},
    {"UnregisteredType", "{docs}/data.bin", "c:\\", SE_ERR_NOASSOC, ""},
    {"MissingFile", "{docs}/missing.tarvodoc", "c:\\", ERROR_FILE_NOT_FOUND, ""},
    {"RelativeMissingUnderRoot", "docs/report.tarvodoc", "c:\\", ERROR_FILE_NOT_FOUND, ""},
    {"CommandLineIsNoFile", "{apps}/probe --flag", "c:\\", ERROR_FILE_NOT_FOUND, ""},
    {"DosPath", "C:\\APPS\\EDIT.EXE", "c:\\", ERROR_FILE_NOT_FOUND, ""},
    {"Empty", "", "c:\\", ERROR_FILE_NOT_FOUND, ""},
    {"Blanks", "  ", "c:\\", ERROR_FILE_NOT_FOUND, ""},
};

// Found by argument-dependent lookup, so it has to stay in the namespace of FindCase; without it a
// failing case is shown as raw bytes.
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class FindExecutableCases : public ShellFixture, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindExecutableCases, NamesTheProgram) {
  const FindCase& c = GetParam();
  // A marker no lookup would give: a failed call has to leave the caller's string as it was, not
  // merely empty.
  std::string program = "untouched";
  const unsigned code = FindExecutable(Expand(c.file).c_str(), Expand(c.directory).c_str(), &program);
  // Rows with 33 accept any code from 32 up. Failure rows lie below that and must match exactly:
  // SE_ERR_NOASSOC, 31 in Win32, goes to the else branch, where the row's empty program is not
  // read.
  if (c.code >= 32) {
    EXPECT_GE(code, 32u);
    EXPECT_EQ(program, Expand(c.program));
  } else {
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(program, "untouched");
  }
}

INSTANTIATE_TEST_SUITE_P(Files, FindExecutableCases, ::testing::ValuesIn(kFindCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What cannot be started, and the code each call answers for it. Nothing is started in any row.
struct RefusalCase {
  const char* name;
  const char* target;
  unsigned openCode;  // ShellExecute; 0: not asked (it opens folders with the sandbox's folder handler)
  unsigned runCode;   // WinExec
};

// The two codes of a row often differ because ShellExecute takes the target as one file name and
// WinExec as a command line. For "{docs}/script.tarvodoc x", the first looks for a file with " x"
// in its name and finds none, while the second finds script.tarvodoc, tries to run it with the
// argument x and answers ERROR_BAD_FORMAT.
const RefusalCase kRefusals[] = {
    {"Empty", "", ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND},
    {"Blanks", " \t ", ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND},
    {"UnknownProgram", "no-such-program-tarvo", ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND},
    {"MissingPath", "{root}/nowhere/probe", ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND},
    {"NoExecuteBit", "{docs}/data.bin", SE_ERR_NOASSOC, ERROR_ACCESS_DENIED},
    {"FolderAsProgram", "{work}", 0, ERROR_ACCESS_DENIED},
    {"ExecutableWithoutInterpreter", "{docs}/script.tarvodoc x", ERROR_FILE_NOT_FOUND, ERROR_BAD_FORMAT},
    {"InterpreterMissingAtExec", "{apps}/lost-interpreter", ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND},
    {"UnbalancedQuote", "{apps}/probe 'a", ERROR_FILE_NOT_FOUND, ERROR_BAD_FORMAT},
    {"AddressWithoutHandler", "no-such-scheme-tarvo:x", SE_ERR_NOASSOC, ERROR_FILE_NOT_FOUND},
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class Refusals : public ShellFixture, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, AnswerTheirCode) {
  const RefusalCase& c = GetParam();
  const std::string target = Expand(c.target);
  if (c.openCode) {
    EXPECT_EQ(ShellExecute(nullptr, nullptr, target.c_str(), nullptr, "", SW_SHOWNORMAL), c.openCode);
  }
  EXPECT_EQ(WinExec(target.c_str(), SW_SHOWNORMAL), c.runCode);
}

INSTANTIATE_TEST_SUITE_P(Targets, Refusals, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellFixture, OtherVerbsHaveNoAssociation) {
  const std::string probe = Expand("{apps}/probe");
  // The probe exists and can be run, so this code comes from the verb alone and not from a missing
  // file.
  EXPECT_EQ(ShellExecute(nullptr, "print", probe.c_str(), nullptr, nullptr, SW_SHOWNORMAL), SE_ERR_NOASSOC);
}

TEST_F(ShellFixture, InterceptedCallsStartNothing) {
  const fs::path log = LaunchDesktop::Get().Root() / "logs" / "intercepted.log";
  fs::create_directories(log.parent_path());
  setenv("TARVO_PROBE_LOG", log.c_str(), 1);
  std::vector<StartRecord> seen;
  // The lambda holds seen by reference, so the observer has to be cleared before this test
  // returns.
  SetStartObserver([&](const StartRecord& r) { seen.push_back(r); });
  // A returned value becomes the answer of the call in place of a start; 77 is above 32, so
  // callers would take it for success.
  SetStartInterceptor([](const StartRecord&) -> std::optional<unsigned> { return 77u; });

  const std::string probe = Expand("{apps}/probe");
  EXPECT_EQ(ShellExecute(nullptr, nullptr, probe.c_str(), nullptr, "/x", SW_MINIMIZE), 77u);
  EXPECT_EQ(WinExec(probe.c_str(), SW_SHOWMAXIMIZED), 77u);
  SetStartInterceptor({});
  // A real start afterwards is the only line in the log.
  EXPECT_GE(WinExec((probe + " real").c_str(), SW_SHOWNORMAL), 32u);
  SetStartObserver({});

  // The observer is told of intercepted calls too: two of those and one real start. The indexing
  // below relies on this count, hence ASSERT.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].call, "ShellExecute");
  EXPECT_EQ(seen[0].directory, "/x");
  EXPECT_EQ(seen[0].show, SW_MINIMIZE);
  EXPECT_EQ(seen[0].result, 77u);
  EXPECT_EQ(seen[1].call, "WinExec");
  // WinExec has no directory parameter, so the record carries the current directory of the
  // process.
  EXPECT_EQ(seen[1].directory, fs::current_path().string());
  EXPECT_EQ(seen[1].show, SW_SHOWMAXIMIZED);
  const auto runs = WaitForProbeRuns(log, 1);
  // Had an intercepted call started the probe, its run would add to this count; the argument
  // "real" shows which call the one run came from.
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].args, std::vector<std::string>{"real"});
}

// The launcher ends at once; what it started runs on in a session of its own.
TEST_F(ShellFixture, StartOutlivesTheLauncher) {
  const fs::path log = LaunchDesktop::Get().Root() / "logs" / "outlives.log";
  fs::create_directories(log.parent_path());
  setenv("TARVO_PROBE_LOG", log.c_str(), 1);
  // Keeps the probe alive long enough for its process entry to be read after the launcher has
  // gone.
  setenv("TARVO_PROBE_SLEEP", "30", 1);

  const std::string launcher = (LaunchDesktop::TestBin() / "start_once").string();
  // The whole command is a single argument of the launcher. No shell comes between, so the quotes
  // arrive intact and the probe must see one argument, not two.
  const std::string command = Expand("{apps}/probe \"after launcher\"");
  char* argv[] = {const_cast<char*>(launcher.c_str()), const_cast<char*>(command.c_str()), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, launcher.c_str(), nullptr, nullptr, argv, environ), 0);
  int status = 0;
  // Waiting also reaps the launcher, so everything checked below happens after its end.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // Cleared before the next assertion can leave the test, so that later probes do not inherit the
  // sleep.
  unsetenv("TARVO_PROBE_SLEEP");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  const auto runs = WaitForProbeRuns(log, 1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].args, std::vector<std::string>{"after launcher"});
  const auto stat = ReadProcessStat(runs[0].pid);
  ASSERT_TRUE(stat) << "the probe still runs after its launcher ended";
  // A zombie still has a process entry, so finding one is not enough to show that the probe runs.
  EXPECT_NE(stat->state, 'Z');
  EXPECT_NE(stat->ppid, pid);
  // A session's id is the pid of the process that created it, so equality means the probe leads
  // its own session and not the launcher's.
  EXPECT_EQ(stat->session, runs[0].pid);
  // The probe would otherwise sleep on after the test.
  EndProbes(runs);
}

}  // namespace

namespace {

// Runs `start` in a child process with `limit` lowered to what the child already uses, so the start meets that
// very limit, and hands back the failure the child was told; root, whom RLIMIT_NPROC does not bind, takes a user
// id of nobody's first.
struct LimitCase {
  const char* name;
  int resource;
  StartFailure failure;
};

StartFailure FailureUnderLimit(int resource, const std::string& probe) {
  int report[2];
  if (pipe(report) != 0) return StartFailure::None;
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    rlimit lowered{};
    if (resource == RLIMIT_NPROC) {
      if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
      lowered = {0, 0};
    } else {
      // The lowest free descriptor is the number this process may have: none more can be opened.
      const int free = dup(0);
      close(free);
      lowered = {static_cast<rlim_t>(free), static_cast<rlim_t>(free)};
    }
    if (setrlimit(resource, &lowered) != 0) _exit(3);
    const StartAnswer answer = WinExecAnswer(probe.c_str(), SW_SHOWNORMAL);
    const int failure = static_cast<int>(answer.failure);
    _exit(write(report[1], &failure, sizeof failure) == sizeof failure ? 0 : 4);
  }
  close(report[1]);
  int failure = -1;
  const bool read_ok = read(report[0], &failure, sizeof failure) == sizeof failure;
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not set its limit: " << status;
  return read_ok ? static_cast<StartFailure>(failure) : StartFailure::None;
}

}  // namespace

TEST_F(ShellFixture, LimitsOfTheSystemAreNamedAsTheyAre) {
  const LimitCase cases[] = {
      {"processes of the user", RLIMIT_NPROC, StartFailure::TooManyProcesses},
      {"open files", RLIMIT_NOFILE, StartFailure::TooManyOpenFiles},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A program any user may run, so that the user id taken for the process limit reaches it.
    EXPECT_EQ(FailureUnderLimit(c.resource, "/bin/true"), c.failure);
  }
}
