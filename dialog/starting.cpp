// "Start" and "Start all" of the main dialog.
#include <memory>
#include <string>
#include <vector>

#include "controls/qel_check_list.h"
#include "dialog/tarvo_dialog.h"
#include "launch/start_entry.h"
#include "launch/start_list.h"
#include "launch/start_plan.h"
#include "platform/application/application.h"
#include "platform/dialogs/message_box.h"
#include "platform/dialogs/start_progress.h"

namespace {

// A run in which a start failed ends with status 1.
void NoteFailedStarts() {
  if (TApplication* app = TApplication::Current()) app->SetExitCode(1);
}

// The progress window of a run with waits in it; it takes the main window's place at the first start.
class ProgressPacer : public StartPacer {
 public:
  explicit ProgressPacer(HWND owner) : Owner(owner) {}

  void Next(std::size_t number, std::size_t total, const std::string& command) override {
    if (!Window) Window = std::make_unique<StartProgressWindow>(Owner, static_cast<int>(total));
    Window->SetStep(static_cast<int>(number), StartingText(number, total, command));
  }
  bool Wait(StartWait wait, int seconds, const std::function<bool()>& done) override {
    return !Window || Window->Wait(StartWaitText(wait), seconds, done);
  }
  void Skipped(const std::string& command) override {
    if (Window) Window->SetStatus(SkippedStatusText(command));
  }

 private:
  HWND Owner;
  std::unique_ptr<StartProgressWindow> Window;
};

// Starts the checked items, with their start options when any carries one (`options`). Without options the items
// are read one at a time, with room made for the `checked` starts at once; a run with options is planned over a
// copy of them.
StartRun StartItems(std::size_t count, const std::function<std::string(std::size_t)>& itemAt, LaunchEntry& entry,
                    HWND owner, const std::function<void(std::size_t)>& beforeItem, bool options, std::size_t checked) {
  if (!options) {
    // Nothing is drawn or answered between two items of a batch, so of the items' turns only the last is ever
    // seen: it is the one taken, once, after the last start was issued.
    std::size_t last = count;
    StartRun run;
    run.failed = StartCheckedItems(
        count, itemAt, entry, owner, [&last](std::size_t index) { last = index; }, checked);
    if (beforeItem && last < count) beforeItem(last);
    return run;
  }
  std::vector<std::string> items;
  items.reserve(count);
  for (std::size_t i = 0; i < count; ++i) items.push_back(itemAt(i));
  // Where no window reaches anyone (an AutoRun file without a display), the run is told on standard error, as
  // for --run.
  if (!CanShowMessageBoxes()) {
    ConsolePacer console;
    return StartPlannedItems(items, entry, owner, console, beforeItem);
  }
  ProgressPacer pacer(owner);
  return StartPlannedItems(items, entry, owner, pacer, beforeItem);
}

}  // namespace

void tarvoTDLGClient::CmStartSelected() {
  const StartOutcome outcome = StartEntry(CurrentEntry, HWindow);
  if (!outcome.Failed()) return;
  NoteFailedStarts();
  const FailedStart failed{CurrentEntry.Command, outcome.failure};
  if (CanShowMessageBoxes())
    MessageBox(FailedStartText(failed), kFailedStartCaption, MB_OK | MB_ICONSTOP);
  else
    PrintFailedStarts({failed});
}

void tarvoTDLGClient::CmStartAll() {
  const int count = ProgramList->GetCount();
  const bool listChanged = ListChanged == 1;
  // A silent save of changed check marks that failed (the user has been told) still lets the entries start; the
  // window then stays open with the marks, so that they can be saved elsewhere.
  if (!CanClose() && (listChanged || !LastSaveFailed)) return;
  const bool keepOpen = LastSaveFailed;
  // That answer stands for the close below as well: a silent save whose "Save as" was cancelled is not tried a
  // second time.
  if (!keepOpen) ChecksChanged = 0;
  // Selecting from code raises no selection notification, so the fields keep showing what they showed while the
  // current entry runs through every item. Each item is read as its turn comes, so a long list is not copied.
  // Whether any item carries start options, and how many are checked, is seen where the list keeps the items, none
  // of them copied.
  bool options = false;
  std::size_t checked = 0;
  LaunchEntry scratch;
  scratch.EntrySeparator = CurrentEntry.EntrySeparator;
  ProgramList->VisitStrings([&](std::string_view item) {
    const bool holds = ItemHoldsStartOptions(item, scratch);
    options = options || holds;
    if (scratch.Flags & EntryChecked) ++checked;
  });
  const StartRun run = StartItems(
      static_cast<std::size_t>(count > 0 ? count : 0),
      [this](std::size_t index) { return ProgramList->GetString(static_cast<int>(index)); }, CurrentEntry, HWindow,
      [this](std::size_t index) { ProgramList->SetSelIndex(static_cast<int>(index)); }, options, checked);
  // Told once, after the last start; the launcher ends when the box is closed. Entries left out because their
  // program already runs are no failure: on their own they end the run as quietly as a run without them.
  if (!run.failed.empty()) {
    NoteFailedStarts();
    if (CanShowMessageBoxes())
      MessageBox(StartRunText(run), kFailedStartCaption, MB_OK | MB_ICONSTOP);
    else
      PrintFailedStarts(run.failed);
  }
  if (keepOpen) return;
  CmOk();
}
