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

#include "launch/launch_entry.h"

// The built launcher ("" where the test run does not name it) and the probe program beside the tests.
inline std::string LauncherPath() {
  const char* program = std::getenv("TARVO_PROGRAM");
  return program ? program : "";
}
inline std::string ProbePath() {
  const char* bin = std::getenv("TARVO_TEST_BIN");
  return (std::filesystem::path(bin ? bin : ".") / "probe").string();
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

// The launcher's environment in a private desktop under `root` (HOME, the XDG folders, no system data), the probes
// logging to `probeLog`, on the X display `display` or, where it is empty, on the offscreen platform. Nothing of
// the test run's own start-up ids, Wayland display or preloads reaches it.
inline QProcessEnvironment SandboxedLauncherEnvironment(const std::filesystem::path& root,
                                                        const std::filesystem::path& probeLog,
                                                        const std::string& display) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  const auto set = [&](const char* name, const std::filesystem::path& path) {
    environment.insert(name, QString::fromStdString(path.string()));
  };
  set("HOME", root / "home");
  set("XDG_CONFIG_HOME", root / "config");
  set("XDG_DATA_HOME", root / "data");
  set("XDG_CACHE_HOME", root / "cache");
  set("XDG_STATE_HOME", root / "state");
  set("XDG_DATA_DIRS", root / "system-data");
  set("XDG_RUNTIME_DIR", root / "runtime");
  set("TARVO_PROBE_LOG", probeLog);
  for (const char* name :
       {"DESKTOP_STARTUP_ID", "WAYLAND_DISPLAY", "TARVO_TEST_WRITE_PAUSE_MS", "LD_PRELOAD", "TARVO_PROBE_SLEEP"})
    environment.remove(name);
  if (!display.empty()) {
    environment.insert("DISPLAY", QString::fromStdString(display));
    environment.remove("QT_QPA_PLATFORM");  // the program picks xcb itself
  } else {
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.remove("DISPLAY");
  }
  return environment;
}
