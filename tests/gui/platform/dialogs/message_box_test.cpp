// The real message box: a long path in its text wraps, so the box stays on the screen and shows the path whole.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <string>

#include "platform/dialogs/message_box.h"
#include "support/modal_answer.h"

namespace {

struct Shown {
  QString text;
  int lines = 0;
  int width = 0;
};

Shown ShowAndRead(const std::string& text) {
  Shown shown;
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    if (label) {
      shown.text = label->text();
      shown.lines = label->height() / label->fontMetrics().lineSpacing();
    }
    shown.width = box->width();
    box->accept();
  });
  EXPECT_EQ(MessageBox(nullptr, text, "Warning", MB_OK | MB_ICONEXCLAMATION), IDOK);
  return shown;
}

TEST(MessageBoxTest, LongPathsWrapAndShowWhole) {
  std::string path = "/home/ana";
  for (int i = 0; i < 40; ++i) path += "/folder-with-a-long-name-" + std::to_string(i);
  path += "/Morning.STR";
  const std::string text = "The Start File " + path + " cannot be opened.";
  const Shown shown = ShowAndRead(text);
  EXPECT_GT(shown.lines, 2) << "the path wraps";
  EXPECT_LE(shown.width, QGuiApplication::primaryScreen()->availableGeometry().width());
  QString read = shown.text;
  read.remove(QChar(0x200B));
  EXPECT_EQ(read.toStdString(), text) << "nothing of the text is lost";

  // A short path, and words that are not paths, are shown as they are.
  const std::string shortText = "Cannot open /tmp/Morning.STR.";
  EXPECT_EQ(ShowAndRead(shortText).text.toStdString(), shortText);
}

}  // namespace
