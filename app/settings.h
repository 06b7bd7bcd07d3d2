// The launcher's settings value and the association that makes Start Files open in it.
#pragma once

#include <string>

// The program's version: what --version shows and the "Ver" value the settings file gets when it has none.
extern const char kProgramVersion[];

// The "Ver" value of the settings file, at most 9 characters.
extern std::string VersionText;

// Reads "Ver" of section "Zentrova" in "QELINI.INI" into VersionText ("1.2" when missing).
void ReadSettings();
// Writes VersionText back as "Ver" of section "Zentrova" in "QELINI.INI".
void WriteSettings();

// Makes sure that the system profile's association for .STR names the program at `modulePath`: a missing one, or
// one naming a program file called tarvo or TARVO.EXE in another folder, is replaced by `modulePath` + " ^.str";
// the change is then broadcast and the standard beep sounds. An association naming any other program, or this one,
// is left alone. Paths are compared without letter case.
void AssociateStrFiles(const std::string& modulePath);
