/*
 * Checks that a cursor name loads as one shared handle, and that SetCursor reaches a widget only
 * while a TCursorScope for it is alive.
 */
#include "platform/window/cursors.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <cstdint>

#include "platform/window/cursor_scope_p.h"

namespace {

TEST(CursorCalls, NamedCursorsLoadAsOneHandleUntilDestroyed) {
  EXPECT_EQ(LoadCursor(nullptr, nullptr), nullptr);
  EXPECT_EQ(LoadCursor(nullptr, "NO_SUCH_CURSOR"), nullptr);
  // The number form of a resource name is not a pointer to read.
  EXPECT_EQ(LoadCursor(nullptr, reinterpret_cast<const char*>(static_cast<std::uintptr_t>(1001))), nullptr);

  const HCURSOR hand = LoadCursor(nullptr, "CUR_MANO");
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(LoadCursor(nullptr, "CUR_MANO"), hand);
  EXPECT_EQ(DestroyCursor(hand), TRUE);
  EXPECT_EQ(DestroyCursor(nullptr), FALSE);
  // Destroying the handle does not retire the name, which loads again.
  EXPECT_NE(LoadCursor(nullptr, "CUR_MANO"), nullptr);
}

TEST(CursorCalls, SetCursorShowsOverTheWindowAnsweringSetCursor) {
  QWidget window;
  const HCURSOR hand = LoadCursor(nullptr, "CUR_MANO");
  {
    const TCursorScope scope(&window);
    SetCursor(hand);
  }
  EXPECT_EQ(window.cursor().shape(), Qt::PointingHandCursor);
  SetCursor(nullptr);
  EXPECT_EQ(window.cursor().shape(), Qt::PointingHandCursor) << "outside WM_SETCURSOR no window is meant";
  {
    const TCursorScope scope(&window);
    // The answer is null although the widget still shows the hand from the first scope.
    EXPECT_EQ(SetCursor(nullptr), nullptr) << "the previous cursor";
  }
  // Null within a scope replaces the hand with the arrow, the shape a QWidget without its own
  // cursor also reports.
  EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
