#include "platform/dialogs/file_dialog.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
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

  // Whether the filter lets a file (not a folder) of this name through; isExecutable() is asked only when the
  // name alone does not decide.
  template <class IsExecutable>
  bool Passes(const QString& name, IsExecutable isExecutable) const {
    if (!Filter || Filter->patterns.empty()) return true;
    for (const QRegularExpression& pattern : Filter->patterns) {
      if (pattern.match(name).hasMatch()) return true;
    }
    return Filter->showsExecutables && isExecutable();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files) return true;
    const QModelIndex index = files->index(row, 0, parent);
    if (files->isDir(index)) return true;
    return Passes(files->fileName(index), [&] { return files->fileInfo(index).isExecutable(); });
  }

 private:
  const FileFilter* Filter = nullptr;
};

// The entries of a folder that Qt leaves out of its list: files whose names are not UTF-8, by their bytes, sorted
// by the way they read. Folders among them are left out too: the dialog cannot show what is inside one, as Qt
// names the folder it shows by text. Hidden names come only with `hidden`.
std::vector<std::string> UnlistedFiles(const std::string& folder, bool hidden, const FilterModel& filter) {
  std::vector<std::string> names;
  DIR* entries = opendir(folder.c_str());
  if (!entries) return names;
  while (const dirent* entry = readdir(entries)) {
    const std::string name = entry->d_name;
    if (QFile::encodeName(QFile::decodeName(name.c_str())).toStdString() == name) continue;
    if (!hidden && name.front() == '.') continue;
    struct stat info {};
    if (fstatat(dirfd(entries), name.c_str(), &info, 0) != 0 || !S_ISREG(info.st_mode)) continue;
    if (!filter.Passes(DecodeBytes(name), [&] { return faccessat(dirfd(entries), name.c_str(), X_OK, 0) == 0; }))
      continue;
    names.push_back(name);
  }
  closedir(entries);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return DecodeBytes(a).compare(DecodeBytes(b), Qt::CaseInsensitive) < 0;
  });
  return names;
}

// The list of names that are not UTF-8. Enter in it chooses the current name, as a double click does; the key
// does not go on to the dialog, whose default button would look for the name as Qt reads it.
class UnlistedNames : public QListWidget {
 public:
  using QListWidget::QListWidget;

  std::function<void(QListWidgetItem*)> Choose;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem() && Choose) {
      Choose(currentItem());
      event->accept();
      return;
    }
    QListWidget::keyPressEvent(event);
  }
};

// The dialog's own version of "ask before creating a file": the question comes while the dialog is still open,
// so "No" leaves the user in it. Under Qt's list of the folder, a second list shows the files Qt leaves out; one
// picked there is chosen by the bytes of its name.
class FileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  bool CreatePrompt = false;

  // Adds the list of names that are not UTF-8 under the dialog's own list; needs the dialog's own widgets and its
  // filter model in place.
  void AddUnlistedNames(const FilterModel* filter) {
    Filter = filter;
    auto* grid = qobject_cast<QGridLayout*>(layout());
    auto* splitter = findChild<QSplitter*>(QStringLiteral("splitter"));
    NameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* files = qobject_cast<QFileSystemModel*>(filter->sourceModel());
    if (!grid || !splitter || !NameEdit || !files) return;
    const int at = grid->indexOf(splitter);
    if (at < 0) return;
    int splitterRow = 0, unused = 0;
    grid->getItemPosition(at, &splitterRow, &unused, &unused, &unused);

    // A grid cannot insert a row: what lies below the folder's list moves one row down.
    struct Placed {
      QLayoutItem* item;
      int row, column, rows, columns;
    };
    std::vector<Placed> below;
    for (int i = grid->count() - 1; i >= 0; --i) {
      Placed placed{};
      grid->getItemPosition(i, &placed.row, &placed.column, &placed.rows, &placed.columns);
      if (placed.row <= splitterRow) continue;
      placed.item = grid->takeAt(i);
      below.push_back(placed);
    }
    for (const Placed& placed : below)
      grid->addItem(placed.item, placed.row + 1, placed.column, placed.rows, placed.columns);

    Unlisted = new QWidget(this);
    auto* column = new QVBoxLayout(Unlisted);
    column->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QCoreApplication::translate("FileDialog", "Names that are not UTF-8 text:"), Unlisted);
    List = new UnlistedNames(Unlisted);
    List->setObjectName(QStringLiteral("unlistedNames"));
    label->setBuddy(List);
    column->addWidget(label);
    column->addWidget(List);
    grid->addWidget(Unlisted, splitterRow + 1, 0, 1, grid->columnCount());
    Unlisted->hide();
    if (auto* view = findChild<QListView*>(QStringLiteral("listView"))) QWidget::setTabOrder(view, List);

    List->Choose = [this](QListWidgetItem* item) {
      List->setCurrentItem(item);
      accept();
    };
    connect(List, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { List->Choose(item); });
    connect(List, &QListWidget::itemSelectionChanged, this, [this] {
      const QList<QListWidgetItem*> picked = List->selectedItems();
      if (picked.isEmpty()) return;
      // Qt takes a name selected in its own list before the one typed.
      if (auto* view = findChild<QListView*>(QStringLiteral("listView"))) view->selectionModel()->clearSelection();
      NameEdit->setText(picked.front()->text());
      EnableForFileOnDisk();
    });
    // Connected after Qt's own handler of the name field, so that this one has the last word on the button.
    connect(NameEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
      const QList<QListWidgetItem*> picked = List->selectedItems();
      if (!picked.isEmpty() && picked.front()->text() != text) List->clearSelection();
      EnableForFileOnDisk();
    });
    // Qt weighs the button anew on other occasions too (a change of its own selection, of the mode); each time it
    // turns the button off, the name is weighed again once Qt is done.
    if (QPushButton* button = AcceptButton()) {
      WatchedButton = button;
      button->installEventFilter(this);
    }
    connect(files, &QFileSystemModel::rootPathChanged, this, [this] { RefreshUnlisted(); });
  }

  // Lists anew the names that are not UTF-8 of the folder shown, as the filter in effect lets them through.
  void RefreshUnlisted() {
    if (!List) return;
    Folder = QFile::encodeName(directory().absolutePath()).toStdString();
    List->clear();
    for (const std::string& name : UnlistedFiles(Folder, (filter() & QDir::Hidden) != 0, *Filter)) {
      auto* item = new QListWidgetItem(DecodeBytes(name), List);
      item->setData(Qt::UserRole, QByteArray::fromStdString(name));
    }
    if (List->count() > 0) {
      const int rows = std::min(List->count(), 4);
      List->setFixedHeight(rows * List->sizeHintForRow(0) + 2 * List->frameWidth());
    }
    Unlisted->setVisible(List->count() > 0);
  }

  // The full path of the name picked from the list of names that are not UTF-8, as bytes, while the name field
  // still shows that name.
  std::optional<std::string> Picked() const {
    if (!List || !NameEdit) return std::nullopt;
    const QList<QListWidgetItem*> picked = List->selectedItems();
    if (picked.isEmpty() || picked.front()->text() != NameEdit->text()) return std::nullopt;
    return (Folder == "/" ? "" : Folder) + "/" + picked.front()->data(Qt::UserRole).toByteArray().toStdString();
  }

  // Whether the name field stands for a file on disk as this dialog maps names, as accept() takes it: picked from
  // the list of names that are not UTF-8, or typed as this program shows such a name or as Qt reads it. A name that
  // reads as more than one file counts too: accept() then says why it cannot take it.
  bool NamesFileOnDisk() const {
    if (Picked()) return true;
    const QString path = selectedFiles().value(0);
    if (path.isEmpty()) return false;
    struct stat info {};
    return stat(ToOnDisk(AbsolutePath(path)).bytes.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
  }

  // Qt keeps its Open button off for a name it cannot find as it reads names, though accept() takes the file.
  void EnableForFileOnDisk() {
    QPushButton* button = AcceptButton();
    if (button && !button->isEnabled() && NamesFileOnDisk()) button->setEnabled(true);
  }

  // The chosen path as the bytes of the file system; empty when there is none.
  std::string Chosen() const {
    if (std::optional<std::string> picked = Picked()) return *picked;
    const QString path = selectedFiles().value(0);
    return path.isEmpty() ? std::string() : ToOnDisk(AbsolutePath(path)).bytes;
  }

  void accept() override {
    const std::optional<std::string> picked = Picked();
    const QString path = picked ? DecodeBytes(*picked) : selectedFiles().value(0);
    if (path.isEmpty()) {
      QFileDialog::accept();
      return;
    }
    const OnDiskPath onDisk = picked ? OnDiskPath{*picked} : ToOnDisk(AbsolutePath(path));
    if (onDisk.ambiguous) {
      QMessageBox::warning(this, windowTitle(),
                           QCoreApplication::translate("FileDialog",
                                                       "%1\nMore than one file in this folder has a name that reads "
                                                       "this way.\nRename one of them, or drop the file on the "
                                                       "launcher instead.")
                               .arg(QDir::toNativeSeparators(path)));
      return;
    }
    struct stat info {};
    const bool exists = stat(onDisk.bytes.c_str(), &info) == 0;
    if (CreatePrompt) {
      if (!exists) {
        const auto answer = QMessageBox::question(
            this, windowTitle(),
            QCoreApplication::translate("FileDialog", "%1\nThis file does not exist.\nCreate the file?")
                .arg(QDir::toNativeSeparators(path)),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer != QMessageBox::Yes) return;
      }
    }
    // Qt looks for the file by its text and would call a file whose name is not UTF-8 missing.
    if (exists && !S_ISDIR(info.st_mode) && (picked || !QFileInfo::exists(path))) {
      QDialog::accept();
      return;
    }
    QFileDialog::accept();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == WatchedButton && event->type() == QEvent::EnabledChange && !WatchedButton->isEnabled())
      QMetaObject::invokeMethod(
          this, [this] { EnableForFileOnDisk(); }, Qt::QueuedConnection);
    return QFileDialog::eventFilter(watched, event);
  }

  void showEvent(QShowEvent* event) override {
    QFileDialog::showEvent(event);
    RefreshUnlisted();
  }

 private:
  // The dialog's Open or Save button; Qt makes it anew when the accept mode changes.
  QPushButton* AcceptButton() const {
    auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!buttons) return nullptr;
    return buttons->button(acceptMode() == AcceptOpen ? QDialogButtonBox::Open : QDialogButtonBox::Save);
  }

  const FilterModel* Filter = nullptr;
  // The accept button as it was when the list was added, after the accept mode was set.
  QPointer<QPushButton> WatchedButton;
  QLineEdit* NameEdit = nullptr;
  QWidget* Unlisted = nullptr;
  UnlistedNames* List = nullptr;
  // The folder whose names the list shows, as bytes.
  std::string Folder;
};

int Run(FileDialogKind kind, TWindow* parent, TOpenSaveDialog::TData& data) {
  if (Responder()) return Responder()(kind, data);

  QWidget* owner = parent ? WidgetOf(parent->HWindow) : nullptr;
  FileDialog dialog(owner, kind == FileDialogKind::Open ? QCoreApplication::translate("FileDialog", "Open")
                                                        : QCoreApplication::translate("FileDialog", "Save As"));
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
  dialog.AddUnlistedNames(model);
  if (!filters.empty()) {
    dialog.setNameFilters(names);
    const int first =
        data.FilterIndex >= 1 && data.FilterIndex <= static_cast<int>(filters.size()) ? data.FilterIndex - 1 : 0;
    dialog.selectNameFilter(names[first]);
    model->SetFilter(&filters[static_cast<std::size_t>(first)]);
    QObject::connect(&dialog, &QFileDialog::filterSelected, model,
                     [&filters, &indexOfShown, model, &dialog](const QString& shown) {
                       const int at = indexOfShown(shown);
                       model->SetFilter(at >= 0 ? &filters[static_cast<std::size_t>(at)] : nullptr);
                       dialog.RefreshUnlisted();
                     });
  }
  if (!data.FileName.empty()) dialog.selectFile(QFile::decodeName(data.FileName.c_str()));

  if (dialog.exec() != QDialog::Accepted) return IDCANCEL;
  const std::string chosen = dialog.Chosen();
  if (chosen.empty()) return IDCANCEL;
  // The whole path goes back, however long: the caller decides what a path too long for it means.
  data.FileName = chosen;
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
