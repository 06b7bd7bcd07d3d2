#include "platform/shell/font_configuration.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <system_error>
#include <thread>

namespace {

// The name the toolkit's libraries are linked against, so that they find this very library loaded.
constexpr char kFontconfigLibrary[] = "libfontconfig.so.1";

struct Load {
  std::thread thread;
  // A program that ends before the window part waited (a failed load of it) still lets the reading finish.
  ~Load() {
    if (thread.joinable()) thread.join();
  }
};

Load& Current() {
  static Load load;
  return load;
}

}  // namespace

void StartFontConfigurationLoad() {
  Load& load = Current();
  if (load.thread.joinable()) return;
  // Loaded here, not on the thread: the loader does one load at a time, and the window part's load that follows
  // at once would hold the thread back until its end. Kept loaded to the end of the program.
  void* library = dlopen(kFontconfigLibrary, RTLD_LAZY | RTLD_LOCAL);
  if (!library) return;
  const auto init = reinterpret_cast<decltype(&FcInit)>(dlsym(library, "FcInit"));
  if (!init) return;
  try {
    load.thread = std::thread([init] { init(); });
  } catch (const std::system_error&) {
    // No thread to spare.
  }
}

void FinishFontConfigurationLoad() {
  Load& load = Current();
  if (load.thread.joinable()) load.thread.join();
}
