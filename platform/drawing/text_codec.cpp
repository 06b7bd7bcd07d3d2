/*
 * Converts between the bytes that controls keep and the text Qt shows. DecodeBytes and
 * CharacterEnds judge a string as a whole, so one invalid sequence makes all of it Windows-1252,
 * while DecodeMessage decides sequence by sequence. Encoding always produces UTF-8, so bytes read
 * as Windows-1252 do not come back unchanged if they include any above 0x7F.
 */
#include "platform/drawing/text_codec_p.h"

#include "platform/drawing/shown_text.h"

#include <QByteArrayView>
#include <array>

namespace {

// 0x80..0x9F of Windows-1252; the rest of the high half is Latin-1. Undefined bytes map to themselves.
constexpr std::array<char16_t, 32> kCp1252High = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

bool IsUtf8Text(std::string_view bytes) {
  return QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())).isValidUtf8();
}

std::vector<std::size_t> CharacterEnds(std::string_view bytes) {
  const bool utf8 = IsUtf8Text(bytes);
  // Bytes of the form 10xxxxxx continue a UTF-8 character.
  const auto continues = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  std::vector<std::size_t> ends;
  ends.reserve(bytes.size());
  for (std::size_t i = 1; i <= bytes.size(); ++i) {
    // An end is recorded where the next byte starts a character: C3 A9 61 gives 2 and 3, whereas
    // E9 61, which is not UTF-8, gives 1 and 2. Empty input gives no ends.
    if (!utf8 || i == bytes.size() || !continues(bytes[i])) ends.push_back(i);
  }
  return ends;
}

QString DecodeBytes(std::string_view bytes) {
  if (IsUtf8Text(bytes)) return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // Byte 0x80 becomes U+20AC through the table; 0xE9 lies outside it and keeps its value as
    // U+00E9.
    text.append(b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(b));
  }
  return text;
}

namespace {

// How many bytes a sequence starting with `lead` has in UTF-8: 1 for ASCII, 2 to 4 after a lead byte, 0 for a byte
// no sequence starts with. Whether the sequence is valid is IsUtf8Text's to say.
std::size_t AnnouncedLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

}  // namespace

QString DecodeMessage(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = AnnouncedLength(static_cast<unsigned char>(bytes[i]));
    // The length is compared with what remains first, so a sequence cut off at the end is not
    // accepted as a shorter one.
    if (length > 0 && length <= bytes.size() - i && IsUtf8Text(bytes.substr(i, length))) {
      text += QString::fromUtf8(bytes.data() + i, static_cast<qsizetype>(length));
      i += length;
      continue;
    }
    // Only one byte is consumed, so decoding picks up again at the next. In E9 20 C3 A9, E9
    // announces three bytes that are not valid and is read alone; C3 A9 is then still read as
    // UTF-8.
    const auto b = static_cast<unsigned char>(bytes[i++]);
    text.append(b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(b));
  }
  return text;
}

std::string EncodeText(const QString& text) { return text.toStdString(); }

QString TitleText(std::string_view bytes) {
  // Qt shows a doubled "[*][*]" as a literal "[*]".
  return DecodeBytes(bytes).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

std::string TitleBytes(QString title) {
  return EncodeText(title.replace(QStringLiteral("[*][*]"), QStringLiteral("[*]")));
}
