// The file-open and file-save dialogs, run for real and answered through their own widgets.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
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
#include "support/modal_answer.h"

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

}  // namespace
