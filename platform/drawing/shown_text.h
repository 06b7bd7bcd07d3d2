// How the controls show a byte string: as UTF-8 where the bytes are UTF-8 text, otherwise byte by byte as
// Windows-1252, the code page of files from the original platform.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// Whether the bytes are UTF-8 text (Qt's check: no overlong forms, surrogates or values past U+10FFFF).
bool IsUtf8Text(std::string_view bytes);

// The byte length of each start of `bytes` that ends on a character as it is shown: whole code points of UTF-8
// text, single bytes of anything else. A text cut at one of these lengths shows its first characters unbroken.
std::vector<std::size_t> CharacterEnds(std::string_view bytes);
