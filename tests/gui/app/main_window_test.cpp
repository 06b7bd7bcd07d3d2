// The main window as the user meets it: frame, controls, menus, keyboard, help and closing.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <fstream>
#include <string>

#include "platform/base/xmsg.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/window/resource.h"
#include "support/dialog_fixture.h"

namespace {

using MainWindowTest = MainDialogTest;

struct ExpectedControl {
  int index;  // place in the template
  const char* className;
  const char* text;
};

// The frame holds the dialog as its central widget, so the test checks the two together: what the
// user can do with the frame, and that its size comes from the dialog's template.
TEST_F(MainWindowTest, FrameIsFixedSizedCaptionedZentrovaAndFitsTheDialog) {
  QWidget* frameWidget = FrameWidget();
  EXPECT_EQ(frameWidget->windowTitle(), "Zentrova");
  EXPECT_FALSE(frameWidget->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(frameWidget->windowFlags() & Qt::WindowMinimizeButtonHint);
  // Equal minimum and maximum sizes are what keeps a Qt window from being resized, so the test
  // compares the two.
  EXPECT_EQ(frameWidget->minimumSize(), frameWidget->maximumSize());
  auto* main = qobject_cast<QMainWindow*>(frameWidget);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->centralWidget(), DialogWidget());
  const TSize size = dialog->GetTemplateSize();
  EXPECT_EQ(DialogWidget()->size(), QSize(size.cx, size.cy));
  // The menu bar lies above the dialog inside the frame, so the frame is taller than the template
  // by just the bar's height. A tool bar or status bar added to the frame would break this sum.
  EXPECT_EQ(frameWidget->height(), main->menuBar()->height() + size.cy);
  EXPECT_FALSE(frameWidget->windowIcon().isNull());
}

// The show command the program is started with: hidden stays hidden, minimised without activation opens minimised,
// and every other request opens the window as normal, neither minimised nor maximised.
TEST_F(MainWindowTest, OnlyHiddenAndMinimizedWithoutActivationAreHonoured) {
  struct Case {
    int show;
    bool visible;
    bool minimized;
  };
  // SW_SHOWMINIMIZED and SW_MINIMIZE ask for a minimised window too, yet the normal one is
  // expected. Qt counts a minimised window as visible, hence true in both columns of the last row.
  const Case cases[] = {
      {SW_HIDE, false, false},         {SW_SHOWNORMAL, true, false}, {SW_SHOWMINIMIZED, true, false},
      {SW_SHOWMAXIMIZED, true, false}, {SW_MINIMIZE, true, false},   {SW_SHOWMINNOACTIVE, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.show);
    // The old program goes before the new one is built. Without this line make_unique would
    // construct the second while app_ still held the first.
    app_.reset();
    app_ = std::make_unique<tarvoApp>();
    // The show command has to be in place before Start, which opens the window.
    app_->nCmdShow = c.show;
    ASSERT_TRUE(app_->Start());
    // Nothing in this loop renews the fixture's own frame and dialog, so the window is reached
    // through the new app_ and its handle.
    QWidget* shown = WidgetOf(app_->GetMainWindow()->HWindow);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->isVisible(), c.visible);
    EXPECT_EQ(shown->isMinimized(), c.minimized);
    EXPECT_FALSE(shown->isMaximized());
  }
}

// Every control of dialog 2000 stands at its template place, scaled by the dialog font's base units, and Tab
// walks them in template order.
TEST_F(MainWindowTest, ControlsStandAtTheirTemplatePlacesInTabOrder) {
  const TDialogTemplate* t = FindDialogResource(2000);
  ASSERT_NE(t, nullptr);
  const TSize size = dialog->GetTemplateSize();
  // Templates count in dialog units: four across and eight down make one base unit of the font.
  // Dividing the pixel size by the template size gives the base units back. A template 200 units
  // wide shown 400 pixels wide gives bx = 4.0 * 400 / 200 = 8, and a control at x = 10 is then
  // expected at 10 * 8 / 4 = 20.
  const double bx = 4.0 * size.cx / t->cx;
  const double by = 8.0 * size.cy / t->cy;
  const auto children = DialogWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  std::vector<QWidget*> tabStops;
  for (const TControlTemplate& c : t->controls) {
    QWidget* w = nullptr;
    // The widget is found by place rather than by id, so that controls without a positive id are
    // covered as well. The loop does not stop at a match: if several children fit, the last one is
    // taken.
    for (QWidget* child : children) {
      // int() cuts the fraction off, so 20.6 becomes 20 here. The tolerance of one pixel lets a
      // window that rounds the same value to 21 still match. The height is not part of the match
      // because a combo box would fail it.
      const QRect expected(int(c.x * bx / 4), int(c.y * by / 8), int(c.cx * bx / 4), int(c.cy * by / 8));
      if (std::abs(child->x() - expected.x()) <= 1 && std::abs(child->y() - expected.y()) <= 1 &&
          std::abs(child->width() - expected.width()) <= 1) {
        w = child;
      }
    }
    ASSERT_NE(w, nullptr) << "no control at the place of " << c.text << " (id " << c.id << ")";
    // By Windows convention the template height of a combo box includes its dropped-down list, so
    // the closed widget is lower than the template says.
    if (c.kind != TControlClass::ComboBox) {
      EXPECT_NEAR(w->height(), int(c.cy * by / 8), 1) << c.text;
    }
    // At most one of the three casts succeeds for a widget. Edits, the list and the combo box
    // match none of them, so for these only place, id and tab stop are checked.
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      EXPECT_EQ(button->text().toStdString(), c.text);
    }
    if (auto* label = qobject_cast<QLabel*>(w)) {
      EXPECT_EQ(label->text().toStdString(), c.text);
    }
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
      EXPECT_EQ(group->title().toStdString(), c.text);
    }
    // Static texts usually share one id that is not positive, so such an id cannot lead back to a
    // single widget.
    if (c.id > 0) {
      EXPECT_EQ(HandleOfWidget(w), dialog->GetDlgItem(c.id));
    }
    if (c.style & WS_TABSTOP) tabStops.push_back(w);
  }
  // The list takes the focus by a click only.
  EXPECT_FALSE(Control(IDC_PROGRAMLIST)->focusPolicy() & Qt::TabFocus);
  // Eleven stops make ten neighbouring pairs. nextInFocusChain does not skip widgets that refuse
  // Tab, so a label or the list standing between two stops would fail the loop as well.
  ASSERT_EQ(tabStops.size(), 11u);
  for (std::size_t i = 0; i + 1 < tabStops.size(); ++i) {
    EXPECT_EQ(tabStops[i]->nextInFocusChain(), tabStops[i + 1]) << i;
  }
  EXPECT_TRUE(qobject_cast<QPushButton*>(Control(IDC_STARTALL))->isDefault());
}

// "Start at login" needs an open Start File and "Entry options..." a selected entry; without either they are the
// only items greyed.
TEST_F(MainWindowTest, MenusReadAsTheResourceAndEveryItemIsEnabledWhenItsMenuOpens) {
  auto* main = qobject_cast<QMainWindow*>(FrameWidget());
  const QList<QAction*> menus = main->menuBar()->actions();
  ASSERT_EQ(menus.size(), 3);
  // An empty string stands for a separator, whose text is empty. For separators only the text is
  // compared, not the enabled state.
  const std::vector<std::vector<std::string>> expected = {
      {"&Open...", "", "&Save as...", "", "Start at login", "", "E&xit\tAlt+F4"},
      {"Check all", "Uncheck all", "Start selected", "", "Entry options..."},
      {"Basic Help", "ReadMe..."}};
  const char* titles[] = {"&File", "List", "&Help"};
  for (int m = 0; m < 3; ++m) {
    EXPECT_EQ(menus[m]->text(), titles[m]);
    QMenu* menu = menus[m]->menu();
    ASSERT_NE(menu, nullptr);
    // The stored state has to be read before aboutToShow is emitted. Once the signal has run, the
    // loop below expects the same item to be enabled.
    if (m == 0) {
      EXPECT_FALSE(menu->actions()[2]->isEnabled()) << "Save as... is stored greyed";
    }
    // Emitting the signal by hand brings the items up to date without putting the menu on the
    // screen.
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), static_cast<qsizetype>(expected[m].size()));
    for (int i = 0; i < menu->actions().size(); ++i) {
      QAction* action = menu->actions()[i];
      EXPECT_EQ(action->text().toStdString(), expected[m][i]);
      if (!action->isSeparator()) {
        EXPECT_EQ(action->isEnabled(), expected[m][i] != "Start at login" && expected[m][i] != "Entry options...")
            << expected[m][i];
      }
    }
  }
}

TEST_F(MainWindowTest, BasicHelpShowsTheUsageText) {
  // The command goes straight to the frame, past the menu. The fixture answers message boxes
  // itself and records them in boxes, so nothing waits for a click.
  frame->RouteCommand(CM_BASICHELP);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Info");
  EXPECT_EQ(boxes[0].type, MB_OK);
  EXPECT_EQ(boxes[0].owner, dialog->HWindow);
  EXPECT_EQ(boxes[0].text,
            "INSTALLATION:\n1) Select your preferred applications with ADD Button (or Drag&Drop from Explorer),\n"
            "\tmanually add parameters, if any.\n\tNOTE:\n\talways use PROGRAMS (*.EXE or *.COM) -- NEVER use SHORTCUT "
            "(*.LNK)\n2) Save your choiches.\n3) Click Exit button.\n4) Double click the file just created.\n5) Click "
            "'Start all' button.\n\nUSE:\nDouble click your saved file, then click 'Start all' button.\n\nWarning:\n"
            "Some applications (like Netscape) don't allow 'Start as: Minimized'\n\n");
}

// Help > ReadMe... that cannot open the file says why instead of doing nothing: the file is missing, or the
// sandbox's desktop has no text editor (no application for plain text).
TEST_F(MainWindowTest, ReadMeThatCannotBeOpenedIsReported) {
  struct Case {
    const char* name;
    bool fileThere;
    const char* reason;
  };
  for (const Case& c : {Case{"no read-me file", false, "The file does not exist."},
                        Case{"no text editor", true, "No text editor was found: no application opens plain text."}}) {
    SCOPED_TRACE(c.name);
    // Each case has its own folder, so the read-me written for one is never found by the other, in
    // whatever order they run.
    const std::string folder = sandbox.root + "/" + (c.fileThere ? "with" : "without");
    QDir().mkpath(QString::fromStdString(folder));
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before the program starts.
    if (c.fileThere) std::ofstream(folder + "/readme.txt") << "Read me.\n";
    // The second argument is the path of the program itself. The expected text below shows that
    // the read-me is looked for in that program's folder.
    StartProgram("", folder + "/tarvo");
    // Drops what the start or the previous case recorded, so that the count of one belongs to the
    // command alone.
    boxes.clear();
    frame->RouteCommand(CM_READ_ME);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "ReadMe");
    EXPECT_EQ(boxes[0].owner, dialog->HWindow);
    EXPECT_EQ(boxes[0].text, "Cannot open the read-me file\n" + folder + "/readme.txt\n\n" + c.reason);
  }
}

TEST_F(MainWindowTest, EditsAndListAreWhiteAndEverythingElseButtonFace) {
  const QColor white(255, 255, 255);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // A COLORREF keeps red in its lowest byte while Qt's packed colour keeps blue there: RGB(1, 2,
  // 3) is 0x030201. The channels are therefore taken apart instead of passing the number on.
  const QColor buttonFace(GetRValue(face), GetGValue(face), GetBValue(face));
  // Qt paints the inside of edits and lists with the Base role and other backgrounds with Window,
  // so each control is checked by the role that shows.
  EXPECT_EQ(Control(IDC_COMMAND)->palette().color(QPalette::Base), white);
  EXPECT_EQ(Control(IDC_PROGRAMLIST)->palette().color(QPalette::Base), white);
  EXPECT_EQ(DialogWidget()->palette().color(QPalette::Window), buttonFace);
  EXPECT_EQ(Control(IDC_AUTORUN)->palette().color(QPalette::Window), buttonFace);
}

// Escape is "Exit"; Enter is "Start all" unless another push button has the focus, which it then presses.
TEST_F(MainWindowTest, EscapeExits) {
  Control(IDC_COMMAND)->setFocus();
  // The key is sent to the edit, as a user's would be, so the test also covers that the edit lets
  // Escape through to the dialog.
  QTest::keyClick(Control(IDC_COMMAND), Qt::Key_Escape);
  EXPECT_TRUE(DialogClosed());
  EXPECT_EQ(dialog->GetReturnValue(), IDCANCEL);
}

TEST_F(MainWindowTest, EnterInAnEditStartsAll) {
  Control(IDC_COMMAND)->setFocus();
  QTest::keyClick(Control(IDC_COMMAND), Qt::Key_Return);
  EXPECT_TRUE(DialogClosed());
  EXPECT_EQ(dialog->GetReturnValue(), IDOK);
}

TEST_F(MainWindowTest, EnterOnAnotherPushButtonPressesThatButton) {
  Control(IDC_REMOVE)->setFocus();
  QTest::keyClick(Control(IDC_REMOVE), Qt::Key_Return);
  // Had Enter gone to the default button, the dialog would have closed with IDOK as in the test
  // above. The open dialog and the changed list together show that Remove was pressed.
  EXPECT_FALSE(DialogClosed());
  EXPECT_EQ(dialog->ListChanged, 1) << "Remove marks the list changed";
}

TEST_F(MainWindowTest, TheAutoRunBoxCountsAsAChangeEvenWhenClickedBack) {
  auto* box = qobject_cast<QCheckBox*>(Control(IDC_AUTORUN));
  QTest::mouseClick(box, Qt::LeftButton);
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_FALSE(box->isChecked());
  // The mark is set, not counted and not compared with the first state: two clicks leave 1,
  // neither 2 nor 0.
  EXPECT_EQ(dialog->ListChanged, 1);
}

// One way through CanClose: the two change marks and the user's answer go in; whether the window
// closes, how many questions were asked and whether Save as appeared come out.
struct CloseCase {
  const char* name;
  uint16 listChanged;
  uint16 checksChanged;
  // Queued in each case, even where no question is expected; IDOK fills the place there.
  int answer;  // to the save question
  bool closes;
  std::size_t questions;
  bool saveAsShown;
};

// The fixture already derives from testing::Test, so the parameter is added by WithParamInterface.
// TestWithParam would bring in a second Test base.
class CanCloseTest : public MainDialogTest, public ::testing::WithParamInterface<CloseCase> {};

// No file is open, so every save goes to Save as, which the test cancels.
TEST_P(CanCloseTest, TakesItsBranch) {
  const CloseCase& c = GetParam();
  int saveAsShown = 0;
  SetFileDialogResponder([&](FileDialogKind, TOpenSaveDialog::TData&) {
    ++saveAsShown;
    return IDCANCEL;
  });
  const std::string settings = sandbox.SettingsFolder() + "/QELINI.INI";
  // Removed first so that finding the file afterwards proves that CanClose wrote it, and not the
  // start of the program.
  QFile::remove(QString::fromStdString(settings));
  dialog->ListChanged = c.listChanged;
  dialog->ChecksChanged = c.checksChanged;
  answers.push_back(c.answer);
  EXPECT_EQ(dialog->CanClose(), c.closes);
  // The responder refers to a local counter and must be gone before the function returns. For that
  // reason no ASSERT stands above this line, since a failing one would leave the function early.
  SetFileDialogResponder(nullptr);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(settings))) << "the settings are written every time";
  // Has to be an ASSERT, because boxes[0] is read next.
  ASSERT_EQ(boxes.size(), c.questions);
  if (c.questions) {
    EXPECT_EQ(boxes[0].text, "File as been changed. Save file before closing?");
    EXPECT_EQ(boxes[0].caption, "Warning");
    EXPECT_EQ(boxes[0].type, MB_YESNOCANCEL);
  }
  EXPECT_EQ(saveAsShown > 0, c.saveAsShown);
  // Answering No gives the changes up: the "No" case goes in with both marks at 1 and must come
  // out with both at 0.
  if (c.answer == IDNO && c.questions) {
    EXPECT_EQ(dialog->ListChanged, 0);
    EXPECT_EQ(dialog->ChecksChanged, 0);
  }
}

// Cancelling Save as keeps the window open after a Yes, but not in OnlyChecksSaveSilently, where
// only the check marks would be lost. The first field becomes part of the test's name, so it must
// be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(Branches, CanCloseTest,
                         ::testing::Values(CloseCase{"NothingChanged", 0, 0, IDOK, true, 0, false},
                                           CloseCase{"YesWithoutFileCancelled", 1, 0, IDYES, false, 1, true},
                                           CloseCase{"No", 1, 1, IDNO, true, 1, false},
                                           CloseCase{"Cancel", 1, 0, IDCANCEL, false, 1, false},
                                           CloseCase{"OnlyChecksSaveSilently", 0, 1, IDOK, true, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A window that cannot be made is the message exception that the program's entry reports.
TEST(DialogResource, MissingTemplateRaisesTheMessageException) {
  // Building the object with an id that has no template succeeds; the failure comes only from
  // Create, which must leave no window handle behind.
  TDialog dialog(nullptr, 9999);
  EXPECT_THROW(dialog.Create(), xmsg);
  EXPECT_EQ(dialog.HWindow, nullptr);
}

}  // namespace
