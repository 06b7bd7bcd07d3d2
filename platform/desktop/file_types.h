// What a system-wide broadcast means on this desktop.
#pragma once

#include <string>

#include "platform/base/wintypes.h"

// Called by SendMessage(HWND_BROADCAST, ...) after the program's own top-level windows have had the message.
// WM_WININICHANGE for the section "Extensions" registers the file types of the system profile with the desktop.
void RealiseSystemBroadcast(UINT msg, WPARAM wParam, LPARAM lParam);

// For a program the system profile already names for Start Files: does again what that registration left undone
// on the desktop (it could not be written then, or was removed since). A default the user gave the type stays.
void CompleteStartFileType(const std::string& program);

// Association values of the section "Extensions" read "<program> <argument pattern>", as in "/opt/tarvo/tarvo
// ^.str". A program path with blanks or quotes is written in double quotes, with \" and \\ standing for a quote
// and a backslash inside them; any other path is written as it is.
std::string QuoteProgramPath(const std::string& path);
// The program path of an association value: its first word, unquoted. Empty when there is none.
std::string ProgramOfAssociation(const std::string& value);

// One argument of a desktop entry's Exec key, as the Desktop Entry Specification has it: as it is when it holds none
// of the reserved characters, else in double quotes with ", `, $ and \ escaped for the command line; then the
// string escapes of the file format on top, and % doubled since it starts a field code.
// `Always` quotes every path, as entries written before did.
enum class ExecQuoting { WhereNeeded, Always };
std::string DesktopExecArgument(const std::string& path, ExecQuoting quoting = ExecQuoting::WhereNeeded);
// A string value of a desktop entry (TryExec, Name, ...): the file format's escapes, no line break left in it.
std::string DesktopStringValue(const std::string& text);
