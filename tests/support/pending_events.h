// Waiting for the moment after which a GUI test may say that something did not happen: the event loop has handled
// an event posted now, so everything queued before it (a posted message, a paint, a deferred call of the layer) has
// been handled too.
#pragma once

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

namespace test_support {

inline bool HandlePendingEvents() {
  bool handled = false;
  QTimer::singleShot(0, QCoreApplication::instance(), [&handled] { handled = true; });
  return QTest::qWaitFor([&handled] { return handled; }, 60000);
}

}  // namespace test_support
