// The main dialog as laid out from its template with the fonts of Linux desktops, and its colours under a dark
// colour scheme.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <cmath>
#include <map>

#include "platform/window/resource.h"
#include "support/dialog_fixture.h"

namespace {

struct Room {
  QString text;  // the widest text the control shows
  int room;      // pixels the control's style leaves for it
};

// What the style of each kind of control leaves for its text, found the way the style paints it.
Room TextRoomOf(QWidget* w) {
  QStyle* style = w->style();
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    QString widest;
    for (int i = 0; i < combo->count(); ++i) {
      if (w->fontMetrics().horizontalAdvance(combo->itemText(i)) > w->fontMetrics().horizontalAdvance(widest))
        widest = combo->itemText(i);
    }
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.frame = combo->hasFrame();
    return {widest,
            style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width() - 2};
  }
  if (auto* check = qobject_cast<QCheckBox*>(w)) {
    QStyleOptionButton option;
    option.initFrom(check);
    option.text = check->text();
    return {check->text(), style->subElementRect(QStyle::SE_CheckBoxContents, &option, check).width()};
  }
  if (auto* button = qobject_cast<QPushButton*>(w)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return {button->text(), style->subElementRect(QStyle::SE_PushButtonContents, &option, button).width()};
  }
  if (auto* label = qobject_cast<QLabel*>(w)) return {label->text(), label->contentsRect().width()};
  if (auto* group = qobject_cast<QGroupBox*>(w))
    return {group->title(), group->width() - 2 * w->fontMetrics().averageCharWidth() - 1};
  return {};
}

struct FontCase {
  const char* family;
  const char* package;
};

// The sans-serif faces of Linux desktops; sizes: the template's 8 pt and the sizes desktops set (KDE 10, GNOME 11).
const FontCase kFonts[] = {
    {"DejaVu Sans", "fonts-dejavu-core"},
    {"Liberation Sans", "fonts-liberation"},
    {"Noto Sans", "fonts-noto-core"},
};
const int kPointSizes[] = {8, 10, 11};

class DialogLayoutTest : public MainDialogTest {
 protected:
  // The control of a template line: by its id, or for those without one by its text.
  QWidget* ControlOf(const TControlTemplate& c) const {
    if (c.id > 0) return Control(c.id);
    for (QLabel* label : DialogWidget()->findChildren<QLabel*>()) {
      if (label->text() == c.text) return label;
    }
    for (QGroupBox* group : DialogWidget()->findChildren<QGroupBox*>()) {
      if (group->title() == c.text) return group;
    }
    return nullptr;
  }
};

TEST_F(DialogLayoutTest, EveryTextFitsItsControlWithTheDesktopsFontsAndTheLayoutStaysInDialogUnits) {
  const TDialogTemplate* t = FindDialogResource(2000);
  ASSERT_NE(t, nullptr);
  for (const FontCase& f : kFonts) {
    ASSERT_TRUE(QFontDatabase::hasFamily(f.family)) << f.family << " is missing: install " << f.package;
    for (int points : kPointSizes) {
      SCOPED_TRACE(std::string(f.family) + " " + std::to_string(points) + " pt");
      QFont font(f.family, points);
      DialogWidget()->setFont(font);
      const QFontMetrics fm(font);
      // The vertical base unit is the font's height; the horizontal one at least its average letter width.
      const double bx = 4.0 * DialogWidget()->width() / t->cx;
      const double by = fm.height();
      EXPECT_NEAR(DialogWidget()->height(), t->cy * by / 8, 1);
      EXPECT_GE(bx + 0.01, (fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2);
      for (const TControlTemplate& c : t->controls) {
        QWidget* w = ControlOf(c);
        ASSERT_NE(w, nullptr) << c.text;
        SCOPED_TRACE(c.id > 0 ? std::to_string(c.id) : c.text);
        EXPECT_NEAR(w->x(), c.x * bx / 4, 1);
        EXPECT_NEAR(w->y(), c.y * by / 8, 1);
        EXPECT_NEAR(w->width(), c.cx * bx / 4, 1);
        const Room room = TextRoomOf(w);
        if (room.text.isEmpty()) continue;
        EXPECT_LE(w->fontMetrics().horizontalAdvance(room.text), room.room) << room.text.toStdString();
        EXPECT_LE(w->fontMetrics().height(), w->height()) << room.text.toStdString();
      }
      EXPECT_EQ(qobject_cast<QComboBox*>(Control(IDC_SHOWMODE))->itemText(2), "Maximized");
      QCoreApplication::processEvents();
      EXPECT_EQ(FrameWidget()->width(), DialogWidget()->width()) << "the frame fits the dialog";
    }
  }
}

double Luminance(QColor c) {
  const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double Contrast(QColor a, QColor b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast between the commonest colour of a rendered control (its background) and the colour that stands out
// most from it (its text).
double RenderedContrast(QWidget* w) {
  const QImage shot = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  std::map<QRgb, int> counts;
  for (int y = 2; y < shot.height() - 2; ++y) {
    for (int x = 2; x < shot.width() - 2; ++x) ++counts[shot.pixel(x, y)];
  }
  QRgb background = 0;
  int most = 0;
  for (auto [colour, n] : counts) {
    if (n > most) std::tie(background, most) = std::tie(colour, n);
  }
  double best = 1;
  for (auto [colour, n] : counts) best = std::max(best, Contrast(QColor(colour), QColor(background)));
  return best;
}

// A dark scheme, as Breeze Dark gives it through the desktop's theme.
QPalette DarkScheme() {
  QPalette p;
  p.setColor(QPalette::Window, QColor(0x31, 0x36, 0x3b));
  p.setColor(QPalette::WindowText, QColor(0xfc, 0xfc, 0xfc));
  p.setColor(QPalette::Base, QColor(0x1b, 0x1e, 0x20));
  p.setColor(QPalette::AlternateBase, QColor(0x23, 0x26, 0x29));
  p.setColor(QPalette::Text, QColor(0xfc, 0xfc, 0xfc));
  p.setColor(QPalette::Button, QColor(0x31, 0x36, 0x3b));
  p.setColor(QPalette::ButtonText, QColor(0xfc, 0xfc, 0xfc));
  p.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
  p.setColor(QPalette::HighlightedText, QColor(0xfc, 0xfc, 0xfc));
  return p;
}

class DarkSchemeTest : public MainDialogTest {
 protected:
  void SetUp() override {
    QApplication::setPalette(DarkScheme());
    MainDialogTest::SetUp();
  }
  void TearDown() override {
    MainDialogTest::TearDown();
    QApplication::setPalette(QPalette());
  }
};

TEST_F(DarkSchemeTest, TextReadsOnTheBackgroundOfEveryTextField) {
  SetDlgItemText(dialog->HWindow, IDC_COMMAND, "/usr/bin/firefox-esr https://example.org");
  SetDlgItemText(dialog->HWindow, IDC_FOLDER, "/home/ana/notes/");
  QCoreApplication::processEvents();
  for (int id : {IDC_COMMAND, IDC_FOLDER}) {
    SCOPED_TRACE(id);
    const QPalette p = Control(id)->palette();
    EXPECT_EQ(p.color(QPalette::Base), QColor(255, 255, 255)) << "the dialog's white stays";
    EXPECT_GE(Contrast(p.color(QPalette::Text), p.color(QPalette::Base)), 4.5);
    EXPECT_GE(RenderedContrast(Control(id)), 4.5);
  }
  const QPalette combo = Control(IDC_SHOWMODE)->palette();
  EXPECT_GE(Contrast(combo.color(QPalette::Text), combo.color(QPalette::Base)), 4.5) << "the dropped list";
  EXPECT_GE(RenderedContrast(Control(IDC_SHOWMODE)), 4.5);
  // What the dialog does not fix follows the scheme: the labels on the dialog's button-face background.
  const QColor face = DialogWidget()->palette().color(QPalette::Window);
  EXPECT_EQ(face, DarkScheme().color(QPalette::Button));
  for (QLabel* label : DialogWidget()->findChildren<QLabel*>()) {
    EXPECT_EQ(label->palette().color(QPalette::WindowText), DarkScheme().color(QPalette::WindowText));
    EXPECT_GE(Contrast(label->palette().color(QPalette::WindowText), face), 4.5) << label->text().toStdString();
  }
}

}  // namespace
