// Answering a modal Qt dialog that the code under test opens and waits for.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

// Arms a watch: the first modal widget of type W that becomes active is handed to `act` from the event loop the
// dialog runs. One that does not come within the deadline, or a modal widget of another type, is rejected and
// reported as a failure, so a test never hangs.
template <class W>
void WhenModal(std::function<void(W*)> act, int deadlineMs = 10000) {
  auto* timer = new QTimer;
  const QDeadlineTimer deadline(deadlineMs);
  QObject::connect(timer, &QTimer::timeout, [timer, act, deadline] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* w = qobject_cast<W*>(modal)) {
      timer->stop();
      timer->deleteLater();
      act(w);
      return;
    }
    if (deadline.hasExpired()) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "the expected modal dialog did not come";
      if (auto* other = qobject_cast<QDialog*>(modal)) other->reject();
    }
  });
  timer->start(10);
}
