// Loading the translations: the program's own (.qm files of translations/, built beside the program) and Qt's
// (its buttons and dialogs), for the locale of the environment. Texts are marked and translated with
// platform/base/translation.h.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/translation.h"
#include "platform/desktop/translation_catalog.h"

// Loads the program's translations from `folder` (tarvo_<language>.qm, for Translate through
// LoadTranslationCatalog and for the layer's own Qt texts) and Qt's own from Qt's translations folder
// (qtbase_<language>.qm) for `language` ("de", "fr_FR"), or, when it is empty, for the user's languages as the
// environment names them (LANGUAGE, LC_ALL, LC_MESSAGES, LANG). English, or a language we have no translation for,
// leaves every text as written. Returns whether the program's own translation was found. Works before and without
// the application object; the application object, when there is one, uses them from then on.
bool LoadTranslations(const std::string& folder, std::string_view language = {});

// Hands the loaded translations to the application object just made, for Qt's own texts and tr().
void InstallTranslations();
