// Starting one launch entry: its program, document or address, from its start folder with its show mode.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "launch/launch_entry.h"
#include "platform/base/wintypes.h"
#include "platform/shell/pending_starts.h"
#include "platform/shell/shell.h"

// The result of the last start call made (below 32 means nothing was started; 0 for an empty command) and, when
// nothing was started, why.
struct StartOutcome {
  unsigned code = 0;
  StartFailure failure = StartFailure::None;

  bool Failed() const { return failure != StartFailure::None; }
};

// Makes entry.Folder the current directory (or, when that fails, the folder of the command), opens the whole
// command with ShellExecute and, when that reports an error, runs it as a command line with WinExec. An empty
// command changes nothing and is no failure. When both calls fail, the reason given is the one that explains
// best: opening's when the command names a document or an address that exists as such (no application, nothing
// handles the address, no terminal for an application that needs one, not executable), the command line's when
// opening found no file by that name. The directory change is not undone.
StartOutcome StartEntry(const LaunchEntry& entry, HWND owner);

// One entry's start issued into a batch: its calls so far. `opened` is the ShellExecute of the whole command,
// `ran` the WinExec of the command line when opening already failed at once.
struct IssuedEntryStart {
  LaunchEntry entry;
  std::optional<PendingStarts::Issued> opened;  // none for an empty command
  std::optional<PendingStarts::Issued> ran;
};

// StartEntry in a batch: the same folder and the same calls, but a program started directly is not waited for.
// `enteredFolder`, when given, is the absolute folder that an earlier start of the same batch entered a moment
// ago: an entry of that very folder starts from there without entering it again, and the folder this start entered
// is put back into it ("" when it is not one to rely on).
IssuedEntryStart IssueEntryStart(const LaunchEntry& entry, HWND owner, PendingStarts& batch,
                                 std::string* enteredFolder = nullptr);

// The outcome of an issued start once its batch has been collected. A direct start whose exec failed is completed
// here as StartEntry would have done it: the command line runs with WinExec, from the entry's folder again. Returns
// whether that changed the current directory.
struct CompletedEntryStart {
  StartOutcome outcome;
  bool enteredFolder = false;
};
CompletedEntryStart CompleteEntryStart(const IssuedEntryStart& issued, const PendingStarts& batch);

// Makes the entry's folder (or the folder of its command) the current directory, as StartEntry does first.
void EnterStartFolder(const LaunchEntry& entry);

// The folder EnterStartFolder would enter, relative to the current directory as the entry's own folders are, without
// entering it; "" when the start would stay where it is.
std::string StartFolderOf(const LaunchEntry& entry);

// The words the user reads for a failure ("not found", ...).
std::string StartFailureReason(StartFailure failure);
