// What the launcher says when a Start File marked AutoRun is not one the user trusts, asked on a display and told
// on standard error without one.
#pragma once

#include <string>
#include <vector>

#include "platform/desktop/start_file_trust.h"
#include "platform/desktop/translation.h"

// The answers of the question, in the order of its buttons.
enum class UntrustedAutoRunAnswer { StartAll, AlwaysTrust, DontStart };

// The checked entries among the item texts: those AutoRun would start.
int CheckedItemCount(const std::vector<std::string>& items);

// Whether marking the file executable makes it trusted (it is the user's own and nobody else can change it).
inline bool MarkingTrusts(StartFileTrust trust) { return trust == StartFileTrust::Unmarked; }

// The question asked before the `count` checked entries of the untrusted file at `path` start.
std::string UntrustedAutoRunQuestion(const std::string& path, StartFileTrust trust, int count);
// Its button texts, one per answer, in the order of UntrustedAutoRunAnswer; without "Always trust this file" where
// marking would not make the file trusted.
std::vector<std::string> UntrustedAutoRunButtons(StartFileTrust trust);
inline constexpr char kUntrustedAutoRunCaption[] = TARVO_TRANSLATE_NOOP("AutoRunTrust", "AutoRun");

// The lines for standard error when nobody can be asked: that nothing was started, why, and how to trust the file
// or start it anyway. Each line starts with "tarvo: " and ends with a line break.
std::string UntrustedAutoRunNotice(const std::string& path, StartFileTrust trust, int count);
