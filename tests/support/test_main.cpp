// One QApplication for the whole test program, on Qt's offscreen platform unless told otherwise.
#include <gtest/gtest.h>
#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Where the helper programs and the built launcher are.
  setenv("TARVO_TEST_BIN", TARVO_TEST_BIN_DIR, 0);
  setenv("TARVO_PROGRAM", TARVO_PROGRAM_PATH, 0);
  // The tests read the program's English texts, whatever language the machine speaks; a test of another language
  // names it for the program it runs.
  setenv("LANGUAGE", "en", 1);
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
