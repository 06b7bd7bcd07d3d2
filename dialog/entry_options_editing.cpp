// List > Entry options...: the start options of the selected entry, kept in spare bits of its flags.
#include <string>

#include "controls/qel_check_list.h"
#include "dialog/tarvo_dialog.h"
#include "launch/entry_options.h"
#include "platform/dialogs/entry_options_dialog.h"

void tarvoTDLGClient::CeEntryOptions(TCommandEnabler& enabler) { enabler.Enable(ProgramList->GetSelIndex() >= 0); }

void tarvoTDLGClient::CmEntryOptions() {
  const int index = ProgramList->GetSelIndex();
  if (index < 0) return;
  LaunchEntry shown;
  shown.EntrySeparator = CurrentEntry.EntrySeparator;
  const std::string old = ProgramList->GetString(index);
  SplitEntry(shown, old);
  const EntryOptions before = EntryOptionsOf(shown.Flags);
  StartOptionsData data{before.delaySeconds, before.windowWaitSeconds, before.skipIfRunning};
  if (!ExecuteEntryOptionsDialog(HWindow, shown.Command, data)) return;
  const EntryOptions chosen{data.delaySeconds, data.windowWaitSeconds, data.skipIfRunning};
  if (chosen == before) return;
  // Only the flags field is rewritten; the other fields keep their bytes.
  const std::int32_t flags = WithEntryOptions(shown.Flags, chosen);
  const std::string text = ReplaceEntryField(old, EntryField::Flags, std::to_string(flags), shown.EntrySeparator);
  ProgramList->DeleteString(index);
  ProgramList->InsertString(text, index);
  ProgramList->SetSelIndex(index);
  CurrentEntry.Flags = flags;
  ListChanged = 1;
}
