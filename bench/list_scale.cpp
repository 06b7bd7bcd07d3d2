/*
 * Drives the real dialog through its list operations at one list size and prints a timing line for
 * each. Every operation goes through Measure, which also takes the difference of the dialog's draw
 * counter, and Report condenses the samples. One program instance serves loading, checking,
 * editing and saving in that order, each step working on the list the one before left; "Start all"
 * gets a new instance per round. Results are checked between measurements, and the first wrong one
 * ends the run. ModulePath and StartFileArg must be set before an instance is started, as its
 * set-up reads them.
 */
#include "bench/list_scale.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/settings.h"
#include "app/tarvo_app.h"
#include "controls/qel_check_list.h"
#include "dialog/start_file_format.h"
#include "dialog/tarvo_dialog.h"
#include "launch/launch_entry.h"
#include "platform/dialogs/message_box.h"
#include "platform/shell/shell.h"

namespace {

using Clock = std::chrono::steady_clock;

// The real dialog, counting the owner-draw requests its list sends it.
class CountingDialog : public tarvoTDLGClient {
 public:
  using tarvoTDLGClient::tarvoTDLGClient;

  // Messages marked probeOnly are not counted. Every message still goes on to the real dialog, so
  // counting does not change how it is handled.
  bool Find(TMessage& msg) override {
    if (msg.message == WM_DRAWITEM && !msg.probeOnly) ++DrawItems;
    return tarvoTDLGClient::Find(msg);
  }

  long DrawItems = 0;
};

// The program's own start-up (tarvoApp::InitMainWindow) around the counting dialog.
class BenchApp : public TApplication {
 public:
  BenchApp() : TApplication("Tarvo!") {}

  // SDIDecFrame reads the settings and checks the association only when it gets no client. It gets
  // one here, so both steps are done by hand first, before the dialog is made.
  void InitMainWindow() override {
    nCmdShow = NormalizeShowCommand(nCmdShow);
    ReadSettings();
    AssociateStrFiles(ModulePath);
    Dialog = new CountingDialog(nullptr, {ModulePath, StartFileArg, WriteSettings}, 2000, DefaultModule());
    auto* frame = new SDIDecFrame(nullptr, "Zentrova", Dialog, true, DefaultModule());
    frame->SetShrinkToClient(true);
    frame->SetIcon(DefaultModule(), 1001);
    SetMainWindow(frame);
    GetMainWindow()->Attr.Style &= ~(WS_MAXIMIZEBOX | WS_THICKFRAME);
  }

  // Null until InitMainWindow has run. The frame receives it as its client, and nothing here
  // deletes it.
  CountingDialog* Dialog = nullptr;
};

// Lets every posted event, timer of no delay and pending paint run, as the message loop would between two user
// actions.
void Flush() {
  // Handling one event can post another, so a single round may leave work over; the fixed count
  // keeps the number of rounds bounded.
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

// One timed run: wall time in milliseconds, painting included, and the draw requests made during
// it.
struct Sample {
  double ms;
  long draws;
};

// Takes a copy, as sorting reorders it, and needs at least one value. {4, 1, 3} gives 3; {4, 1, 3,
// 2} gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Times `op` and the paint that follows it.
Sample Measure(CountingDialog& dialog, const std::function<void()>& op) {
  const long before = dialog.DrawItems;
  const auto start = Clock::now();
  op();
  // Inside the timed span on purpose: without it, paints that `op` only requested would be missing
  // from both time and count.
  Flush();
  const std::chrono::duration<double, std::milli> took = Clock::now() - start;
  return {took.count(), dialog.DrawItems - before};
}

// The time is the median, but the draw count is the highest of all samples, so one round with
// extra painting shows. Flushing puts each line out even if a later operation fails.
void Report(const char* name, int entries, const std::vector<Sample>& samples) {
  std::vector<double> ms;
  long draws = 0;
  for (const Sample& s : samples) {
    ms.push_back(s.ms);
    draws = std::max(draws, s.draws);
  }
  std::printf("op %s %d %.3f %ld\n", name, entries, Median(ms), draws);
  std::fflush(stdout);
}

// Distinct entries, as a real list has: each command and folder its own, the three show modes in turn.
std::string EntryText(int i, const std::string& folder, bool checked) {
  LaunchEntry entry;
  entry.Command = "/opt/tools/bin/program-" + std::to_string(i) + " --profile=work-" + std::to_string(i % 97);
  entry.Folder = folder.empty() ? "/home/user/projects/project-" + std::to_string(i % 1000) + "/" : folder;
  entry.ShowMode = std::to_string(i % 3);
  entry.Flags = checked ? EntryChecked : 0;
  return JoinEntry(entry);
}

bool WriteStartFile(const std::string& path, int entries, const std::string& folder, bool checked) {
  std::vector<std::string> items;
  items.reserve(static_cast<std::size_t>(entries));
  for (int i = 0; i < entries; ++i) items.push_back(EntryText(i, folder, checked));
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::string bytes = FormatStartFile(false, items);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Splits each item's text again, so it tests what the list stores and not what it shows.
int CheckedCount(TQelCheckList& list) {
  int checked = 0;
  LaunchEntry entry;
  std::string text;
  for (int i = 0; i < list.GetCount(); ++i) {
    list.GetString(text, i);
    SplitEntry(entry, text);
    checked += (entry.Flags & EntryChecked) != 0;
  }
  return checked;
}

// Returns false so that a caller can report and leave in one statement.
bool Fail(const char* what) {
  std::fprintf(stderr, "list scale: %s\n", what);
  return false;
}

// Returns null when the start fails. The flush lets events left from opening run now, so they do
// not count in the first measurement.
std::unique_ptr<BenchApp> StartProgram(const std::string& startFile) {
  StartFileArg = startFile;
  auto app = std::make_unique<BenchApp>();
  if (!app->Start()) return nullptr;
  Flush();
  return app;
}

bool RunOperations(int entries, int reps, const std::string& workDir) {
  const std::string uncheckedFile = workDir + "/unchecked.str";
  const std::string checkedFile = workDir + "/checked.str";
  const std::string savedFile = workDir + "/saved.str";
  // An empty folder gives the entries made-up folders; the checked entries all get `workDir`,
  // which must exist for the files to be written at all.
  if (!WriteStartFile(uncheckedFile, entries, "", false) || !WriteStartFile(checkedFile, entries, workDir, true)) {
    return Fail("cannot write the Start Files");
  }

  std::unique_ptr<BenchApp> app = StartProgram("");
  if (!app) return Fail("the program did not start");
  CountingDialog& dialog = *app->Dialog;
  TQelCheckList& list = *dialog.ProgramList;

  std::vector<Sample> load;
  for (int r = 0; r < reps; ++r) load.push_back(Measure(dialog, [&] { dialog.LoadStartFile(uncheckedFile); }));
  // After several loads the count still has to equal one file's entries, so this also shows that
  // loading replaces the list and does not append.
  if (list.GetCount() != entries) return Fail("the list does not hold every entry of the file");
  Report("load", entries, load);

  std::vector<Sample> checkAll;
  std::vector<Sample> uncheckAll;
  // Alternating the two gives each "Check all" a fully unchecked list and each "Uncheck all" a
  // fully checked one. The counting is done in the first round only and lies outside the timing.
  for (int r = 0; r < reps; ++r) {
    checkAll.push_back(Measure(dialog, [&] { app->GetMainWindow()->RouteCommand(CM_CHECKALL); }));
    if (r == 0 && CheckedCount(list) != entries) return Fail("Check all left entries unchecked");
    uncheckAll.push_back(Measure(dialog, [&] { app->GetMainWindow()->RouteCommand(CM_UNCHECKALL); }));
    if (r == 0 && CheckedCount(list) != 0) return Fail("Uncheck all left entries checked");
  }
  Report("checkall", entries, checkAll);
  Report("uncheckall", entries, uncheckAll);

  // One keystroke's worth: the command field of an entry in the middle of the list is set, and its EN_CHANGE
  // writes the entry back into the list.
  const int middle = entries / 2;
  list.SetSelIndex(middle);
  dialog.ShowSelectedEntry();
  Flush();
  std::vector<Sample> edit;
  // At least 21 samples, even for a smaller `reps`. Each round sets a different command, so the
  // check below cannot pass on text left by the round before.
  const int editReps = std::max(reps, 21);
  for (int r = 0; r < editReps; ++r) {
    const std::string command = "/opt/tools/bin/edited-" + std::to_string(r);
    edit.push_back(Measure(dialog, [&] { SetDlgItemText(dialog.HWindow, IDC_COMMAND, command); }));
    LaunchEntry entry;
    SplitEntry(entry, list.GetString(middle));
    if (entry.Command != command) return Fail("the edit was not written back to its item");
  }
  Report("edit", entries, edit);

  std::vector<Sample> save;
  for (int r = 0; r < reps; ++r) save.push_back(Measure(dialog, [&] { dialog.SaveStartFile(savedFile); }));
  std::error_code error;
  // On failure file_size returns the largest value, not 0, so a file that is not there is caught
  // by `error` alone.
  if (std::filesystem::file_size(savedFile, error) == 0 || error) return Fail("nothing was saved");
  Report("save", entries, save);
  // `dialog` and `list` refer into this instance and must not be used from here on.
  app.reset();
  Flush();

  // "Start all" on a list of checked entries: every item is selected, split and handed to the start calls, which
  // the seam answers with success.
  long starts = 0;
  SetStartInterceptor([&](const StartRecord&) -> std::optional<unsigned> {
    ++starts;
    return 33u;
  });
  std::vector<Sample> startAll;
  for (int r = 0; r < reps; ++r) {
    app = StartProgram(checkedFile);
    if (!app) return Fail("the program did not start");
    // Reset after the program has opened, so that only starts made by the measured call are
    // compared with `entries`.
    starts = 0;
    startAll.push_back(Measure(*app->Dialog, [&] { app->Dialog->CmStartAll(); }));
    if (starts != entries) return Fail("Start all did not start every checked entry");
    app.reset();
    Flush();
  }
  SetStartInterceptor(nullptr);
  Report("startall", entries, startAll);
  return true;
}

}  // namespace

int RunListScale(int entries, int reps, const std::string& workDir, const std::string& programPath) {
  int argc = 1;
  char name[] = "tarvo_bench";
  char* argv[] = {name, nullptr};
  // QApplication keeps references to `argc` and `argv`, so they are declared before it and outlive
  // it.
  QApplication qt(argc, argv);
  ModulePath = programPath;
  int boxes = 0;
  // No box is expected: each is answered with No so that the run goes on, but a single one makes
  // the result 1 even if every operation passed.
  SetMessageBoxResponder([&](const MessageBoxRequest& request) {
    ++boxes;
    std::fprintf(stderr, "list scale: unexpected message box \"%s\"\n", request.text.c_str());
    return IDNO;
  });
  const bool ok = RunOperations(entries, reps, workDir);
  SetMessageBoxResponder(nullptr);
  return ok && boxes == 0 ? 0 : 1;
}
