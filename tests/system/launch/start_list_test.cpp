// Starting a whole list at once: every start is issued before any answer is read, and the answers still come out
// right, in list order.
#include "launch/start_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell/shell.h"
#include "support/launch_desktop.h"
#include "support/probe_log.h"
#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;

class StartListTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LaunchDesktop::Get(); }

  void SetUp() override {
    home_ = fs::current_path();
    root_ = LaunchDesktop::Get().Root() / "start-list";
    fs::remove_all(root_);
    fs::create_directories(root_);
    setenv("TARVO_PROBE_LOG", Log().c_str(), 1);
    SetStartObserver([this](const StartRecord& r) { calls_.push_back(r); });
  }

  void TearDown() override {
    SetStartObserver({});
    unsetenv("TARVO_PROBE_LOG");
    fs::current_path(home_);
  }

  fs::path Log() const { return root_ / "probe.log"; }

  fs::path home_;
  fs::path root_;
  std::vector<StartRecord> calls_;
};

// 200 entries, each from a folder of its own; every other one carries a parameter and so runs as a command line.
// Among them: a script whose interpreter is missing, found as a program but failing only at its exec, once as a
// file and once as a command line; and a program that does not exist at all.
TEST_F(StartListTest, ABatchStartsEveryEntryInListOrderAndReportsThoseThatFail) {
  const std::string probe = LaunchDesktop::Get().AppProbe().string();
  const std::string lost = (LaunchDesktop::Get().Apps() / "lost-interpreter").string();
  const std::string missing = (root_ / "no-such-program").string();
  const std::map<std::size_t, std::string> failing = {{60, lost}, {100, missing}, {141, lost + " x"}};
  std::vector<std::string> items;
  std::vector<std::string> commands;
  for (std::size_t i = 0; i < 200; ++i) {
    const fs::path folder = root_ / ("f" + std::to_string(i));
    fs::create_directories(folder);
    const auto fails = failing.find(i);
    commands.push_back(fails != failing.end() ? fails->second : i % 2 ? probe + " " + std::to_string(i) : probe);
    items.push_back(EntryItem(commands.back(), folder));
  }
  LaunchEntry entry;

  const std::vector<FailedStart> failed = StartCheckedItems(items, entry, nullptr);

  ASSERT_EQ(failed.size(), 3u);
  EXPECT_EQ(failed[0].command, lost);
  EXPECT_EQ(failed[0].failure, StartFailure::NotFound);
  EXPECT_EQ(failed[1].command, missing);
  EXPECT_EQ(failed[1].failure, StartFailure::NotFound);
  EXPECT_EQ(failed[2].command, lost + " x");
  EXPECT_EQ(failed[2].failure, StartFailure::NotFound);
  EXPECT_EQ(entry.Command, commands.back());
  EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(root_ / "f199")) << "the last start's folder stays";

  // Each entry is opened once, in list order, before any command line of a failed exec is run.
  std::vector<std::string> opened;
  for (const StartRecord& r : calls_) {
    if (r.call == "ShellExecute") opened.push_back(r.target);
  }
  EXPECT_EQ(opened, commands);

  // Every other entry ran from its own folder, and their processes were made in list order: process numbers rise
  // with the list, unless they wrap around once at the top.
  const std::vector<ProbeRun> runs = WaitForProbeRuns(Log(), 197);
  ASSERT_EQ(runs.size(), 197u);
  std::map<std::size_t, ProbeRun> byIndex;
  for (const ProbeRun& run : runs) {
    const std::string folder = fs::path(run.cwd).filename().string();
    ASSERT_EQ(folder.front(), 'f') << run.cwd;
    const std::size_t index = std::stoul(folder.substr(1));
    EXPECT_TRUE(byIndex.emplace(index, run).second) << "started twice: " << index;
    EXPECT_EQ(run.args, index % 2 ? std::vector<std::string>{std::to_string(index)} : std::vector<std::string>{});
    EXPECT_EQ(run.stdinTarget, "/dev/null");
  }
  for (const auto& [index, command] : failing) EXPECT_EQ(byIndex.count(index), 0u) << index;
  const long pidMax = PidMax();
  long previous = -1;
  int wraps = 0;
  for (const auto& [index, run] : byIndex) {
    if (previous >= 0 && run.pid < previous) {
      const bool wrapped = previous > pidMax / 2 && run.pid < pidMax / 2;
      EXPECT_TRUE(wrapped) << "entry " << index << " was started before an earlier one";
      ++wraps;
    }
    previous = run.pid;
  }
  EXPECT_LE(wraps, 1);
}

// What the observer hears of a batch is what each call was asked and answered, as a start on its own would tell it:
// the file and folder of every ShellExecute, the command line and current directory of every WinExec, the show
// command and the final result, answers that waited for an exec included. Some calls are answered by the
// interceptor, so that failures at once, pending failures and successes of every show mode meet in one batch.
TEST_F(StartListTest, TheObserverHearsEveryCallOfABatchWithWhatItWasAskedAndAnswered) {
  const std::string probe = LaunchDesktop::Get().AppProbe().string();
  const std::string lost = (LaunchDesktop::Get().Apps() / "lost-interpreter").string();
  const std::string missing = (root_ / "no-such-program").string();
  const fs::path a = fs::canonical(root_) / "a";
  const fs::path b = fs::canonical(root_) / "b";
  fs::create_directories(a);
  fs::create_directories(b);
  SetStartInterceptor([](const StartRecord& r) -> std::optional<unsigned> {
    if (r.target.find("no-such") != std::string::npos) return 2u;
    if (r.target.rfind("answered", 0) == 0) return 33u;
    return std::nullopt;
  });
  const auto item = [](const std::string& command, const fs::path& folder, const char* showMode) {
    LaunchEntry entry;
    entry.Command = command;
    entry.Folder = folder.string();
    entry.ShowMode = showMode;
    entry.Flags = EntryChecked;
    return JoinEntry(entry);
  };
  const std::vector<std::string> items = {
      item(probe, a, "0"), item(missing, a, "0"), item("answered 2", a, "1"),
      item(lost, b, "0"),  item("", b, "0"),      item("answered 4", a, "2"),
  };
  LaunchEntry entry;

  const std::vector<FailedStart> failed = StartCheckedItems(items, entry, nullptr);
  SetStartInterceptor(nullptr);

  ASSERT_EQ(failed.size(), 2u);
  EXPECT_EQ(failed[0].command, missing);
  EXPECT_EQ(failed[0].failure, StartFailure::NotFound);
  EXPECT_EQ(failed[1].command, lost);
  EXPECT_EQ(failed[1].failure, StartFailure::NotFound);
  struct Call {
    const char* call;
    std::string target;
    std::string directory;
    int show;
    unsigned result;
    StartFailure failure;
  };
  // The batch's calls in list order, heard when it is collected; then the command line of the program whose exec
  // failed, run from its folder.
  const std::vector<Call> expected = {
      {"ShellExecute", probe, a.string(), SW_SHOWNORMAL, 33, StartFailure::None},
      {"ShellExecute", missing, a.string(), SW_SHOWNORMAL, 2, StartFailure::NotFound},
      {"WinExec", missing, a.string(), SW_SHOWNORMAL, 2, StartFailure::NotFound},
      {"ShellExecute", "answered 2", a.string(), SW_MINIMIZE, 33, StartFailure::None},
      {"ShellExecute", lost, b.string(), SW_SHOWNORMAL, 2, StartFailure::NotFound},
      {"ShellExecute", "answered 4", a.string(), SW_SHOWMAXIMIZED, 33, StartFailure::None},
      {"WinExec", lost, b.string(), SW_SHOWNORMAL, 2, StartFailure::NotFound},
  };
  ASSERT_EQ(calls_.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(calls_[i].call, expected[i].call);
    EXPECT_EQ(calls_[i].target, expected[i].target);
    EXPECT_EQ(calls_[i].directory, expected[i].directory);
    EXPECT_EQ(calls_[i].show, expected[i].show);
    EXPECT_EQ(calls_[i].result, expected[i].result);
    EXPECT_EQ(calls_[i].failure, expected[i].failure);
  }
  EXPECT_EQ(fs::current_path(), a) << "the last entry that started anything leaves the launcher in its folder";
  EXPECT_EQ(WaitForProbeRuns(Log(), 1).size(), 1u);
}

}  // namespace
