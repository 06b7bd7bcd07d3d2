/*
 * Turns a request's words into a ShowRequest and a verdict on it, with ReadRequest checking the
 * show command itself and leaving the PID and startup id to ReadWindowTarget.
 */
#include "showstate/show_request.h"

#include <cstdlib>

#include "platform/base/show_modes.h"

namespace {

bool ParseLong(const std::string& text, long& value) {
  // strtol stops at the end of an empty text too, which would otherwise pass as 0.
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return *end == '\0';
}

}  // namespace

RequestCheck ReadWindowTarget(const std::string& pid, const std::string& startupId, ShowRequest& request) {
  if (!ParseLong(pid, request.pid) || request.pid < 0) return RequestCheck::Bad;
  request.startupId = startupId;
  if (request.pid < 2 && request.startupId.empty()) return RequestCheck::NotApplicable;
  return RequestCheck::Valid;
}

RequestCheck ReadRequest(const std::vector<std::string>& words, ShowRequest& request) {
  if (words.size() < 2 || words.size() > 3) return RequestCheck::Bad;
  if (!ParseLong(words[1], request.show)) return RequestCheck::Bad;
  const RequestCheck target = ReadWindowTarget(words[0], words.size() == 3 ? words[2] : "", request);
  // Bad goes first: a PID of "12x" is Bad even beside a show command that changes nothing.
  if (target == RequestCheck::Bad) return target;
  if (WindowStateFor(static_cast<int>(request.show)) == WindowStateRequest::None) return RequestCheck::NotApplicable;
  return target;
}
