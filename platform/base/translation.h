// The user's language for the program's texts, without any toolkit: what every layer uses to show a text.
//
// The English texts are the source texts. A text is marked where it is written, with its context (one per topic,
// as in the .ts files of translations/), and translated where it is shown; the .ts files are refreshed from the
// sources by the build's update_translations target, which reads the two names below. The translations themselves
// are loaded by platform/desktop/translation.h, which sets the translator; until then, and in a program that loads
// none, every text stays as written.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Marks `text` of a table for translation in `context`; it stays the English text until shown with Translate.
#define TARVO_TRANSLATE_NOOP(context, text) text

// The function that looks a text up in the loaded translations; null while none are loaded.
using TranslatorFunction = std::string (*)(const char* context, const char* source);
inline TranslatorFunction& CurrentTranslator() {
  static TranslatorFunction translator = nullptr;
  return translator;
}

// `source` in the user's language as UTF-8, or `source` itself where no translation holds it.
inline std::string Translate(const char* context, const char* source) {
  if (const TranslatorFunction translator = CurrentTranslator()) return translator(context, source);
  return source;
}

// `text` with %1 ... %9 replaced by `args` in one pass, so a translation may put them in any order and what an
// argument brings in (a path holding "%2") stays as it is. A placeholder without an argument stays too.
inline std::string Substitute(std::string_view text, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const auto index = static_cast<std::size_t>(text[i + 1] - '1');
      if (index < args.size()) {
        out += *(args.begin() + index);
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}
