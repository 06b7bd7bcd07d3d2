// Answering the real file dialog as a user does, for tests that run it.
#pragma once

#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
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

// Picks `name` with a click from the dialog's list of names that are not UTF-8, which Qt's own list leaves out, and
// presses Enter there; a dialog that is still open is cancelled.
inline void ChoosePicked(QFileDialog* chooser, const QString& name) {
  [&] {
    auto* list = chooser->findChild<QListWidget*>("unlistedNames");
    ASSERT_NE(list, nullptr);
    const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << name.toStdString() << " is not listed";
    QPoint at;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          at = list->visualItemRect(items.front()).center();
          return list->isVisible() && list->viewport()->rect().contains(at);
        },
        5000));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::keyClick(list, Qt::Key_Return);
  }();
  if (chooser->isVisible()) chooser->reject();
}
