/*
 * Issues program starts into a batch and settles their outcomes later. ShellExecute and WinExec
 * each append a slot and pass its address to Perform with the batch; Collect then waits for the
 * execs, turns their errno values into final answers and reports to the observer. A ticket is the
 * slot's index in the batch.
 */
#include "platform/shell/pending_starts.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/shell/shell_p.h"
#include "platform/shell/window_state.h"

using namespace shell_detail;

PendingStarts::PendingStarts() : batch_(std::make_unique<Batch>()) {}

PendingStarts::~PendingStarts() { Collect(); }

PendingStarts::Issued PendingStarts::ShellExecute(HWND, const char* file, const char* directory, int show) {
  auto slot = std::make_unique<PendingStart>();
  // The slot lives on the heap, so this address stays good when the vector grows.
  PendingStart* const at = slot.get();
  batch_->starts.push_back(std::move(slot));
  StartRecord record{"ShellExecute", file ? file : "", directory ? directory : "", show, 0};
  // Copied out because the record is moved into Perform while the lambda still needs the text.
  const std::string target = record.target;
  const StartAnswer answer = Perform(
      std::move(record), [&](StartContext& ctx) { return OpenTarget(nullptr, target, "", ctx); }, batch_.get(), at);
  return {batch_->starts.size() - 1, at->pending, answer};
}

PendingStarts::Issued PendingStarts::WinExec(const char* cmdLine, int show) {
  auto slot = std::make_unique<PendingStart>();
  PendingStart* const at = slot.get();
  batch_->starts.push_back(std::move(slot));
  StartRecord record{"WinExec", cmdLine ? cmdLine : "", CurrentDirectory(), show, 0};
  const std::string line = record.target;
  const StartAnswer answer = Perform(
      std::move(record), [&](StartContext& ctx) { return RunCommandLine(line, ctx); }, batch_.get(), at);
  return {batch_->starts.size() - 1, at->pending, answer};
}

void PendingStarts::Reserve(std::size_t starts) { batch_->starts.reserve(batch_->starts.size() + starts); }

void PendingStarts::Collect() {
  // Must come first: Error tells an exec's outcome only once the programs are collected.
  batch_->programs.Collect();
  const auto observer = Observer();
  // The position persists between calls: after three collected starts, two more are visited as 3
  // and 4.
  for (; batch_->collected < batch_->starts.size(); ++batch_->collected) {
    PendingStart& start = *batch_->starts[batch_->collected];
    if (start.pending) {
      const int error = batch_->programs.Error(start.ticket);
      start.pending = false;
      start.answer = error == 0 ? StartAnswer{kStarted, StartFailure::None} : SpawnErrnoAnswer(error);
      if (error == 0 && WantsWindowState(start.record.show))
        ApplyShowCommand(start.pid, start.record.show, start.startupId);
      start.record.result = start.answer.code;
      start.record.failure = start.answer.failure;
      // The child has executed or ended: what it read may go.
      start.env.reset();
      // Swapping with an empty vector releases the storage, which clear() would keep.
      std::vector<char*>().swap(start.argv);
      std::vector<std::string>().swap(start.words);
    }
    if (observer) observer(start.record);
  }
}

// An unknown ticket throws std::out_of_range.
StartAnswer PendingStarts::Answer(std::size_t ticket) const { return batch_->starts.at(ticket)->answer; }
