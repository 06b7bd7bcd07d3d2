// Reading the desktop's font configuration while the toolkit is still being loaded. Fontconfig parses its whole
// configuration (dozens of XML files and the font caches) the first time a font is asked for: the larger part of
// what a Qt program spends before its first window. The entry program starts that on a thread of its own just
// before it loads the window part, so that it runs beside the loader's mapping and relocating of the toolkit; the
// window part waits for it before its first font. The library is loaded at run time, by the same name the toolkit
// asks for, so the paths without a window never load it and the toolkit finds it loaded.
#pragma once

// Starts the reading. Does nothing when it has started already, or when there is no fontconfig library or no
// thread to spare: the toolkit then reads the configuration itself when it first needs a font.
void StartFontConfigurationLoad();

// Waits until the reading has ended. Safe to call more than once, and when nothing was started.
void FinishFontConfigurationLoad();
