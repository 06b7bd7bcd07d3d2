#include "platform/controls/list_box_accessible_p.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/drawing/text_codec_p.h"

namespace {

QString Text(const std::string& bytes) { return DecodeBytes(bytes); }

// One item of a list: a list item with the item's texts and states. It stands for a place in the list, which the
// tracker keeps in step as items come and go.
class ListItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  ListItemAccessible(TListAccessTracker& tracker, TAccessibleList& list)
      : Tracker(&tracker), List(&list), Widget(list.ListWidget()) {}

  bool isValid() const override { return Widget && Row() >= 0; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return Widget ? Widget->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(Widget); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::ListItem; }

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    const TListItemAccess access = List->DescribeItem(Row());
    switch (t) {
      case QAccessible::Name:
        return Text(access.name);
      case QAccessible::Description:
        return Text(access.description);
      default:
        return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override { return isValid() ? List->ItemScreenRect(Row()) : QRect(); }

  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    const int row = Row();
    const TListItemAccess access = List->DescribeItem(row);
    s.selectable = true;
    s.focusable = true;
    s.selected = row == List->SelectedItem();
    s.focused = List->ListFocused() && row == List->CaretItem();
    s.checkable = access.checkable;
    s.checked = access.checkable && access.checked;
    s.invisible = List->ItemScreenRect(row).isEmpty();
    s.offscreen = s.invisible;
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  // Actions: select the item, and toggle its check mark as Space does.
  QStringList actionNames() const override {
    QStringList names{setFocusAction()};
    if (isValid() && List->DescribeItem(Row()).checkable) names << toggleAction();
    return names;
  }
  void doAction(const QString& name) override {
    if (!isValid()) return;
    const int row = Row();
    if (name == setFocusAction() || name == toggleAction()) {
      Widget->setFocus(Qt::OtherFocusReason);
      List->ChooseItem(row);
    }
    if (name == toggleAction()) List->ToggleSelected();
  }
  QStringList keyBindingsForAction(const QString& name) const override {
    if (name == toggleAction()) return {QStringLiteral("Space")};
    return {};
  }

 private:
  int Row() const { return Widget ? Tracker->IndexOf(this) : -1; }

  TListAccessTracker* Tracker;
  TAccessibleList* List;
  QPointer<QWidget> Widget;
};

// The list box: a list whose children are its items (not the scroll area's parts).
class ListBoxAccessible : public QAccessibleWidget {
 public:
  ListBoxAccessible(QWidget* widget, TAccessibleList& list, TListAccessTracker& tracker)
      : QAccessibleWidget(widget, QAccessible::List), List(list), Tracker(tracker) {}

  int childCount() const override { return List.ItemCount(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= List.ItemCount()) return nullptr;
    return Tracker.Item(index);
  }
  int indexOfChild(const QAccessibleInterface* child) const override { return Tracker.IndexOf(child); }
  QAccessibleInterface* focusChild() const override {
    if (!List.ListFocused() || List.ItemCount() == 0) return nullptr;
    return Tracker.Item(List.CaretItem());
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const int count = List.ItemCount();
    for (int i = 0; i < count; ++i) {
      if (List.ItemScreenRect(i).contains(x, y)) return Tracker.Item(i);
    }
    return nullptr;
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.focusable = true;
    return s;
  }

 private:
  TAccessibleList& List;
  TListAccessTracker& Tracker;
};

// Lists are found by what they are, whatever class name Qt asks with.
QAccessibleInterface* ListBoxFactory(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  auto* list = dynamic_cast<TAccessibleList*>(widget);
  if (!list) return nullptr;
  return new ListBoxAccessible(widget, *list, list->AccessTracker());
}

}  // namespace

TListAccessTracker::TListAccessTracker(TAccessibleList& list) : List(list) {}

TListAccessTracker::~TListAccessTracker() {
  for (const QAccessible::Id id : Ids) {
    if (id) QAccessible::deleteAccessibleInterface(id);
  }
}

// Items are told of only while an assistive technology listens: without one, a long list's changes cost nothing
// more. (Being asked for the list's interface says nothing: Qt asks for it at every event of the widget, heard or
// not.)
bool TListAccessTracker::Listening() const { return QAccessible::isActive(); }

QAccessibleInterface* TListAccessTracker::Item(int index) {
  if (Ids.empty()) Ids.assign(static_cast<std::size_t>(List.ItemCount()), 0);
  if (index < 0 || index >= static_cast<int>(Ids.size())) return nullptr;
  QAccessible::Id& id = Ids[static_cast<std::size_t>(index)];
  if (!id) id = QAccessible::registerAccessibleInterface(new ListItemAccessible(*this, List));
  return QAccessible::accessibleInterface(id);
}

int TListAccessTracker::IndexOf(const QAccessibleInterface* item) const {
  if (!item) return -1;
  const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(item));
  for (std::size_t i = 0; i < Ids.size(); ++i) {
    if (Ids[i] == id) return static_cast<int>(i);
  }
  return -1;
}

void TListAccessTracker::Send(int index, QAccessible::Event event) {
  if (QAccessibleInterface* item = Item(index)) {
    QAccessibleEvent e(item, event);
    QAccessible::updateAccessibility(&e);
  }
}

void TListAccessTracker::Removing(int index) {
  FinishRemoval();
  if (!Listening()) {
    if (index < static_cast<int>(Ids.size())) {
      const auto at = Ids.begin() + index;
      if (*at) QAccessible::deleteAccessibleInterface(*at);
      Ids.erase(at);
    }
    return;
  }
  if (Ids.empty()) Ids.assign(static_cast<std::size_t>(List.ItemCount()), 0);
  Pending = {index, List.DescribeItem(index)};
  // A removal that no insertion at its place follows within this turn of the event loop is a removal.
  QTimer::singleShot(0, List.ListWidget(), [this] { FinishRemoval(); });
}

void TListAccessTracker::FinishRemoval() {
  if (Pending.index < 0) return;
  const int index = Pending.index;
  Pending.index = -1;
  if (index >= static_cast<int>(Ids.size())) return;
  // The item's interface is told gone while it still has its place, then let go.
  Send(index, QAccessible::ObjectDestroyed);
  const auto at = Ids.begin() + index;
  if (*at) QAccessible::deleteAccessibleInterface(*at);
  Ids.erase(at);
}

void TListAccessTracker::Inserted(int index) {
  if (Pending.index == index && Listening()) {
    // The item was rewritten in place: it keeps its interface, and what changed of it is told.
    Pending.index = -1;
    TellChanges(index, Pending.before);
    return;
  }
  FinishRemoval();
  if (!Ids.empty() && index <= static_cast<int>(Ids.size())) Ids.insert(Ids.begin() + index, 0);
  if (Listening()) Send(index, QAccessible::ObjectCreated);
}

void TListAccessTracker::TellChanges(int index, const TListItemAccess& before) {
  const TListItemAccess after = List.DescribeItem(index);
  if (before.checked != after.checked || before.checkable != after.checkable) {
    QAccessible::State changed;
    changed.checked = true;
    changed.checkable = before.checkable != after.checkable;
    if (QAccessibleInterface* item = Item(index)) {
      QAccessibleStateChangeEvent e(item, changed);
      QAccessible::updateAccessibility(&e);
    }
  }
  if (before.name != after.name) Send(index, QAccessible::NameChanged);
  if (before.description != after.description) Send(index, QAccessible::DescriptionChanged);
}

void TListAccessTracker::Rewriting(int index) {
  FinishRemoval();
  Rewrite.index = -1;
  if (Listening()) Rewrite = {index, List.DescribeItem(index)};
}

void TListAccessTracker::Rewritten(int index) {
  if (Rewrite.index != index) return;
  Rewrite.index = -1;
  if (Listening()) TellChanges(index, Rewrite.before);
}

void TListAccessTracker::Cleared() {
  Pending.index = -1;
  for (const QAccessible::Id id : Ids) {
    if (id) QAccessible::deleteAccessibleInterface(id);
  }
  Ids.clear();
  if (!Listening()) return;
  QAccessibleEvent e(List.ListWidget(), QAccessible::ObjectReorder);
  QAccessible::updateAccessibility(&e);
}

void TListAccessTracker::SelectionChanged(int selected) {
  // A removal still held would leave the interfaces one place off the items: the item that took the removed one's
  // place would be told selected through the removed item's interface.
  FinishRemoval();
  if (!Listening() || selected < 0 || selected >= List.ItemCount()) return;
  Send(selected, QAccessible::Selection);
  if (List.ListFocused()) Send(List.CaretItem(), QAccessible::Focus);
}

void TListAccessTracker::FocusChanged() {
  if (!Listening()) return;
  // After the widget's own focus event, so that the item is what is read last.
  QTimer::singleShot(0, List.ListWidget(), [this] {
    FinishRemoval();
    if (List.ListFocused() && List.ItemCount() > 0) Send(List.CaretItem(), QAccessible::Focus);
  });
}

void InstallListBoxAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(ListBoxFactory);
    return true;
  }();
  (void)installed;
}
