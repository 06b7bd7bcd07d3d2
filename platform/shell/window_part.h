// The window part of the program: a shared library beside the entry program, loaded only when a window is to open,
// so that what is answered without a window (--run, --help, --version, mistakes, no display) loads no toolkit.
#pragma once

// Its file name, in the entry program's own folder.
inline constexpr char kWindowPartFile[] = "window/libtarvo-window.so";
// Its entry: the arguments with argument 0 the program's full path, the windowing platform the entry program chose
// for the application object ("" leaves the choice to the toolkit), and how to wait for the font configuration the
// entry program is reading (font_configuration.h). Returns the exit status.
inline constexpr char kWindowPartEntry[] = "tarvo_window_main";
using WindowPartEntry = int (*)(int argc, char** argv, const char* platform, void (*fontsRead)());
