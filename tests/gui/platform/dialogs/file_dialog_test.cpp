// The file-open and file-save dialogs, run for real and answered through their own widgets.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/application/dialog.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/window/native_window_p.h"
#include "support/file_dialog_choice.h"
#include "support/modal_answer.h"
#include "support/pending_events.h"

namespace {

namespace fs = std::filesystem;

using Names = std::set<std::string>;

// The names the dialog lists in the folder it shows, once the folder has been read.
Names Listed(QFileDialog* chooser, const Names& awaited) {
  auto* view = chooser->findChild<QListView*>("listView");
  Names names;
  (void)QTest::qWaitFor(
      [&] {
        names.clear();
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row) {
          names.insert(view->model()->index(row, 0, root).data().toString().toStdString());
        }
        return names == awaited;
      },
      5000);
  return names;
}

// The next filter, chosen with the keyboard as a user would.
void ChooseNextFilter(QFileDialog* chooser) {
  QTest::keyClick(chooser->findChild<QComboBox*>("fileTypeCombo"), Qt::Key_Down);
}

void Accept(QFileDialog* chooser, const QString& name) {
  auto* edit = chooser->findChild<QLineEdit*>("fileNameEdit");
  edit->setText(name);
  QTest::keyClick(edit, Qt::Key_Return);
}

class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    root = dir_.path().toStdString();
    fs::create_directory(root / "sub");
    for (const char* name : {"TOOL.EXE", "run.bat", "notes.txt", "old.STR", "tool"})
      std::ofstream(root / name) << "x\n";
    fs::permissions(root / "tool", fs::perms::owner_exec, fs::perm_options::add);
    owner.Create();
  }

  fs::path root;
  TDialog owner{nullptr, 2000};

 private:
  QTemporaryDir dir_;
};

TEST_F(FileDialogTest, ProgramFilterShowsWindowsProgramsInAnyCaseAndFilesWithTheExecuteBit) {
  TOpenSaveDialog::TData data(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, "Program|*.exe;*.com;*.bat|All files|*.*|", nullptr,
                              root.c_str(), "*", 2550);
  Names programs, all;
  QStringList filterNames;
  WhenModal<QFileDialog>([&](QFileDialog* chooser) {
    EXPECT_EQ(chooser->parentWidget(), WidgetOf(owner.HWindow));
    auto* types = chooser->findChild<QComboBox*>("fileTypeCombo");
    for (int i = 0; i < types->count(); ++i) filterNames << types->itemText(i);
    programs = Listed(chooser, {"sub", "TOOL.EXE", "run.bat", "tool"});
    ChooseNextFilter(chooser);
    all = Listed(chooser, {"sub", "TOOL.EXE", "run.bat", "tool", "notes.txt", "old.STR"});
    Accept(chooser, "notes.txt");
  });
  ASSERT_EQ(TFileOpenDialog(&owner, data).Execute(), IDOK);
  EXPECT_EQ(filterNames, (QStringList{"Program", "All files"}));
  EXPECT_EQ(programs, (Names{"sub", "TOOL.EXE", "run.bat", "tool"}));
  EXPECT_EQ(all, (Names{"sub", "TOOL.EXE", "run.bat", "tool", "notes.txt", "old.STR"}));
  EXPECT_EQ(data.FileName, (root / "notes.txt").string());
  EXPECT_EQ(data.FilterIndex, 2);
}

TEST_F(FileDialogTest, OpenRefusesAMissingFileAndCancelChangesNothing) {
  TOpenSaveDialog::TData data(OFN_FILEMUSTEXIST, "All files|*.*|", nullptr, root.c_str(), "", 2550);
  data.FileName = "untouched";
  bool stillOpen = false;
  QString refusal;
  WhenModal<QFileDialog>([&](QFileDialog* chooser) {
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      refusal = box->text();
      box->accept();
    });
    Accept(chooser, "missing");
    stillOpen = chooser->isVisible();
    chooser->reject();
  });
  EXPECT_EQ(TFileOpenDialog(&owner, data).Execute(), IDCANCEL);
  EXPECT_TRUE(refusal.contains("missing"));
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(data.FileName, "untouched");
}

TEST_F(FileDialogTest, SaveAsksBeforeCreatingAddsTheExtensionAndReplacesWithoutAsking) {
  const std::uint32_t flags = OFN_CREATEPROMPT | OFN_HIDEREADONLY;
  const char* filter = "Start Files|*.STR|";

  // A new name: "No" stays in the dialog, "Yes" takes it with the default extension.
  TOpenSaveDialog::TData create(flags, filter, nullptr, root.c_str(), "STR", 255);
  QString firstQuestion;
  bool openAfterNo = false;
  WhenModal<QFileDialog>([&](QFileDialog* chooser) {
    WhenModal<QMessageBox>([&](QMessageBox* question) {
      firstQuestion = question->text();
      question->button(QMessageBox::No)->click();
    });
    Accept(chooser, "new");
    openAfterNo = chooser->isVisible();
    WhenModal<QMessageBox>([](QMessageBox* again) { again->button(QMessageBox::Yes)->click(); });
    Accept(chooser, "new");
  });
  ASSERT_EQ(TFileSaveDialog(&owner, create).Execute(), IDOK);
  EXPECT_TRUE(firstQuestion.contains("new.STR"));
  EXPECT_TRUE(openAfterNo);
  EXPECT_EQ(create.FileName, (root / "new.STR").string());

  // An existing file is taken as it is.
  TOpenSaveDialog::TData replace(flags, filter, nullptr, root.c_str(), "STR", 255);
  WhenModal<QFileDialog>([&](QFileDialog* chooser) { Accept(chooser, "old"); });
  ASSERT_EQ(TFileSaveDialog(&owner, replace).Execute(), IDOK);
  EXPECT_EQ(replace.FileName, (root / "old.STR").string());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A folder with files whose names are not UTF-8 (Latin-1 bytes), which Qt leaves out of its list, beside one whose
// UTF-8 name reads the same as one of them.
class NamesNotUtf8Test : public FileDialogTest {
 protected:
  void SetUp() override {
    FileDialogTest::SetUp();
    odd = root / "odd";
    fs::create_directory(odd);
    for (const char* name : {"caf\xe9.STR", "caf\xc3\xa9.STR", "r\xe9sum\xe9.txt", ".\xe9.STR"})
      std::ofstream(odd / name) << "x\n";
    std::ofstream(odd / "t\xe9") << "x\n";
    fs::permissions(odd / "t\xe9", fs::perms::owner_exec, fs::perm_options::add);
    fs::create_directory(odd / "d\xe9.STR");
  }
  // Qt cannot remove these names with the rest of the folder.
  void TearDown() override { fs::remove_all(odd); }

  static QListWidget* List(QFileDialog* chooser) { return chooser->findChild<QListWidget*>("unlistedNames"); }
  // What the list of names that are not UTF-8 shows; nothing while it is hidden.
  static QStringList Unlisted(QFileDialog* chooser) {
    QStringList names;
    QListWidget* list = List(chooser);
    if (!list || !list->isVisible()) return names;
    for (int row = 0; row < list->count(); ++row) names << list->item(row)->text();
    return names;
  }

  static constexpr const char* kFilter = "Start Files|*.STR|Program|*.exe;*.com;*.bat|All files|*.*|";
  fs::path odd;
};

const QString kCafe = QString::fromUtf8("caf\u00e9.STR");
const QString kResume = QString::fromUtf8("r\u00e9sum\u00e9.txt");
const QString kTe = QString::fromUtf8("t\u00e9");

// The extra list holds the files Qt leaves out, as the filter in effect lets them through and by the way this
// program reads such names; no folder and no hidden name. It follows the filter and the folder, and is not there in
// a folder without such names.
TEST_F(NamesNotUtf8Test, FilesQtLeavesOutAreListedApartForTheFilterAndTheFolderShown) {
  TOpenSaveDialog::TData data(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, kFilter, nullptr, odd.c_str(), "*", 2550);
  Names qtLists;
  QStringList startFiles, programs, all, parent, back;
  bool absentInParent = false, typesInName = false;
  StrayBoxRefuser strays;
  WhenModal<QFileDialog>([&](QFileDialog* chooser) {
    qtLists = Listed(chooser, {"caf\xc3\xa9.STR"});
    startFiles = Unlisted(chooser);
    typesInName = chooser->focusWidget() == chooser->findChild<QLineEdit*>("fileNameEdit");
    ChooseNextFilter(chooser);
    programs = Unlisted(chooser);
    ChooseNextFilter(chooser);
    all = Unlisted(chooser);
    Accept(chooser, "..");
    (void)Listed(chooser, {"sub", "odd", "TOOL.EXE", "run.bat", "tool", "notes.txt", "old.STR"});
    parent = Unlisted(chooser);
    absentInParent = !List(chooser)->isVisible() && List(chooser)->count() == 0;
    Accept(chooser, "odd");
    back = Unlisted(chooser);
    chooser->reject();
  });
  EXPECT_EQ(TFileOpenDialog(&owner, data).Execute(), IDCANCEL);
  EXPECT_EQ(qtLists, (Names{"caf\xc3\xa9.STR"}));
  EXPECT_EQ(startFiles, (QStringList{kCafe}));
  EXPECT_TRUE(typesInName) << "the name field keeps the focus";
  EXPECT_EQ(programs, (QStringList{kTe}));
  EXPECT_EQ(all, (QStringList{kCafe, kResume, kTe}));
  EXPECT_EQ(parent, QStringList{});
  EXPECT_TRUE(absentInParent);
  EXPECT_EQ(back, all);
  EXPECT_TRUE(strays.texts.isEmpty()) << strays.texts.join("|").toStdString();
}

// A name picked from that list comes back as the bytes of the file on disk, though a UTF-8 name beside it reads
// the same and a name without a dot would otherwise get the default extension. The pick fills in the name field;
// Enter in the list, a double click, Enter in the name field or the dialog's Open or Save button chooses it.
TEST_F(NamesNotUtf8Test, NamePickedFromTheListComesBackAsItsBytes) {
  enum class How { EnterInList, DoubleClick, EnterInNameField, Button };
  const struct {
    FileDialogKind kind;
    int filterIndex;
    QString shown;
    std::string bytes;
    How how;
  } cases[] = {
      {FileDialogKind::Open, 1, kCafe, "caf\xe9.STR", How::EnterInList},
      {FileDialogKind::Open, 3, kTe, "t\xe9", How::DoubleClick},
      {FileDialogKind::Open, 3, kResume, "r\xe9sum\xe9.txt", How::Button},
      {FileDialogKind::Save, 1, kCafe, "caf\xe9.STR", How::EnterInNameField},
      {FileDialogKind::Save, 3, kTe, "t\xe9", How::Button},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown.toStdString() + " way " + std::to_string(static_cast<int>(c.how)));
    const bool open = c.kind == FileDialogKind::Open;
    TOpenSaveDialog::TData data(open ? OFN_FILEMUSTEXIST | OFN_HIDEREADONLY : OFN_CREATEPROMPT | OFN_HIDEREADONLY,
                                kFilter, nullptr, odd.c_str(), "STR", 2550, c.filterIndex);
    StrayBoxRefuser strays;
    QString nameField;
    WhenModal<QFileDialog>([&](QFileDialog* chooser) {
      QListWidget* list = List(chooser);
      auto* edit = chooser->findChild<QLineEdit*>("fileNameEdit");
      const QList<QListWidgetItem*> items = list->findItems(c.shown, Qt::MatchExactly);
      if (items.size() == 1 && QTest::qWaitFor([&] { return list->viewport()->height() > 0; }, 5000)) {
        const QPoint at = list->visualItemRect(items.front()).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        nameField = edit->text();
        switch (c.how) {
          case How::EnterInList:
            QTest::keyClick(list, Qt::Key_Return);
            break;
          case How::DoubleClick:
            // The click before is the first half of it.
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            break;
          case How::EnterInNameField:
            QTest::keyClick(edit, Qt::Key_Return);
            break;
          case How::Button:
            QTest::mouseClick(chooser->findChild<QDialogButtonBox*>("buttonBox")
                                  ->button(open ? QDialogButtonBox::Open : QDialogButtonBox::Save),
                              Qt::LeftButton);
            break;
        }
      }
      if (chooser->isVisible()) chooser->reject();
    });
    const int answer = open ? TFileOpenDialog(&owner, data).Execute() : TFileSaveDialog(&owner, data).Execute();
    ASSERT_EQ(answer, IDOK);
    EXPECT_EQ(data.FileName, (odd / c.bytes).string());
    EXPECT_EQ(nameField, c.shown);
    EXPECT_TRUE(strays.texts.isEmpty()) << strays.texts.join("|").toStdString();
  }
}

// Qt turns its Open button on only for a name its own list holds. A typed name that stands for a file on disk, as
// this program shows a name that is not UTF-8 or as Qt reads it, turns it on as well, also after Qt weighs the
// button again, and a click on it takes the file by its bytes as Enter does. A name that stands for no file, or for a
// folder Qt cannot open, leaves the button off, and a click on it does nothing.
TEST_F(NamesNotUtf8Test, OpenButtonTakesATypedNameThatStandsForAFileOnDisk) {
  const struct {
    const char* what;
    QString typed;
    std::string bytes;  // empty: the name stands for no file
  } cases[] = {
      {"as shown", kResume, "r\xe9sum\xe9.txt"},
      {"as Qt reads it", QString::fromUtf8("r\ufffdsum\ufffd.txt"), "r\xe9sum\xe9.txt"},
      {"with its folder", QString::fromStdString(odd.string()) + "/" + kTe, "t\xe9"},
      {"with its folder's parent", "../odd/" + kTe, "t\xe9"},
      {"no such file", QString::fromUtf8("nov\u00e9.txt"), ""},
      {"a folder that is not UTF-8 text", QString::fromUtf8("d\u00e9.STR"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TOpenSaveDialog::TData data(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, kFilter, nullptr, odd.c_str(), "*", 2550, 3);
    data.FileName = "untouched";
    StrayBoxRefuser strays;
    bool enabledOnTyping = false, enabledLater = false, openAfterClick = false;
    WhenModal<QFileDialog>([&](QFileDialog* chooser) {
      auto* edit = chooser->findChild<QLineEdit*>("fileNameEdit");
      QPushButton* open = chooser->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Open);
      (void)Listed(chooser, {"caf\xc3\xa9.STR"});
      edit->setText(c.typed);
      enabledOnTyping = open->isEnabled();
      // Qt weighs the button anew without a change of the name, here for its file mode; the name is weighed after.
      chooser->setFileMode(chooser->fileMode());
      test_support::HandlePendingEvents();
      enabledLater = open->isEnabled();
      QTest::mouseClick(open, Qt::LeftButton);
      openAfterClick = chooser->isVisible();
      if (openAfterClick) chooser->reject();
    });
    const int answer = TFileOpenDialog(&owner, data).Execute();
    const bool maps = !c.bytes.empty();
    EXPECT_EQ(enabledOnTyping, maps);
    EXPECT_EQ(enabledLater, maps);
    EXPECT_EQ(openAfterClick, !maps);
    EXPECT_EQ(answer, maps ? IDOK : IDCANCEL);
    EXPECT_EQ(data.FileName, maps ? (odd / c.bytes).string() : "untouched");
    EXPECT_TRUE(strays.texts.isEmpty()) << strays.texts.join("|").toStdString();
  }
}

}  // namespace
