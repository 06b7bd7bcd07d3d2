// For tests that run the real program on a private X server: waiting, the tools' presence, and the environment
// that gives the program and the tools the server and a private desktop.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "support/desktop_sandbox.h"

template <class Condition>
bool WaitFor(Condition&& condition, std::chrono::milliseconds patience = std::chrono::seconds(20)) {
  const auto until = std::chrono::steady_clock::now() + patience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

inline bool Installed(const char* name) {
  for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    if (std::filesystem::exists(std::filesystem::path(folder) / name)) return true;
  }
  return false;
}

// Makes the desktop's folders under `root`, for SessionEnvironment.
inline void MakeDesktopFolders(const std::filesystem::path& root) { DesktopFolders{root}; }

// This process's environment with the display and a private desktop under `root` (MakeDesktopFolders).
inline QProcessEnvironment SessionEnvironment(const std::filesystem::path& root, const std::string& display) {
  return DesktopFolders(root).Environment(display);
}

// A tool's output, or nullopt when it failed.
inline std::optional<std::string> RunTool(const QProcessEnvironment& env, const QString& tool,
                                          const QStringList& arguments) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(tool, arguments);
  if (!process.waitForFinished(10000) || process.exitCode() != 0) return std::nullopt;
  return process.readAllStandardOutput().toStdString();
}
