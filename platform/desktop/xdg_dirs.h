// The user's base folders of the XDG Base Directory layout, read from the environment at each call.
#pragma once

#include <string>

// $XDG_CONFIG_HOME, or ~/.config when it is unset, empty or not absolute.
std::string UserConfigFolder();
// $XDG_DATA_HOME, or ~/.local/share when it is unset, empty or not absolute.
std::string UserDataFolder();
// $XDG_STATE_HOME, or ~/.local/state when it is unset, empty or not absolute.
std::string UserStateFolder();
