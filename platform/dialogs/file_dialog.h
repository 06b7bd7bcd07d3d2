// The file-open and file-save dialogs; a responder set in their place answers them without showing any.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/wintypes.h"

class TWindow;

class TOpenSaveDialog {
 public:
  // What the dialog is given and what it hands back.
  struct TData {
    TData(std::uint32_t flags = 0, const char* filter = nullptr, const char* customFilter = nullptr,
          const char* initialDir = nullptr, const char* defExt = nullptr, int maxPath = 0, int filterIndex = 0);

    std::uint32_t Flags;
    // Pairs of description and patterns, each part ending with '|': "Start Files|*.STR|". Patterns are
    // separated by ';'.
    std::string Filter;
    std::string CustomFilter;
    // 1-based index of the filter in effect when the dialog opens; 0 means the first.
    int FilterIndex;
    // Empty: the dialog opens in the current directory.
    std::string InitialDir;
    // Added to a chosen name that has no extension ("*" adds nothing).
    std::string DefExt;
    // Capacity of the file name, terminator included.
    int MaxPath;
    // The chosen full path after IDOK.
    std::string FileName;
    int Error = 0;
  };
};

enum class FileDialogKind { Open, Save };

// While set, dialogs are not shown: the responder gets the kind and the data, may set data.FileName, and returns
// IDOK or IDCANCEL.
void SetFileDialogResponder(std::function<int(FileDialogKind kind, TOpenSaveDialog::TData& data)> responder);

class TFileOpenDialog {
 public:
  TFileOpenDialog(TWindow* parent, TOpenSaveDialog::TData& data);
  // Runs the dialog modally; IDOK when the user chose a file.
  int Execute();

 private:
  TWindow* Parent;
  TOpenSaveDialog::TData& Data;
};

class TFileSaveDialog {
 public:
  TFileSaveDialog(TWindow* parent, TOpenSaveDialog::TData& data);
  int Execute();

 private:
  TWindow* Parent;
  TOpenSaveDialog::TData& Data;
};
