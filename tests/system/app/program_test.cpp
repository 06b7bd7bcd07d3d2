// The real program as a user starts it: on a real X server, and with no display at all.
#include <gtest/gtest.h>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/file_bytes.h"
#include "support/probe_log.h"
#include "support/program_run.h"
#include "support/x_server.h"

namespace {

// Runs a command to its end and returns what it printed.
std::string Output(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program, args);
  p.waitForFinished(10000);
  return p.readAllStandardOutput().toStdString();
}

class ProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    env_ = DesktopFolders(home_.path().toStdString()).Environment("");
    env_.insert("TARVO_PROBE_LOG", home_.path() + "/probe.log");
  }

  void TearDown() override {
    if (program_.state() != QProcess::NotRunning) {
      program_.kill();
      program_.waitForFinished(3000);
    }
  }

  std::string Path(const std::string& name) const { return home_.path().toStdString() + "/" + name; }

  QTemporaryDir home_;
  QProcessEnvironment env_;
  QProcess program_;
};

TEST_F(ProgramTest, StartsWithoutArgumentsAsAFixedSizeWindowCalledZentrova) {
  XServer x;
  if (x.Display().empty()) GTEST_SKIP() << "Xvfb is not installed";
  env_.insert("DISPLAY", QString::fromStdString(x.Display()));
  program_.setProcessEnvironment(env_);
  program_.start(QString::fromStdString(LauncherPath()), {});
  ASSERT_TRUE(program_.waitForStarted(5000));
  const std::optional<std::string> found = x.WaitForWindow("^Zentrova$");
  ASSERT_TRUE(found);
  const std::string window = *found;
  // The window manager is told the window cannot change its size.
  const std::string hints = Output("xprop", {"-id", QString::fromStdString(window), "WM_NORMAL_HINTS"}, env_);
  const auto size = [&hints](const std::string& label) {
    const std::size_t at = hints.find(label);
    return at == std::string::npos ? std::string()
                                   : hints.substr(at + label.size(), hints.find('\n', at) - at - label.size());
  };
  EXPECT_FALSE(size("minimum size: ").empty()) << hints;
  EXPECT_EQ(size("minimum size: "), size("maximum size: ")) << hints;
  EXPECT_EQ(program_.state(), QProcess::Running) << "the program waits for the user";
}

// Docks and task bars match a window to its desktop entry by StartupWMClass; the entry here is the one the program
// writes for the user at its first start, made from the same file as the installed one.
TEST_F(ProgramTest, TheWindowsClassIsTheOneItsDesktopEntryNames) {
  XServer x;
  if (x.Display().empty()) GTEST_SKIP() << "Xvfb is not installed";
  env_.insert("DISPLAY", QString::fromStdString(x.Display()));
  env_.insert("XDG_DATA_DIRS", home_.path() + "/system-data");
  program_.setProcessEnvironment(env_);
  program_.start(QString::fromStdString(LauncherPath()), {});
  ASSERT_TRUE(program_.waitForStarted(5000));
  const std::optional<std::string> window = x.WaitForWindow("^Zentrova$");
  ASSERT_TRUE(window);
  const std::string entryFile = Path("data/applications/tarvo.desktop");
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(entryFile); }));

  std::string startupClass;
  std::ifstream entry(entryFile);
  for (std::string line; std::getline(entry, line);) {
    if (line.rfind("StartupWMClass=", 0) == 0) startupClass = line.substr(15);
  }
  // WM_CLASS(STRING) = "<instance>", "<class>"
  const std::string wmClass = Output("xprop", {"-id", QString::fromStdString(*window), "WM_CLASS"}, env_);
  const std::size_t classAt = wmClass.find("\", \"");
  ASSERT_NE(classAt, std::string::npos) << wmClass;
  const std::string windowClass = wmClass.substr(classAt + 4, wmClass.rfind('"') - classAt - 4);
  EXPECT_FALSE(startupClass.empty());
  EXPECT_EQ(startupClass, windowClass) << wmClass;
}

TEST_F(ProgramTest, OnlyTheFirstArgumentIsTheStartFileAndTheCaptionShowsItAsPassed) {
  XServer x;
  if (x.Display().empty()) GTEST_SKIP() << "Xvfb is not installed";
  env_.insert("DISPLAY", QString::fromStdString(x.Display()));
  std::ofstream(Path("Work.STR"), std::ios::binary) << "/bin/true\xFE/bin/\xFE"
                                                       "0\xFE"
                                                       "0";
  program_.setProcessEnvironment(env_);
  program_.setWorkingDirectory(home_.path());
  program_.start(QString::fromStdString(LauncherPath()), {"Work.STR", "Other.STR", "--third"});
  EXPECT_TRUE(x.WaitForWindow("^Brennik Zentrova \\[Work.STR\\]$"));
}

// With no display to reach, the program runs on the offscreen platform: an AutoRun Start File still starts its
// checked entries, in order, and the program ends by itself.
TEST_F(ProgramTest, WithoutADisplayAnAutoRunFileStillStartsItsEntriesAndEnds) {
  env_.remove("DISPLAY");
  const std::string probe = std::string(std::getenv("TARVO_TEST_BIN")) + "/probe";
  const char sep = '\xFE';
  std::ofstream(Path("auto.STR"), std::ios::binary) << "AutoRun\r\n"
                                                    << probe << " first" << sep << sep << "0" << sep << "4194304\r\n"
                                                    << probe << " skipped" << sep << sep << "0" << sep << "0\r\n"
                                                    << probe << " second" << sep << sep << "0" << sep << "4194304";
  TrustStartFileAsUser(Path("auto.STR"), env_);
  program_.setProcessEnvironment(env_);
  program_.start(QString::fromStdString(LauncherPath()), {QString::fromStdString(Path("auto.STR"))});
  ASSERT_TRUE(program_.waitForFinished(20000)) << "the program did not end by itself";
  EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
  std::vector<ProbeRun> runs;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (runs.size() < 2 && std::chrono::steady_clock::now() < deadline) {
    runs = ReadProbeLog(Path("probe.log"));
    QThread::msleep(20);
  }
  // Started in list order; the programs themselves may write to the log in either order.
  SortByStart(runs);
  std::vector<std::string> started;
  for (const ProbeRun& run : runs) started.push_back(run.args.empty() ? "" : run.args.back());
  EXPECT_EQ(started, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
