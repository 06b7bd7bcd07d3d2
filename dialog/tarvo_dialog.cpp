#include "dialog/tarvo_dialog.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "controls/qel_check_list.h"
#include "launch/start_entry.h"
#include "platform/base/show_modes.h"
#include "platform/base/translation.h"
#include "platform/desktop/recovery_copy.h"
#include "platform/dialogs/message_box.h"
#include "platform/drawing/gdi.h"
#include "platform/shell/shell.h"
#include "platform/shell/startup_trace.h"
#include "platform/window/drag_drop.h"

const TResponseEntry tarvoTDLGClient::Responses[] = {
    ::EvCtlColor<&tarvoTDLGClient::EvCtlColor>(),
    EvCommand<&tarvoTDLGClient::CmAdd>(IDC_ADD),
    EvCommand<&tarvoTDLGClient::CmRemove>(IDC_REMOVE),
    EvCommand<&tarvoTDLGClient::CmMoveUp>(IDC_MOVEUP),
    EvCommand<&tarvoTDLGClient::CmMoveDown>(IDC_MOVEDOWN),
    EvNotify<&tarvoTDLGClient::LbnSelChange>(LBN_SELCHANGE, IDC_PROGRAMLIST),
    EvCommand<&tarvoTDLGClient::CmStartAll>(IDC_STARTALL),
    EvMouse<&tarvoTDLGClient::EvLButtonDown>(WM_LBUTTONDOWN),
    ::EvDropFiles<&tarvoTDLGClient::EvDropFiles>(),
    EvNotify<&tarvoTDLGClient::EnCommandChange>(EN_CHANGE, IDC_COMMAND),
    EvNotify<&tarvoTDLGClient::EnFolderChange>(EN_CHANGE, IDC_FOLDER),
    EvPlain<&tarvoTDLGClient::EvNCPaint>(WM_NCPAINT),
    EvCommand<&tarvoTDLGClient::CmFileOpen>(CM_FILEOPEN),
    EvCommand<&tarvoTDLGClient::CmFileSaveAs>(CM_FILESAVEAS),
    EvCommand<&tarvoTDLGClient::CmStartAtLogin>(CM_STARTATLOGIN),
    EvCommandEnable<&tarvoTDLGClient::CeStartAtLogin>(CM_STARTATLOGIN),
    EvCommand<&tarvoTDLGClient::CmBasicHelp>(CM_BASICHELP),
    EvCommand<&tarvoTDLGClient::CmExitButton>(IDC_EXIT),
    EvCommand<&tarvoTDLGClient::CmAutoRun>(IDC_AUTORUN),
    EvNotify<&tarvoTDLGClient::CbnShowModeChange>(CBN_SELCHANGE, IDC_SHOWMODE),
    EvMessage<&tarvoTDLGClient::EvCheckClick>(WM_CHECKCLICK),
    EvMessage<&tarvoTDLGClient::EvAskAutoRun>(WM_ASKAUTORUN),
    EvMessage<&tarvoTDLGClient::EvEndSession>(WM_ENDSESSION),
    EvCommand<&tarvoTDLGClient::CmReadMe>(CM_READ_ME),
    EvCommand<&tarvoTDLGClient::CmCheckAll>(CM_CHECKALL),
    EvCommand<&tarvoTDLGClient::CmUncheckAll>(CM_UNCHECKALL),
    EvCommand<&tarvoTDLGClient::CmStartSelected>(CM_STARTSELECTED),
    EvCommand<&tarvoTDLGClient::CmEntryOptions>(CM_ENTRYOPTIONS),
    EvCommandEnable<&tarvoTDLGClient::CeEntryOptions>(CM_ENTRYOPTIONS),
};

const char* const kBasicHelpText = TARVO_TRANSLATE_NOOP(
    "MainDialog",
    "INSTALLATION:\n1) Select your preferred applications with ADD Button (or Drag&Drop from Explorer),\n\tmanually "
    "add parameters, if any.\n\tNOTE:\n\talways use PROGRAMS (*.EXE or *.COM) -- NEVER use SHORTCUT (*.LNK)\n2) "
    "Save your choiches.\n3) Click Exit button.\n4) Double click the file just created.\n5) Click 'Start all' "
    "button.\n\nUSE:\nDouble click your saved file, then click 'Start all' button.\n\nWarning:\nSome applications "
    "(like Netscape) don't allow 'Start as: Minimized'\n\n");

tarvoTDLGClient::tarvoTDLGClient(TWindow* parent, tarvoProgramContext program, int resId, TModule* module)
    : TDialog(parent, resId, module), Program(std::move(program)) {
  CtlBrush = nullptr;
  ShowModeCombo = new TComboBox(this, IDC_SHOWMODE);
  StartFileName = "";
  CurrentEntry.EntrySeparator = kEntrySeparator;
  CurrentEntry.Flags = 0;
  // The cast keeps the separator at 254 where char is signed and the constant itself reads as -2.
  ProgramList = new TQelCheckList(this, IDC_PROGRAMLIST, nullptr, nullptr, static_cast<unsigned char>(kEntrySeparator));
  CaptionPrefix = "Brennik Zentrova ";
  AutoRunPending = ListChanged = ChecksChanged = 0;
}

tarvoTDLGClient::~tarvoTDLGClient() {
  // The window goes first, while the list, the combo box and the brush still exist, so a message
  // handled during its destruction does not meet a deleted object.
  if (HWindow) Destroy(IDCANCEL);
  if (ProgramList) ProgramList->ClearList();
  delete ProgramList;
  ProgramList = nullptr;
  delete ShowModeCombo;
  ShowModeCombo = nullptr;
  DeleteObject(CtlBrush);
  CtlBrush = nullptr;
}

bool tarvoTDLGClient::Find(TMessage& msg) { return DispatchResponse(*this, Responses, msg) || TDialog::Find(msg); }

const char* tarvoTDLGClient::GetClassName() { return "QelZentrolo"; }

const char* ShowModeLimit(ShowModeReach reach) {
  switch (reach) {
    case ShowModeReach::All:
      break;
    case ShowModeReach::X11WindowsOnly:
      return TARVO_TRANSLATE_NOOP("MainDialog",
                                  "Minimized and Maximized apply to programs that open X11 windows; a program with a "
                                  "native Wayland window opens it as the program chooses.");
    case ShowModeReach::None:
      return TARVO_TRANSLATE_NOOP("MainDialog",
                                  "Minimized and Maximized cannot be applied on this desktop; programs open their "
                                  "windows as they choose.");
  }
  return nullptr;
}

void tarvoTDLGClient::SetupWindow() {
  TDialog::SetupWindow();
  DragAcceptFiles(HWindow, TRUE);
  SetCursor(GetModule(), "CUR_MANO");
  for (const ShowMode& mode : kShowModes)
    ShowModeCombo->AddString(Translate("MainDialog", mode.comboText), mode.comboText);
  ShowModeCombo->SetSelIndex(0);
  if (const char* limit = ShowModeLimit(ShowModesReach()))
    SetToolTip(ShowModeCombo->HWindow, Translate("MainDialog", limit));
  SendDlgItemMessage(IDC_COMMAND, EM_LIMITTEXT, CommandCapacity);
  SendDlgItemMessage(IDC_FOLDER, EM_LIMITTEXT, FolderCapacity);
  LoadStartFile(Program.StartFileArg);
  if (Program.StartFileArg.empty()) OfferRecoveryCopy();
}

// The solid brush stays owned by the dialog: the caller still paints with it after the return, so
// it is kept in CtlBrush and released by the next call or the destructor. The stock white brush is
// not stored there, which keeps it away from DeleteObject.
HBRUSH tarvoTDLGClient::EvCtlColor(HDC dc, HWND, uint ctlType) {
  DeleteObject(CtlBrush);
  CtlBrush = nullptr;
  SetBkMode(dc, TRANSPARENT);
  if (ctlType == CTLCOLOR_EDIT || ctlType == CTLCOLOR_LISTBOX) return GetStockObject(WHITE_BRUSH);
  CtlBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  return CtlBrush;
}

void tarvoTDLGClient::EvNCPaint() {
  DefaultProcessing();
  if (FirstNcPaint == 1) NoteStartupPhase("paint");
  if (FirstNcPaint == 1 && AutoRunPending == 1) {
    AutoRunPending = 0;
    // A trusted file starts at once, before the dialog is even painted; the question about any other comes once
    // the list it is about is on screen.
    if (IsTrusted(StartFileJudged.trust) || !CanShowMessageBoxes()) {
      if (MayAutoRun()) CmStartAll();
    } else {
      PostMessage(HWindow, WM_ASKAUTORUN);
    }
  }
  FirstNcPaint = 0;
}

LRESULT tarvoTDLGClient::EvAskAutoRun(WPARAM, LPARAM) {
  if (MayAutoRun()) CmStartAll();
  return 0;
}

LRESULT tarvoTDLGClient::EvCheckClick(WPARAM wParam, LPARAM lParam) {
  const auto x = static_cast<uint16>(wParam);
  const auto boxRight = static_cast<std::int32_t>(lParam);
  // Only a click left of the box's right edge toggles: with boxRight 16, x 15 does and x 16 does
  // not. The new state is the opposite of the current entry's bit, so Flags 0x400000 gives false
  // and Flags 0 gives true.
  if (x < boxRight) SetSelectedChecked((CurrentEntry.Flags & EntryChecked) == 0);
  return 0;
}

void tarvoTDLGClient::CmAutoRun() {
  // Set for checking and unchecking alike, so CanClose asks about saving after either; the
  // permission to run is given only when the box now reads checked.
  ListChanged = 1;
  if (SendDlgItemMessage(IDC_AUTORUN, BM_GETCHECK) > 0) AutoRunAllowed = true;
}

void tarvoTDLGClient::CmExitButton() { CloseWindow(IDCANCEL); }

void tarvoTDLGClient::CmBasicHelp() {
  MessageBox(Translate("MainDialog", kBasicHelpText), Translate("MainDialog", "Info"), MB_OK);
}

std::string ReadMePath(const std::string& modulePath) {
  // The program's folder, up to its last separator; nothing of a path without one.
  const std::size_t slash = modulePath.find_last_of("/\\");
  // The separator is kept in the folder part: "/opt/app/prog" gives "/opt/app/readme.txt", and a
  // bare "prog" gives "readme.txt".
  return (slash == std::string::npos ? std::string() : modulePath.substr(0, slash + 1)) + "readme.txt";
}

std::string ReadMeCommand(const std::string& modulePath) {
  const std::string path = ReadMePath(modulePath);
  // Quoted, so that a folder with blanks or quotes still names one file.
  std::string quoted = "'";
  for (char c : path) {
    if (c == '\'') {
      // A single quote cannot be escaped inside single quotes, so the string is closed, an escaped
      // quote added and the string opened again: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += "'";
  return "Notepad.exe " + quoted;
}

void tarvoTDLGClient::CmReadMe() {
  const StartAnswer answer = WinExecAnswer(ReadMeCommand(Program.ModulePath).c_str(), SW_SHOWNORMAL);
  if (answer.code >= 32) return;
  // A menu item that does nothing at all would leave the user guessing. "Not found" may be the file or the editor
  // ("Notepad.exe" stands for the desktop's text editor), so the two are told apart here.
  const std::string path = ReadMePath(Program.ModulePath);
  std::string reason;
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    reason = Translate("MainDialog", "The file does not exist.");
  } else if (answer.failure == StartFailure::NotFound) {
    reason = Translate("MainDialog", "No text editor was found: no application opens plain text.");
  } else {
    reason = Substitute(Translate("MainDialog", "The text editor could not be started: %1."),
                        {StartFailureReason(answer.failure)});
  }
  MessageBox(Substitute(Translate("MainDialog", "Cannot open the read-me file\n%1\n\n%2"), {path, reason}),
             Translate("MainDialog", "ReadMe"), MB_OK | MB_ICONEXCLAMATION);
}

bool tarvoTDLGClient::CanClose() {
  LastSaveFailed = false;
  if (Program.WriteSettings) Program.WriteSettings();
  if (ListChanged == 1) {
    switch (MessageBox(Translate("MainDialog", "File as been changed. Save file before closing?"),
                       Translate("MainDialog", "Warning"), MB_YESNOCANCEL)) {
      case IDYES:
        SaveStartFile(StartFileName);
        return ListChanged == 0;
      case IDNO:
        ListChanged = 0;
        ChecksChanged = 0;
        // The user dropped the changes, a restored copy's among them.
        if (!StartFileName.empty()) RemoveRecoveryCopy(StartFileName);
        return true;
      default:
        return false;
    }
  }
  if (ChecksChanged == 1) {
    SaveStartFile(StartFileName);
    // A save that failed keeps the window and its marks, so that the user can save them elsewhere.
    if (LastSaveFailed) return false;
  }
  return true;
}
