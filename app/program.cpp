/*
 * Holds two texts that OwlMain fills before the dialog is built.
 */
#include "app/program.h"

std::string ModulePath;
std::string StartFileArg;
