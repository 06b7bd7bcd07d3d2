// File > Start at login: the open Start File started with --run when the user logs in.
#include "dialog/tarvo_dialog.h"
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
    MessageBox(std::string(starting ? "Cannot write the login entry\n" : "Cannot remove the login entry\n") +
                   done.path + "\n\n" + done.error,
               "Start at login", MB_OK | MB_ICONSTOP);
  }
}
