// Profile files: INI-format settings with the classic profile calls' behaviour.
//
// A file name without a folder ("QELINI.INI") is taken in the program's settings folder,
// $XDG_CONFIG_HOME/tarvo/ (~/.config/tarvo/ when the variable is unset or not absolute), which is created by the
// first write; the system profile is "WIN.INI" in that folder. A name with a folder is used as it is.
//
// Section and key names match ignoring letter case; blanks around names and values are ignored, and a value in
// matching single or double quotes is read without them. A write changes only the one line it concerns (or appends
// the key to its section, or the section to the file) and keeps every other line, comment and line ending; a new
// file uses LF; a UTF-8 byte-order mark at the start is skipped when reading and kept when writing. Writes go to a
// temporary file that replaces the old one only when complete, so a failed write (a full disk) leaves the file as it
// was. A file that cannot be read, is not a regular file or is larger than 8 MiB reads as empty and
// is never written.
#pragma once

#include "platform/base/wintypes.h"

// Copies the value of `key` in `section` into `buffer`, or `defaultValue` (nullptr for none, trailing blanks
// removed) when the file, the section or the key is missing. At most size - 1 characters are copied and the text is
// always terminated; returns the number of characters copied. With a size of 0 nothing is copied. Listing
// sections or keys (a null section or key) is not offered: the default is copied.
int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, int size,
                            const char* fileName);

// Sets `key` of `section` to `value`, creating the section and the file when missing. A null `value` removes the
// key, a null `key` the whole section. Returns FALSE, changing nothing, when the file cannot be written or when a
// name or value would not survive in the file (a line break, a key with "=", a section with "]").
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName);

// The same on the system profile, "WIN.INI".
int GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, int size);
BOOL WriteProfileString(const char* section, const char* key, const char* value);
