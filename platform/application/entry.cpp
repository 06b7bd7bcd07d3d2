// The window part's entry, called by the entry program once it has answered what needs no window and chosen the
// display: hands the program's full path and its arguments to OwlMain.
#include "platform/application/application.h"
#include "platform/drawing/font_warmup_p.h"
#include "platform/shell/display.h"
#include "platform/shell/window_part.h"

int OwlMain(int argc, char* argv[]);

extern "C" __attribute__((visibility("default"))) int tarvo_window_main(int argc, char** argv, const char* platform) {
  static_assert(sizeof kWindowPartEntry == sizeof "tarvo_window_main");
  StartFontWarmUp();
  UsePlatform(platform ? platform : "");
  SetProcessArguments(argc, argv);
  return OwlMain(argc, argv);
}
