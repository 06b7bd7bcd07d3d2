/*
 * Asks questions through Qt message boxes and sounds the bell. MessageBox and ChooseButton both
 * turn first to the shared responder and return its answer; otherwise they decode the text, build
 * a modal QMessageBox, and translate the button pressed into an ID or an index. The helpers above
 * them prepare what the box shows: break points in long paths, a mnemonic for each button, and the
 * icon. The responder and the beep observer last for the whole program, and setting an empty
 * function switches either off.
 */
#include "platform/dialogs/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/drawing/text_codec_p.h"
#include "platform/window/native_window_p.h"

namespace {

// A static inside the function is built on first use, so a responder can be set even while other
// static objects are still being initialised. An empty function means none is set.
std::function<int(const MessageBoxRequest&)>& Responder() {
  static std::function<int(const MessageBoxRequest&)> responder;
  return responder;
}

std::function<void(unsigned)>& BeepObserver() {
  static std::function<void(unsigned)> observer;
  return observer;
}

// A path has no blank where a line could break, and the box would grow past the screen to show it. In a word too
// long for a line, a break is allowed after each slash (a zero-width space), so the box wraps it.
QString WithPathBreaks(const QString& text) {
  // A word of 40 characters is left whole; one of 41 gets its break points.
  constexpr qsizetype kLongWord = 40;
  const QChar breakHere(0x200B);
  QString out;
  out.reserve(text.size() + text.size() / 8);
  qsizetype wordStart = 0;
  // Runs one step past the last character, so that the final word is copied out although no blank
  // follows it.
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !text[i].isSpace()) continue;
    const QStringView word = QStringView(text).mid(wordStart, i - wordStart);
    for (qsizetype j = 0; j < word.size(); ++j) {
      out += word[j];
      if (word.size() > kLongWord && (word[j] == QLatin1Char('/') || word[j] == QLatin1Char('\\')) &&
          j + 1 < word.size())
        out += breakHere;
    }
    if (i < text.size()) out += text[i];
    wordStart = i + 1;
  }
  return out;
}

// The button texts with a mnemonic each, so that every answer has its Alt key: a text that has one keeps it; the
// others take the first free letter that starts a word, else the first free letter.
std::vector<QString> WithMnemonics(const std::vector<QString>& texts) {
  std::vector<QString> out;
  QString used;
  // Letters already marked are collected from all texts first; otherwise an early text without a
  // mark could take the letter that a later one brings along.
  for (const QString& text : texts) {
    const qsizetype amp = text.indexOf(QLatin1Char('&'));
    if (amp >= 0 && amp + 1 < text.size()) used += text[amp + 1].toLower();
  }
  for (QString text : texts) {
    if (text.contains(QLatin1Char('&'))) {
      out.push_back(text);
      continue;
    }
    // For "Save" and "Skip", the first becomes "&Save"; the second finds S taken and no other word
    // start, so the second pass gives "S&kip". If no letter is free, the text stays unmarked.
    qsizetype chosen = -1;
    for (const bool wordStartsOnly : {true, false}) {
      for (qsizetype i = 0; i < text.size() && chosen < 0; ++i) {
        if (!text[i].isLetterOrNumber() || used.contains(text[i].toLower())) continue;
        if (wordStartsOnly && i > 0 && !text[i - 1].isSpace()) continue;
        chosen = i;
      }
      if (chosen >= 0) break;
    }
    if (chosen >= 0) {
      used += text[chosen].toLower();
      text.insert(chosen, QLatin1Char('&'));
    }
    out.push_back(text);
  }
  return out;
}

// The box's standard buttons ("OK" and "Cancel" have none of their own) get mnemonics too.
void GiveMnemonics(QMessageBox& box) {
  const QList<QAbstractButton*> buttons = box.buttons();
  std::vector<QString> texts;
  for (QAbstractButton* button : buttons) texts.push_back(button->text());
  const std::vector<QString> marked = WithMnemonics(texts);
  // WithMnemonics returns one text per input in the same order, so the index fits both lists.
  for (qsizetype i = 0; i < buttons.size(); ++i) buttons[i]->setText(marked[static_cast<std::size_t>(i)]);
}

}  // namespace

void SetMessageBoxResponder(std::function<int(const MessageBoxRequest&)> responder) {
  Responder() = std::move(responder);
}

bool CanShowMessageBoxes() {
  if (Responder()) return true;
  return QGuiApplication::platformName() != QLatin1String("offscreen");
}

namespace {

void SetIcon(QMessageBox& box, UINT type) {
  // The second hexadecimal digit of the style holds the icon and the lowest one the button set. A
  // value not listed here leaves the box without an icon.
  switch (type & 0xF0) {
    case MB_ICONSTOP:
      box.setIcon(QMessageBox::Critical);
      break;
    case MB_ICONQUESTION:
      box.setIcon(QMessageBox::Question);
      break;
    case MB_ICONEXCLAMATION:
      box.setIcon(QMessageBox::Warning);
      break;
    case MB_ICONINFORMATION:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      break;
  }
}

}  // namespace

int MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type) {
  // The empty button list tells the responder that `type` names a fixed set; its answer is
  // returned as it is.
  if (Responder()) return Responder()(MessageBoxRequest{owner, std::string(text), std::string(caption), type, {}});

  QWidget* parent = WidgetOf(owner);
  QMessageBox box(parent ? parent->window() : nullptr);
  box.setWindowTitle(TitleText(caption));
  box.setText(WithPathBreaks(DecodeMessage(text)));
  // Plain text keeps Qt from reading a message that contains tags as rich text.
  box.setTextFormat(Qt::PlainText);
  SetIcon(box, type);
  switch (type & 0x0F) {
    case MB_YESNOCANCEL:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      // Closing the box or pressing Escape counts as this button, so the answer is IDCANCEL here,
      // but IDNO for a box with only Yes and No.
      box.setEscapeButton(QMessageBox::Cancel);
      if (type & MB_DEFBUTTON2) box.setDefaultButton(QMessageBox::No);
      break;
    case MB_YESNO:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setEscapeButton(QMessageBox::No);
      if (type & MB_DEFBUTTON2) box.setDefaultButton(QMessageBox::No);
      break;
    case MB_OKCANCEL:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setEscapeButton(QMessageBox::Cancel);
      if (type & MB_DEFBUTTON2) box.setDefaultButton(QMessageBox::Cancel);
      break;
    default:
      box.setStandardButtons(QMessageBox::Ok);
      box.setEscapeButton(QMessageBox::Ok);
      break;
  }
  // Has to follow the switch above, since the standard buttons exist only once they are set.
  GiveMnemonics(box);
  switch (box.exec()) {
    case QMessageBox::Ok:
      return IDOK;
    case QMessageBox::Yes:
      return IDYES;
    case QMessageBox::No:
      return IDNO;
    default:
      return (type & 0x0F) == MB_OK ? IDOK : IDCANCEL;
  }
}

int ChooseButton(HWND owner, std::string_view text, std::string_view caption, UINT type,
                 const std::vector<std::string>& buttons, int defaultButton, int escapeButton) {
  // The responder's answer is an index into `buttons` here, not an ID, and its range is not
  // checked.
  if (Responder()) return Responder()(MessageBoxRequest{owner, std::string(text), std::string(caption), type, buttons});

  QWidget* parent = WidgetOf(owner);
  QMessageBox box(parent ? parent->window() : nullptr);
  box.setWindowTitle(TitleText(caption));
  box.setText(WithPathBreaks(DecodeMessage(text)));
  box.setTextFormat(Qt::PlainText);
  SetIcon(box, type);
  std::vector<QPushButton*> made;
  std::vector<QString> decoded;
  for (const std::string& button : buttons) decoded.push_back(DecodeBytes(button));
  const std::vector<QString> texts = WithMnemonics(decoded);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    // The escape answer takes the place the style gives a refusal; the others keep their order.
    const auto role = static_cast<int>(i) == escapeButton ? QMessageBox::RejectRole : QMessageBox::ActionRole;
    // `made` keeps the order of `buttons`, even if the style places them differently on screen;
    // the index returned below depends on that.
    made.push_back(box.addButton(texts[i], role));
  }
  // An index out of range, such as -1, gives null, and the choice of that button is then left to
  // Qt.
  const auto at = [&](int index) {
    return index >= 0 && index < static_cast<int>(made.size()) ? made[static_cast<std::size_t>(index)] : nullptr;
  };
  if (QPushButton* button = at(defaultButton)) box.setDefaultButton(button);
  if (QPushButton* button = at(escapeButton)) box.setEscapeButton(button);
  box.exec();
  // The result of exec() does not identify added buttons by their index, so the clicked button is
  // looked up by its pointer.
  for (std::size_t i = 0; i < made.size(); ++i) {
    if (box.clickedButton() == made[i]) return static_cast<int>(i);
  }
  return escapeButton;
}

void SetBeepObserver(std::function<void(unsigned)> observer) { BeepObserver() = std::move(observer); }

void MessageBeep(unsigned type) {
  // The observer is called before the bell sounds.
  if (BeepObserver()) BeepObserver()(type);
  QApplication::beep();
}
