// Answering the real file dialog as a user does, for tests that run it.
#pragma once

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// While alive, any message box that comes up modal is refused (Escape) and its text kept, so that a question or a
// refusal the test did not expect shows as a failure instead of a hang.
class StrayBoxRefuser {
 public:
  StrayBoxRefuser() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        texts << box->text();
        box->reject();
      }
    });
    timer_.start(20);
  }
  QStringList texts;

 private:
  QTimer timer_;
};

// Types `name` into the dialog's name field and presses Enter; a dialog that is still open is cancelled.
inline void ChooseTyped(QFileDialog* chooser, const QString& name) {
  auto* edit = chooser->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(edit, nullptr);
  edit->setText(name);
  QTest::keyClick(edit, Qt::Key_Return);
  if (chooser->isVisible()) chooser->reject();
}
