#include "platform/drawing/font_warmup_p.h"

#include <fontconfig/fontconfig.h>

#include <system_error>
#include <thread>

namespace {

struct WarmUp {
  std::thread thread;
  ~WarmUp() {
    if (thread.joinable()) thread.join();
  }
};

WarmUp& Current() {
  static WarmUp warmUp;
  return warmUp;
}

}  // namespace

void StartFontWarmUp() {
  WarmUp& warmUp = Current();
  if (warmUp.thread.joinable()) return;
  try {
    warmUp.thread = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread to spare: the toolkit loads the configuration itself when it first needs a font.
  }
}

void FinishFontWarmUp() {
  WarmUp& warmUp = Current();
  if (warmUp.thread.joinable()) warmUp.thread.join();
}
