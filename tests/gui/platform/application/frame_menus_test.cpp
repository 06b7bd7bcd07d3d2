// The frame's menus opened the ways a user opens them: a click, a slide from one open menu to the next, Alt with a
// letter, F10 and the arrow keys. Each time, the items are enabled by the handlers on the command route.
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "controls/qel_check_list.h"
#include "support/dialog_fixture.h"

namespace {

class FrameMenusTest : public MainDialogTest {
 protected:
  void SetUp() override {
    MainDialogTest::SetUp();
    FrameWidget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FrameWidget()));
    bar = qobject_cast<QMainWindow*>(FrameWidget())->menuBar();
    // The focus is where a user leaves it before going to the menus.
    Control(IDC_PROGRAMLIST)->setFocus(Qt::MouseFocusReason);
  }

  void TearDown() override {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    MainDialogTest::TearDown();
  }

  QMenu* Menu(int index) const { return bar->actions()[index]->menu(); }
  QPoint Title(int index) const { return bar->actionGeometry(bar->actions()[index]).center(); }

  // Waits for `menu` to be the open one and lists the items of it that are greyed.
  std::vector<std::string> GreyedWhenOpen(QMenu* menu) {
    if (!QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu; })) return {"(the menu did not open)"};
    std::vector<std::string> greyed;
    for (QAction* action : menu->actions()) {
      if (!action->isSeparator() && !action->isEnabled()) greyed.push_back(action->text().toStdString());
    }
    return greyed;
  }

  // The pointer moves from the open menu onto the title of menu `index`, as in a slide along the menu bar.
  void SlideTo(int index) {
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QTest::mouseMove(popup->windowHandle(), popup->mapFromGlobal(bar->mapToGlobal(Title(index))));
  }

  QMenuBar* bar = nullptr;
  // Without an open Start File there is nothing to start at login.
  const std::vector<std::string> fileGreyed{"Start at login"};
  // Without a selected entry there are no entry options to set.
  const std::vector<std::string> listGreyed{"Entry options..."};
  const std::vector<std::string> none{};
};

TEST_F(FrameMenusTest, ItemsAreEnabledInMenusOpenedByClickAndBySlide) {
  QTest::mouseClick(bar->window()->windowHandle(), Qt::LeftButton, {}, bar->mapTo(bar->window(), Title(0)));
  EXPECT_EQ(GreyedWhenOpen(Menu(0)), fileGreyed);
  SlideTo(1);
  EXPECT_EQ(GreyedWhenOpen(Menu(1)), listGreyed);
  SlideTo(2);
  EXPECT_EQ(GreyedWhenOpen(Menu(2)), none);
  SlideTo(1);
  EXPECT_EQ(GreyedWhenOpen(Menu(1)), listGreyed);

  // After Escape the menus open as before, and their commands act.
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  QTest::keyClick(bar, Qt::Key_Escape);
  QTest::mouseClick(bar->window()->windowHandle(), Qt::LeftButton, {}, bar->mapTo(bar->window(), Title(1)));
  EXPECT_EQ(GreyedWhenOpen(Menu(1)), listGreyed);
}

TEST_F(FrameMenusTest, ItemsAreEnabledInMenusOpenedByKeyboard) {
  QTest::keyClick(Control(IDC_PROGRAMLIST), Qt::Key_F, Qt::AltModifier);
  EXPECT_EQ(GreyedWhenOpen(Menu(0)), fileGreyed);
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
  EXPECT_EQ(GreyedWhenOpen(Menu(1)), listGreyed);
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
  EXPECT_EQ(GreyedWhenOpen(Menu(2)), none);
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  QTest::keyClick(bar, Qt::Key_Escape);

  QTest::keyClick(Control(IDC_PROGRAMLIST), Qt::Key_H, Qt::AltModifier);
  EXPECT_EQ(GreyedWhenOpen(Menu(2)), none);
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  QTest::keyClick(bar, Qt::Key_Escape);

  QTest::keyClick(Control(IDC_COMMAND), Qt::Key_F10);
  EXPECT_EQ(GreyedWhenOpen(Menu(0)), fileGreyed);
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Left);
  EXPECT_EQ(GreyedWhenOpen(Menu(2)), none);
}

// An item chosen in a menu reached by a slide does its work.
TEST_F(FrameMenusTest, CheckAllFromAMenuReachedBySlideChecksEveryEntry) {
  const std::string item = std::string("/bin/true") + '\xFE' + "/tmp" + '\xFE' + "0" + '\xFE' + "0";
  dialog->ProgramList->AddString(item);
  dialog->ProgramList->AddString(item);
  QTest::mouseClick(bar->window()->windowHandle(), Qt::LeftButton, {}, bar->mapTo(bar->window(), Title(0)));
  ASSERT_TRUE(GreyedWhenOpen(Menu(0)) == fileGreyed);
  SlideTo(1);
  ASSERT_TRUE(GreyedWhenOpen(Menu(1)) == listGreyed);
  QMenu* list = Menu(1);
  QTest::mouseClick(list, Qt::LeftButton, {}, list->actionGeometry(list->actions()[0]).center());
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(dialog->ProgramList->GetString(i).substr(item.size() - 1), "4194304") << i;
  }
}

}  // namespace
