/*
 * Reads and writes single values of INI-style text files, leaving the rest of the text in place. A
 * read loads the file, splits it into lines, finds the section and key among them and copies the
 * value into the caller's buffer. A write follows the same path, builds the complete new text in
 * memory and passes it to WriteWholeFile only when it differs from the old. Lines are offsets, and
 * keys and values are views, into the loaded text, which therefore has to outlive them unmodified.
 * Nothing is kept between calls.
 */
#include "platform/desktop/profile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/base/text.h"
#include "platform/desktop/atomic_file.h"
#include "platform/desktop/xdg_dirs.h"

namespace {

// Profiles are a few lines; anything far larger is not one of ours and is left alone.
constexpr off_t kMaxProfileBytes = 8 * 1024 * 1024;
// Has no slash, so PathOf puts it in the program's own settings folder.
constexpr char kSystemProfile[] = "WIN.INI";

// One line of a profile: the text without its line ending, and where the next line begins.
struct Line {
  std::size_t begin;
  std::size_t length;
  std::size_t next;
};

std::vector<Line> SplitLines(const std::string& content) {
  std::vector<Line> lines;
  std::size_t begin = 0;
  while (begin < content.size()) {
    std::size_t newline = content.find('\n', begin);
    const std::size_t next = newline == std::string::npos ? content.size() : newline + 1;
    if (newline == std::string::npos) newline = content.size();
    std::size_t length = newline - begin;
    // A carriage return belongs to the ending only when a newline follows it. "a\r\n" gives length
    // 1 and next 3, while a last line without a newline has next == begin + length, which Edited
    // uses to recognise it.
    if (length > 0 && content[begin + length - 1] == '\r' && newline < content.size()) --length;
    lines.push_back({begin, length, next});
    begin = next;
  }
  return lines;
}

std::string_view TextOf(const std::string& content, const Line& line) {
  return std::string_view(content).substr(line.begin, line.length);
}

// "[name]" gives the name; a header without its closing bracket runs to the end of the line.
std::optional<std::string_view> SectionHeader(std::string_view text) {
  text = TrimBlanks(text);
  if (text.empty() || text.front() != '[') return std::nullopt;
  text.remove_prefix(1);
  // Whatever follows the bracket is ignored, so "[ Fonts ] x" gives "Fonts".
  return TrimBlanks(text.substr(0, text.find(']')));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

// Splits at the first equals sign, so "a = b=c" gives "a" and "b=c". Comments, headers, blank
// lines and lines without an equals sign give nothing.
std::optional<KeyLine> KeyValue(std::string_view text) {
  text = TrimBlanks(text);
  if (text.empty() || text.front() == ';' || text.front() == '[') return std::nullopt;
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return KeyLine{TrimBlanks(text.substr(0, equals)), TrimBlanks(text.substr(equals + 1))};
}

// Where a section and a key are in the lines of a profile. The first section of the name counts.
struct Place {
  std::optional<std::size_t> header;
  std::size_t end = 0;  // the first line after the section
  std::optional<std::size_t> key;
};

// Section and key names match without regard to ASCII case, and the first of several equal keys
// counts. An empty key finds just the section. The scan goes on after the key is found, because
// `end` has to reach the next header or the end of the file.
Place Find(const std::string& content, const std::vector<Line>& lines, std::string_view section, std::string_view key) {
  Place place;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::optional<std::string_view> header = SectionHeader(TextOf(content, lines[i]));
    if (place.header) {
      if (header) break;
      if (!place.key && !key.empty()) {
        const std::optional<KeyLine> entry = KeyValue(TextOf(content, lines[i]));
        if (entry && EqualsIgnoringAsciiCase(entry->key, key)) place.key = i;
      }
      place.end = i + 1;
    } else if (header && EqualsIgnoringAsciiCase(*header, section)) {
      place.header = i;
      place.end = i + 1;
    }
  }
  return place;
}

// A bare name belongs to the settings folder; a name with a slash is used as the path it is.
std::string PathOf(const char* fileName, bool* inSettingsFolder) {
  const std::string_view name(fileName);
  *inSettingsFolder = name.find('/') == std::string_view::npos;
  if (!*inSettingsFolder) return fileName;
  return UserConfigFolder() + "/tarvo/" + fileName;
}

// Missing lets a write start from empty text, while Unusable makes it give up, so a file that
// could not be read is not replaced by one holding a single entry.
enum class LoadResult { Loaded, Missing, Unusable };

// A profile's text, without the UTF-8 byte-order mark some editors put first: the mark would otherwise be read as
// part of the first line and hide the first section. A write puts it back.
struct Profile {
  LoadResult result = LoadResult::Missing;
  std::string mark;
  std::string content;
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

Profile Load(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return {errno == ENOENT ? LoadResult::Missing : LoadResult::Unusable, {}, {}};
  if (!S_ISREG(info.st_mode) || info.st_size > kMaxProfileBytes) return {LoadResult::Unusable, {}, {}};
  FileReadResult read = ReadWholeFile(path);
  // The size is tested again because the file may have grown since the stat call.
  if (!read.ok || read.bytes.size() > kMaxProfileBytes) return {LoadResult::Unusable, {}, {}};
  Profile profile{LoadResult::Loaded, {}, std::move(read.bytes)};
  if (profile.content.starts_with(kByteOrderMark)) {
    profile.mark = kByteOrderMark;
    profile.content.erase(0, kByteOrderMark.size());
  }
  return profile;
}

bool MakeFolderOf(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // The folder's presence decides, not the result of creating it, since create_directories also
  // returns false for a folder that was already there.
  return std::filesystem::is_directory(folder, error);
}

// `size` counts the terminator: "abc" into 3 bytes stores "ab" and returns 2. A result of size - 1
// can therefore mean a cut value, which callers have to allow for.
int CopyOut(std::string_view text, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  text = text.substr(0, text.find('\0'));
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(size - 1));
  if (count > 0) std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

// Takes off one pair of matching quotes, and only when it encloses the whole value: "/opt/a
// b/tarvo" ^.str keeps its quotes because it does not end in one. The length test keeps a lone
// quote from counting as both ends.
std::string_view Unquoted(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Names and values that would read back as something else, or break the file's structure.
bool Storable(const char* section, const char* key, const char* value) {
  // Returns false for such text. A null key or value passes, as it asks for a deletion.
  if (HasLineBreak(section) || std::string_view(section).find(']') != std::string_view::npos) return false;
  if (key) {
    const std::string_view name = TrimBlanks(key);
    if (name.empty() || HasLineBreak(name) || name.find('=') != std::string_view::npos || name.front() == ';' ||
        name.front() == '[') {
      return false;
    }
  }
  return !value || !HasLineBreak(value);
}

// The first line decides for the whole file; text without a newline gets "\n".
std::string LineEndingOf(const std::string& content) {
  const std::size_t newline = content.find('\n');
  return newline != std::string::npos && newline > 0 && content[newline - 1] == '\r' ? "\r\n" : "\n";
}

// The profile after the write; equal to `content` when nothing changes.
std::string Edited(const std::string& content, std::string_view section, const char* key, const char* value) {
  const std::vector<Line> lines = SplitLines(content);
  const Place place = Find(content, lines, TrimBlanks(section), key ? TrimBlanks(key) : std::string_view());
  const std::string eol = LineEndingOf(content);
  // The line offsets were taken from `content` and fit this copy only until its first change, so
  // each branch below makes at most one edit that uses them.
  std::string result = content;

  if (!key) {
    // A null key removes the section from its header up to the next header, whatever `value` is.
    // `end` is at least one past the header, so `end - 1` is a valid line.
    if (place.header) result.erase(lines[*place.header].begin, lines[place.end - 1].next - lines[*place.header].begin);
    return result;
  }
  if (!value) {
    if (place.key) result.erase(lines[*place.key].begin, lines[*place.key].next - lines[*place.key].begin);
    return result;
  }

  if (place.key) {
    const Line& line = lines[*place.key];
    // The key keeps the spelling it has in the file, but blanks around it go: " Size = 1" set to 2
    // becomes "Size=2". The line ending lies outside `length` and survives. KeyValue has a result
    // here because Find chose the line by it.
    const std::string text = std::string(KeyValue(TextOf(content, line))->key) + "=" + value;
    result.replace(line.begin, line.length, text);
    return result;
  }
  const std::string entry = std::string(TrimBlanks(key)) + "=" + value + eol;
  if (place.header) {
    // After the section's last line that is not blank, so the blank line before the next section stays.
    std::size_t last = *place.header;
    for (std::size_t i = *place.header + 1; i < place.end; ++i) {
      if (!TrimBlanks(TextOf(content, lines[i])).empty()) last = i;
    }
    // Adding y=2 to A in "[A]\nx=1\n\n[B]\n" inserts at offset 8, giving "[A]\nx=1\ny=2\n\n[B]\n".
    // An unterminated line gets its ending first, or the entry would run on from it.
    const Line& after = lines[last];
    const bool unterminated = after.next == after.begin + after.length;
    result.insert(after.next, (unterminated ? eol : std::string()) + entry);
    return result;
  }
  if (!lines.empty()) {
    const Line& tail = lines.back();
    // The first ending closes an unterminated last line, the second leaves a blank line before the
    // new section: "x=1" becomes "x=1\n\n[A]\n" and the entry. A file already ending in a blank
    // line gets no second one.
    if (tail.next == tail.begin + tail.length) result += eol;
    if (!TrimBlanks(TextOf(content, tail)).empty()) result += eol;
  }
  result += "[" + std::string(TrimBlanks(section)) + "]" + eol + entry;
  return result;
}

}  // namespace

int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, int size,
                            const char* fileName) {
  // The default loses its trailing blanks but, unlike a value from the file, keeps its quotes. It
  // is also the answer to a null section or key, which lists no names here.
  std::string_view fallback = defaultValue ? std::string_view(defaultValue) : std::string_view();
  while (!fallback.empty() && (fallback.back() == ' ' || fallback.back() == '\t')) fallback.remove_suffix(1);
  if (!section || !key || !fileName) return CopyOut(fallback, buffer, size);

  bool inSettingsFolder = false;
  const Profile profile = Load(PathOf(fileName, &inSettingsFolder));
  if (profile.result != LoadResult::Loaded) return CopyOut(fallback, buffer, size);
  const std::string& content = profile.content;
  const std::vector<Line> lines = SplitLines(content);
  const Place place = Find(content, lines, TrimBlanks(section), TrimBlanks(key));
  if (!place.key) return CopyOut(fallback, buffer, size);
  return CopyOut(Unquoted(KeyValue(TextOf(content, lines[*place.key]))->value), buffer, size);
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName) {
  if (!section || !fileName || !*fileName || !Storable(section, key, value)) return FALSE;

  bool inSettingsFolder = false;
  const std::string path = PathOf(fileName, &inSettingsFolder);
  const Profile profile = Load(path);
  if (profile.result == LoadResult::Unusable) return FALSE;
  const std::string edited = Edited(profile.content, section, key, value);
  // Success without touching the disk, as when the value is already there or the key to delete is
  // not.
  if (edited == profile.content) return TRUE;
  // Only the settings folder is created on demand; for a path with a slash the caller has to see
  // to the folder first.
  if (inSettingsFolder && !MakeFolderOf(path)) return FALSE;
  // The mark goes back in front, since the edit worked on text without it.
  return WriteWholeFile(path, profile.mark + edited).ok ? TRUE : FALSE;
}

int GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, int size) {
  return GetPrivateProfileString(section, key, defaultValue, buffer, size, kSystemProfile);
}

BOOL WriteProfileString(const char* section, const char* key, const char* value) {
  return WritePrivateProfileString(section, key, value, kSystemProfile);
}
