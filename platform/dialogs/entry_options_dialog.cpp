/*
 * Builds a modal dialog from the caller's StartOptionsData, runs it, and copies the widgets'
 * values back only after OK. The dialog lives on the stack and owns its widgets, so the values
 * have to be read before the function returns.
 */
#include "platform/dialogs/entry_options_dialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/drawing/text_codec_p.h"
#include "platform/window/native_window_p.h"

namespace {

// Whole seconds from 0 to 255: what the entry's flags can hold.
QSpinBox* SecondsBox(QWidget* parent, int value, const char* name) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  // The range comes before the value: a spin box starts with 0 to 99 and would cut a value of 200
  // down to 99. A value outside 0 to 255 is moved to the nearer end, and OK then stores that.
  box->setRange(0, 255);
  box->setValue(value);
  box->setSuffix(QCoreApplication::translate("EntryOptions", " seconds"));
  // Shown in place of the number at the minimum, so 0 reads "no wait" without the suffix.
  box->setSpecialValueText(QCoreApplication::translate("EntryOptions", "no wait"));
  return box;
}

}  // namespace

bool ExecuteEntryOptionsDialog(HWND owner, const std::string& command, StartOptionsData& data) {
  QWidget* parent = WidgetOf(owner);
  // The parent is the top-level window around the owner's widget; without a widget the dialog has
  // no parent.
  QDialog dialog(parent ? parent->window() : nullptr);
  dialog.setObjectName(QStringLiteral("EntryOptions"));
  dialog.setWindowTitle(QCoreApplication::translate("EntryOptions", "Entry options"));

  auto* entry = new QLabel(DecodeBytes(command), &dialog);
  // Left to itself, a label guesses the format, and a command containing something like "<b>"
  // could lose those characters as markup.
  entry->setTextFormat(Qt::PlainText);
  entry->setWordWrap(true);
  QFont bold = entry->font();
  bold.setBold(true);
  entry->setFont(bold);

  // Created without a parent; addLayout below hands it to the dialog's layout.
  auto* grid = new QGridLayout;
  QSpinBox* delay = SecondsBox(&dialog, data.delaySeconds, "delay");
  QSpinBox* windowWait = SecondsBox(&dialog, data.windowWaitSeconds, "windowWait");
  auto* delayLabel = new QLabel(QCoreApplication::translate("EntryOptions", "Wait before starting:"), &dialog);
  delayLabel->setBuddy(delay);
  auto* waitLabel = new QLabel(
      QCoreApplication::translate("EntryOptions", "Wait for its window before the next entry, at most:"), &dialog);
  waitLabel->setBuddy(windowWait);
  grid->addWidget(delayLabel, 0, 0);
  grid->addWidget(delay, 0, 1);
  grid->addWidget(waitLabel, 1, 0);
  grid->addWidget(windowWait, 1, 1);
  auto* skip = new QCheckBox(QCoreApplication::translate("EntryOptions", "Skip if it is already running"), &dialog);
  skip->setObjectName(QStringLiteral("skipIfRunning"));
  skip->setChecked(data.skipIfRunning);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(entry);
  layout->addLayout(grid);
  layout->addWidget(skip);
  layout->addWidget(buttons);
  // Keeps the dialog at the size its contents ask for, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Blocks until the dialog closes; `data` has not been written up to this point.
  if (dialog.exec() != QDialog::Accepted) return false;
  data.delaySeconds = delay->value();
  data.windowWaitSeconds = windowWait->value();
  data.skipIfRunning = skip->isChecked();
  return true;
}
