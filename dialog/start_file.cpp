// Opening and saving Start Files: the main dialog's File menu, the command-line file and the save on closing.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "controls/qel_check_list.h"
#include "dialog/autorun_trust.h"
#include "dialog/start_file_format.h"
#include "dialog/tarvo_dialog.h"
#include "platform/base/translation.h"
#include "platform/desktop/atomic_file.h"
#include "platform/desktop/file_stamp.h"
#include "platform/desktop/recovery_copy.h"
#include "platform/desktop/start_file_trust.h"
#include "platform/dialogs/file_dialog.h"

namespace {

constexpr char kStartFileExt[] = "STR";
constexpr int kFileNameCapacity = 2550;
constexpr char kProblemCaption[] = TARVO_TRANSLATE_NOOP("StartFile", "Start File");
constexpr char kNotRecorded[] = TARVO_TRANSLATE_NOOP(
    "StartFile", "The Start File\n%1\nwas saved, but it cannot be recorded as trusted for AutoRun.\n\n%2");
constexpr char kNotForgotten[] =
    TARVO_TRANSLATE_NOOP("StartFile", "The Start File\n%1\nwas saved, but its trust cannot be removed.\n\n%2");

TOpenSaveDialog::TData StartFileDialogData(std::uint32_t flags) {
  const std::string filter = Translate("StartFile", "Start Files") + "|*.STR|";
  return TOpenSaveDialog::TData(flags, filter.c_str(), nullptr, "", kStartFileExt, kFileNameCapacity);
}

// The file's folder as it is written in the path, so a relative path is taken from the current folder as it is.
void EnterFolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return;
  std::error_code ignored;
  std::filesystem::current_path(path.substr(0, slash + 1), ignored);
}

// A name given relative to the current folder, made whole before that folder changes (here, and at every start),
// so that saving still writes this file and not one of the same name elsewhere.
std::string WholePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path whole = std::filesystem::absolute(path, error);
  return error ? path : whole.string();
}

// Whether a save to `path` writes the Start File that is open, under its own name or another one for it.
bool IsOpenedFile(const std::string& path, const std::string& opened) {
  if (opened.empty()) return false;
  if (path == opened) return true;
  std::error_code error;
  return std::filesystem::equivalent(path, opened, error) && !error;
}

}  // namespace

void tarvoTDLGClient::LoadStartFile(const std::string& path) {
  if (path.empty()) return;
  // Read whole before anything changes: a file that cannot be read leaves the list, the caption, the file name
  // and the current folder as they are.
  // Read once; an AutoRun file is judged on the very bytes that go into the list.
  StartFileRead file = ReadStartFileOnce(path);
  if (!file.ok) {
    MessageBox(Substitute(Translate("StartFile", "Cannot open the Start File\n%1\n\n%2"), {path, file.error}),
               Translate("StartFile", kProblemCaption), MB_OK | MB_ICONSTOP);
    return;
  }
  const FileStamp stamp = StampFile(path, file.bytes);
  // The lines go from the file's bytes straight into the list, which is told their number and size first: a long
  // file is held twice at most (its bytes and the list), never as a string per line.
  std::size_t entries = 0;
  std::size_t entryBytes = 0;
  const bool autoRun = ForEachStartFileEntry(file.bytes, [&](std::string_view line) {
    ++entries;
    entryBytes += line.size();
  });
  // Only AutoRun asks for trust, so only then are the bytes hashed.
  StartFileJudgement judgement = autoRun ? JudgeStartFile(file) : StartFileJudgement{};

  ProgramList->ClearList();
  AutoRunPending = 0;
  ProgramList->SendMessage(LB_INITSTORAGE, entries, static_cast<LPARAM>(entryBytes));
  ForEachStartFileEntry(file.bytes, [this](std::string_view line) { ProgramList->AddString(line); });
  std::string().swap(file.bytes);
  if (autoRun) AutoRunPending = 1;

  SendDlgItemMessage(IDC_AUTORUN, BM_SETCHECK, AutoRunPending == 1 ? BST_CHECKED : BST_UNCHECKED);
  AutoRunAllowed = false;
  if (Parent) Parent->SetCaption(CaptionPrefix + "[" + path + "]");
  StartFileName = WholePath(path);
  StartFileStamp = stamp;
  StartFileJudged = std::move(judgement);
  EnterFolderOf(path);
  ListChanged = 0;
  ChecksChanged = 0;
  ProgramList->SetSelIndex(0);
  ShowSelectedEntry();
  OfferRecoveryCopy();
}

std::string tarvoTDLGClient::ListBytes() {
  const bool autoRun = SendDlgItemMessage(IDC_AUTORUN, BM_GETCHECK) > 0;
  std::vector<std::string> items(static_cast<std::size_t>(std::max(ProgramList->GetCount(), 0)));
  for (std::size_t i = 0; i < items.size(); ++i) ProgramList->GetString(items[i], static_cast<int>(i));
  return FormatStartFile(autoRun, items);
}

void tarvoTDLGClient::SaveStartFile(const std::string& path, SaveTarget target) {
  LastSaveFailed = false;
  if (path.empty()) {
    CmFileSaveAs();
    return;
  }
  const bool opened = IsOpenedFile(path, StartFileName);
  // A file that is gone holds nothing to lose, so it is written again without asking.
  if (opened && CompareWithStamp(StartFileName, StartFileStamp) == FileSinceStamp::Changed &&
      MessageBox(Substitute(Translate("StartFile",
                                      "The Start File %1 was changed by another program since it was opened. "
                                      "Overwrite it?"),
                            {path}),
                 Translate("StartFile", kProblemCaption), MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES) {
    return;
  }
  const std::string bytes = ListBytes();
  const Result written = WriteWholeFile(path, bytes);
  if (!written.ok) {
    // The changes stay marked, so closing asks again instead of dropping them.
    LastSaveFailed = true;
    MessageBox(
        Substitute(Translate("StartFile", "Cannot save the Start File\n%1\n\n%2\nThe file on disk was not changed."),
                   {path, written.error}),
        Translate("StartFile", kProblemCaption), MB_OK | MB_ICONSTOP);
    return;
  }
  const std::string problem = AfterSave(path, target, opened, bytes);
  if (!problem.empty()) MessageBox(problem, Translate("StartFile", kProblemCaption), MB_OK | MB_ICONEXCLAMATION);
}

std::string tarvoTDLGClient::AfterSave(const std::string& path, SaveTarget target, bool opened,
                                       const std::string& bytes) {
  const bool autoRun = SendDlgItemMessage(IDC_AUTORUN, BM_GETCHECK) > 0;
  // A record makes a double-click start every checked entry, so a save with AutoRun records the new bytes only for
  // a file the user has said may run: one they trusted already, checked AutoRun for, or named in Save as (a list
  // they make). A list whose AutoRun only came from the file, a downloaded one say, is not trusted by saving its
  // check marks. Without AutoRun the record goes, which never lets anything start. The permissions stay as they
  // were: no execute mark, so file managers open the file in the launcher instead of offering to run it.
  const bool userAllows =
      target == SaveTarget::ChosenName || AutoRunAllowed || (opened && IsTrusted(StartFileJudged.trust));
  const std::string hash = ContentHash(bytes);
  bool recorded = false;
  std::string problem;
  if (!autoRun || userAllows) {
    const Result changed = autoRun ? RecordTrust(path, hash) : ForgetTrust(path);
    recorded = autoRun && changed.ok;
    if (!changed.ok)
      problem = FillPlaces(Translate("StartFile", autoRun ? kNotRecorded : kNotForgotten), {path, changed.error});
  }
  if (opened) {
    StartFileStamp = StampFile(StartFileName, bytes);
    // The bytes just written are those the list shows; trusted as far as they were recorded.
    StartFileJudged.hash = hash;
    if (recorded) {
      StartFileJudged.trust = StartFileTrust::Recorded;
    } else if (IsTrusted(StartFileJudged.trust)) {
      StartFileJudged.trust = autoRun ? StartFileTrust::Changed : StartFileTrust::NotRecorded;
    }
    // What a recovery copy kept is in the file now.
    RemoveRecoveryCopy(StartFileName);
  }
  ListChanged = 0;
  ChecksChanged = 0;
  return problem;
}

void tarvoTDLGClient::CmFileOpen() {
  TOpenSaveDialog::TData data = StartFileDialogData(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
  if (!CanClose()) return;
  if (TFileOpenDialog(this, data).Execute() == IDOK) LoadStartFile(data.FileName);
}

void tarvoTDLGClient::CmFileSaveAs() {
  TOpenSaveDialog::TData data = StartFileDialogData(OFN_CREATEPROMPT | OFN_HIDEREADONLY);
  // An empty name would bring this dialog straight back.
  if (TFileSaveDialog(this, data).Execute() == IDOK && !data.FileName.empty()) {
    SaveStartFile(data.FileName, SaveTarget::ChosenName);
  }
}
