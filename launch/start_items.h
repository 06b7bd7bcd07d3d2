// Starting the checked entries of a list of item texts without a window, as "Start all" does, with the starts that
// failed as the answer.
#pragma once

#include <string>
#include <vector>

struct FailedStart {
  std::string command;
  unsigned result = 0;  // StartEntry's answer, below 32
};

// Starts every checked entry of `items` in list order, each from its start folder with its show mode (StartEntry,
// with no owner window), and answers the starts that failed, in list order. An entry with an empty command has
// nothing to start and is no failure.
std::vector<FailedStart> StartCheckedItems(const std::vector<std::string>& items);

// What a start error code means, for a message: "not found", "not a program", ...
std::string StartErrorReason(unsigned result);

// The standard-error line for a failed start, without its line break: tarvo: cannot start "cmd": not found
std::string FailedStartLine(const FailedStart& failure);
