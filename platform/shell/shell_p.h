// What the start calls of shell.cpp share with the batch of starts (pending_starts.cpp): one call carried out,
// with its answer and its observer, and in a batch what each start keeps until it is collected. Internal to
// platform/shell/.
#pragma once

#include <glib.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// A program of a batch whose exec is pending: what its child reads until then, and the startup id its window
// state is applied by once it runs.
struct PendingSpawn {
  std::string startupId;
  std::string program;
  std::vector<std::string> words;
  std::vector<char*> argv;
  shell_detail::StrvPtr env;
  std::size_t ticket = 0;
  pid_t pid = -1;
};

// One start of a batch, kept small: a batch may hold a million of them until it is collected. Its texts are in
// the batch's StartTexts.
struct PendingStart {
  const char* target = "";
  const char* directory = "";
  int show = SW_SHOWNORMAL;
  unsigned code = 0;
  StartFailure failure = StartFailure::None;
  bool winExec = false;
  // The program's exec is pending: the spawn at `spawn` of the batch tells how it went.
  bool pending = false;
  std::uint32_t spawn = 0;
};

namespace shell_detail {

// The texts of a batch's starts, each NUL-terminated, in blocks that never move. A folder shared by consecutive
// starts is kept once.
class StartTexts {
 public:
  const char* Add(std::string_view text);
  // `text`, or the copy of it that the previous call of Shared made.
  const char* Shared(std::string_view text);

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;
  std::size_t left_ = 0;
  const char* shared_ = nullptr;
  std::size_t sharedSize_ = 0;
};

}  // namespace shell_detail

struct PendingStarts::Batch {
  IssuedPrograms programs;
  std::vector<int> resetSignals;
  bool signalsRead = false;
  std::vector<PendingStart> starts;
  shell_detail::StartTexts texts;
  // The spawns of the starts not collected yet whose exec is pending.
  std::vector<std::unique_ptr<PendingSpawn>> spawns;
  std::size_t collected = 0;
  // What the interceptor is shown and the start reads, reused from start to start.
  StartRecord asked;
};

namespace shell_detail {

// A start carries its own startup-notification id only when a window state is to be applied, so that the helper
// can tell the new window from others of the same program. In a batch (`batch`), a program's start is issued
// instead of waited for, and `spawn` is set when its exec is pending.
struct StartContext {
  std::string startupId;
  long pid = -1;
  PendingStarts::Batch* batch = nullptr;
  PendingSpawn* spawn = nullptr;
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

// Carries out the start that `record` (its result still 0) describes: the interceptor may answer in place of it;
// otherwise `start` runs, and the window state is applied to what it started, unless its exec is pending in a
// batch (then the spawn keeps the startup id, and the window state waits for Collect).
template <typename Start>
StartAnswer Carry(const StartRecord& record, Start&& start, StartContext& ctx) {
  const auto interceptor = Interceptor();
  const std::optional<unsigned> intercepted = interceptor ? interceptor(record) : std::nullopt;
  StartAnswer answer;
  LastStarted() = 0;
  LastStartup().clear();
  if (intercepted) {
    answer = Answer(*intercepted);
  } else {
    if (WantsWindowState(record.show) || StartupIdForEveryStart()) ctx.startupId = MakeStartupId();
    answer = start(ctx);
    if (answer.code >= 32) {
      LastStarted() = ctx.pid > 0 ? ctx.pid : 0;
      LastStartup() = ctx.startupId;
    }
    if (ctx.spawn) {
      ctx.spawn->startupId = ctx.startupId;
    } else if (answer.code >= 32 && WantsWindowState(record.show)) {
      ApplyShowCommand(ctx.pid, record.show, ctx.startupId);
    }
  }
  if (answer.code >= 32) answer.failure = StartFailure::None;
  return answer;
}

// A start outside a batch: carried out, and the observer hears it with its result.
template <typename Start>
StartAnswer Perform(StartRecord record, Start&& start) {
  StartContext ctx;
  const StartAnswer answer = Carry(record, std::forward<Start>(start), ctx);
  record.result = answer.code;
  record.failure = answer.failure;
  const auto observer = Observer();
  if (observer) observer(record);
  return answer;
}

}  // namespace shell_detail
