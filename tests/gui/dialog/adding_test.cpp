// Adding entries on the real main dialog: "Add..." through the file dialog, files dropped as a file manager
// drops them, and the warning for what is neither a program nor a registered document.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "launch/entry_options.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/window/drag_drop_p.h"
#include "support/entry_list_fixture.h"
#include "support/file_dialog_choice.h"
#include "support/modal_answer.h"

namespace {

namespace fs = std::filesystem;

const std::string kWarning =
    "Warning:\nThis is NOT a PROGRAM (*.EXE or *.COM or *.BAT)" + std::string(35, ' ') +
    ".\n\nRemember:\nNEVER use SHORTCUT (*.LNK)\n\nAlways use Programs (*.EXE or *.COM or *.BAT)\nor registered "
    "documents.\n";

const std::string B = EntryText("/apps/b", "/apps/", "1", 0);

class AddingTest : public EntryListTest {
 protected:
  // The files and the desktop's registry must be in place before the dialog, and with it GIO, first looks.
  void SetUp() override {
    ASSERT_TRUE(files_.isValid());
    root_ = fs::path(files_.path().toStdString());
    fs::create_directories(root_ / "apps");
    fs::create_directories(root_ / "docs");
    std::ofstream(Tool()) << "#!/bin/sh\n";
    fs::permissions(Tool(), fs::perms::owner_exec, fs::perm_options::add);
    std::ofstream(Doc("report.tarvodoc")) << "a report\n";
    std::ofstream(Doc("data.bin"), std::ios::binary) << std::string("\0\1\2\3\xff\xfe\0\0", 8);
    // What a shortcut file starts with.
    std::ofstream(Doc("Editor.lnk"), std::ios::binary) << std::string("L\0\0\0\1\x14\2\0\0\0\0\0\xc0\0\0\0", 16);
    RegisterDocumentType();
    EntryListTest::SetUp();
  }

  void TearDown() override {
    SetFileDialogResponder(nullptr);
    EntryListTest::TearDown();
  }

  std::string Tool() const { return (root_ / "apps" / "tool").string(); }
  std::string Doc(const std::string& name) const { return (root_ / "docs" / name).string(); }

  // The test document type "*.tarvodoc" with an application of its own, as the only system data: the system's
  // types stay out of sight. GIO reads the folders once per process, so this one lives as long as the process.
  void RegisterDocumentType() {
    static const QTemporaryDir shared;
    static const bool made = [] {
      const fs::path data = shared.path().toStdString();
      fs::create_directories(data / "mime" / "packages");
      fs::create_directories(data / "applications");
      std::ofstream(data / "mime" / "packages" / "tarvo-test-doc.xml")
          << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
             "  <mime-type type=\"application/x-tarvo-test-doc\"><glob pattern=\"*.tarvodoc\"/></mime-type>\n"
             "</mime-info>\n";
      std::ofstream(data / "applications" / "tarvo-test-doc.desktop")
          << "[Desktop Entry]\nType=Application\nName=Test document viewer\nExec=/bin/true %f\n"
             "MimeType=application/x-tarvo-test-doc;\nNoDisplay=true\n";
      std::ofstream(data / "applications" / "mimeapps.list")
          << "[Default Applications]\napplication/x-tarvo-test-doc=tarvo-test-doc.desktop\n";
      const std::string update = "update-mime-database '" + (data / "mime").string() + "' >/dev/null 2>&1";
      return std::system(update.c_str()) == 0;
    }();
    ASSERT_TRUE(made);
    setenv("XDG_DATA_DIRS", shared.path().toLocal8Bit().constData(), 1);
  }

  // "Add..." pressed, with the file dialog answering `path` (or cancelling, for an empty one).
  void AddChosen(const std::string& path) {
    SetFileDialogResponder([this, path](FileDialogKind kind, TOpenSaveDialog::TData& data) {
      asked.push_back({kind, data});
      if (path.empty()) return IDCANCEL;
      data.FileName = path;
      return IDOK;
    });
    Press(IDC_ADD);
  }

  // Drops `urls` on the dialog the way a file manager does: the drag enters, then the drop lands.
  void Drop(const QList<QUrl>& urls) {
    QMimeData mime;
    mime.setUrls(urls);
    QWidget* target = DialogWidget();
    const QPoint at(target->width() / 2, 3);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    enteredAccepted = enter.isAccepted();
    if (!enteredAccepted) return;
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // The dialog takes the files once the drag is over.
    QCoreApplication::processEvents();
  }

  static QUrl File(const std::string& path) { return QUrl::fromLocalFile(QString::fromStdString(path)); }
  static std::string Added(const std::string& path, const std::string& folder) {
    return EntryText(path, folder, "0", EntryChecked);
  }
  std::string Apps() const { return (root_ / "apps").string() + "/"; }
  std::string Docs() const { return (root_ / "docs").string() + "/"; }

  struct Asked {
    FileDialogKind kind;
    TOpenSaveDialog::TData data;
  };
  std::vector<Asked> asked;
  bool enteredAccepted = false;

 private:
  QTemporaryDir files_;
  fs::path root_;
};

TEST_F(AddingTest, AddAsksForAnExistingProgramFile) {
  Fill({B}, 0);
  AddChosen("");
  ASSERT_EQ(asked.size(), 1u);
  const TOpenSaveDialog::TData& d = asked[0].data;
  EXPECT_EQ(asked[0].kind, FileDialogKind::Open);
  EXPECT_EQ(d.Flags, 0x1004u);
  EXPECT_EQ(d.Filter, "Program|*.exe;*.com;*.bat|All files|*.*|");
  EXPECT_LE(d.FilterIndex, 1);
  EXPECT_EQ(d.InitialDir, "");
  EXPECT_EQ(d.DefExt, "*");
  EXPECT_EQ(d.MaxPath, 2550);
  // Cancelled: nothing changes.
  EXPECT_EQ(Items(), std::vector<std::string>{B});
  EXPECT_EQ(dialog->ListChanged, 0);
}

// The new entry takes the selected entry's flag bits that are no start options; its start options would not show
// in the list, so it starts without any, and the selected entry keeps its own.
TEST_F(AddingTest, AddingAProgramAppendsItCheckedAndLeavesSelectionAndFieldsAlone) {
  struct Row {
    std::vector<std::string> items;
    int selected;
    std::int32_t addedFlags;
  };
  constexpr std::int32_t kOtherBit = 0x20000;
  const std::int32_t allOptions = WithEntryOptions(0, {10, 10, true});
  const Row rows[] = {
      {{}, -1, EntryChecked},
      {{B}, 0, EntryChecked},
      {{EntryText("/x", "/", "0", EntryChecked)}, 0, EntryChecked},
      {{EntryText("/x", "/", "0", kOtherBit)}, 0, EntryChecked | kOtherBit},
      {{EntryText("/x", "/", "0", EntryChecked | 1)}, 0, EntryChecked},
      {{EntryText("/x", "/", "0", allOptions | kOtherBit)}, 0, EntryChecked | kOtherBit},
      {{B, EntryText("/x", "/", "0", EntryChecked | WithEntryOptions(0, {0, 3, false}))}, 1, EntryChecked},
      // A negative value carries no options: it stays as it was.
      {{EntryText("/x", "/", "0", -1)}, 0, -1},
  };
  for (const Row& row : rows) {
    for (const bool byDrop : {false, true}) {
      SCOPED_TRACE((row.items.empty() ? "empty list" : row.items.back()) + (byDrop ? " (drop)" : " (add)"));
      Fill(row.items, row.selected);
      boxes.clear();
      const std::string command = Field(IDC_COMMAND);
      if (byDrop) {
        Drop({File(Tool())});
      } else {
        AddChosen(Tool());
      }
      std::vector<std::string> expected = row.items;
      expected.push_back(EntryText(Tool(), Apps(), "0", row.addedFlags));
      EXPECT_EQ(Items(), expected);
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(Selected(), row.selected);
      EXPECT_EQ(Field(IDC_COMMAND), command);
      EXPECT_EQ(dialog->ListChanged, 1);
    }
  }
}

TEST_F(AddingTest, WhatIsNeitherAProgramNorARegisteredDocumentIsAddedWithAWarning) {
  struct Row {
    std::string path;
    bool warns;
  };
  const Row rows[] = {
      {Tool(), false},
      {Doc("report.tarvodoc"), false},
      {Doc("data.bin"), true},
      {Doc("Editor.lnk"), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    Fill({}, -1);
    boxes.clear();
    AddChosen(row.path);
    EXPECT_EQ(Items(), std::vector<std::string>{Added(row.path, fs::path(row.path).parent_path().string() + "/")});
    ASSERT_EQ(boxes.size(), row.warns ? 1u : 0u);
    if (row.warns) {
      EXPECT_EQ(boxes[0].text, kWarning);
      EXPECT_EQ(boxes[0].caption, row.path);
      EXPECT_EQ(boxes[0].type, MB_OK);
    }
  }
}

TEST_F(AddingTest, DroppedFilesAreAppendedInTheirOrder) {
  Fill({B}, 0);
  Drop({File(Doc("data.bin")), QUrl("https://example.org/page"), File(Tool()), File(Doc("report.tarvodoc"))});
  EXPECT_TRUE(enteredAccepted);
  EXPECT_EQ(Items(), (std::vector<std::string>{B, Added(Doc("data.bin"), Docs()), Added(Tool(), Apps()),
                                               Added(Doc("report.tarvodoc"), Docs())}));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, Doc("data.bin"));
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(Field(IDC_COMMAND), "/apps/b");
  EXPECT_EQ(dialog->ListChanged, 1);
}

// A dropped file is named by the bytes of its name, also where they are not UTF-8 text or hold characters that an
// address encodes.
TEST_F(AddingTest, DroppedFilesKeepTheBytesOfTheirNames) {
  Fill({B}, 0);
  QList<QUrl> urls;
  std::vector<std::string> expected{B};
  for (const std::string name : {"caf\xe9 tool", "50% #1 ?tool", "b\xc3\xbcro"}) {
    const std::string path = Apps() + name;
    std::ofstream(path) << "#!/bin/sh\n";
    fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add);
    urls.push_back(QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/")));
    expected.push_back(Added(path, Apps()));
  }
  Drop(urls);
  EXPECT_EQ(Items(), expected);
  EXPECT_TRUE(boxes.empty()) << boxes[0].caption;
}

TEST_F(AddingTest, ADropWithoutFilesStillMarksTheListChanged) {
  Fill({B}, 0);
  // The window does not take a drag that carries no local file ...
  Drop({QUrl("https://example.org/page")});
  EXPECT_FALSE(enteredAccepted);
  EXPECT_EQ(dialog->ListChanged, 0);
  // ... but a drop message that delivers none still counts as a change.
  QMimeData nothing;
  DeliverDrop(dialog->HWindow, &nothing);
  EXPECT_EQ(Items(), std::vector<std::string>{B});
  EXPECT_EQ(dialog->ListChanged, 1);
}

TEST_F(AddingTest, AfterAnAddTheFieldsWriteBackTheSelectedItemsOwnEntry) {
  for (const bool byDrop : {false, true}) {
    SCOPED_TRACE(byDrop ? "drop" : "add");
    Fill({B}, 0);
    if (byDrop) {
      Drop({File(Tool())});
    } else {
      AddChosen(Tool());
    }
    TypeInto(IDC_COMMAND, "z");
    EXPECT_EQ(Items(), (std::vector<std::string>{EntryText("/apps/bz", "/apps/", "1", 0), Added(Tool(), Apps())}));
  }
}

// A path an entry cannot keep is refused whole, with a message naming it: one too long for the command or its
// folder, and a file name holding a line break (saved, it would become two lines and the second an entry).
TEST_F(AddingTest, APathAnEntryCannotKeepIsRefusedWithAMessageNamingIt) {
  const std::string longCommand = "/" + std::string(CommandCapacity, 'c');
  const std::string longFolder = "/" + std::string(FolderCapacity, 'd') + "/f";
  const std::string tooLong = "This path is too long for an entry:\n";
  const std::string lineBreak = "A Start File cannot keep a path with a line break:\n";
  const std::pair<std::string, std::string> cases[] = {
      {longCommand, tooLong},
      {longFolder, tooLong},
      {"/apps/tool\n/bin/sh", lineBreak},
      {"/apps/tool\r", lineBreak},
  };
  for (const auto& [path, message] : cases) {
    SCOPED_TRACE(path);
    Fill({B}, 0);
    boxes.clear();
    AddChosen(path);
    EXPECT_EQ(Items(), std::vector<std::string>{B});
    EXPECT_EQ(dialog->ListChanged, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, message + path);
  }

  // In a drop, the other files still come.
  Fill({B}, 0);
  boxes.clear();
  Drop({File(longCommand), File("/apps/two\nlines"), File(Tool())});
  EXPECT_EQ(Items(), (std::vector<std::string>{B, Added(Tool(), Apps())}));
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].text.find(longCommand), std::string::npos);
  EXPECT_EQ(boxes[1].text, lineBreak + "/apps/two\nlines");
}

TEST_F(AddingTest, AddThroughTheRealFileDialogOpensInTheCurrentFolder) {
  const fs::path home = fs::current_path();
  fs::current_path(Apps());
  Fill({B}, 0);
  QString shownFolder;
  WhenModal<QFileDialog>([&shownFolder](QFileDialog* chooser) {
    shownFolder = chooser->directory().absolutePath();
    auto* name = chooser->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText("tool");
    QTest::keyClick(name, Qt::Key_Return);
  });
  Press(IDC_ADD);
  fs::current_path(home);
  EXPECT_EQ(fs::path(shownFolder.toStdString()), fs::canonical(Apps()));
  EXPECT_EQ(Items(),
            (std::vector<std::string>{B, Added(fs::canonical(Tool()).string(), fs::canonical(Apps()).string() + "/")}));
  EXPECT_TRUE(boxes.empty());
}

// Qt's own list in the dialog leaves out a name that is not UTF-8 and hands a typed one back as text; the entry
// still names the file by the bytes of its name, typed as this program shows it or as Qt reads it, or picked from
// the dialog's list of such names.
TEST_F(AddingTest, AddThroughTheRealFileDialogKeepsTheBytesOfANameThatIsNotUtf8) {
  const fs::path home = fs::current_path();
  const std::string latin1 = Apps() + "caf\xe9 tool";
  std::ofstream(latin1) << "#!/bin/sh\n";
  fs::permissions(latin1, fs::perms::owner_exec, fs::perm_options::add);
  const QString shown = QString::fromUtf8("caf\u00e9 tool");
  const struct {
    const char* way;
    std::function<void(QFileDialog*)> choose;
  } ways[] = {
      {"typed as shown", [&](QFileDialog* chooser) { ChooseTyped(chooser, shown); }},
      {"typed as Qt reads it", [](QFileDialog* chooser) { ChooseTyped(chooser, QString::fromUtf8("caf\ufffd tool")); }},
      {"picked from the list", [&](QFileDialog* chooser) { ChoosePicked(chooser, shown); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    fs::current_path(Apps());
    Fill({B}, 0);
    StrayBoxRefuser strays;
    WhenModal<QFileDialog>(way.choose);
    Press(IDC_ADD);
    fs::current_path(home);
    const std::string apps = fs::canonical(Apps()).string() + "/";
    EXPECT_EQ(Items(), (std::vector<std::string>{B, Added(apps + "caf\xe9 tool", apps)}));
    EXPECT_TRUE(strays.texts.isEmpty()) << strays.texts.join("|").toStdString();
    EXPECT_TRUE(boxes.empty());
  }
  // Qt cannot remove it with the rest of the folder.
  fs::remove(latin1);
}

}  // namespace
