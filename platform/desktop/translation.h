// The user's language: the program's texts and Qt's own, translated for the locale of the environment.
//
// The English texts are the source texts. A text is marked where it is written, with its context (one per topic,
// as in the .ts files of translations/), and translated where it is shown; the .ts files are refreshed from the
// sources by the build's update_translations target, which reads these two names.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Marks `text` of a table for translation in `context`; it stays the English text until shown with Translate.
#define TARVO_TRANSLATE_NOOP(context, text) text

// `source` in the user's language as UTF-8, or `source` itself where no translation holds it. Works before and
// without the application object (the options answered without a window are translated too).
std::string Translate(const char* context, const char* source);

// `text` with %1 ... %9 replaced by `args` in one pass, so a translation may put them in any order and what an
// argument brings in (a path holding "%2") stays as it is. A placeholder without an argument stays too.
std::string Substitute(std::string_view text, std::initializer_list<std::string_view> args);

// Loads the program's translations from `folder` (tarvo_<language>.qm) and Qt's own from Qt's translations folder
// (qtbase_<language>.qm) for `language` ("de", "fr_FR"), or, when it is empty, for the user's languages as the
// environment names them (LANGUAGE, LC_ALL, LC_MESSAGES, LANG). English, or a language we have no translation for,
// leaves every text as written. Returns whether the program's own translation was found. The application object,
// when there is one, uses them from then on.
bool LoadTranslations(const std::string& folder, std::string_view language = {});

// The folder of the program's translations beside the program at `programFolder`.
std::string TranslationsFolder(const std::string& programFolder);

// Hands the loaded translations to the application object just made, for Qt's own texts and tr().
void InstallTranslations();
