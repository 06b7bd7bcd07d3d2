// The program's entry, application object and main frame.
#pragma once

#include <string>

#include "app/program.h"
#include "platform/application/application.h"

// A request to start hidden or minimised without activation is honoured; anything else opens the window normally.
int NormalizeShowCommand(int cmdShow);

class tarvoApp : public TApplication {
 public:
  tarvoApp();
  void InitMainWindow() override;
};

class SDIDecFrame : public TFrameWindow {
 public:
  SDIDecFrame(TWindow* parent, const char* title, TWindow* client, bool shrinkToClient = false,
              TModule* module = nullptr);
};

// Runs the program with the window; the Start File is the one the command line names (see app/command_line.h).
int OwlMain(int argc, char* argv[]);

// Answers the options that need no window (help, version, --run, --trust, a mistake) and returns the exit status, or
// kOpenWindow when the window is to open. Called before anything else is set up.
inline constexpr int kOpenWindow = -1;
int OwlOptions(int argc, char* argv[]);

// Starts the checked entries of the Start File at `path` in list order without a window, whether or not it is
// marked AutoRun, and lists the starts that failed on standard error. The file is only read. Returns 0, or 1 when
// the file cannot be read or a start failed.
int RunStartFile(const std::string& path);

// Records the Start File at `path` as it is now in the user's trust record. Returns 0, or 1 with the reason on
// standard error when the file cannot be read or the record cannot be written.
int TrustStartFileFromCommandLine(const std::string& path);
