// Starting programs, documents and addresses: the shell's start calls on this desktop.
//
// Results follow the classic convention: below 32 is an error code (2 file not found, 5 access denied, 8 out of
// memory, 11 bad format, 31 no association), 33 or more means something was started. Every start is detached:
// the caller never waits, the started process runs in a session of its own with stdin on /dev/null, inherits the
// caller's current directory and is never left behind as the caller's zombie.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/base/wintypes.h"

// Opens `file`: an address ("scheme:...", but not a drive letter such as "C:") with the default handler of its
// scheme; an executable file or a bare program name found on PATH by starting it (with `parameters`, when given,
// split like a shell would but without expansion); a folder or a document with the default application of its
// content type. A file with the execute bit that is neither a binary nor a "#!" script counts as a document. An
// application that runs in a terminal needs one of the terminal programs GIO knows on PATH; without one the answer
// is 2.
// `operation` is null, "" or "open". `file` is taken whole: "prog a b" names a file called that.
// A bare name is a program on PATH before it is a file of that name. A relative `file` is looked up in the current
// directory, which is also the started program's working directory: the caller makes `directory` current before
// the call, so it is not applied a second time (a relative folder would resolve against itself).
unsigned ShellExecute(HWND owner, const char* operation, const char* file, const char* parameters,
                      const char* directory, int show);

// Why a start call failed, in more detail than its code says: a document whose type has no application and an
// address whose scheme nothing handles both answer 31, a command line with an open quote and a file that is no
// program both answer 11, a missing file and a missing terminal both answer 2.
enum class StartFailure {
  None,
  NotFound,               // 2, 3
  NotExecutable,          // 5, and 11 for a file that is neither a binary nor a "#!" script
  NoApplication,          // 31 for a file or folder
  NoAddressHandler,       // 31 for an address
  UnreadableCommandLine,  // 11 for a command line that cannot be split into words
  OutOfMemory,            // 8
  TooManyProcesses,       // 8 for the user's process limit (RLIMIT_NPROC)
  TooManyOpenFiles,       // 4
  PermissionDenied,       // 5 for a file in a folder the user may not enter
  NoTerminal,             // 2 for an application that runs in a terminal (Terminal=true) when none is found
  Other,
};

// A start call's code and, when it is below 32, why.
struct StartAnswer {
  unsigned code = 0;
  StartFailure failure = StartFailure::None;
};

// The failure a code stands for when nothing more is known.
StartFailure FailureOfCode(unsigned code);

// ShellExecute with the reason of a failure beside its code.
StartAnswer ShellExecuteAnswer(HWND owner, const char* operation, const char* file, const char* parameters,
                               const char* directory, int show);

// Runs a command line: words split with shell quoting rules (no shell, no expansion, no globbing), the first word
// looked up on PATH unless it holds a slash. "Notepad.exe" in any case as the first word means the desktop's
// plain-text editor, which gets the remaining words as files. Errors: 2 for no words or no such program (or no
// text editor, or no terminal for one that runs in a terminal), 5 for a folder or a file without the execute bit, 11
// for an unclosed quote or an executable that is neither a binary nor a "#!" script.
unsigned WinExec(const char* cmdLine, int show);
// WinExec with the reason of a failure beside its code.
StartAnswer WinExecAnswer(const char* cmdLine, int show);

// The process of the last start that succeeded, or 0 when it is not known (an address handed to a running
// program, a start answered by the interceptor).
long LastStartedProcess();

// The startup-notification id (DESKTOP_STARTUP_ID) that the last start that succeeded gave its program, or "" when
// it gave none. A start gives one when a window state is to be applied to the program's window, and while
// SetStartupIdForEveryStart(true) holds, so that the window it opens, or that a copy already running opens for it,
// can be told from others.
std::string LastStartupId();
void SetStartupIdForEveryStart(bool every);

// Names the program that would open `file`: an executable file or a PATH name is its own program, a document or
// folder is opened by the default application of its content type. A relative `file` is looked up in `directory`
// (a drive root such as "c:\\" means "/"; null or empty means the current directory). On success the program's
// path goes to `result` (when not null).
unsigned FindExecutable(const char* file, const char* directory, std::string* result);

// What a start call was asked to do and what it answered. For WinExec, `directory` is the current directory at
// the time of the call.
struct StartRecord {
  std::string call;  // "ShellExecute" or "WinExec"
  std::string target;
  std::string directory;
  int show = SW_SHOWNORMAL;
  unsigned result = 0;
  StartFailure failure = StartFailure::None;
};

// Called after every ShellExecute and WinExec with its record; the start itself happens as usual. An empty
// function removes the observer.
void SetStartObserver(std::function<void(const StartRecord&)> observer);

// Asked before every ShellExecute and WinExec (the record's result is 0 then). When it answers a value, nothing is
// started and that value is the call's result; std::nullopt lets the call go ahead. An empty function removes it.
void SetStartInterceptor(std::function<std::optional<unsigned>(const StartRecord&)> interceptor);
