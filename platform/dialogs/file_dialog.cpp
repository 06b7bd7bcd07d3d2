#include "platform/dialogs/file_dialog.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/drawing/text_codec_p.h"
#include "platform/window/native_window_p.h"
#include "platform/window/window.h"

namespace {

std::function<int(FileDialogKind, TOpenSaveDialog::TData&)>& Responder() {
  static std::function<int(FileDialogKind, TOpenSaveDialog::TData&)> responder;
  return responder;
}

// A path of the dialog's as the bytes of the file system.
struct OnDiskPath {
  std::string bytes;
  // A component matched more than one entry of its folder, so the path may name another file than the one shown.
  bool ambiguous = false;
};

// Qt names files by text: it leaves a name whose bytes are not UTF-8 out of the folders it lists, and a path typed
// in comes back as text whose UTF-8 form names no file. So the dialog's absolute path is mapped back one component
// at a time to the entry of its folder whose name reads as the component, as this program shows such a name or
// with replacement characters as Qt reads it (a UTF-8 name reads the same both ways). A component that matches no
// entry stays UTF-8, as a new name typed in. Only a component with a letter outside ASCII can stand for a name
// that is not UTF-8.
OnDiskPath ToOnDisk(const QString& path) {
  OnDiskPath result;
  for (const QString& component : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    std::string chosen = QFile::encodeName(component).toStdString();
    const bool ascii = std::all_of(chosen.begin(), chosen.end(), [](char c) { return (c & 0x80) == 0; });
    if (!ascii) {
      int matches = 0;
      if (DIR* entries = opendir(result.bytes.empty() ? "/" : result.bytes.c_str())) {
        while (const dirent* entry = readdir(entries)) {
          const std::string name = entry->d_name;
          if (QFile::decodeName(name.c_str()) != component && DecodeBytes(name) != component) continue;
          if (++matches == 1) chosen = name;
        }
        closedir(entries);
      }
      if (matches > 1) result.ambiguous = true;
    }
    result.bytes += "/" + chosen;
  }
  if (result.bytes.empty()) result.bytes = "/";
  return result;
}

QString AbsolutePath(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

struct FileFilter {
  QString description;
  std::vector<QRegularExpression> patterns;  // empty: every file
  // Windows programs carry their type in the name; here a program is a file with the execute bit.
  bool showsExecutables = false;
};

// "Description|pattern;pattern|..." into filters. Patterns match without letter case, and "*.*" matches every
// name, dotted or not, as it does where the filter texts come from.
std::vector<FileFilter> ParseFilters(const std::string& filter) {
  std::vector<QString> parts;
  for (const QString& part : DecodeBytes(filter).split(QLatin1Char('|'))) parts.push_back(part);
  std::vector<FileFilter> filters;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    FileFilter f;
    f.description = parts[i].trimmed();
    for (const QString& raw : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const QString pattern = raw.trimmed();
      if (pattern.isEmpty()) continue;
      if (pattern == QLatin1String("*") || pattern == QLatin1String("*.*")) {
        f.patterns.clear();
        f.showsExecutables = false;
        break;
      }
      const QString lower = pattern.toLower();
      if (lower == QLatin1String("*.exe") || lower == QLatin1String("*.com")) f.showsExecutables = true;
      f.patterns.push_back(QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive));
    }
    filters.push_back(std::move(f));
  }
  return filters;
}

// Shows the folders and the files that the filter in effect lets through. The dialog's own name filters are all
// "*", so every file reaches this model.
class FilterModel : public QSortFilterProxyModel {
 public:
  explicit FilterModel(QObject* parent) : QSortFilterProxyModel(parent) {}

  void SetFilter(const FileFilter* filter) {
    Filter = filter;
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files || !Filter || Filter->patterns.empty()) return true;
    const QModelIndex index = files->index(row, 0, parent);
    if (files->isDir(index)) return true;
    const QString name = files->fileName(index);
    for (const QRegularExpression& pattern : Filter->patterns) {
      if (pattern.match(name).hasMatch()) return true;
    }
    return Filter->showsExecutables && files->fileInfo(index).isExecutable();
  }

 private:
  const FileFilter* Filter = nullptr;
};

// The dialog's own version of "ask before creating a file": the question comes while the dialog is still open,
// so "No" leaves the user in it.
class FileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  bool CreatePrompt = false;

  void accept() override {
    const QString path = selectedFiles().value(0);
    if (path.isEmpty()) {
      QFileDialog::accept();
      return;
    }
    const OnDiskPath onDisk = ToOnDisk(AbsolutePath(path));
    if (onDisk.ambiguous) {
      QMessageBox::warning(this, windowTitle(),
                           tr("%1\nMore than one file in this folder has a name that reads this way.\nRename one of "
                              "them, or drop the file on the launcher instead.")
                               .arg(QDir::toNativeSeparators(path)));
      return;
    }
    struct stat info {};
    const bool exists = stat(onDisk.bytes.c_str(), &info) == 0;
    if (CreatePrompt) {
      if (!exists) {
        const auto answer = QMessageBox::question(
            this, windowTitle(),
            tr("%1\nThis file does not exist.\nCreate the file?").arg(QDir::toNativeSeparators(path)),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer != QMessageBox::Yes) return;
      }
    }
    // Qt looks for the file by its text and would call a file whose name is not UTF-8 missing.
    if (exists && !S_ISDIR(info.st_mode) && !QFileInfo::exists(path)) {
      QDialog::accept();
      return;
    }
    QFileDialog::accept();
  }
};

int Run(FileDialogKind kind, TWindow* parent, TOpenSaveDialog::TData& data) {
  if (Responder()) return Responder()(kind, data);

  QWidget* owner = parent ? WidgetOf(parent->HWindow) : nullptr;
  FileDialog dialog(owner, kind == FileDialogKind::Open ? QObject::tr("Open") : QObject::tr("Save As"));
  // The platform's own dialog cannot take the filter model.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  if (kind == FileDialogKind::Open) {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode((data.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!(data.Flags & OFN_OVERWRITEPROMPT)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.CreatePrompt = (data.Flags & OFN_CREATEPROMPT) != 0;
  }
  // Without a folder of its own the dialog opens in the current directory, not in the one it showed last.
  dialog.setDirectory(data.InitialDir.empty() ? QDir::currentPath() : QFile::decodeName(data.InitialDir.c_str()));

  QString ext = DecodeBytes(data.DefExt);
  while (ext.startsWith(QLatin1Char('*')) || ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
  if (!ext.isEmpty()) dialog.setDefaultSuffix(ext);

  // Every filter is "*" to the dialog, which shows only the descriptions; the model does the matching.
  const std::vector<FileFilter> filters = ParseFilters(data.Filter);
  QStringList names;
  for (const FileFilter& f : filters) names << f.description + QLatin1String(" (*)");
  // The dialog reports the chosen filter by the text it shows.
  const auto indexOfShown = [&filters, &names](const QString& shown) {
    for (std::size_t i = 0; i < filters.size(); ++i) {
      if (filters[i].description == shown.trimmed() || names[static_cast<qsizetype>(i)] == shown)
        return static_cast<int>(i);
    }
    return -1;
  };
  auto* model = new FilterModel(&dialog);
  dialog.setProxyModel(model);
  if (!filters.empty()) {
    dialog.setNameFilters(names);
    const int first =
        data.FilterIndex >= 1 && data.FilterIndex <= static_cast<int>(filters.size()) ? data.FilterIndex - 1 : 0;
    dialog.selectNameFilter(names[first]);
    model->SetFilter(&filters[static_cast<std::size_t>(first)]);
    QObject::connect(&dialog, &QFileDialog::filterSelected, model,
                     [&filters, &indexOfShown, model](const QString& shown) {
                       const int at = indexOfShown(shown);
                       model->SetFilter(at >= 0 ? &filters[static_cast<std::size_t>(at)] : nullptr);
                     });
  }
  if (!data.FileName.empty()) dialog.selectFile(QFile::decodeName(data.FileName.c_str()));

  if (dialog.exec() != QDialog::Accepted) return IDCANCEL;
  const QString chosen = dialog.selectedFiles().value(0);
  if (chosen.isEmpty()) return IDCANCEL;
  // The whole path goes back, however long: the caller decides what a path too long for it means.
  data.FileName = ToOnDisk(AbsolutePath(chosen)).bytes;
  if (const int at = indexOfShown(dialog.selectedNameFilter()); at >= 0) data.FilterIndex = at + 1;
  return IDOK;
}

}  // namespace

TOpenSaveDialog::TData::TData(std::uint32_t flags, const char* filter, const char* customFilter, const char* initialDir,
                              const char* defExt, int maxPath, int filterIndex)
    : Flags(flags),
      Filter(filter ? filter : ""),
      CustomFilter(customFilter ? customFilter : ""),
      FilterIndex(filterIndex),
      InitialDir(initialDir ? initialDir : ""),
      DefExt(defExt ? defExt : ""),
      MaxPath(maxPath) {}

void SetFileDialogResponder(std::function<int(FileDialogKind kind, TOpenSaveDialog::TData& data)> responder) {
  Responder() = std::move(responder);
}

TFileOpenDialog::TFileOpenDialog(TWindow* parent, TOpenSaveDialog::TData& data) : Parent(parent), Data(data) {}

int TFileOpenDialog::Execute() { return Run(FileDialogKind::Open, Parent, Data); }

TFileSaveDialog::TFileSaveDialog(TWindow* parent, TOpenSaveDialog::TData& data) : Parent(parent), Data(data) {}

int TFileSaveDialog::Execute() { return Run(FileDialogKind::Save, Parent, Data); }
