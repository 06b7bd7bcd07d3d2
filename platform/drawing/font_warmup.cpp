#include "platform/drawing/font_warmup_p.h"

namespace {

void (*gWait)() = nullptr;

}  // namespace

void SetFontWarmUpWait(void (*wait)()) { gWait = wait; }

void FinishFontWarmUp() {
  if (!gWait) return;
  // Once is enough: the reading has ended for good.
  void (*const wait)() = gWait;
  gWait = nullptr;
  wait();
}
