// File > Start at login: the open Start File started with --run when the user logs in.
#include "dialog/tarvo_dialog.h"
#include "platform/base/translation.h"
#include "platform/desktop/autostart.h"

void tarvoTDLGClient::CeStartAtLogin(TCommandEnabler& enabler) {
  enabler.Enable(!StartFileName.empty());
  enabler.SetCheck(!StartFileName.empty() && !AutostartEntriesFor(StartFileName).empty());
}

void tarvoTDLGClient::CmStartAtLogin() {
  // The menu item is enabled only with a Start File open.
  if (StartFileName.empty()) return;
  const bool starting = AutostartEntriesFor(StartFileName).empty();
  const AutostartResult done =
      starting ? AddAutostartEntry(Program.ModulePath, StartFileName) : RemoveAutostartEntries(StartFileName);
  if (!done.ok) {
    const std::string text = starting ? Translate("StartAtLogin", "Cannot write the login entry\n%1\n\n%2")
                                      : Translate("StartAtLogin", "Cannot remove the login entry\n%1\n\n%2");
    MessageBox(Substitute(text, {done.path, done.error}), Translate("StartAtLogin", "Start at login"),
               MB_OK | MB_ICONSTOP);
  }
}
