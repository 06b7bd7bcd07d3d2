// How long a Start File of 100,000 entries takes to read, parse, load into the real dialog, and save back.
// Prints figures; the goal is well under 300 ms for each of load and save. Runs in a private XDG folder, on the
// offscreen platform unless told otherwise.
#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/tarvo_app.h"
#include "controls/qel_check_list.h"
#include "dialog/start_file_format.h"
#include "dialog/tarvo_dialog.h"
#include "launch/launch_entry.h"
#include "platform/atomic_file.h"

namespace {

// Generates a list of entries, times each step on that same data, and checks the round trip: the
// text formatted first is what the dialog's saved copy is compared with at the end. The steps
// build on each other, so their order matters: write needs the formatted bytes, read and the
// dialog's load need the written file, and parse needs the bytes read. The bare format and file
// functions run before the dialog exists, so their figures can be set beside load and save.
template <class Work>
double Milliseconds(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform when QApplication is constructed, so this and the folders below must be
  // set before it. A platform the caller chose is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QTemporaryDir sandbox;
  const std::string root = sandbox.path().toStdString();
  for (const char* sub : {"/home", "/config", "/data", "/cache"}) std::filesystem::create_directories(root + sub);
  setenv("HOME", (root + "/home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
  QApplication qt(argc, argv);

  const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
  std::vector<std::string> items;
  items.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    LaunchEntry entry;
    entry.Command = "/usr/local/bin/program-" + std::to_string(i) + " --option value";
    entry.Folder = "/home/user/projects/folder-" + std::to_string(i % 100) + "/";
    // Odd entries are checked and folders repeat after 100: entry 101 is checked and lies in
    // folder-1.
    entry.Flags = i % 2 ? EntryChecked : 0;
    items.push_back(JoinEntry(entry));
  }
  const std::string path = root + "/big.STR";

  std::string bytes;
  std::printf("format   %8.1f ms\n", Milliseconds([&] { bytes = FormatStartFile(true, items); }));
  std::printf("write    %8.1f ms  (%zu bytes)\n", Milliseconds([&] { WriteWholeFile(path, bytes); }), bytes.size());
  FileReadResult read;
  std::printf("read     %8.1f ms\n", Milliseconds([&] { read = ReadWholeFile(path); }));
  StartFileContent content;
  std::printf("parse    %8.1f ms\n", Milliseconds([&] { content = ParseStartFile(read.bytes); }));

  ModulePath = QCoreApplication::applicationFilePath().toStdString();
  tarvoApp app;
  if (!app.Start()) return 1;
  auto* dialog = static_cast<tarvoTDLGClient*>(app.GetMainWindow()->GetClientWindow());
  const double load = Milliseconds([&] { dialog->LoadStartFile(path); });
  std::printf("load     %8.1f ms  (dialog, %d items)\n", load, dialog->ProgramList->GetCount());
  // Repaints that Qt queued during the load run only when events are processed, hence a figure of
  // their own.
  std::printf("paint    %8.1f ms\n", Milliseconds([&] { QApplication::processEvents(); }));
  std::printf("save     %8.1f ms  (dialog)\n", Milliseconds([&] { dialog->SaveStartFile(root + "/copy.STR"); }));
  const bool same = ReadWholeFile(root + "/copy.STR").bytes == bytes;
  std::printf("saved file %s the loaded one\n", same ? "equals" : "DIFFERS FROM");
  dialog->ListChanged = dialog->ChecksChanged = 0;
  // A copy that differs in even one byte fails the run, whatever the times were.
  return same ? 0 : 1;
}
