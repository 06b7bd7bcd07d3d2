// Reading the desktop's font configuration while the toolkit starts.
#pragma once

// Fontconfig parses its whole configuration (dozens of XML files) the first time a font is asked for: the larger
// part of what a Qt program spends before its first window. Started first thing in main, that work runs on a
// thread of its own beside the toolkit's start-up until the first dialog asks for its font; fontconfig is
// thread-safe, so a font asked for before then only repeats the work.
void StartFontWarmUp();

// Waits until the configuration is loaded. Safe to call more than once, and when nothing was started.
void FinishFontWarmUp();
