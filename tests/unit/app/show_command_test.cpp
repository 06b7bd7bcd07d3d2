#include <gtest/gtest.h>

#include "app/tarvo_app.h"

// Only "hidden" and "minimised without activation" are honoured; every other request opens the window normally.
TEST(ShowCommand, NormalisedForEveryValue) {
  for (int cmd = 0; cmd <= 11; ++cmd) {
    const int expected = (cmd == SW_HIDE || cmd == SW_SHOWMINNOACTIVE) ? cmd : SW_SHOWNORMAL;
    EXPECT_EQ(NormalizeShowCommand(cmd), expected) << cmd;
  }
}
