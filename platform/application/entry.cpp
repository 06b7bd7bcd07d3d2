// The window part's entry, called by the entry program once it has answered what needs no window and chosen the
// display: hands the program's full path and its arguments to OwlMain.
#include <string>

#include "platform/application/application.h"
#include "platform/desktop/translation.h"
#include "platform/drawing/font_warmup_p.h"
#include "platform/shell/display.h"
#include "platform/shell/window_part.h"

int OwlMain(int argc, char* argv[]);

extern "C" __attribute__((visibility("default"))) int tarvo_window_main(int argc, char** argv, const char* platform) {
  static_assert(sizeof kWindowPartEntry == sizeof "tarvo_window_main");
  StartFontWarmUp();
  // The translations lie beside the program, in the build folder as where it is installed: ours for Translate in
  // this part, and Qt's for its own buttons and dialogs.
  const std::string self = argc > 0 && argv[0] ? argv[0] : "";
  LoadTranslations(TranslationsFolder(self.substr(0, self.rfind('/') + 1)));
  UsePlatform(platform ? platform : "");
  SetProcessArguments(argc, argv);
  return OwlMain(argc, argv);
}
