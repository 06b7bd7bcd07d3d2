// The main dialog: the list of programs, the fields of the selected entry, the open Start File.
#pragma once

#include <functional>
#include <string>

#include "launch/launch_entry.h"
#include "platform/application/dialog.h"
#include "platform/controls/controls.h"
#include "platform/desktop/file_stamp.h"
#include "platform/desktop/start_file_trust.h"
#include "platform/shell/window_state.h"

class TQelCheckList;

// Controls of dialog 2000.
enum tarvoControlId : int {
  IDC_STARTALL = IDOK,
  IDC_EXIT = IDCANCEL,
  IDC_PROGRAMLIST = 102,
  IDC_START = 103,
  IDC_ADD = 104,
  IDC_REMOVE = 105,
  IDC_SHOWMODE = 106,
  IDC_MOVEUP = 107,
  IDC_MOVEDOWN = 108,
  IDC_COMMAND = 109,
  IDC_FOLDER = 111,
  IDC_AUTORUN = 113,
};

// Posted at the first paint of an AutoRun file that is not trusted, so that its question comes once the list it is
// about is on screen.
constexpr UINT WM_ASKAUTORUN = WM_USER + 102;

// Commands of menu 100.
enum tarvoCommandId : int {
  CM_CHECKALL = 101,
  CM_UNCHECKALL = 102,
  CM_STARTSELECTED = 103,
  CM_BASICHELP = 2012,
  CM_READ_ME = 2013,
  CM_EXIT = 24310,
  CM_FILEOPEN = 24332,
  CM_FILESAVEAS = 24333,
  CM_STARTATLOGIN = 24350,
  CM_ENTRYOPTIONS = 24351,
};

// Where a save writes: under the open file's own name (the silent save of changed check marks, the save on
// closing), or under a name the user picked in Save as.
enum class SaveTarget { OpenFile, ChosenName };

// What the program hands its main dialog from above: its own full path (for the read-me beside it), the Start File
// named on the command line ("" for none), and the writing of the settings value that every close does first.
struct tarvoProgramContext {
  std::string ModulePath;
  std::string StartFileArg;
  std::function<void()> WriteSettings;
};

class tarvoTDLGClient : public TDialog {
 public:
  tarvoTDLGClient(TWindow* parent, tarvoProgramContext program, int resId = 2000, TModule* module = nullptr);
  ~tarvoTDLGClient() override;

  void SetupWindow() override;
  const char* GetClassName() override;
  bool CanClose() override;
  bool Find(TMessage& msg) override;

  // Start Files.
  void LoadStartFile(const std::string& path);
  // Writes the list to `path` (Save as when it is empty); with AutoRun checked the new bytes are recorded as trusted
  // only where the user has said the file may run, and a name picked in Save as says so; without AutoRun its record
  // goes. The file's permissions stay as they were.
  void SaveStartFile(const std::string& path, SaveTarget target = SaveTarget::OpenFile);
  // The list as the Start File would hold it.
  std::string ListBytes();
  void CmFileOpen();
  void CmFileSaveAs();
  // File > Start at login: an autostart entry that runs the open Start File when the user logs in.
  void CmStartAtLogin();
  void CeStartAtLogin(TCommandEnabler& enabler);

  // The selected entry and its controls.
  void ShowSelectedEntry();
  void SetSelectedChecked(bool checked);
  void LbnSelChange();
  void EnCommandChange();
  void EnFolderChange();
  void CbnShowModeChange();
  void CmRemove();
  void CmMoveUp();
  void CmMoveDown();
  void CmCheckAll();
  void CmUncheckAll();
  // List > Entry options...: the start options of the selected entry.
  void CmEntryOptions();
  void CeEntryOptions(TCommandEnabler& enabler);
  void EvLButtonDown(uint modKeys, TPoint& point);

  // Adding entries.
  void CmAdd();
  void EvDropFiles(HDROP drop);
  void WarnIfNotProgram();

  // Starting.
  void CmStartSelected();
  void CmStartAll();

  // The dialog itself.
  HBRUSH EvCtlColor(HDC dc, HWND control, uint ctlType);
  void EvNCPaint();
  // Whether the loaded file's AutoRun may start its entries now: the file is trusted, or the user says so when
  // asked. Without anyone to ask, an untrusted file starts nothing and the program ends with status 1.
  bool MayAutoRun();
  LRESULT EvAskAutoRun(WPARAM, LPARAM);
  LRESULT EvCheckClick(WPARAM wParam, LPARAM lParam);
  void CmAutoRun();
  void CmExitButton();
  // The end of the session: an Exit that asks nothing. Changed check marks alone are saved as Exit saves them;
  // edits of the list, which nobody is there to confirm, go to a recovery copy instead of the file, as do marks
  // that cannot be saved.
  LRESULT EvEndSession(WPARAM ending, LPARAM cause);
  // After a Start File (or none, at start-up) was loaded: where changes were kept for it when a session ended,
  // asks whether to restore them.
  void OfferRecoveryCopy();
  void CmBasicHelp();
  void CmReadMe();

  HBRUSH CtlBrush = nullptr;
  std::string CaptionPrefix;
  uint16 AutoRunPending = 0;
  uint16 ListChanged = 0;
  uint16 ChecksChanged = 0;
  // Whether the write of the last SaveStartFile (or of the save in the last CanClose) failed; not set where the
  // save was declined or cancelled.
  bool LastSaveFailed = false;
  std::string StartFileName;
  // The open Start File as it was loaded or last saved, to notice another program's change before a save.
  FileStamp StartFileStamp;
  // Whether the open Start File is one the user trusts to start its entries by itself: the trust of the bytes
  // read when it was loaded (or written at its last save), and what "Always trust this file" records.
  StartFileJudgement StartFileJudged;
  // Whether the user has said since the open file was loaded that it may start by itself: by checking its AutoRun
  // box or by "Always trust this file". An AutoRun box that only came checked from the file says nothing.
  bool AutoRunAllowed = false;
  LaunchEntry CurrentEntry;
  // Cleared at the dialog's first non-client paint; the dialog lives as long as the program.
  uint16 FirstNcPaint = 1;

  TQelCheckList* ProgramList = nullptr;
  TComboBox* ShowModeCombo = nullptr;

 private:
  // After `bytes` were written to `path`: records or forgets the file's trust as the save allows, and takes the
  // open file's stamp anew. Returns why the trust record could not be changed, or "".
  std::string AfterSave(const std::string& path, SaveTarget target, bool opened, const std::string& bytes);
  // Puts `bytes`, a list kept in a recovery copy, in the list as unsaved changes.
  void RestoreList(const std::string& bytes);

  tarvoProgramContext Program;
  static const TResponseEntry Responses[];
};

// What the "Start as" box's tip says where a show mode cannot reach every started program; null where it does.
const char* ShowModeLimit(ShowModeReach reach);

// The text of Help > Basic Help.
extern const char* const kBasicHelpText;
// "readme.txt" beside the program at `modulePath`, and the command line that opens it in the text editor.
std::string ReadMePath(const std::string& modulePath);
std::string ReadMeCommand(const std::string& modulePath);
