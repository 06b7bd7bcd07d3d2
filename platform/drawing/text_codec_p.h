// Controls keep the bytes they are given; what they show is a decoding of those bytes.
#pragma once

#include <QString>
#include <string>
#include <string_view>

// Valid UTF-8 is read as UTF-8; anything else as Windows-1252, the code page of files from the original platform.
QString DecodeBytes(std::string_view bytes);
// A message's text: its words are UTF-8 (a translation may hold any letter) while a path or command it names may
// be in Windows-1252. Each valid UTF-8 sequence is read as UTF-8, each other byte as Windows-1252.
QString DecodeMessage(std::string_view bytes);
// What the user types is stored as UTF-8.
std::string EncodeText(const QString& text);

// A window title shows its text as written: Qt takes "[*]" in a title for the place of its modified mark and
// would drop it.
QString TitleText(std::string_view bytes);
// The text of a title made by TitleText.
std::string TitleBytes(QString title);
