// The entry program: answers what needs no window itself, and loads the window part only when a window opens.
#include <dlfcn.h>
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/translation.h"
#include "platform/shell/display.h"
#include "platform/shell/font_configuration.h"
#include "platform/shell/self_path.h"
#include "platform/shell/startup_trace.h"
#include "platform/shell/window_part.h"

int OwlOptions(int argc, char* argv[]);

namespace {

void IgnoreBrokenPipe(int) {}

// Standard error may be a pipe whose reader has gone (a file manager that started us and closed it): a report
// written there must fail with EPIPE rather than end the program before it has started the rest. A handler
// rather than SIG_IGN, because exec gives every started program the default back, as a caught signal's handler
// cannot survive it.
void SurviveBrokenPipes() {
  struct sigaction action {};
  action.sa_handler = IgnoreBrokenPipe;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGPIPE, &action, nullptr);
}

void Complain(const std::string& text) { std::fputs(text.c_str(), stderr); }

// What the dynamic loader said of its last failure.
std::string ReasonOfLoader() {
  const char* reason = dlerror();
  return reason ? reason : "";
}

int RunWindowPart(const std::string& self, int argc, char** argv) {
  const std::string folder = self.substr(0, self.rfind('/') + 1);
  const std::string library = folder + kWindowPartFile;
  // Read while the toolkit is loaded below.
  StartFontConfigurationLoad();
  // Kept loaded to the end. RTLD_LAZY binds only the calls a run makes, except where the part is linked to bind
  // everything at load (bindnow, in optimised builds: measured to cost next to nothing here).
  void* part = dlopen(library.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!part) {
    Complain(Substitute(Translate("CommandLine", "tarvo: cannot load the window part of the program: %1\n"),
                        {ReasonOfLoader()}));
    return 1;
  }
  const auto entry = reinterpret_cast<WindowPartEntry>(dlsym(part, kWindowPartEntry));
  if (!entry) {
    Complain(Substitute(Translate("CommandLine", "tarvo: %1 is not the window part of this program: %2\n"),
                        {library, ReasonOfLoader()}));
    return 1;
  }
  return entry(argc, argv, ChosenPlatform().c_str(), FinishFontConfigurationLoad);
}

}  // namespace

int main(int argc, char* argv[]) {
  NoteStartupPhase("main");
  SurviveBrokenPipes();
  if (const int status = OwlOptions(argc, argv); status >= 0) return status;
  // Argument 0 is the program's resolved full path, whatever name it was started by.
  std::string self = SelfPath();
  if (self.empty()) self = argc > 0 && argv[0] ? argv[0] : "tarvo";
  std::vector<char*> args(argv, argv + argc);
  if (args.empty()) args.push_back(nullptr);
  args[0] = self.data();
  args.push_back(nullptr);
  return RunWindowPart(self, argc > 0 ? argc : 1, args.data());
}
