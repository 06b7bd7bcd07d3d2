// A batch of starts that do not wait for their programs' exec: each start is issued at once, in order, and the
// answers of all of them are collected together afterwards. Starting many programs in a row then costs the
// launcher the work of each start, not the wait for each new process to be scheduled and to exec.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/base/wintypes.h"
#include "platform/shell/shell.h"

class PendingStarts {
 public:
  PendingStarts();
  PendingStarts(const PendingStarts&) = delete;
  PendingStarts& operator=(const PendingStarts&) = delete;
  // Collects what is still pending, so no started program is left unaccounted for.
  ~PendingStarts();

  // One issued start. `answer` is the call's final answer unless `pending`: then the program was found and its
  // process made, and whether its exec succeeded is known after Collect.
  struct Issued {
    std::size_t ticket = 0;
    bool pending = false;
    StartAnswer answer;
  };

  // ShellExecuteAnswer and WinExecAnswer (shell.h), issued into this batch. The start observer hears every call
  // of the batch at Collect, in the order issued, with its final answer.
  Issued ShellExecute(HWND owner, const char* file, const char* directory, int show);
  Issued WinExec(const char* cmdLine, int show);

  // Makes room for `starts` more starts, so that a long batch is not copied as it grows.
  void Reserve(std::size_t starts);

  // Waits until every start issued so far has been executed or has failed. May be called again after more starts.
  void Collect();

  // The final answer of an issued start; for a pending one, only after Collect.
  StartAnswer Answer(std::size_t ticket) const;

  struct Batch;

 private:
  std::unique_ptr<Batch> batch_;
};
