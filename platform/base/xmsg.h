// The message exception of the framework: an error that carries a text for the user.
#pragma once

#include <stdexcept>
#include <string>

class xmsg : public std::runtime_error {
 public:
  explicit xmsg(const std::string& message) : std::runtime_error(message) {}
  std::string why() const { return what(); }
};
