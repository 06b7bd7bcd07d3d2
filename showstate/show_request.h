// What the helper is asked to do for one started program.
#pragma once

#include <string>
#include <vector>

struct ShowRequest {
  long pid = 0;  // the started process; 0 when only the startup id is known
  long show = 0;
  std::string startupId;
};

enum class RequestCheck { Valid, Bad, NotApplicable };

// Reads the words PID SHOW [STARTUP-ID]. NotApplicable: a show command that changes no window, or neither a process
// nor a startup id to find the window by.
RequestCheck ReadRequest(const std::vector<std::string>& words, ShowRequest& request);

// Reads what a window is found by, PID and STARTUP-ID ("" for none), into `request`. NotApplicable: neither a
// process nor a startup id.
RequestCheck ReadWindowTarget(const std::string& pid, const std::string& startupId, ShowRequest& request);
