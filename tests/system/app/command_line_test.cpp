// The real program's command line, with no display at all: what it prints, where, and how it ends.
#include <gtest/gtest.h>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "support/desktop_sandbox.h"
#include "support/file_bytes.h"
#include "support/flags_cases.h"
#include "support/probe_log.h"
#include "support/program_run.h"

namespace {

constexpr char kSep = '\xFE';

class CommandLineTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    env_ = DesktopFolders(home_.path().toStdString()).Environment("");
    env_.insert("TARVO_PROBE_LOG", home_.path() + "/probe.log");
  }

  std::string Path(const std::string& name) const { return home_.path().toStdString() + "/" + name; }

  ProgramOutcome Run(const std::vector<std::string>& args, const std::string& program = std::getenv("TARVO_PROGRAM")) {
    return RunToEnd(program, args, env_, home_.path());
  }

  // Every probe run logged, in the order the runs were started, once `count` runs are there or a while has passed.
  std::vector<ProbeRun> ProbeRuns(std::size_t count) {
    std::vector<ProbeRun> runs;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (runs.size() < count && std::chrono::steady_clock::now() < deadline) {
      QThread::msleep(20);
      runs = ReadProbeLog(Path("probe.log"));
    }
    SortByStart(runs);
    return runs;
  }

  static std::string Entry(const std::string& command, const std::string& folder, const char* flags) {
    return command + kSep + folder + kSep + "0" + kSep + flags;
  }

  QTemporaryDir home_;
  QProcessEnvironment env_;
};

TEST_F(CommandLineTest, EachArgumentListPrintsAndEndsAsItShould) {
  std::ofstream(Path("good.STR"), std::ios::binary) << Entry(ProbePath() + " good", "", "4194304");
  std::ofstream(Path("missing program.STR"), std::ios::binary)
      << Entry("/nonexistent/tarvo-test-program", "", "4194304") << "\r\n"
      << Entry(ProbePath() + " after", "", "4194304");
  // A file named like an option, opened after "--": an AutoRun file, so the window starts it and ends by itself.
  std::ofstream(Path("--auto.STR"), std::ios::binary) << "AutoRun\r\n" << Entry(ProbePath() + " dashed", "", "4194304");
  TrustStartFileAsUser(Path("--auto.STR"), env_);

  const std::string usageHint = kUsageHint;
  struct Case {
    std::vector<std::string> args;
    std::string out;
    // Unset where the window opens: the toolkit then has its own say on standard error.
    std::optional<std::string> err;
    int status;
  };
  const Case cases[] = {
      {{"--help"}, UsageText(), "", 0},
      {{"-h", "good.STR"}, UsageText(), "", 0},
      {{"--version"}, "tarvo 1.2\n", "", 0},
      {{"--bogus"}, "", "tarvo: unknown option '--bogus'\n" + usageHint, 2},
      {{"--run"}, "", "tarvo: option '--run' needs a Start File\n" + usageHint, 2},
      {{"--run", Path("good.STR")}, "", "", 0},
      {{"--run", "missing program.STR"}, "", "tarvo: cannot start \"/nonexistent/tarvo-test-program\": not found\n", 1},
      {{"--run", "none.STR"}, "", "tarvo: cannot read the Start File \"none.STR\". The file does not exist.\n", 1},
      {{"--", "--auto.STR"}, "", std::nullopt, 0},
      {{"--trust"}, "", "tarvo: option '--trust' needs a Start File\n" + usageHint, 2},
      {{"--trust", "none.STR"}, "", "tarvo: cannot trust the Start File \"none.STR\". The file does not exist.\n", 1},
      {{"--trust", Path("")},
       "",
       "tarvo: cannot trust the Start File \"" + Path("") + "\". It is a folder, not a file.\n",
       1},
      {{"--trust", Path("good.STR")}, "tarvo: trusted " + Path("good.STR") + " as it is now\n", "", 0},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += "[" + a + "]";
    const ProgramOutcome got = Run(c.args);
    EXPECT_EQ(got.out, c.out) << shown;
    if (c.err) {
      EXPECT_EQ(got.err, *c.err) << shown;
    }
    EXPECT_EQ(got.status, c.status) << shown;
  }
  // The good file, the entry after the missing program and the file after "--" all started.
  std::vector<std::string> started;
  for (const ProbeRun& run : ProbeRuns(3)) started.push_back(run.args.empty() ? "" : run.args.back());
  EXPECT_EQ(started, (std::vector<std::string>{"good", "after", "dashed"}));
}

// What is answered without a window needs nothing of the window part: the entry program copied alone into a folder
// answers all of it (--trust included), and says so when a window is asked for after all.
TEST_F(CommandLineTest, AnswersWithoutAWindowNeedNoWindowPart) {
  std::filesystem::create_directories(Path("alone"));
  const std::string alone = Path("alone/tarvo");
  std::filesystem::copy_file(std::getenv("TARVO_PROGRAM"), alone);
  std::ofstream(Path("good.STR"), std::ios::binary) << Entry(ProbePath() + " alone", "", "4194304");
  const std::string usageHint = kUsageHint;
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int status;
  };
  const Case cases[] = {
      {{"--help"}, UsageText(), "", 0},
      {{"--version"}, "tarvo 1.2\n", "", 0},
      {{"--bogus"}, "", "tarvo: unknown option '--bogus'\n" + usageHint, 2},
      {{"--run", Path("good.STR")}, "", "", 0},
      {{"--trust", Path("good.STR")}, "tarvo: trusted " + Path("good.STR") + " as it is now\n", "", 0},
      {{Path("good.STR")},
       "",
       "tarvo: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n"
       "tarvo: to start its checked entries without a window: tarvo --run " +
           Path("good.STR") + "\n",
       1},
  };
  for (const Case& c : cases) {
    const ProgramOutcome got = Run(c.args, alone);
    EXPECT_EQ(got.out, c.out) << c.args.front();
    EXPECT_EQ(got.err, c.err) << c.args.front();
    EXPECT_EQ(got.status, c.status) << c.args.front();
  }
  std::vector<std::string> started;
  for (const ProbeRun& run : ProbeRuns(1)) started.push_back(run.args.empty() ? "" : run.args.back());
  EXPECT_EQ(started, (std::vector<std::string>{"alone"}));

  env_.insert("QT_QPA_PLATFORM", "offscreen");
  const ProgramOutcome window = Run({}, alone);
  EXPECT_EQ(window.status, 1);
  EXPECT_TRUE(window.err.starts_with("tarvo: cannot load the window part of the program: ")) << window.err;
  EXPECT_NE(window.err.find("libtarvo-window.so"), std::string::npos) << window.err;

  // In the user's language too, from the translations beside the program.
  std::filesystem::copy(TARVO_TRANSLATIONS_DIR, Path("alone/translations"));
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) env_.remove(QString::fromLatin1(name));
  env_.insert("LANG", "de_DE.UTF-8");
  const ProgramOutcome german = Run({}, alone);
  EXPECT_EQ(german.status, 1);
  EXPECT_TRUE(german.err.starts_with("tarvo: Der Fensterteil des Programms kann nicht geladen werden: ")) << german.err;
}

// Where the file system has no unnamed files (vfat, older NFS), the writer falls back to a temporary file with a
// name beside the target: the trust record is written and replaced all the same, and no temporary file stays.
TEST_F(CommandLineTest, TrustIsRecordedWhereFilesCannotBeUnnamed) {
  std::ofstream(Path("good.STR"), std::ios::binary) << Entry(ProbePath() + " good", "", "4194304");
  std::ofstream(Path("other.STR"), std::ios::binary) << Entry(ProbePath() + " other", "", "4194304");
  env_.insert("LD_PRELOAD", TARVO_NO_TMPFILE_LIBRARY);
  env_.insert("TARVO_TEST_TMPFILE_REFUSED", QString::fromStdString(Path("refused.log")));
  // A sanitized program wants its runtime first among the libraries; this one only refuses unnamed files.
  env_.insert("ASAN_OPTIONS", qEnvironmentVariable("ASAN_OPTIONS") + ":verify_asan_link_order=0");
  for (const char* name : {"good.STR", "other.STR"}) {  // the record made, then replaced
    const ProgramOutcome trusted = Run({"--trust", Path(name)});
    EXPECT_EQ(trusted.status, 0) << trusted.err;
  }
  std::ifstream refusals(Path("refused.log"));
  EXPECT_TRUE(refusals.good()) << "the writer never asked for an unnamed file";

  const std::filesystem::path folder = env_.value("XDG_DATA_HOME").toStdString() + "/tarvo";
  const std::string record = ReadBytes(folder / "trusted-start-files").value_or("");
  EXPECT_NE(record.find(Path("good.STR")), std::string::npos) << record;
  EXPECT_NE(record.find(Path("other.STR")), std::string::npos) << record;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    EXPECT_EQ(entry.path().filename().string().find(".tarvo-save-"), std::string::npos) << entry.path();
}

// As "Start all" starts them: the checked entries only, in list order, each from its start folder (a relative one
// taken from the file's folder), whether or not the file is marked AutoRun; the file itself stays as it was.
TEST_F(CommandLineTest, RunStartsTheCheckedEntriesInOrderAndLeavesTheFileAlone) {
  std::filesystem::create_directories(Path("sets/one"));
  std::filesystem::create_directories(Path("two"));
  // Lines the window would rewrite on showing them (flags with a plus, a short line, a CR-less break) stay too; so
  // does a flag bit of no meaning to the program (0x20000000, beside the check mark).
  const std::string bytes = Entry(ProbePath() + " first", "one", "4194304") + "\r\n" +
                            Entry(ProbePath() + " unchecked", "", "0") + "\r\nxy\n" +
                            Entry(ProbePath() + " second", Path("two"), "+4194304") + "\r\n" +
                            Entry(ProbePath() + " third", "", "541065216");
  const std::string file = Path("sets/list.STR");
  std::ofstream(file, std::ios::binary) << bytes;
  const auto modified = std::filesystem::last_write_time(file);

  const ProgramOutcome got = Run({"--run", file});
  EXPECT_EQ(got.err, "");
  EXPECT_EQ(got.status, 0);

  const std::vector<ProbeRun> runs = ProbeRuns(3);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].args.back(), "first");
  EXPECT_EQ(runs[0].cwd, Path("sets/one"));
  EXPECT_EQ(runs[1].args.back(), "second");
  EXPECT_EQ(runs[1].cwd, Path("two"));
  EXPECT_EQ(runs[2].args.back(), "third");
  // With no folder of its own it starts from its program's folder, as in the window.
  EXPECT_EQ(runs[2].cwd, std::getenv("TARVO_TEST_BIN"));
  EXPECT_EQ(ReadBytes(file), bytes);
  EXPECT_EQ(std::filesystem::last_write_time(file), modified);
  EXPECT_FALSE(std::filesystem::exists(Path("config/tarvo"))) << "--run touches no settings";
}

// Each flags field as the list draws it: the entries drawn checked start, the others do not, and the only wait
// asked for is the one a flags value within 32 bits holds.
TEST_F(CommandLineTest, RunStartsWhatTheListDrawsCheckedWithTheWaitsItHolds) {
  const std::vector<test_support::FlagsCase>& cases = test_support::FlagsCases();
  std::vector<std::string> items;
  std::vector<std::string> checked;
  for (std::size_t row = 0; row < cases.size(); ++row) {
    const std::string name = "row" + std::to_string(row);
    items.push_back(test_support::FlagsCaseItem(ProbePath() + " " + name, cases[row]));
    if (cases[row].checked) checked.push_back(name);
  }
  std::string bytes;
  for (const std::string& item : items) bytes += item + "\r\n";
  std::ofstream(Path("flags.STR"), std::ios::binary) << bytes;
  // The probes stay until they are ended, so each one started is still there when the launcher has ended.
  env_.insert("TARVO_PROBE_SLEEP", "60");

  const ProgramOutcome got = Run({"--run", Path("flags.STR")});
  const std::vector<ProbeRun> running = RunningProbes(Path("probe.log"));
  EndProbes(running);
  EXPECT_EQ(got.status, 0) << got.err;
  std::vector<std::string> started;
  for (const ProbeRun& run : running) started.push_back(run.args.empty() ? "" : run.args.back());
  EXPECT_EQ(started, checked);

  // Standard error names each start, then the waits asked before it.
  std::vector<std::string> waits;
  std::string current;
  std::istringstream lines(got.err);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("tarvo: Starting ", 0) == 0) current = line.substr(line.rfind(' ') + 1);
    if (line.rfind("tarvo: waiting ", 0) == 0) waits.push_back(current + ": " + line.substr(7));
  }
  std::vector<std::string> expected;
  for (std::size_t row = 0; row < cases.size(); ++row) {
    const EntryOptions& options = cases[row].options;
    if (options.delaySeconds > 0)
      expected.push_back("row" + std::to_string(row) + ": waiting " + std::to_string(options.delaySeconds) +
                         " s before the start");
  }
  EXPECT_EQ(waits, expected) << got.err;
}

}  // namespace
