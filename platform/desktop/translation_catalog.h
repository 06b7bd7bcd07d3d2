// The program's own translations without any toolkit: reads the compiled catalogue (tarvo_<language>.qm, as
// lrelease writes it) for the user's language and makes Translate (platform/base/translation.h) use it, so the
// paths without a window speak the user's language as the window does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The languages the environment asks for, most wanted first: the list in LANGUAGE, then the locale of messages
// (LC_ALL, else LC_MESSAGES, else LANG), each as "de_DE" followed by "de". The C and POSIX locales ask for English,
// which is the texts as written, and end the list.
std::vector<std::string> UserLanguages();

// Loads the first of `languages` (or of UserLanguages() when empty) that `folder` holds a catalogue for, and makes
// Translate use it; with none found, or a catalogue that cannot be read, texts stay as written. Returns the
// language loaded ("de"), or "".
std::string LoadTranslationCatalog(const std::string& folder, const std::vector<std::string>& languages = {});

// The folder of the program's translations beside the program in `programFolder`.
std::string TranslationsFolder(const std::string& programFolder);
