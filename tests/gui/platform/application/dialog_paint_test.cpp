// The first non-client paint of a dialog in a frame: it comes when the window is first on screen, before the
// dialog is painted; the dialog is painted after it, unless its handler closed the dialog.
#include <gtest/gtest.h>

#include <QEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include "platform/application/application.h"
#include "support/list_box_host.h"
#include "support/pending_events.h"

namespace {

using namespace test_support;

// Counts the paints of a widget and of everything in it.
class PaintCounter : public QObject {
 public:
  void Watch(QWidget* widget) {
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints;
    return false;
  }

  int Paints = 0;
};

class DialogPaintTest : public testing::Test {
 protected:
  void SetUp() override {
    dialog = new WatchedDialog;
    frame = new TFrameWindow(nullptr, "Paint order", dialog);
    ASSERT_TRUE(frame->Create());
    counter.Watch(WidgetOf(dialog->HWindow));
    dialog->OnMessage = [this](TMessage& msg) {
      if (msg.message != WM_NCPAINT) return;
      if (++ncPaints == 1) paintsBeforeFirstNcPaint = counter.Paints;
      if (closeAtFirstNcPaint && ncPaints == 1) dialog->Destroy(IDOK);
    };
  }

  void TearDown() override {
    delete frame;
    FlushDeletes();
  }

  void Show() {
    frame->Show(SW_SHOWNORMAL);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ncPaints > 0; }, 5000));
  }

  TFrameWindow* frame = nullptr;
  WatchedDialog* dialog = nullptr;
  PaintCounter counter;
  int ncPaints = 0;
  int paintsBeforeFirstNcPaint = -1;
  bool closeAtFirstNcPaint = false;
};

TEST_F(DialogPaintTest, FirstNonClientPaintComesBeforeTheDialogIsPainted) {
  Show();
  EXPECT_EQ(paintsBeforeFirstNcPaint, 0);
  // The exposure held for it reaches the dialog afterwards: nothing stays unpainted.
  EXPECT_TRUE(QTest::qWaitFor([this] { return counter.Paints > 0; }, 5000));
  EXPECT_TRUE(WidgetOf(frame->HWindow)->isVisible());
}

TEST_F(DialogPaintTest, DialogClosedAtItsFirstNonClientPaintIsNeverPainted) {
  closeAtFirstNcPaint = true;
  Show();
  QPointer<QWidget> frameWidget = WidgetOf(frame->HWindow);
  ASSERT_TRUE(QTest::qWaitFor([frameWidget] { return !frameWidget || !frameWidget->isVisible(); }, 5000));
  ASSERT_TRUE(HandlePendingEvents()) << "a paint queued by then has been delivered";
  EXPECT_EQ(ncPaints, 1);
  EXPECT_EQ(counter.Paints, 0);
}

}  // namespace
