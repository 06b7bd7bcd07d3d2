#include "platform/dialogs/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/window/native_window_p.h"
#include "platform/drawing/text_codec_p.h"

namespace {

std::function<int(const MessageBoxRequest&)>& Responder() {
  static std::function<int(const MessageBoxRequest&)> responder;
  return responder;
}

std::function<void(unsigned)>& BeepObserver() {
  static std::function<void(unsigned)> observer;
  return observer;
}

}  // namespace

void SetMessageBoxResponder(std::function<int(const MessageBoxRequest&)> responder) {
  Responder() = std::move(responder);
}

bool CanShowMessageBoxes() {
  if (Responder()) return true;
  return QGuiApplication::platformName() != QLatin1String("offscreen");
}

int MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type) {
  if (Responder()) return Responder()(MessageBoxRequest{owner, std::string(text), std::string(caption), type});

  QWidget* parent = WidgetOf(owner);
  QMessageBox box(parent ? parent->window() : nullptr);
  box.setWindowTitle(TitleText(caption));
  box.setText(DecodeBytes(text));
  box.setTextFormat(Qt::PlainText);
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
  switch (type & 0x0F) {
    case MB_YESNOCANCEL:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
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

void SetBeepObserver(std::function<void(unsigned)> observer) { BeepObserver() = std::move(observer); }

void MessageBeep(unsigned type) {
  if (BeepObserver()) BeepObserver()(type);
  QApplication::beep();
}

int TWindow::MessageBox(std::string_view text, std::string_view caption, UINT type) {
  return ::MessageBox(HWindow, text, caption, type);
}
