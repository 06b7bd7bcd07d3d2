// Waiting for the desktop's font configuration, which the entry program reads on a thread of its own while the
// toolkit is being loaded (platform/shell/font_configuration.h). Fontconfig is thread-safe, but a font asked for
// before the reading has ended repeats the whole of it; the first font waits for it instead.
#pragma once

// How to wait for the reading, handed over by the entry program; none when nothing reads it.
void SetFontWarmUpWait(void (*wait)());

// Waits until the configuration is read. Safe to call more than once, and when nothing reads it.
void FinishFontWarmUp();
