// The dialog keyboard on the real main dialog: Tab and Shift+Tab from every control, the list included.
#include <QApplication>
#include <QTest>

#include "controls/qel_check_list.h"
#include "support/dialog_fixture.h"

namespace {

struct TabCase {
  const char* name;
  int from;
  int next;      // after Tab
  int previous;  // after Shift+Tab
};

// The tab stops in template order: 1, 2, 109, 111, 104, 105, 107, 108, 106, 113, 103; the list (102) lies between
// 111 and 104 without being one.
const TabCase kTabCases[] = {
    {"Start all", IDC_STARTALL, IDC_EXIT, IDC_START},    {"Exit", IDC_EXIT, IDC_COMMAND, IDC_STARTALL},
    {"Applications", IDC_COMMAND, IDC_FOLDER, IDC_EXIT}, {"Start from folder", IDC_FOLDER, IDC_ADD, IDC_COMMAND},
    {"list", IDC_PROGRAMLIST, IDC_ADD, IDC_FOLDER},      {"Add", IDC_ADD, IDC_REMOVE, IDC_FOLDER},
    {"Remove", IDC_REMOVE, IDC_MOVEUP, IDC_ADD},         {"Up", IDC_MOVEUP, IDC_MOVEDOWN, IDC_REMOVE},
    {"Down", IDC_MOVEDOWN, IDC_SHOWMODE, IDC_MOVEUP},    {"Start as", IDC_SHOWMODE, IDC_AUTORUN, IDC_MOVEDOWN},
    {"AutoRun", IDC_AUTORUN, IDC_START, IDC_SHOWMODE},   {"Start", IDC_START, IDC_STARTALL, IDC_AUTORUN},
};

class DialogKeyboardTest : public MainDialogTest {
 protected:
  void SetUp() override {
    MainDialogTest::SetUp();
    FrameWidget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FrameWidget()));
    // With an item in the list a stray Enter or Space would have something to start.
    ASSERT_GE(
        dialog->ProgramList->AddString(std::string("/bin/true") + '\xFE' + "/tmp" + '\xFE' + "0" + '\xFE' + "4194304"),
        0);
  }

  // Where the focus goes with `key` pressed in control `from`.
  QWidget* After(int from, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Control(from)->setFocus(Qt::MouseFocusReason);
    if (!Control(from)->hasFocus()) return nullptr;
    QTest::keyClick(Control(from), key, mods);
    return QApplication::focusWidget();
  }
};

TEST_F(DialogKeyboardTest, TabAndShiftTabFollowTheTemplateOrderFromEveryControl) {
  for (const TabCase& c : kTabCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(After(c.from, Qt::Key_Tab), Control(c.next));
    EXPECT_EQ(After(c.from, Qt::Key_Backtab, Qt::ShiftModifier), Control(c.previous));
    EXPECT_TRUE(FrameWidget()->testAttribute(Qt::WA_KeyboardFocusChange)) << "the focused control shows it";
  }
  EXPECT_FALSE(DialogClosed()) << "no Tab started anything";
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
