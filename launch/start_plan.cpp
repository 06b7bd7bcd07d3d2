#include "launch/start_plan.h"

#include <cstdio>

#include "platform/base/translation.h"
#include "platform/shell/running_program.h"
#include "platform/shell/shell.h"
#include "platform/shell/timing.h"
#include "platform/shell/window_state.h"

namespace {

// The items started together since the last wait, and their indices in the list.
class StartGroup {
 public:
  StartGroup(LaunchEntry& entry, HWND owner, const std::function<void(std::size_t)>& beforeItem)
      : entry_(entry), owner_(owner), beforeItem_(beforeItem) {}

  void Add(std::size_t index, const std::string& item) {
    indices_.push_back(index);
    items_.push_back(item);
  }

  // Starts the group; returns whether its last item could not be started.
  bool Start(std::vector<FailedStart>& failed) {
    if (items_.empty()) return false;
    const std::vector<FailedStart> now = StartCheckedItems(items_, entry_, owner_, [this](std::size_t i) {
      if (beforeItem_) beforeItem_(indices_[i]);
    });
    const bool lastFailed = !now.empty() && now.back().command == entry_.Command;
    failed.insert(failed.end(), now.begin(), now.end());
    indices_.clear();
    items_.clear();
    return lastFailed;
  }

 private:
  LaunchEntry& entry_;
  HWND owner_;
  const std::function<void(std::size_t)>& beforeItem_;
  std::vector<std::size_t> indices_;
  std::vector<std::string> items_;
};

bool Checked(const LaunchEntry& entry) { return (entry.Flags & EntryChecked) != 0; }

}  // namespace

bool ItemHoldsStartOptions(std::string_view item, char separator) {
  LaunchEntry entry;
  entry.EntrySeparator = separator;
  return ItemHoldsStartOptions(item, entry);
}

bool ItemHoldsStartOptions(std::string_view item, LaunchEntry& scratch) {
  SplitEntry(scratch, item);
  return Checked(scratch) && !scratch.Command.empty() && EntryOptionsOf(scratch.Flags).Any();
}

bool ItemsHoldStartOptions(const std::vector<std::string>& items, char separator) {
  for (const std::string& item : items) {
    if (ItemHoldsStartOptions(item, separator)) return true;
  }
  return false;
}

StartRun StartPlannedItems(const std::vector<std::string>& items, LaunchEntry& entry, HWND owner, StartPacer& pacer,
                           const std::function<void(std::size_t index)>& beforeItem) {
  StartRun run;
  std::size_t total = 0;
  // The last entry that starts anything: no entry after it is held back by a wait for its window.
  std::size_t lastStarting = items.size();
  for (std::size_t index = 0; index < items.size(); ++index) {
    SplitEntry(entry, items[index]);
    if (!Checked(entry)) continue;
    ++total;
    if (!entry.Command.empty()) lastStarting = index;
  }
  StartGroup group(entry, owner, beforeItem);
  std::size_t number = 0;
  for (std::size_t index = 0; index < items.size(); ++index) {
    LaunchEntry next;
    next.EntrySeparator = entry.EntrySeparator;
    SplitEntry(next, items[index]);
    if (!Checked(next)) {
      group.Add(index, items[index]);
      continue;
    }
    ++number;
    const EntryOptions options = EntryOptionsOf(next.Flags);
    if (next.Command.empty()) {
      group.Add(index, items[index]);
      continue;
    }
    const bool waitsForWindow = options.windowWaitSeconds > 0 && index != lastStarting;
    // Whatever came before a wait or a look at the running programs is started first; so is whatever came before
    // an entry whose window is waited for, which then starts on its own.
    if (options.delaySeconds > 0 || options.skipIfRunning || waitsForWindow) group.Start(run.failed);
    pacer.Next(number, total, next.Command);
    if (options.delaySeconds > 0 && !pacer.Wait(StartWait::BeforeStart, options.delaySeconds, {})) return run;
    // A relative program is looked for where the start would run it: in the folder it would enter.
    if (options.skipIfRunning && ProgramFileRunning(ProgramFileOf(next.Command, StartFolderOf(next)))) {
      if (beforeItem) beforeItem(index);
      SplitEntry(entry, items[index]);
      run.skipped.push_back(next.Command);
      pacer.Skipped(next.Command);
      continue;
    }
    group.Add(index, items[index]);
    if (!waitsForWindow) continue;
    // The start gets a startup id of its own, so that its window is known by it as well as by its process: a
    // program may hand the start over to a copy of it that already runs.
    SetStartupIdForEveryStart(true);
    const bool failed = group.Start(run.failed);
    SetStartupIdForEveryStart(false);
    // A start that failed opens no window to wait for.
    if (failed) continue;
    FirstWindowWatch watch(LastStartedProcess(), LastStartupId(), options.windowWaitSeconds);
    const bool goOn = pacer.Wait(StartWait::ForWindow, options.windowWaitSeconds, [&watch] { return watch.Mapped(); });
    if (!goOn) return run;
  }
  group.Start(run.failed);
  return run;
}

std::string StartingText(std::size_t number, std::size_t total, const std::string& command) {
  return Substitute(Translate("Launcher", "Starting %1 of %2: %3"),
                    {std::to_string(number), std::to_string(total), command});
}

std::string StartWaitText(StartWait wait) {
  return wait == StartWait::BeforeStart ? Translate("Launcher", "Waiting before the start")
                                        : Translate("Launcher", "Waiting for its window");
}

std::string SkippedStatusText(const std::string& command) {
  return Substitute(Translate("Launcher", "Skipped, already running: %1"), {command});
}

std::string SkippedStartLine(const std::string& command) {
  return Substitute(Translate("Launcher", "tarvo: skipped \"%1\": already running"), {command});
}

std::string StartRunText(const StartRun& run) {
  std::string text = FailedStartsText(run.failed);
  if (run.skipped.empty()) return text;
  text += Translate("Launcher", "\nNot started, already running:\n");
  for (const std::string& command : run.skipped) text += "\n" + command + "\n";
  return text;
}

void ConsolePacer::Next(std::size_t number, std::size_t total, const std::string& command) {
  std::fprintf(stderr, "tarvo: %s\n", StartingText(number, total, command).c_str());
  std::fflush(stderr);
}

bool ConsolePacer::Wait(StartWait wait, int seconds, const std::function<bool()>& done) {
  const std::string line =
      Substitute(wait == StartWait::BeforeStart ? Translate("Launcher", "tarvo: waiting %1 s before the start\n")
                                                : Translate("Launcher", "tarvo: waiting at most %1 s for its window\n"),
                 {std::to_string(seconds)});
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  PauseUntil(seconds * 1000, done);
  return true;
}

void ConsolePacer::Skipped(const std::string& command) {
  std::fprintf(stderr, "%s\n", SkippedStartLine(command).c_str());
  std::fflush(stderr);
}
