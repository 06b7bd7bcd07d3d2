// The list box as assistive technology reads it: a list whose children are its items, built on Qt's accessibility
// interfaces. Internal to platform/.
#pragma once

#include <QAccessible>
#include <QRect>
#include <string>
#include <vector>

#include "platform/controls/controls.h"

class QWidget;
class TListAccessTracker;

// What the list's accessible interfaces read of a list box window, and the two things they may do to it.
class TAccessibleList {
 public:
  virtual ~TAccessibleList() = default;

  virtual QWidget* ListWidget() = 0;
  virtual int ItemCount() const = 0;
  virtual int SelectedItem() const = 0;  // -1: none
  virtual int CaretItem() const = 0;
  virtual bool ListFocused() const = 0;
  // The item's place on the screen; empty where it is scrolled out of view.
  virtual QRect ItemScreenRect(int index) const = 0;
  virtual TListItemAccess DescribeItem(int index) = 0;
  // Selects the item as the user's choice does (the parent is told).
  virtual void ChooseItem(int index) = 0;
  // Toggles the check mark of the selected item as Space does.
  virtual void ToggleSelected() = 0;
  virtual TListAccessTracker& AccessTracker() = 0;
};

// Keeps one accessible interface per item in step with the items and tells assistive technology of every change:
// an item added or removed, an item rewritten (its check mark, name or description), the selection and the focus.
// A removal followed at once by an insertion at the same place (an item rewritten) is told as the change it is.
class TListAccessTracker {
 public:
  explicit TListAccessTracker(TAccessibleList& list);
  ~TListAccessTracker();
  TListAccessTracker(const TListAccessTracker&) = delete;
  TListAccessTracker& operator=(const TListAccessTracker&) = delete;

  // The interface of item `index`, made when first asked for.
  QAccessibleInterface* Item(int index);
  // The index of an item's interface, or -1.
  int IndexOf(const QAccessibleInterface* item) const;

  // Before item `index` goes.
  void Removing(int index);
  // After an item was inserted at `index`.
  void Inserted(int index);
  void Cleared();
  // Before and after item `index` takes a new text in its place, not through a removal and an insertion.
  void Rewriting(int index);
  void Rewritten(int index);
  void SelectionChanged(int selected);
  void FocusChanged();

 private:
  struct TPendingRemoval {
    int index = -1;
    TListItemAccess before;
  };
  void FinishRemoval();
  // Tells what changed of item `index` since it read as `before`.
  void TellChanges(int index, const TListItemAccess& before);
  void Send(int index, QAccessible::Event event);
  bool Listening() const;

  TAccessibleList& List;
  std::vector<QAccessible::Id> Ids;  // 0: no interface made yet; empty until an item is first asked for
  TPendingRemoval Pending;
  TPendingRemoval Rewrite;  // the item being rewritten in place, as it read before
};

// Makes the list boxes' interfaces the ones Qt hands out for them; once per process.
void InstallListBoxAccessibility();
