// The display check before the toolkit is loaded: a server is found by every form of its name, and a name that
// does not name a server, or names one that does not answer, is said.
#include "platform/shell/display.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/x_server.h"

namespace {

// Sets or removes an environment variable for the life of the object, and puts back what was there.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DisplayCheckTest, FindsTheServerByEveryFormOfItsNameAndSaysWhatItCannotReach) {
  const XServer server;
  ASSERT_FALSE(server.Display().empty());
  const std::string number = server.Display().substr(1);
  const ScopedVariable noPlatform("QT_QPA_PLATFORM", std::nullopt);
  const ScopedVariable noWayland("WAYLAND_DISPLAY", std::nullopt);
  struct Case {
    std::string display;
    bool reached;
  };
  const Case cases[] = {
      {":" + number, true},
      {":" + number + ".0", true},
      {"unix:" + number, true},
      {"unix/:" + number, true},
      {"/tmp/.X11-unix/X" + number, true},
      {"/tmp/.X11-unix/X" + number + ":" + number, true},
      // The server listens on no TCP port (-nolisten tcp), so it cannot be reached by one.
      {"localhost:" + number, false},
      {":99999", false},
      {"no-colon", false},
      {":" + number + ".x", false},
      {"host::0", false},
  };
  for (const Case& c : cases) {
    const ScopedVariable display("DISPLAY", c.display);
    const DisplayChoice choice = ChooseDisplay();
    EXPECT_FALSE(choice.noneNamed) << c.display;
    if (c.reached) {
      EXPECT_TRUE(choice.unreachable.empty()) << c.display;
      EXPECT_EQ(ChosenPlatform(), "xcb") << c.display;
    } else {
      ASSERT_EQ(choice.unreachable.size(), 1u) << c.display;
      EXPECT_EQ(choice.unreachable.front(), "cannot open display " + c.display);
      EXPECT_EQ(ChosenPlatform(), "") << c.display;
    }
  }
}

}  // namespace
