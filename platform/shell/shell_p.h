// What the start calls of shell.cpp share with the batch of starts (pending_starts.cpp): one call carried out,
// with its answer and its observer, and in a batch the slot it goes into. Internal to platform/shell/.
#pragma once

#include <glib.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/shell/pending_starts.h"
#include "platform/shell/program_spawn_p.h"
#include "platform/shell/shell.h"
#include "platform/shell/window_state.h"

namespace shell_detail {

constexpr unsigned kStarted = 33;

struct StrvDeleter {
  void operator()(gchar** v) const { g_strfreev(v); }
};
using StrvPtr = std::unique_ptr<gchar*, StrvDeleter>;

}  // namespace shell_detail

// One start of a batch: what the call was asked and answered, and for a program whose exec is pending, what its
// child reads until then.
struct PendingStart {
  StartRecord record;
  StartAnswer answer;
  bool pending = false;
  std::string startupId;
  std::string program;
  std::vector<std::string> words;
  std::vector<char*> argv;
  shell_detail::StrvPtr env;
  std::size_t ticket = 0;
  pid_t pid = -1;
};

struct PendingStarts::Batch {
  IssuedPrograms programs;
  std::vector<int> resetSignals;
  bool signalsRead = false;
  std::vector<std::unique_ptr<PendingStart>> starts;
  std::size_t collected = 0;
};

namespace shell_detail {

// A start carries its own startup-notification id only when a window state is to be applied, so that the helper
// can tell the new window from others of the same program. In a batch, `batch` and `slot` say where a program's
// start is issued instead of waited for.
struct StartContext {
  std::string startupId;
  long pid = -1;
  PendingStarts::Batch* batch = nullptr;
  PendingStart* slot = nullptr;
};

std::function<void(const StartRecord&)>& Observer();
std::function<std::optional<unsigned>(const StartRecord&)>& Interceptor();
// The process of the last start that made one, for LastStartedProcess, and its startup id, for LastStartupId.
long& LastStarted();
std::string& LastStartup();
// Set while a caller waits for a start's window: then every start carries an id, whatever its window state.
bool& StartupIdForEveryStart();

std::string CurrentDirectory();
bool WantsWindowState(int show);
std::string MakeStartupId();
unsigned SpawnErrnoCode(int error);
// The answer to a spawn that failed with `error`, from its own cause where the code alone would mislead: the
// user's process limit and the limits on open files are no lack of memory and no fault of the program.
StartAnswer SpawnErrnoAnswer(int error);
StartAnswer Answer(unsigned code);
// A program that was found but could not be executed is not executable, whatever the kernel said.
StartAnswer SpawnAnswer(unsigned code);

// What ShellExecute does with `file` (opened with `operation`, "open" or none) and WinExec with `line`.
StartAnswer OpenTarget(const char* operation, const std::string& file, const std::string& parameters,
                       StartContext& ctx);
StartAnswer RunCommandLine(const std::string& line, StartContext& ctx);

// The interceptor may answer in place of the start; the observer hears every call with its result.
// In a batch, the call goes into `slot`, which tells whether its program's exec is pending, and the observer hears
// it when the batch is collected.
template <typename Start>
StartAnswer Perform(StartRecord record, Start&& start, PendingStarts::Batch* batch = nullptr,
                    PendingStart* slot = nullptr) {
  const auto interceptor = Interceptor();
  const std::optional<unsigned> intercepted = interceptor ? interceptor(record) : std::nullopt;
  StartAnswer answer;
  LastStarted() = 0;
  LastStartup().clear();
  if (intercepted) {
    answer = Answer(*intercepted);
  } else {
    StartContext ctx;
    ctx.batch = batch;
    ctx.slot = slot;
    if (WantsWindowState(record.show) || StartupIdForEveryStart()) ctx.startupId = MakeStartupId();
    answer = start(ctx);
    if (answer.code >= 32) {
      LastStarted() = ctx.pid > 0 ? ctx.pid : 0;
      LastStartup() = ctx.startupId;
    }
    if (slot && slot->pending) {
      slot->startupId = ctx.startupId;
    } else if (answer.code >= 32 && WantsWindowState(record.show)) {
      ApplyShowCommand(ctx.pid, record.show, ctx.startupId);
    }
  }
  if (answer.code >= 32) answer.failure = StartFailure::None;
  record.result = answer.code;
  record.failure = answer.failure;
  if (slot) {
    slot->record = std::move(record);
    slot->answer = answer;
    return answer;
  }
  const auto observer = Observer();
  if (observer) observer(record);
  return answer;
}

}  // namespace shell_detail
