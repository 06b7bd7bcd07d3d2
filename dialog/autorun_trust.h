// What the launcher says when a Start File marked AutoRun is not one the user trusts, asked on a display and told
// on standard error without one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/translation.h"
#include "platform/desktop/start_file_trust.h"

// The answers of the question, in the order of its buttons.
enum class UntrustedAutoRunAnswer { StartAll, AlwaysTrust, DontStart };

// The checked entries among the item texts: those AutoRun would start.
int CheckedItemCount(const std::vector<std::string>& items);
// Whether one item text is checked.
bool IsCheckedItem(std::string_view item);

// Whether "Always trust this file" can record the file: its path is known and the trust record can be written.
bool CanAlwaysTrust(const StartFileJudgement& judgement);

// The question asked before the `count` checked entries of the untrusted file at `path` start.
std::string UntrustedAutoRunQuestion(const std::string& path, const StartFileJudgement& judgement, int count);
// Its button texts, one per answer, in the order of UntrustedAutoRunAnswer, each with its access key; without
// "Always trust this file" where it cannot record the file.
std::vector<std::string> UntrustedAutoRunButtons(const StartFileJudgement& judgement);
inline constexpr char kUntrustedAutoRunCaption[] = TARVO_TRANSLATE_NOOP("AutoRunTrust", "AutoRun");

// The lines for standard error when nobody can be asked: that nothing was started, why, and how to trust the file
// or start it anyway. Each line starts with "tarvo: " and ends with a line break.
std::string UntrustedAutoRunNotice(const std::string& path, const StartFileJudgement& judgement, int count);

// `text` with %1, %2 ... replaced by `args` in order: the messages are whole sentences with numbered places, so a
// translation can put the parts where its language needs them.
std::string FillPlaces(std::string_view text, const std::vector<std::string>& args);
