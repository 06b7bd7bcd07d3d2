// What the desktop does with a MIME type, read the way file managers read it: the shared-mime-info databases and
// desktop entries of $XDG_DATA_HOME and $XDG_DATA_DIRS, and the MIME apps lists of the XDG config and data folders.
// The environment is read at each call.
#pragma once

#include <optional>
#include <string>

// The type is in the compiled MIME database of a data folder whose packages/ still holds the shared-mime-info
// package `package` ("tarvo.xml") that defines it: a database not brought up to date since the package was
// removed still lists the type.
bool MimeTypeKnown(const std::string& type, const std::string& package);

// The type is known and the application that opens it by default (the first installed entry of the lists'
// "Default Applications", else of their "Added Associations", else the first installed entry that names the type)
// runs `program`.
bool DesktopOpensTypeWith(const std::string& type, const std::string& package, const std::string& program);

// The id ("tarvo.desktop") of the first installed desktop entry for the type, default or not, that runs `program`,
// where the type is known; nothing otherwise.
std::optional<std::string> DesktopEntryOffering(const std::string& type, const std::string& package,
                                                const std::string& program);

// Whether the Exec line of a desktop entry (as it stands in the file) runs `program`: its first word, unquoted,
// names the same file once symbolic links are resolved; a bare name is looked up on PATH.
bool ExecRunsProgram(const std::string& execValue, const std::string& program);
