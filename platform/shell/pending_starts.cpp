#include "platform/shell/pending_starts.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/shell/shell_p.h"
#include "platform/shell/window_state.h"

using namespace shell_detail;

namespace {

// Room for the texts of a few hundred starts; a longer text gets a block of its own.
constexpr std::size_t kTextBlock = std::size_t{64} << 10;

}  // namespace

namespace shell_detail {

const char* StartTexts::Add(std::string_view text) {
  const std::size_t size = text.size() + 1;
  char* at;
  if (size > kTextBlock / 4) {
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    at = blocks_.back().get();
  } else {
    if (size > left_) {
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(kTextBlock));
      free_ = blocks_.back().get();
      left_ = kTextBlock;
    }
    at = free_;
    free_ += size;
    left_ -= size;
  }
  std::memcpy(at, text.data(), text.size());
  at[text.size()] = '\0';
  return at;
}

const char* StartTexts::Shared(std::string_view text) {
  if (shared_ && std::string_view(shared_, sharedSize_) == text) return shared_;
  shared_ = Add(text);
  sharedSize_ = text.size();
  return shared_;
}

}  // namespace shell_detail

namespace {

// Carries out one start into the batch: the interceptor and the start read the batch's reused record, and what
// the start keeps until Collect is its small slot and its texts.
template <typename Start>
PendingStarts::Issued IssueInto(PendingStarts::Batch& batch, bool winExec, std::string_view target,
                                std::string_view directory, int show, Start&& start) {
  StartRecord& asked = batch.asked;
  asked.call = winExec ? "WinExec" : "ShellExecute";
  asked.target.assign(target);
  asked.directory.assign(directory);
  asked.show = show;
  asked.result = 0;
  asked.failure = StartFailure::None;
  StartContext ctx;
  ctx.batch = &batch;
  const StartAnswer answer = Carry(asked, std::forward<Start>(start), ctx);

  PendingStart& slot = batch.starts.emplace_back();
  slot.target = batch.texts.Add(target);
  slot.directory = batch.texts.Shared(directory);
  slot.show = show;
  slot.code = answer.code;
  slot.failure = answer.failure;
  slot.winExec = winExec;
  if (ctx.spawn) {
    slot.pending = true;
    slot.spawn = static_cast<std::uint32_t>(batch.spawns.size() - 1);
  }
  return {batch.starts.size() - 1, slot.pending, answer};
}

}  // namespace

PendingStarts::PendingStarts() : batch_(std::make_unique<Batch>()) {}

PendingStarts::~PendingStarts() { Collect(); }

PendingStarts::Issued PendingStarts::ShellExecute(HWND, const char* file, const char* directory, int show) {
  Batch& batch = *batch_;
  return IssueInto(batch, false, file ? file : "", directory ? directory : "", show,
                   [&batch](StartContext& ctx) { return OpenTarget(nullptr, batch.asked.target, "", ctx); });
}

PendingStarts::Issued PendingStarts::WinExec(const char* cmdLine, int show) {
  Batch& batch = *batch_;
  return IssueInto(batch, true, cmdLine ? cmdLine : "", CurrentDirectory(), show,
                   [&batch](StartContext& ctx) { return RunCommandLine(batch.asked.target, ctx); });
}

void PendingStarts::Reserve(std::size_t starts) { batch_->starts.reserve(batch_->starts.size() + starts); }

void PendingStarts::Collect() {
  Batch& batch = *batch_;
  batch.programs.Collect();
  const auto observer = Observer();
  StartRecord record;
  for (; batch.collected < batch.starts.size(); ++batch.collected) {
    PendingStart& start = batch.starts[batch.collected];
    if (start.pending) {
      const PendingSpawn& spawn = *batch.spawns[start.spawn];
      const int error = batch.programs.Error(spawn.ticket);
      start.pending = false;
      const StartAnswer answer = error == 0 ? StartAnswer{kStarted, StartFailure::None} : SpawnErrnoAnswer(error);
      if (error == 0 && WantsWindowState(start.show)) ApplyShowCommand(spawn.pid, start.show, spawn.startupId);
      start.code = answer.code;
      start.failure = answer.failure;
    }
    if (observer) {
      record.call = start.winExec ? "WinExec" : "ShellExecute";
      record.target = start.target;
      record.directory = start.directory;
      record.show = start.show;
      record.result = start.code;
      record.failure = start.failure;
      observer(record);
    }
  }
  // Every child has executed or ended: what they read may go.
  batch.spawns.clear();
}

StartAnswer PendingStarts::Answer(std::size_t ticket) const {
  const PendingStart& start = batch_->starts.at(ticket);
  return {start.code, start.failure};
}
