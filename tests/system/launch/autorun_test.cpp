// The whole program, as a double-click on a Start File marked "AutoRun" runs it: it starts the checked entries,
// ends by itself, and what it started runs on without it.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "launch/launch_entry.h"
#include "support/file_bytes.h"
#include "support/launch_desktop.h"
#include "support/probe_log.h"
#include "support/program_run.h"

// POSIX leaves this declaration to the program. posix_spawn is handed this list, which is how the
// variables set in the test reach the launcher.
extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string Item(const std::string& command, const std::string& folder, bool checked) {
  LaunchEntry entry;
  entry.Command = LaunchDesktop::Get().Expand(command);
  entry.Folder = LaunchDesktop::Get().Expand(folder);
  entry.Flags = checked ? EntryChecked : 0;
  return JoinEntry(entry);
}

// The built launcher; beside the test helpers' folder when the environment does not name it.
std::string ProgramPath() {
  if (const char* program = std::getenv("TARVO_PROGRAM")) return program;
  // With the helpers in /b/bin this gives /b/lib/tarvo/tarvo.
  return (LaunchDesktop::TestBin().parent_path() / "lib" / "tarvo" / "tarvo").string();
}

// Waits for the process to end; kills it when it is still there at the deadline.
std::optional<int> WaitForExit(pid_t pid, std::chrono::seconds deadline) {
  // Polls with WNOHANG, since a plain waitpid has no deadline. The result is the raw wait status,
  // to be read with WIFEXITED and its kin, not an exit code. After the kill a blocking waitpid
  // reaps the child, so no zombie stays behind.
  const auto until = std::chrono::steady_clock::now() + deadline;
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return std::nullopt;
}

class AutoRunTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LaunchDesktop::Get(); }
  // The probes are meant to outlive the launcher, so its end does not stop them and they are ended
  // here by way of the log.
  void TearDown() override {
    unsetenv("TARVO_PROBE_SLEEP");
    EndProbes(ReadProbeLog(log_));
  }
  fs::path log_ = LaunchDesktop::Get().Root() / "logs" / "autorun.log";
};

// The processors a started launcher may run on: all of this test's, or only the one it is on now (the font
// configuration is then read where the scheduler puts its thread).
enum class Processors { All, One };

class AutoRunOnProcessorsTest : public AutoRunTest, public ::testing::WithParamInterface<Processors> {
 protected:
  void SetUp() override {
    if (GetParam() == Processors::All) return;
    ASSERT_EQ(sched_getaffinity(0, sizeof all_, &all_), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    // The spawned launcher inherits the mask of the thread that spawns it.
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    restore_ = true;
  }
  void TearDown() override {
    if (restore_) sched_setaffinity(0, sizeof all_, &all_);
    AutoRunTest::TearDown();
  }

 private:
  cpu_set_t all_{};
  bool restore_ = false;
};

TEST_P(AutoRunOnProcessorsTest, StartsTheCheckedEntriesEndsAndLeavesThemRunning) {
  const LaunchDesktop& d = LaunchDesktop::Get();
  fs::create_directories(log_.parent_path());
  const fs::path startFile = d.Work() / "autorun.str";
  std::ofstream(startFile, std::ios::binary) << "AutoRun\r\n"
                                             << Item("{apps}/probe first", "{start}", true) << "\r\n"
                                             << Item("{apps}/probe skipped", "{start}", false) << "\r\n"
                                             << Item("report.tarvodoc", "{docs}", true) << "\r\n"
                                             << Item("{apps}/probe last", "", true);
  TrustStartFileAsUser(startFile);
  setenv("TARVO_PROBE_LOG", log_.c_str(), 1);
  setenv("TARVO_PROBE_SLEEP", "30", 1);

  const std::string program = ProgramPath(), file = startFile.string();
  ASSERT_TRUE(fs::exists(program)) << program;
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(file.c_str()), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
  const auto status = WaitForExit(pid, std::chrono::seconds(60));
  ASSERT_TRUE(status) << "the launcher did not end by itself";
  EXPECT_TRUE(WIFEXITED(*status));

  const auto runs = WaitForProbeRuns(log_, 3);
  std::map<std::string, std::string> folders;
  for (const ProbeRun& run : runs) {
    ASSERT_FALSE(run.args.empty());
    folders[run.args.back() == (d.Docs() / "report.tarvodoc").string() ? "document" : run.args.back()] = run.cwd;
    const auto stat = ReadProcessStat(run.pid);
    ASSERT_TRUE(stat) << run.args.back() << " no longer runs";
    EXPECT_NE(stat->state, 'Z');
    EXPECT_NE(stat->ppid, pid);
    EXPECT_EQ(stat->session, run.pid);
  }
  EXPECT_EQ(folders, (std::map<std::string, std::string>{{"first", fs::canonical(d.Start()).string()},
                                                         {"document", fs::canonical(d.Docs()).string()},
                                                         {"last", fs::canonical(d.Apps()).string()}}));
}

INSTANTIATE_TEST_SUITE_P(Processors, AutoRunOnProcessorsTest, ::testing::Values(Processors::All, Processors::One),
                         [](const ::testing::TestParamInfo<Processors>& info) {
                           return info.param == Processors::All ? "AllProcessors" : "OneProcessor";
                         });

}  // namespace
