/*
 * Finds the user's language and answers lookups from a compiled message file.
 * LoadTranslationCatalog walks the wanted languages, which UserLanguages derives from the
 * environment when the caller gives none, and hands each file it can read to ParseCatalogue. The
 * first one that parses moves into the map behind Loaded(), and TranslateFromCatalogue is then
 * installed as the current translator. Both are reset at the start of a load, so a load that finds
 * nothing also drops the language loaded before.
 */
#include "platform/desktop/translation_catalog.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>

#include "platform/base/translation.h"
#include "platform/desktop/atomic_file.h"

namespace {

using Catalogue = std::map<std::pair<std::string, std::string>, std::string>;

// Built on first use and kept until exit, so a lookup made before any load finds an empty map.
Catalogue& Loaded() {
  static Catalogue catalogue;
  return catalogue;
}

// Both pointers must be non-null, since each becomes a std::string key. The exact pair is tried
// first, then the source under an empty context, and at last the source text itself comes back.
std::string TranslateFromCatalogue(const char* context, const char* source) {
  const Catalogue& catalogue = Loaded();
  if (auto at = catalogue.find({context, source}); at != catalogue.end()) return at->second;
  // A message stored without its context stands for every context.
  if (auto at = catalogue.find({std::string(), source}); at != catalogue.end()) return at->second;
  return source;
}

// The caller makes sure that four bytes remain from `at`. Each byte passes through unsigned char,
// as a plain char of 0x80 or more may be negative and would spread ones over the higher bytes. 00
// 00 01 02 gives 258.
std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// The lead byte tells the length and each later byte carries six bits: 0x20AC takes the third
// branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A translation is stored as UTF-16, big end first.
std::string Utf16ToUtf8(std::string_view bytes) {
  std::string out;
  // An odd byte at the end is dropped.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    std::uint32_t unit = static_cast<unsigned char>(bytes[i]) << 8 | static_cast<unsigned char>(bytes[i + 1]);
    if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
      const std::uint32_t low =
          static_cast<unsigned char>(bytes[i + 2]) << 8 | static_cast<unsigned char>(bytes[i + 3]);
      if (low >= 0xDC00 && low < 0xE000) {
        // Each half of a surrogate pair carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. The extra step below passes the second half; a half without its partner
        // is encoded as it stands.
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    AppendUtf8(out, unit);
  }
  return out;
}

// The messages of a compiled catalogue: after a 16-byte mark, sections of a tag byte and a 32-bit length; the
// messages' section holds records of tagged fields, each record ending with tag 1.
bool ParseCatalogue(std::string_view bytes, Catalogue& catalogue) {
  static constexpr unsigned char kMagic[16] = {0x3C, 0xB8, 0x64, 0x18, 0xCA, 0xEF, 0x9C, 0x95,
                                               0xCD, 0x21, 0x1C, 0xBF, 0x60, 0xA1, 0xBD, 0xDD};
  if (bytes.size() < 16 || bytes.substr(0, 16) != std::string_view(reinterpret_cast<const char*>(kMagic), 16))
    return false;
  constexpr unsigned char kMessages = 0x69;
  constexpr unsigned char kEnd = 1, kTranslation = 3, kObsolete1 = 5, kSourceText = 6, kContext = 7, kComment = 8;
  for (std::size_t at = 16; at + 5 <= bytes.size();) {
    const auto tag = static_cast<unsigned char>(bytes[at]);
    const std::uint32_t length = BigEndian32(bytes, at + 1);
    at += 5;
    // `at` never exceeds the size here, so the subtraction cannot wrap, while adding a huge length
    // to `at` could where size_t has 32 bits.
    if (length > bytes.size() - at) return false;
    const std::string_view section = bytes.substr(at, length);
    at += length;
    if (tag != kMessages) continue;
    std::string context, source, translation;
    bool translated = false;
    for (std::size_t i = 0; i < section.size();) {
      const auto field = static_cast<unsigned char>(section[i++]);
      if (field == kEnd) {
        // A record without a translation is not stored, so its lookup falls through to the source
        // text. A repeated key keeps the last translation.
        if (translated) catalogue[{context, source}] = translation;
        context.clear();
        source.clear();
        translation.clear();
        translated = false;
        continue;
      }
      if (field == kObsolete1) continue;
      if (field != kTranslation && field != kSourceText && field != kContext && field != kComment) return false;
      if (i + 4 > section.size()) return false;
      const std::uint32_t size = BigEndian32(section, i);
      i += 4;
      if (size == 0xFFFFFFFF) continue;  // a null text
      if (size > section.size() - i) return false;
      const std::string_view value = section.substr(i, size);
      i += size;
      if (field == kTranslation && !translated) {
        // The first of a message's forms; the others are plural forms.
        translation = Utf16ToUtf8(value);
        translated = true;
      } else if (field == kSourceText) {
        source = std::string(value);
      } else if (field == kContext) {
        context = std::string(value);
      }
    }
  }
  return true;
}

// Cuts the encoding and modifier, then adds the bare language after the regional one:
// "de_DE.UTF-8" gives "de_DE" and "de". Repeats are kept, and a name that is empty after the cut
// adds nothing.
void AddLanguage(std::vector<std::string>& languages, std::string name) {
  name = name.substr(0, name.find_first_of(".@"));
  if (name.empty()) return;
  languages.push_back(name);
  if (const std::size_t underscore = name.find('_'); underscore != std::string::npos)
    languages.push_back(name.substr(0, underscore));
}

}  // namespace

std::vector<std::string> UserLanguages() {
  const auto variable = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value ? value : "");
  };
  std::string locale = variable("LC_ALL");
  if (locale.empty()) locale = variable("LC_MESSAGES");
  if (locale.empty()) locale = variable("LANG");
  std::vector<std::string> languages;
  const std::string list = variable("LANGUAGE");
  for (std::size_t start = 0; start < list.size();) {
    // The last name has no colon after it; the list's size then stands in for npos, and `start`
    // moves past the end, which stops the loop.
    const std::size_t colon = std::min(list.find(':', start), list.size());
    const std::string name = list.substr(start, colon - start);
    // Names gathered so far stay, and the locale is not consulted.
    if (name == "C" || name == "POSIX") return languages;
    AddLanguage(languages, name);
    start = colon + 1;
  }
  if (locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return languages;
  AddLanguage(languages, locale);
  return languages;
}

std::string LoadTranslationCatalog(const std::string& folder, const std::vector<std::string>& languages) {
  Loaded().clear();
  CurrentTranslator() = nullptr;
  // Order decides: with "fr" before "en", a French file is tried first, but once "en" is reached
  // nothing after it is looked at.
  for (const std::string& language : languages.empty() ? UserLanguages() : languages) {
    // English is what the texts are written in.
    if (language == "en" || language.starts_with("en_")) return {};
    const FileReadResult file = ReadWholeFile(folder + "/tarvo_" + language + ".qm");
    if (!file.ok) continue;
    // A fresh map for each file, because ParseCatalogue may have stored some messages by the time
    // it fails; those must not mix with the next language's.
    Catalogue catalogue;
    if (!ParseCatalogue(file.bytes, catalogue)) continue;
    Loaded() = std::move(catalogue);
    CurrentTranslator() = &TranslateFromCatalogue;
    return language;
  }
  return {};
}

// An empty folder gives the relative path "translations"; a trailing slash is not doubled.
std::string TranslationsFolder(const std::string& programFolder) {
  return programFolder.empty() || programFolder.back() == '/' ? programFolder + "translations"
                                                              : programFolder + "/translations";
}
