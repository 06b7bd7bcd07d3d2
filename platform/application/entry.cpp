// The process entry: answers the options that need no window, then hands the program's full path and its
// arguments to OwlMain.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/application/application.h"
#include "platform/desktop/translation.h"
#include "platform/drawing/font_warmup_p.h"
#include "platform/shell/self_path.h"

int OwlMain(int argc, char* argv[]);
int OwlOptions(int argc, char* argv[]);

int main(int argc, char* argv[]) {
  // Argument 0 is the program's resolved full path, whatever name it was started by.
  std::string self = SelfPath();
  // The translations lie beside the program, in the build folder as where it is installed; the options answered
  // without a window speak the user's language too.
  LoadTranslations(TranslationsFolder(self.substr(0, self.rfind('/') + 1)));
  // Before any set-up, so they are quick and need no display.
  if (const int status = OwlOptions(argc, argv); status >= 0) return status;
  StartFontWarmUp();
  if (self.empty()) self = argc > 0 && argv[0] ? argv[0] : "tarvo";
  std::vector<char*> args(argv, argv + argc);
  if (args.empty()) args.push_back(nullptr);
  args[0] = self.data();
  args.push_back(nullptr);
  SetProcessArguments(argc > 0 ? argc : 1, args.data());
  return OwlMain(argc > 0 ? argc : 1, args.data());
}
