// The "Start as" box says where a show mode cannot reach every started program.
#include <cstdlib>
#include <optional>
#include <string>

#include "support/dialog_fixture.h"

namespace {

// Starts the program under different settings of DISPLAY and WAYLAND_DISPLAY and compares the tool
// tip of the show mode box with the one expected. The test body sets both variables before it
// calls StartProgram, and the fixture puts the old values back after the program is gone. A null
// variable in a case means unset, and a case without a tip expects an empty one.
struct TipCase {
  const char* name;
  const char* display;
  const char* waylandDisplay;
  std::optional<std::string> tip;  // nullopt: none
};

// GoogleTest finds this overload by the argument's type and prints the name in place of the raw
// bytes.
void PrintTo(const TipCase& c, std::ostream* out) { *out << c.name; }

class ShowModeTipTest : public MainDialogTest, public testing::WithParamInterface<TipCase> {
 protected:
  void SetUp() override {}  // the program is built once the desktop's variables are set

  void TearDown() override {
    // The program goes first, so it never runs with the variables half restored.
    MainDialogTest::TearDown();
    Restore("DISPLAY", display_);
    Restore("WAYLAND_DISPLAY", wayland_);
  }

  static std::optional<std::string> Saved(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  // Null removes the variable, which differs from setting it to an empty text.
  static void Set(const char* name, const char* value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  static void Restore(const char* name, const std::optional<std::string>& value) {
    Set(name, value ? value->c_str() : nullptr);
  }

  // Member initializers run when the fixture is constructed, before the test body changes either
  // variable.
  std::optional<std::string> display_ = Saved("DISPLAY");
  std::optional<std::string> wayland_ = Saved("WAYLAND_DISPLAY");
};

TEST_P(ShowModeTipTest, SaysWhereModesCannotBeApplied) {
  const TipCase& c = GetParam();
  Set("DISPLAY", c.display);
  Set("WAYLAND_DISPLAY", c.waylandDisplay);
  StartProgram("");
  const std::string tip = GetToolTip(dialog->GetDlgItem(IDC_SHOWMODE));
  if (c.tip)
    EXPECT_EQ(tip, *c.tip);
  else
    EXPECT_EQ(tip, "");
}

// The names become part of the test names, where GoogleTest takes only letters, digits and
// underscores, so they have no blanks.
INSTANTIATE_TEST_SUITE_P(
    Desktops, ShowModeTipTest,
    testing::Values(TipCase{"X11", ":0", nullptr, std::nullopt}, TipCase{"NoDesktop", nullptr, nullptr, std::nullopt},
                    TipCase{"WaylandWithXWayland", ":0", "wayland-0",
                            "Minimized and Maximized apply to programs that open X11 windows; a program with a "
                            "native Wayland window opens it as the program chooses."},
                    TipCase{"WaylandAlone", nullptr, "wayland-0",
                            "Minimized and Maximized cannot be applied on this desktop; programs open their windows "
                            "as they choose."}),
    [](const testing::TestParamInfo<TipCase>& info) { return std::string(info.param.name); });

}  // namespace
