// What tests that run the real launcher share: where it and the probe program are, the item text of an entry,
// a file's permissions, and the private desktop the launcher runs in.
#pragma once

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "launch/launch_entry.h"
#include "support/desktop_sandbox.h"

// The built launcher ("" where the test run does not name it) and the probe program beside the tests.
inline std::string LauncherPath() {
  const char* program = std::getenv("TARVO_PROGRAM");
  return program ? program : "";
}
inline std::string ProbePath() {
  const char* bin = std::getenv("TARVO_TEST_BIN");
  return (std::filesystem::path(bin ? bin : ".") / "probe").string();
}

// What a program that ended by itself wrote and its exit status (-1 where it did not end, or ended by a signal).
struct ProgramOutcome {
  std::string out;
  std::string err;
  int status = -1;
};

// Runs `program` with `args` in `environment` from `folder` to its end; a program still running after 20 s is
// killed and said not to have ended.
inline ProgramOutcome RunToEnd(const std::string& program, const std::vector<std::string>& args,
                               const QProcessEnvironment& environment, const QString& folder) {
  QProcess p;
  p.setProcessEnvironment(environment);
  p.setWorkingDirectory(folder);
  QStringList list;
  for (const std::string& a : args) list << QString::fromStdString(a);
  p.start(QString::fromStdString(program), list);
  if (!p.waitForFinished(20000)) {
    p.kill();
    p.waitForFinished(3000);
    return {"", "did not end", -1};
  }
  return {p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString(),
          p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1};
}

// Trusts the Start File as it is now, as a user does: `tarvo --trust FILE` in `environment`, whose XDG_DATA_HOME
// holds the trust record.
inline void TrustStartFileAsUser(const std::filesystem::path& file,
                                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
  QProcess trust;
  trust.setProcessEnvironment(environment);
  trust.start(QString::fromStdString(LauncherPath()), {"--trust", QString::fromStdString(file.string())});
  ASSERT_TRUE(trust.waitForFinished(30000)) << "tarvo --trust did not end";
  EXPECT_EQ(trust.exitCode(), 0) << trust.readAllStandardError().toStdString();
}

// The item text of an entry that starts `command` from `folder`, as the launcher writes it.
inline std::string EntryItem(const std::string& command, const std::filesystem::path& folder, bool checked = true) {
  LaunchEntry entry;
  entry.Command = command;
  entry.Folder = folder.string();
  entry.Flags = checked ? EntryChecked : 0;
  return JoinEntry(entry);
}

// The permission bits of a file that is there.
inline mode_t FileMode(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// The launcher's environment in a private desktop under `root` (its folders made), the probes logging to
// `probeLog`, on the X display `display` or, where it is empty, on the offscreen platform. Nothing of the test
// run's own start-up ids, Wayland display or preloads reaches it.
inline QProcessEnvironment SandboxedLauncherEnvironment(const std::filesystem::path& root,
                                                        const std::filesystem::path& probeLog,
                                                        const std::string& display) {
  QProcessEnvironment environment = DesktopFolders(root).Environment(display);
  environment.insert("TARVO_PROBE_LOG", QString::fromStdString(probeLog.string()));
  for (const char* name : {"TARVO_TEST_WRITE_PAUSE_MS", "LD_PRELOAD", "TARVO_PROBE_SLEEP"}) environment.remove(name);
  if (display.empty()) environment.insert("QT_QPA_PLATFORM", "offscreen");
  return environment;
}
