// A message box with buttons of its own texts, run for real and answered through its buttons and keys.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dialogs/message_box.h"
#include "support/modal_answer.h"

namespace {

// The order matters: the tests take a text's position here as the answer of ChooseButton, and its
// last two arguments are positions too, the default button and then the escape button. With 2, 2
// both are "Don't start".
const std::vector<std::string> kButtons = {"Start all", "Always trust this file", "Don't start"};

// A button's text as it reads, without its mnemonic mark.
std::string Shown(const QAbstractButton* button) { return button->text().remove(QLatin1Char('&')).toStdString(); }

// Filled while the box is open and read after ChooseButton has returned. The button texts are
// appended, never cleared, so a test that compares them needs a fresh object for each box.
struct Seen {
  std::string text, caption, defaultButton, escapeButton;
  std::vector<std::string> buttons;

  bool warningIcon = false;
};

// Answers the next box with `act` and keeps what it showed.
void Answer(Seen& seen, std::function<void(QMessageBox*)> act) {
  // Must be set up before the call that opens the box. The handler runs after this function has
  // returned, so it holds its own copy of the action, while the caller's object must outlive the
  // box.
  WhenModal<QMessageBox>([&seen, act](QMessageBox* box) {
    seen.text = box->text().toStdString();
    seen.caption = box->windowTitle().toStdString();
    for (QAbstractButton* button : box->buttons()) {
      seen.buttons.push_back(Shown(button));
    }
    // Sorted because the order in which the box lists its buttons is not under test; the expected
    // texts are sorted likewise.
    std::sort(seen.buttons.begin(), seen.buttons.end());
    if (box->defaultButton()) seen.defaultButton = Shown(box->defaultButton());
    if (box->escapeButton()) seen.escapeButton = Shown(box->escapeButton());
    seen.warningIcon = box->icon() == QMessageBox::Warning;
    // Comes last, since the action closes the box.
    act(box);
  });
}

TEST(ChooseButtonTest, ShowsTheTextsAsButtonsAndAnswersTheIndexOfTheOneChosen) {
  std::vector<std::string> sorted = kButtons;
  std::sort(sorted.begin(), sorted.end());
  for (int pressed = 0; pressed < static_cast<int>(kButtons.size()); ++pressed) {
    SCOPED_TRACE(kButtons[static_cast<std::size_t>(pressed)]);
    Seen seen;
    Answer(seen, [pressed](QMessageBox* box) {
      for (QAbstractButton* button : box->buttons()) {
        // Found by its shown text, as the box's order need not be that of the list.
        if (Shown(button) == kButtons[static_cast<std::size_t>(pressed)]) button->click();
      }
    });
    EXPECT_EQ(ChooseButton(nullptr, "Start them?", "AutoRun", MB_ICONEXCLAMATION, kButtons, 2, 2), pressed);
    EXPECT_EQ(seen.text, "Start them?");
    EXPECT_EQ(seen.caption, "AutoRun");
    EXPECT_EQ(seen.buttons, sorted);
    EXPECT_EQ(seen.defaultButton, "Don't start");
    EXPECT_EQ(seen.escapeButton, "Don't start");
    EXPECT_TRUE(seen.warningIcon);
  }
}

TEST(ChooseButtonTest, EnterGivesTheDefaultAndEscapeTheEscapeButton) {
  Seen seen;
  Answer(seen, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
  // Default 1 and escape 2 differ, so an answer tells which of the two keys gave it.
  EXPECT_EQ(ChooseButton(nullptr, "?", "AutoRun", MB_ICONEXCLAMATION, kButtons, 1, 2), 1);
  Answer(seen, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
  EXPECT_EQ(ChooseButton(nullptr, "?", "AutoRun", MB_ICONEXCLAMATION, kButtons, 1, 2), 2);
}

TEST(ChooseButtonTest, EveryButtonHasAnAltKeyOfItsOwn) {
  // Two texts begin with S, so first letters alone could not give four different keys.
  const std::vector<std::string> clashing = {"Start all", "Start once", "Always trust this file", "Don't start"};
  std::vector<QKeySequence> keys;
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    for (QAbstractButton* button : box->buttons()) keys.push_back(button->shortcut());
    box->reject();
  });
  ChooseButton(nullptr, "?", "AutoRun", MB_ICONEXCLAMATION, clashing, 3, 3);
  ASSERT_EQ(keys.size(), 4u);
  for (const QKeySequence& key : keys) {
    EXPECT_FALSE(key.isEmpty());
    EXPECT_TRUE(key[0].keyboardModifiers() & Qt::AltModifier);
    // The count includes the key itself, so 1 means that no other button shares it.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), key), 1) << key.toString().toStdString();
  }
}

TEST(ChooseButtonTest, TheResponderHearsTheButtonTexts) {
  std::vector<MessageBoxRequest> heard;
  SetMessageBoxResponder([&](const MessageBoxRequest& request) {
    heard.push_back(request);
    // Becomes the result of both calls below: position 1 for the own texts, IDOK for the plain
    // box.
    return 1;
  });
  EXPECT_EQ(ChooseButton(nullptr, "text", "caption", MB_ICONEXCLAMATION, kButtons, 2, 2), 1);
  EXPECT_EQ(MessageBox(nullptr, "plain", "caption", MB_OK), 1);
  // Removed before the local list it writes to goes away.
  SetMessageBoxResponder(nullptr);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].buttons, kButtons);
  EXPECT_EQ(heard[0].text, "text");
  EXPECT_TRUE(heard[1].buttons.empty()) << "the fixed sets name no texts";
}

}  // namespace
