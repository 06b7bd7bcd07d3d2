#include "platform/controls/native_controls_p.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QValidator>
#include <algorithm>
#include <limits>

#include "platform/controls/list_box_window_p.h"
#include "platform/drawing/text_codec_p.h"
#include "platform/window/native_window_p.h"

namespace {

const std::string& TextArg(LPARAM lParam) { return *reinterpret_cast<const std::string*>(lParam); }
std::string& TextResult(LPARAM lParam) { return *reinterpret_cast<std::string*>(lParam); }

// A template's text in the user's language; the templates mark their texts in the context "Dialog".
QString TemplateText(const TControlTemplate& t) {
  if (!t.text || !*t.text) return QString();
  return QCoreApplication::translate("Dialog", t.text);
}

class PushButtonWindow : public QPushButton, public TNativeWindow {
 public:
  PushButtonWindow(const TControlTemplate& t, QWidget* parent, HWND parentHandle)
      : QPushButton(TemplateText(t), parent), TNativeWindow(this, parentHandle, t.id, CTLCOLOR_BTN) {
    setAutoDefault(false);
    setDefault(t.kind == TControlClass::DefPushButton);
    connect(this, &QPushButton::clicked, this, [this] { NotifyParent(BN_CLICKED); });
  }

 protected:
  bool event(QEvent* event) override { return Funnel(this, event) || QPushButton::event(event); }

  // The focused button shows a focus rectangle inside its frame: styles that mark the default button with the
  // frame they give the focus ("Start all") would otherwise look the same focused or not.
  void paintEvent(QPaintEvent* event) override {
    QPushButton::paintEvent(event);
    if (!hasFocus()) return;
    QStyleOptionButton button;
    initStyleOption(&button);
    const QRect inside = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &button, this).adjusted(1, 1, -2, -2);
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(inside);
  }
};

class CheckBoxWindow : public QCheckBox, public TNativeWindow {
 public:
  CheckBoxWindow(const TControlTemplate& t, QWidget* parent, HWND parentHandle)
      : QCheckBox(TemplateText(t), parent), TNativeWindow(this, parentHandle, t.id, CTLCOLOR_BTN) {
    if (t.style & BS_LEFTTEXT) setLayoutDirection(Qt::RightToLeft);
    // The template leaves little room between the box and its text.
    setStyleSheet(QStringLiteral("QCheckBox { spacing: 2px; }"));
    connect(this, &QCheckBox::clicked, this, [this] { NotifyParent(BN_CLICKED); });
  }

  LRESULT NativeProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case BM_GETCHECK:
        return isChecked() ? BST_CHECKED : BST_UNCHECKED;
      case BM_SETCHECK:
        setChecked(wParam == BST_CHECKED);
        return 0;
      default:
        return TNativeWindow::NativeProc(message, wParam, lParam);
    }
  }

 protected:
  bool event(QEvent* event) override { return Funnel(this, event) || QCheckBox::event(event); }
};

// Refuses typing beyond a byte capacity and, without automatic horizontal scrolling, beyond the visible width. Of
// what the user pastes, only the first line goes in, as in any single-line edit of the original platform: a line
// break in a field would become a line break in the item, and the item two lines of the Start File.
class EditLimits : public QValidator {
 public:
  EditLimits(QLineEdit* edit, bool limitToWidth) : QValidator(edit), Edit(edit), LimitToWidth(limitToWidth) {
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { Before = text; });
  }

  // What the program sets is shown whole, also beyond a limit; the edit undoes a refused change only when the text
  // before it was accepted, so such a text must count as accepted for the limits to hold afterwards. The user may
  // then narrow a text wider than the field, but no change may leave more bytes than the entry keeps: they would be
  // cut off when the text is written back.
  State validate(QString& input, int& pos) const override {
    if (Setting) return Acceptable;
    KeepFirstLineOfInsertion(input, pos);
    if (EncodeText(input).size() > Capacity) return Invalid;
    if (LimitToWidth) {
      const QFontMetrics metrics = Edit->fontMetrics();
      const int width = metrics.horizontalAdvance(input);
      if (width > VisibleWidth() && width > metrics.horizontalAdvance(Before)) return Invalid;
    }
    return Acceptable;
  }

  std::size_t Capacity = 30000;
  bool Setting = false;  // the program is setting the text

 private:
  // The insertion is what stands between the parts that `input` shares with the text before the change; the
  // cursor is at its end.
  void KeepFirstLineOfInsertion(QString& input, int& pos) const {
    const qsizetype end = std::clamp<qsizetype>(pos, 0, input.size());
    qsizetype start = 0;
    while (start < end && start < Before.size() && input[start] == Before[start]) ++start;
    qsizetype kept = 0;  // characters after the insertion, shared with the text before
    while (kept < input.size() - end && kept < Before.size() - start &&
           input[input.size() - 1 - kept] == Before[Before.size() - 1 - kept])
      ++kept;
    const qsizetype insertionEnd = input.size() - kept;
    for (qsizetype i = start; i < insertionEnd; ++i) {
      if (input[i] != QLatin1Char('\n') && input[i] != QLatin1Char('\r')) continue;
      input.remove(i, insertionEnd - i);
      pos = static_cast<int>(i);
      return;
    }
  }

  int VisibleWidth() const {
    const QMargins margins = Edit->textMargins();
    return Edit->contentsRect().width() - margins.left() - margins.right() - 4;
  }

  QLineEdit* Edit;
  bool LimitToWidth;
  QString Before;
};

// Keeps the bytes it is given until the user edits the text. Setting the text always raises EN_CHANGE, also when
// the text does not change; typing raises it once per change.
//
// What the edit shows follows the bytes from the event loop: a list operation may set the text thousands of times
// in one handler, and laying the text out each time would cost more than the rest of the work. Anything the user
// can do to the edit first brings the shown text up to date.
class EditWindow : public QLineEdit, public TNativeWindow {
 public:
  EditWindow(const TControlTemplate& t, QWidget* parent, HWND parentHandle)
      : QLineEdit(parent),
        TNativeWindow(this, parentHandle, t.id, CTLCOLOR_EDIT),
        Limits(new EditLimits(this, !(t.style & ES_AUTOHSCROLL))) {
    setFrame(t.style & WS_BORDER);
    setValidator(Limits);
    // Dropped files go to the dialog, not into the text.
    setAcceptDrops(false);
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
      Bytes = EncodeText(text);
      NotifyParent(EN_CHANGE);
    });
  }

  LRESULT NativeProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_SETTEXT:
        Bytes = TextArg(lParam);
        ShowLater();
        NotifyParent(EN_CHANGE);
        return TRUE;
      case WM_GETTEXT:
        TextResult(lParam) = Bytes;
        return static_cast<LRESULT>(Bytes.size());
      case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(Bytes.size());
      case EM_LIMITTEXT:
        Limits->Capacity = wParam == 0 ? std::numeric_limits<std::size_t>::max() : static_cast<std::size_t>(wParam);
        return 0;
      default:
        return TNativeWindow::NativeProc(message, wParam, lParam);
    }
  }

 protected:
  bool event(QEvent* event) override { return Funnel(this, event) || QLineEdit::event(event); }

  bool Funnel(QObject* receiver, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::InputMethod:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::FocusIn:
      case QEvent::Paint:
      case QEvent::Show:
        ShowNow();
        break;
      default:
        break;
    }
    return TNativeWindow::Funnel(receiver, event);
  }

 private:
  void ShowLater() {
    if (Pending) return;
    Pending = true;
    QMetaObject::invokeMethod(
        this, [this] { ShowNow(); }, Qt::QueuedConnection);
  }

  void ShowNow() {
    if (!Pending) return;
    Pending = false;
    Limits->Setting = true;
    setText(DecodeBytes(Bytes));
    Limits->Setting = false;
    setCursorPosition(0);
  }

  EditLimits* Limits;
  std::string Bytes;
  bool Pending = false;
};

// A drop-down list. Only the user's choice raises CBN_SELCHANGE.
class ComboBoxWindow : public QComboBox, public TNativeWindow {
 public:
  ComboBoxWindow(const TControlTemplate& t, QWidget* parent, HWND parentHandle)
      : QComboBox(parent), TNativeWindow(this, parentHandle, t.id, CTLCOLOR_LISTBOX) {
    setEditable(false);
    connect(this, &QComboBox::activated, this, [this](int) { NotifyParent(CBN_SELCHANGE); });
  }

  LRESULT NativeProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case CB_ADDSTRING:
        Items.push_back(TextArg(lParam));
        addItem(DecodeBytes(Items.back()));
        return count() - 1;
      case CB_GETCOUNT:
        return count();
      case CB_GETCURSEL:
        return currentIndex() < 0 ? CB_ERR : currentIndex();
      case CB_SETCURSEL: {
        const int index = static_cast<int>(wParam);
        if (index < 0 || index >= count()) {
          setCurrentIndex(-1);
          return CB_ERR;
        }
        // Handlers set the selection for every entry they show; an unchanged one costs the widget nothing then.
        if (index != currentIndex()) setCurrentIndex(index);
        return index;
      }
      case CB_GETLBTEXT: {
        const int index = static_cast<int>(wParam);
        if (index < 0 || index >= static_cast<int>(Items.size())) return CB_ERR;
        TextResult(lParam) = Items[static_cast<std::size_t>(index)];
        return static_cast<LRESULT>(Items[static_cast<std::size_t>(index)].size());
      }
      case CB_RESETCONTENT:
        Items.clear();
        clear();
        setProperty(kLayoutTextsProperty, QVariant());
        return 0;
      case CB_SHOWDROPDOWN:
        if (wParam)
          showPopup();
        else
          hidePopup();
        return TRUE;
      default:
        return TNativeWindow::NativeProc(message, wParam, lParam);
    }
  }

 protected:
  bool event(QEvent* event) override { return Funnel(this, event) || QComboBox::event(event); }

 private:
  std::vector<std::string> Items;
};

class StaticWindow : public QLabel, public TNativeWindow {
 public:
  StaticWindow(const TControlTemplate& t, QWidget* parent, HWND parentHandle)
      : QLabel(TemplateText(t), parent), TNativeWindow(this, parentHandle, t.id, CTLCOLOR_STATIC) {
    setAlignment(((t.style & SS_RIGHT) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
  }

  LRESULT NativeProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SETTEXT) {
      setText(DecodeBytes(TextArg(lParam)));
      return TRUE;
    }
    if (message == WM_GETTEXT) {
      TextResult(lParam) = EncodeText(text());
      return static_cast<LRESULT>(TextResult(lParam).size());
    }
    return TNativeWindow::NativeProc(message, wParam, lParam);
  }

 protected:
  bool event(QEvent* event) override { return Funnel(this, event) || QLabel::event(event); }
};

// The group box is only a frame: it lies under the other controls and takes no input.
class GroupBoxWindow : public QGroupBox, public TNativeWindow {
 public:
  GroupBoxWindow(const TControlTemplate& t, QWidget* parent, HWND parentHandle)
      : QGroupBox(TemplateText(t), parent), TNativeWindow(this, parentHandle, t.id, CTLCOLOR_STATIC) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  bool event(QEvent* event) override { return Funnel(this, event) || QGroupBox::event(event); }

  bool Funnel(QObject* receiver, QEvent* event) override {
    if (receiver != this || event->type() != QEvent::Paint) return TNativeWindow::Funnel(receiver, event);
    Paint();
    return true;
  }

 private:
  // A plain frame with the title set into its top edge, as the classic group box draws it. The style's own frame
  // is a small image stretched over the whole box, which the toolkit scales on worker threads that it starts
  // for the purpose: a cost at every start for one rectangle.
  void Paint() {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int textTop = metrics.height() / 2;
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(QRect(0, textTop, width() - 1, height() - textTop - 1));
    if (title().isEmpty()) return;
    const int inset = metrics.averageCharWidth();
    const QRect text(inset, 0, metrics.horizontalAdvance(title()) + inset, metrics.height());
    painter.fillRect(text, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, title());
  }
};

}  // namespace

QWidget* CreateControlWindow(const TControlTemplate& t, QWidget* parent, HWND parentHandle, const QRect& geometry) {
  QWidget* w = nullptr;
  switch (t.kind) {
    case TControlClass::DefPushButton:
    case TControlClass::PushButton:
      w = new PushButtonWindow(t, parent, parentHandle);
      break;
    case TControlClass::Edit:
      w = new EditWindow(t, parent, parentHandle);
      break;
    case TControlClass::ListBox:
      w = CreateListBoxWindow(parent, parentHandle, t.id, t.style);
      break;
    case TControlClass::ComboBox:
      w = new ComboBoxWindow(t, parent, parentHandle);
      break;
    case TControlClass::AutoCheckBox:
      w = new CheckBoxWindow(t, parent, parentHandle);
      break;
    case TControlClass::Static:
      w = new StaticWindow(t, parent, parentHandle);
      break;
    case TControlClass::GroupBox:
      w = new GroupBoxWindow(t, parent, parentHandle);
      break;
  }
  w->setGeometry(geometry);
  if (t.kind == TControlClass::ComboBox) {
    // The template's height is that of the dropped list; the closed box is as high as its font needs.
    w->setGeometry(geometry.x(), geometry.y(), geometry.width(), w->sizeHint().height());
  }
  if (!(t.style & WS_TABSTOP) && t.kind != TControlClass::Static && t.kind != TControlClass::GroupBox) {
    w->setFocusPolicy(Qt::ClickFocus);
  }
  if (t.kind == TControlClass::Static) w->setFocusPolicy(Qt::NoFocus);
  return w;
}
