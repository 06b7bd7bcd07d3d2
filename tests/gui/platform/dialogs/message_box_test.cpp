// The real message box: a long path in its text wraps, so the box stays on the screen and shows the path whole.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTextLayout>
#include <string>
#include <vector>

#include "platform/dialogs/message_box.h"
#include "support/modal_answer.h"

namespace {

struct Shown {
  QString text;
  int lines = 0;
  int width = 0;
  int widestLine = 0;  // of the text laid out as the label wraps it
  int labelWidth = 0;
  std::vector<QString> lineEnds;  // the last character of every line but the last
};

Shown ShowAndRead(const std::string& text) {
  Shown shown;
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    if (label) {
      shown.text = label->text();
      shown.lines = label->height() / label->fontMetrics().lineSpacing();
      shown.labelWidth = label->contentsRect().width();
      shown.widestLine =
          label->fontMetrics()
              .boundingRect(QRect(0, 0, shown.labelWidth, 100000), Qt::TextWordWrap | label->alignment(), label->text())
              .width();
      // The lines as the label breaks them where a word is longer than a line.
      QTextLayout layout(label->text(), label->font());
      QTextOption option;
      option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
      layout.setTextOption(option);
      layout.beginLayout();
      for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(shown.labelWidth);
      }
      layout.endLayout();
      for (int i = 0; i + 1 < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        shown.lineEnds.push_back(label->text().mid(line.textStart() + line.textLength() - 1, 1));
      }
    }
    shown.width = box->width();
    box->accept();
  });
  EXPECT_EQ(MessageBox(nullptr, text, "Warning", MB_OK | MB_ICONEXCLAMATION), IDOK);
  return shown;
}

TEST(MessageBoxTest, LongPathsWrapAndShowWhole) {
  // Folders named by dates: a line may break after a slash before letters, but not before a digit.
  std::string path = "/home/ana/backups";
  for (int i = 0; i < 60; ++i) path += "/" + std::to_string(20260101 + i);
  path += "/Morning.STR";
  const std::string text = "The Start File " + path + " cannot be opened.";
  const Shown shown = ShowAndRead(text);
  EXPECT_GT(shown.lines, 2) << "the path wraps";
  EXPECT_LE(shown.widestLine, shown.labelWidth) << "no line runs out of the box";
  // Lines break between folders, so no folder's name is cut in two.
  for (const QString& end : shown.lineEnds) {
    EXPECT_TRUE(end == " " || end == QChar(0x200B) || end == "/") << end.toStdString();
  }
  EXPECT_LE(shown.width, QGuiApplication::primaryScreen()->availableGeometry().width());
  QString read = shown.text;
  read.remove(QChar(0x200B));
  EXPECT_EQ(read.toStdString(), text) << "nothing of the text is lost";

  // A short path, and words that are not paths, are shown as they are.
  const std::string shortText = "Cannot open /tmp/Morning.STR.";
  EXPECT_EQ(ShowAndRead(shortText).text.toStdString(), shortText);
}

// A translated message holds letters beyond ASCII as UTF-8 and may name a path in Windows-1252: both read right.
TEST(MessageBoxTest, TranslatedWordsAndAWindows1252PathReadTogether) {
  const Shown shown = ShowAndRead(
      "Die Startdatei kann nicht ge\xC3\xB6"
      "ffnet werden:\n/tmp/Caf\xE9 \x80.str");
  EXPECT_EQ(shown.text,
            QString::fromUtf8("Die Startdatei kann nicht ge\u00f6ffnet werden:\n/tmp/Caf\u00e9 \u20ac.str"));
  // Bytes that only look like UTF-8 in part stay Windows-1252 byte by byte.
  EXPECT_EQ(ShowAndRead("\xC3 \xE2\x82 \xED\xA0\x80").text,
            QString::fromUtf8("\u00c3 \u00e2\u201a \u00ed\u00a0\u20ac"));
}

}  // namespace

namespace {

TEST(MessageBoxButtonsTest, EveryStandardButtonHasAMnemonic) {
  for (const UINT type : {MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL}) {
    SCOPED_TRACE(type);
    QStringList letters;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      for (QAbstractButton* button : box->buttons()) {
        const qsizetype amp = button->text().indexOf(QLatin1Char('&'));
        letters << (amp < 0 ? QString() : button->text().mid(amp + 1, 1).toLower());
      }
      box->reject();
    });
    MessageBox(nullptr, "?", "Warning", type);
    ASSERT_FALSE(letters.isEmpty());
    for (const QString& letter : letters) {
      EXPECT_FALSE(letter.isEmpty());
      EXPECT_EQ(letters.count(letter), 1);
    }
  }
}

}  // namespace
