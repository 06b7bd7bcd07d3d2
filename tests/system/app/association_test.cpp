// The .STR association against the desktop's real file-type registry, in a private XDG sandbox per case. What GIO
// makes of the registry is asked of fresh processes (the gio tool), since GIO caches types and applications.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/settings.h"
#include "platform/desktop/file_types.h"
#include "platform/desktop/profile.h"
#include "platform/dialogs/message_box.h"
#include "support/file_bytes.h"
#include "support/program_run.h"
#include "support/scoped_desktop.h"
#include "support/x_server.h"

namespace {

namespace fs = std::filesystem;

// Must be spelled the same as in the expected file contents below, which repeat the type as part
// of longer literals.
constexpr char kStartFileType[] = "application/x-tarvo-startfile";

// Works byte by byte. The lambda takes unsigned char because toupper is undefined for the negative
// values that a plain char can hold.
std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
// again. `from` must not be empty: an empty one is found at every position.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A file's identity and bytes: a rewrite with the same bytes still shows as a new inode.
struct FileState {
  // Stays 0 for a path that stat cannot reach, so a file that appears or vanishes between two
  // snapshots makes them differ.
  ino_t inode = 0;
  std::optional<std::string> bytes;
  bool operator==(const FileState&) const = default;
};

// Taken before and after a start, two states are equal only if the file was neither replaced nor
// changed. A file written anew under a temporary name and renamed into place differs by its inode
// even when its bytes agree.
FileState StateOf(const std::string& path) {
  struct stat info {};
  return {stat(path.c_str(), &info) == 0 ? info.st_ino : 0, ReadBytes(path)};
}

// Runs a tool in a fresh process with this process's (sandboxed) environment; gives its standard output.
std::string RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The callers search the output for gio's English wording, so a translated message would look
  // like a missing answer. LANGUAGE goes too, as gettext also chooses translations by it.
  environment.insert("LC_ALL", "C");
  environment.remove("LANGUAGE");
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  // False after 60 seconds, and also when the program could not be started. The second wait lets
  // the killed process end before the QProcess is destroyed. ADD_FAILURE is used because the
  // ASSERT macros cannot return from a function that has a result; the test goes on with an empty
  // output.
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << program.toStdString() << " did not finish";
    return {};
  }
  // The exit code is not looked at, so a caller that needs to know about a failing tool has to see
  // it in the output or in the files.
  return process.readAllStandardOutput().toStdString();
}

// Takes the run of non-blank characters after the attribute's name. Without a match the result is
// "(none) " and all that gio printed, which equals no type and shows the reason in the failure
// message.
std::string ContentTypeOf(const std::string& path) {
  const QString out = QString::fromStdString(
      RunTool("gio", {"info", "--attributes=standard::content-type", QString::fromStdString(path)}));
  const QRegularExpressionMatch match = QRegularExpression("standard::content-type: (\\S+)").match(out);
  return match.hasMatch() ? match.captured(1).toStdString() : "(none) " + out.toStdString();
}

// The pattern skips everything between "for" and the colon, so it does not depend on how gio
// quotes the type there. The "(none)" prefix of the other result is also tested for by itself,
// where a type must have no default left.
std::string DefaultApplicationFor(const char* type) {
  const QString out = QString::fromStdString(RunTool("gio", {"mime", type}));
  const QRegularExpressionMatch match = QRegularExpression("Default application for [^:]*: (\\S+)").match(out);
  return match.hasMatch() ? match.captured(1).toStdString() : "(none) " + out.toStdString();
}

// The raw value of a key of the desktop entry (escapes as they stand in the file).
std::optional<std::string> DesktopEntryValue(const std::string& file, const std::string& key) {
  std::ifstream entry(file, std::ios::binary);
  for (std::string line; std::getline(entry, line);) {
    // The key has to begin the line and be followed by "=" at once, so asking for "Exec" does not
    // find "TryExec=...". The first such line wins, whatever group it is in.
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  // Reached for a missing key and for a file that cannot be opened, since the loop then reads no
  // line.
  return std::nullopt;
}

// The cases call AssociateStrFiles in this process, once for each start of the launcher they play,
// and then look at what it left: the STR key through the profile functions, the desktop's files
// directly, and the view of GIO through new gio processes. Each case gets its own desktop_ and its
// own list of beeps.
class AssociationTest : public testing::Test {
 protected:
  void SetUp() override {
    // The observer holds `this`, so TearDown has to take it away before the fixture is destroyed;
    // otherwise a beep in a later case would write to a dead object.
    SetBeepObserver([this](unsigned type) { beeps_.push_back(type); });
  }
  void TearDown() override { SetBeepObserver(nullptr); }

  // A program file in the sandbox that really runs (the probe), so GIO accepts a desktop entry naming it.
  std::string InstallCopy(const std::string& folder, const std::string& name = "tarvo") const {
    const fs::path dir = fs::path(desktop_.root) / folder;
    fs::create_directories(dir);
    // TARVO_TEST_BIN has to be set to the folder with the built test programs, as the value is
    // used without a check. Overwriting lets a case install to the same place twice.
    fs::copy_file(fs::path(std::getenv("TARVO_TEST_BIN")) / "association_probe", dir / name,
                  fs::copy_options::overwrite_existing);
    // Adds the owner's read, write and execute bits to those the copy already has; a desktop entry
    // whose program is not executable would be passed over.
    fs::permissions(dir / name, fs::perms::owner_all, fs::perm_options::add);
    return (dir / name).string();
  }

  // A registration is spread over these four files: the key that the launcher itself reads, the
  // entry that names the program, the package that defines the type, and the user's choice of a
  // default for it.
  std::string WinIni() const { return desktop_.SettingsFolder() + "/WIN.INI"; }
  std::string DesktopEntryFile() const { return desktop_.data + "/applications/tarvo.desktop"; }
  std::string MimePackageFile() const { return desktop_.data + "/mime/packages/tarvo.xml"; }
  std::string MimeAppsFile() const { return desktop_.config + "/mimeapps.list"; }

  // A missing key reads as "(none)", which the cases with an unwritable profile compare with. The
  // buffer cuts a value after 999 characters, so the sandbox's paths have to stay shorter than
  // that.
  std::string Association() const {
    char value[1000];
    GetProfileString("Extensions", "STR", "(none)", value, sizeof value);
    return value;
  }

  // Includes the two caches that the database tools write, so a needless run of a tool shows as
  // well, not only a rewrite of the launcher's own files. The states are kept by path so that a
  // test can take out the one file it expects to change.
  std::map<std::string, FileState> RegistryState() const {
    std::map<std::string, FileState> state;
    for (const std::string& path :
         {WinIni(), DesktopEntryFile(), MimePackageFile(), MimeAppsFile(), desktop_.data + "/mime/mime.cache",
          desktop_.data + "/applications/mimeinfo.cache"}) {
      state[path] = StateOf(path);
    }
    return state;
  }

  ScopedDesktop desktop_;
  // The type of each beep in the order they came. A start that writes the STR key announces it
  // with one, so the size also counts the announcements.
  std::vector<unsigned> beeps_;
};

TEST_F(AssociationTest, FirstStartRegistersStartFilesAndTheNextStartIsQuiet) {
  const std::string module = InstallCopy("apps/lib/tarvo");
  // Another program's choices, which must survive. [Default Applications] is the last group on
  // purpose: the new line then belongs at the very end, and the expected file is simply these
  // bytes and one more line.
  const std::string otherDefaults =
      "[Added Associations]\ntext/plain=editor.desktop;\n\n[Default Applications]\ntext/plain=editor.desktop\n";
  WriteBytes(MimeAppsFile(), otherDefaults);

  AssociateStrFiles(module);

  EXPECT_EQ(Association(), module + " ^.str");
  EXPECT_EQ(beeps_, std::vector<unsigned>{0xFFFF});
  EXPECT_EQ(ReadBytes(MimeAppsFile()), otherDefaults + "application/x-tarvo-startfile=tarvo.desktop\n");
  EXPECT_EQ(DesktopEntryValue(DesktopEntryFile(), "Exec"), module + " %f");
  EXPECT_EQ(DesktopEntryValue(DesktopEntryFile(), "TryExec"), module);
  EXPECT_EQ(DesktopEntryValue(DesktopEntryFile(), "MimeType"), "application/x-tarvo-startfile;");
  EXPECT_TRUE(fs::exists(MimePackageFile()));
  const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
  // The validator is an optional tool, so its check is skipped where it is not installed. It
  // prints nothing for an entry it accepts.
  if (!validator.isEmpty()) {
    EXPECT_EQ(RunTool(validator, {QString::fromStdString(DesktopEntryFile())}), "");
  }

  // What a file manager started now would see.
  EXPECT_EQ(DefaultApplicationFor(kStartFileType), "tarvo.desktop");
  // Three spellings of the extension, because the type's pattern has to match without regard to
  // case.
  for (const char* name : {"x.STR", "x.str", "Group.Str"}) {
    const std::string document = desktop_.root + "/documents/" + name;
    // The literal is cut after \xFE where a digit follows: a hexadecimal escape takes in every
    // hexadecimal digit behind it, so "\xFE0" would be one escape too large for a char.
    WriteBytes(document,
               "notes\xFE/home\xFE"
               "0\xFE"
               "4194304\r\n");
    EXPECT_EQ(ContentTypeOf(document), kStartFileType) << name;
  }

  // Taken after the gio calls, just before the second start. Inodes are part of the state, so the
  // comparison fails even if the second start only writes the same bytes again.
  const auto before = RegistryState();
  AssociateStrFiles(module);
  EXPECT_EQ(beeps_.size(), 1u);
  EXPECT_EQ(RegistryState(), before);
}

// Three starts and one beep: the first finds no key and claims it, the second finds its own path,
// and the third, from a copy called tarvo, finds a program called launcher and treats it as a
// stranger's.
TEST_F(AssociationTest, AProgramUnderAnotherNameClaimsOnlyAMissingKey) {
  const std::string renamed = InstallCopy("bin", "launcher");
  AssociateStrFiles(renamed);
  EXPECT_EQ(Association(), renamed + " ^.str");
  AssociateStrFiles(renamed);
  // A copy called tarvo does not take over from a program that is not called so.
  AssociateStrFiles(InstallCopy("apps/lib/tarvo"));
  EXPECT_EQ(Association(), renamed + " ^.str");
  EXPECT_EQ(beeps_.size(), 1u);
}

TEST_F(AssociationTest, TheProgramRegistersItselfWhenItStarts) {
  const char* built = std::getenv("TARVO_PROGRAM");
  // Has to end the test here, as the next line makes a path from the pointer.
  ASSERT_NE(built, nullptr) << "TARVO_PROGRAM names the built program";
  // The registration is expected to hold the path with its links resolved, so the comparison needs
  // the same form.
  const std::string program = fs::canonical(built).string();
  QProcess tarvo;
  tarvo.setStandardInputFile(QProcess::nullDevice());
  tarvo.start(QString::fromStdString(program), {});
  ASSERT_TRUE(tarvo.waitForStarted(30000));
  // The launcher does not end by itself, so the test looks for the cache every 50 ms, for at most
  // 30 seconds, and then kills it. The cache is made from the desktop entry and so comes after it;
  // the checks below also count on the key and the default being written by then.
  for (int i = 0; i < 600 && !fs::exists(desktop_.data + "/applications/mimeinfo.cache"); ++i) QThread::msleep(50);
  tarvo.kill();
  tarvo.waitForFinished(30000);

  // WIN.INI holds the path as QuoteProgramPath gives it, while the Exec line below is expected to
  // have the bare path.
  EXPECT_EQ(Association(), QuoteProgramPath(program) + " ^.str");
  EXPECT_EQ(DesktopEntryValue(DesktopEntryFile(), "Exec"), program + " %f");
  EXPECT_EQ(DefaultApplicationFor(kStartFileType), "tarvo.desktop");
}

// xdg-open opens a trusted AutoRun Start File in the launcher, which starts it: on a bare window manager (no
// XDG_CURRENT_DESKTOP, so xdg-utils reads the Exec line itself and keeps any quotes as part of the program's name),
// and on a desktop that xdg-utils hands the file to (GNOME: gio open).
TEST_F(AssociationTest, XdgOpenWithAndWithoutADesktopOpensATrustedAutoRunFileInTheLauncher) {
  const char* built = std::getenv("TARVO_PROGRAM");
  ASSERT_NE(built, nullptr) << "TARVO_PROGRAM names the built program";
  ASSERT_FALSE(QStandardPaths::findExecutable("xdg-open").isEmpty()) << "xdg-utils is not installed";
  const std::string program = fs::canonical(built).string();
  AssociateStrFiles(program);
  EXPECT_EQ(DesktopEntryValue(DesktopEntryFile(), "Exec"), program + " %f");

  const std::string marker = desktop_.root + "/started";
  const std::string document = desktop_.root + "/documents/team.STR";
  // The first line makes the entry start by itself. Its command creates the marker, the only sign
  // by which the test can tell that the launcher really ran the entry.
  WriteBytes(document, "AutoRun\r\ntouch " + marker + "\xFE" + desktop_.root + "/\xFE" + "0\xFE" + "4194304\r\n");
  // The launcher starts an AutoRun file at once only when the user trusts it.
  TrustStartFileAsUser(document);

  XServer x;
  ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
  for (const char* desktop : {"", "GNOME"}) {
    SCOPED_TRACE(*desktop ? desktop : "no desktop");
    // Without this the marker of the first round would satisfy the second one at once.
    fs::remove(marker);
    QProcess open;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // xdg-open works out the desktop from several of these, so values inherited from the session
    // that runs the tests would decide the round instead of the one set below. WAYLAND_DISPLAY
    // could draw the launcher away from the private X server.
    for (const char* name : {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "WAYLAND_DISPLAY", "BROWSER"}) {
      environment.remove(name);
    }
    // The empty name of the first round means that the variable is absent, not that it is set to
    // an empty text.
    if (*desktop) environment.insert("XDG_CURRENT_DESKTOP", desktop);
    environment.insert("DISPLAY", QString::fromStdString(x.Display()));
    open.setProcessEnvironment(environment);
    // A file, not a pipe: gio open ends before the launcher it started, which must not lose its standard error.
    const std::string output = desktop_.root + "/xdg-open.out";
    open.setStandardOutputFile(QString::fromStdString(output));
    // Appends, because standard output goes to the same file; truncating it here would lose one
    // stream's text. The output file is opened afresh in each round.
    open.setStandardErrorFile(QString::fromStdString(output), QIODevice::Append);
    open.start("xdg-open", {QString::fromStdString(document)});
    ASSERT_TRUE(open.waitForFinished(60000));
    EXPECT_EQ(open.exitCode(), 0) << ReadBytes(output).value_or("");
    // The end of xdg-open says only that the file was handed over; the launcher and its entry may
    // come later, so the marker has to be waited for.
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(marker); }))
        << "the launcher did not start the entry: " << ReadBytes(output).value_or("");
  }
}

// A per-user registration outlives its program when that is removed (a build folder's copy deleted, a package
// purged): GIO passes over it then, so the Start File type has no default left that points at nothing.
TEST_F(AssociationTest, ARegistrationWhoseProgramWasRemovedIsIgnoredByGio) {
  const std::string module = InstallCopy("apps/lib/tarvo");
  AssociateStrFiles(module);
  EXPECT_EQ(DesktopEntryValue(DesktopEntryFile(), "TryExec"), module);
  const std::string document = desktop_.root + "/team.STR";
  WriteBytes(document, "x\r\n");
  const std::string record = desktop_.root + "/probe-argv";
  desktop_.Set("TARVO_ASSOCIATION_PROBE_OUT", record);
  // Gives the exit code and both streams as one text, since the last check searches for the
  // program's path wherever gio may report it.
  const auto gioOpen = [&] {
    QProcess gio;
    gio.setProcessChannelMode(QProcess::MergedChannels);
    gio.start("gio", {"open", QString::fromStdString(document)});
    EXPECT_TRUE(gio.waitForFinished(60000));
    return std::make_pair(gio.exitCode(), gio.readAll().toStdString());
  };
  EXPECT_EQ(gioOpen().first, 0);
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(record); }));
  // The probe writes its own path and then its arguments, one to a line. This first round shows
  // that the entry works while the program exists, so that the refusal below can only come from
  // its removal.
  EXPECT_EQ(ReadBytes(record), module + "\n" + document + "\n");

  fs::remove(module);
  // rfind with position 0 tests for a prefix: it gives 0 only if the text begins with "(none)".
  // The entry is still on disk here, but its TryExec names a file that is gone.
  EXPECT_EQ(DefaultApplicationFor(kStartFileType).rfind("(none)", 0), 0u);
  const auto [status, output] = gioOpen();
  EXPECT_NE(status, 0);
  EXPECT_EQ(output.find(module), std::string::npos) << "GIO tried the removed program: " << output;
}

// Existing values -----------------------------------------------------------------------------------------------

// What a start makes of a value: another program's is left alone; this copy's own is kept, and what its
// registration left undone on the desktop is done, quietly; another copy of the launcher's is taken over.
enum class Outcome { Left, Completed, TakenOver };

struct ExistingCase {
  // Becomes part of the test's name, for which GoogleTest allows only letters, digits and
  // underscores, and it must be unique within the suite.
  const char* name;
  std::string value;  // {module} stands for this copy's path, {MODULE} for it in capitals
  Outcome outcome;
};

// GoogleTest finds this by the argument's type and shows the case's name in its messages; without
// it, it would print the bytes of the struct.
void PrintTo(const ExistingCase& c, std::ostream* os) { *os << c.name; }

class ExistingAssociationTest : public AssociationTest, public testing::WithParamInterface<ExistingCase> {};

TEST_P(ExistingAssociationTest, OnlyAnotherCopyOfTheLauncherIsTakenOver) {
  const ExistingCase& c = GetParam();
  const std::string module = InstallCopy("apps/lib/tarvo");
  const std::string value = Replaced(Replaced(c.value, "{module}", module), "{MODULE}", Upper(module));
  // Gives the whole file with other sections and with keys before and after STR. Comparing all its
  // bytes shows that a takeover changes that one value and keeps the neighbours, the order and the
  // CR LF line ends.
  const auto winIni = [](const std::string& association) {
    return "[windows]\r\nload=\r\n\r\n[Extensions]\r\ntxt=notepad.exe ^.txt\r\nSTR=" + association +
           "\r\nbmp=pbrush.exe ^.bmp\r\n";
  };
  WriteBytes(WinIni(), winIni(value));
  const FileState before = StateOf(WinIni());

  AssociateStrFiles(module);

  if (c.outcome == Outcome::TakenOver) {
    EXPECT_EQ(ReadBytes(WinIni()), winIni(module + " ^.str"));
    EXPECT_EQ(beeps_, std::vector<unsigned>{0xFFFF});
  } else {
    // Compares the inode too: a value that stays must not be written again, even unchanged.
    EXPECT_EQ(StateOf(WinIni()), before);
    EXPECT_TRUE(beeps_.empty());
  }
  // A stranger's value keeps the launcher from registering with the desktop at all, whereas this
  // copy's own value still gets the desktop's files that were missing here, without a beep.
  if (c.outcome == Outcome::Left) {
    EXPECT_FALSE(fs::exists(DesktopEntryFile()));
  } else {
    EXPECT_EQ(DesktopEntryValue(DesktopEntryFile(), "Exec"), module + " %f");
  }
}

// Only the program part decides, by its file name without regard to case and with or without .exe.
// So "/opt/old/Tarvo.exe ^.str" is another copy and is taken over, while "/opt/tarvo/tarvo-old
// ^.str" and an editor that has tarvo's path as its argument are left. A key that is present but
// empty counts as someone's value, unlike a missing key.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExistingAssociationTest,
    testing::Values(ExistingCase{"AnotherProgram", "/usr/bin/geany ^.str", Outcome::Left},
                    ExistingCase{"AWindowsProgram", "notepad.exe ^.str", Outcome::Left},
                    ExistingCase{"LauncherOnlyAsAnArgument", "/usr/bin/editor /opt/tarvo/tarvo ^.str", Outcome::Left},
                    ExistingCase{"ASimilarName", "/opt/tarvo/tarvo-old ^.str", Outcome::Left},
                    ExistingCase{"EmptyValue", "", Outcome::Left},
                    ExistingCase{"ThisCopy", "{module} ^.str", Outcome::Completed},
                    ExistingCase{"ThisCopyInCapitals", "{MODULE} ^.STR", Outcome::Completed},
                    ExistingCase{"ThisCopyQuoted", "\"{module}\" ^.str", Outcome::Completed},
                    ExistingCase{"LauncherInAnotherFolder", "/opt/old/tarvo ^.str", Outcome::TakenOver},
                    ExistingCase{"DosLauncher", "C:\\WINDOWS\\TARVO.EXE ^.STR", Outcome::TakenOver},
                    ExistingCase{"ExeNameInMixedCase", "/opt/old/Tarvo.exe ^.str", Outcome::TakenOver},
                    ExistingCase{"QuotedCopyWithBlanks", "\"/opt/old copy/tarvo\" ^.str", Outcome::TakenOver},
                    ExistingCase{"BareName", "tarvo ^.str", Outcome::TakenOver},
                    ExistingCase{"NoArgumentPattern", "/opt/old/tarvo", Outcome::TakenOver}),
    [](const testing::TestParamInfo<ExistingCase>& info) { return std::string(info.param.name); });

// Program paths that need quoting ---------------------------------------------------------------------------------

class AwkwardPathTest : public AssociationTest, public testing::WithParamInterface<const char*> {};

TEST_P(AwkwardPathTest, TheDesktopEntryOpensFilesInThisCopy) {
  const std::string module = InstallCopy(GetParam());
  AssociateStrFiles(module);
  // Quoting and parsing have to undo each other: if the parsed program were not exactly this path,
  // the next start would take its own value for another program's.
  EXPECT_EQ(ProgramOfAssociation(Association()), module);
  AssociateStrFiles(module);
  EXPECT_EQ(beeps_.size(), 1u) << "the quoted value is this copy's own at the next start";

  // Open a Start File through the entry with GIO, as a file manager does; the probe records what it was given.
  const std::string document = desktop_.root + "/my documents/group of 3.STR";
  WriteBytes(document, "x\r\n");
  const std::string record = desktop_.root + "/probe-argv";
  desktop_.Set("TARVO_ASSOCIATION_PROBE_OUT", record);
  RunTool("gio", {"launch", QString::fromStdString(DesktopEntryFile()), QString::fromStdString(document)});
  // gio may end before the probe has written its record, so the test waits for it, for at most 30
  // seconds.
  for (int i = 0; i < 600 && !fs::exists(record); ++i) QThread::msleep(50);
  // The document's path has blanks, so this also shows that it came as one argument and not in
  // pieces.
  EXPECT_EQ(ReadBytes(record), module + "\n" + document + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, AwkwardPathTest,
                         testing::Values("my apps/lib/tarvo", "it's \"odd\" $HOME `id` back\\slash;&|"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // The paths themselves cannot be test names. Every index but 0 gets the
                           // same name, so a third path needs a name of its own here.
                           return info.index == 0 ? std::string("Blanks") : std::string("ShellCharacters");
                         });

// Places that cannot take the association ----------------------------------------------------------------------

struct BrokenCase {
  const char* name;
  // Run after the program is installed and before its first start. It may change the environment
  // through ScopedDesktop as well as the files.
  std::function<void(ScopedDesktop&)> breakIt;
  bool written;     // the system profile takes the key
  bool registered;  // the desktop entry is written
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenPlaceTest : public AssociationTest, public testing::WithParamInterface<BrokenCase> {};

// The key and the desktop entry can fail apart from each other, and the beep goes with the key:
// with a data folder that is a file, the key is written and announced although no entry can be
// made. Without the key, nothing is registered on the desktop either.
TEST_P(BrokenPlaceTest, StartsWithoutFaultAndAnnouncesOnlyWhatWasWritten) {
  const BrokenCase& c = GetParam();
  const std::string module = InstallCopy("apps/lib/tarvo");
  c.breakIt(desktop_);

  AssociateStrFiles(module);

  EXPECT_EQ(Association(), c.written ? module + " ^.str" : "(none)");
  EXPECT_EQ(beeps_.size(), c.written ? 1u : 0u);
  EXPECT_EQ(fs::exists(DesktopEntryFile()), c.registered);
}

// Cut after \x7f because the E of ELF is a hexadecimal digit and would become part of the escape.
constexpr char kGarbageBytes[] =
    "\x7f"
    "ELF\x02\x01\x00\xff\xfe[\x00]=\x01\x02";
// The length is given because the bytes include a zero, at which a string made from the pointer
// alone would end; the 1 taken off is the literal's own terminator.
const std::string kGarbage(kGarbageBytes, sizeof kGarbageBytes - 1);

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenPlaceTest,
    testing::Values(BrokenCase{"SystemProfileIsGarbage",
                               [](ScopedDesktop& d) { WriteBytes(d.SettingsFolder() + "/WIN.INI", kGarbage); }, true,
                               true},
                    BrokenCase{"SettingsFolderIsAFile",
                               [](ScopedDesktop& d) { WriteBytes(d.SettingsFolder(), "not a folder"); }, false, false},
                    BrokenCase{"DataFolderIsAFile",
                               [](ScopedDesktop& d) {
                                 WriteBytes(d.root + "/data-file", "not a folder");
                                 d.Set("XDG_DATA_HOME", d.root + "/data-file");
                               },
                               true, false},
                    BrokenCase{"NoDatabaseTools",
                               [](ScopedDesktop& d) {
                                 // A search path with nothing in it hides the database tools. The
                                 // registration must still write its own files, which do not need
                                 // them.
                                 fs::create_directories(d.root + "/empty-bin");
                                 d.Set("PATH", d.root + "/empty-bin");
                               },
                               true, true}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// The next start does what the registration of an earlier one left undone or what was removed since, without a
// word; a default the user gave the type meanwhile stays theirs.
struct LaterStartCase {
  const char* name;
  std::function<void(ScopedDesktop&)> before;  // before the first start
  std::function<void(ScopedDesktop&)> after;   // between the two starts
  const char* defaultApplication;
};

void PrintTo(const LaterStartCase& c, std::ostream* os) { *os << c.name; }

class LaterStartTest : public AssociationTest, public testing::WithParamInterface<LaterStartCase> {};

// Each case spoils something before the first start or between the two. The first start has to
// write the key all the same, and the second has to complete the rest without a beep.
TEST_P(LaterStartTest, CompletesTheRegistrationQuietly) {
  const LaterStartCase& c = GetParam();
  const std::string module = InstallCopy("apps/lib/tarvo");
  c.before(desktop_);
  AssociateStrFiles(module);
  // If the key were missing, the second start would be a first registration, and the checks below
  // would say nothing about completing one.
  ASSERT_EQ(Association(), module + " ^.str");
  c.after(desktop_);

  AssociateStrFiles(module);

  EXPECT_EQ(beeps_.size(), 1u) << "only the first start announces";
  EXPECT_EQ(Association(), module + " ^.str");
  EXPECT_EQ(DesktopEntryValue(DesktopEntryFile(), "Exec"), module + " %f");
  EXPECT_TRUE(fs::exists(MimePackageFile()));
  EXPECT_EQ(DefaultApplicationFor(kStartFileType), c.defaultApplication);
  const std::string document = desktop_.root + "/team.STR";
  WriteBytes(document, "x\r\n");
  EXPECT_EQ(ContentTypeOf(document), kStartFileType);
}

const auto kNothing = [](ScopedDesktop&) {};
// Read before main, while PATH is still that of the test run; the cases replace it in this process
// and need the real one again to find the tools.
const std::string kSearchPath = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";

INSTANTIATE_TEST_SUITE_P(
    Cases, LaterStartTest,
    testing::Values(LaterStartCase{"DataFolderWasAFile",
                                   [](ScopedDesktop& d) {
                                     // The file lies beside the real data folder, which stays
                                     // usable, so the second step only has to point XDG_DATA_HOME
                                     // back to it.
                                     WriteBytes(d.data + "-file", "not a folder");
                                     d.Set("XDG_DATA_HOME", d.data + "-file");
                                   },
                                   [](ScopedDesktop& d) { d.Set("XDG_DATA_HOME", d.data); }, "tarvo.desktop"},
                    LaterStartCase{"DatabaseToolsWereMissing",
                                   [](ScopedDesktop& d) {
                                     fs::create_directories(d.root + "/empty-bin");
                                     d.Set("PATH", d.root + "/empty-bin");
                                   },
                                   [](ScopedDesktop& d) { d.Set("PATH", kSearchPath); }, "tarvo.desktop"},
                    LaterStartCase{"DataFolderRemovedSince", kNothing,
                                   [](ScopedDesktop& d) {
                                     // Takes away the entry, the package and both caches at once.
                                     // The key in WIN.INI and the default in mimeapps.list lie
                                     // elsewhere and stay.
                                     fs::remove_all(d.data);
                                     fs::create_directories(d.data);
                                   },
                                   "tarvo.desktop"},
                    LaterStartCase{"AnotherDefaultGivenSince", kNothing,
                                   [](ScopedDesktop& d) {
                                     WriteBytes(d.data + "/applications/other.desktop",
                                                "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %f\n"
                                                "MimeType=application/x-tarvo-startfile;\n");
                                     // mimeapps.list has the same form of groups and keys as a
                                     // profile, so the profile function can set the user's choice
                                     // in it.
                                     WritePrivateProfileString("Default Applications", kStartFileType, "other.desktop",
                                                               (d.config + "/mimeapps.list").c_str());
                                     // Leaves the second start something to do. Without this, a
                                     // start that did nothing would pass as well; now it has to
                                     // restore the package and yet keep other.desktop as the
                                     // default.
                                     fs::remove(d.data + "/mime/packages/tarvo.xml");
                                   },
                                   "other.desktop"}),
    [](const testing::TestParamInfo<LaterStartCase>& info) { return std::string(info.param.name); });

// An install that registers the launcher already (system-wide, or in ~/.local) --------------------------------

// Every file under `folder`, so a test can say that nothing was written there.
std::vector<std::string> FilesUnder(const std::string& folder) {
  std::vector<std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Folders are not listed, so empty ones that a start may leave behind do not count as
    // something written.
    if (!entry.is_directory()) files.push_back(entry.path().string());
  }
  return files;
}

// What the first start writes for the user.
enum class Written { kNothing, kTheDefault, kAWholeRegistration };

struct InstalledCase {
  const char* name;
  // The Exec line of the installed entry, given this copy's path and the folder of the install.
  std::function<std::string(const std::string& module, const std::string& prefix)> exec;
  bool mimePackage;       // the install has the MIME package (and its database)
  bool entriesCache;      // update-desktop-database ran on the install's entries
  bool otherUserDefault;  // the user's mimeapps.list names another installed program for Start Files
  Written written;
};

void PrintTo(const InstalledCase& c, std::ostream* os) { *os << c.name; }

class InstalledTest : public AssociationTest, public testing::WithParamInterface<InstalledCase> {};

// Plays an install that is there before the first start. If its entry opens Start Files with this
// very program, the user's folders stay empty, or get just the default when the user had chosen
// another program. In every other case the start has to write a full registration of its own.
TEST_P(InstalledTest, APerUserRegistrationOnlyWhereTheInstallDoesNotOpenStartFilesHere) {
  const InstalledCase& c = GetParam();
  const std::string module = InstallCopy("apps/lib/tarvo");
  // The cases that expect nothing in the user's own data folder hold only while the sandbox's
  // desktop searches this folder for data too.
  const std::string prefix = desktop_.root + "/system-data";
  fs::create_directories(desktop_.root + "/bin");
  // Another path to the same program. One case names the link in full and another only its bare
  // name, which the PATH set below finds here first.
  fs::create_symlink(module, desktop_.root + "/bin/tarvo");
  desktop_.Set("PATH", desktop_.root + "/bin:" + kSearchPath);
  if (c.mimePackage) {
    WriteBytes(prefix + "/mime/packages/tarvo.xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"application/x-tarvo-startfile\">\n"
               "    <comment>Start File</comment>\n"
               "    <glob pattern=\"*.str\" case-sensitive=\"false\"/>\n"
               "  </mime-type>\n"
               "</mime-info>\n");
    // GIO finds types in the compiled database and not in the package files, so the package alone
    // would have no effect.
    RunTool("update-mime-database", {QString::fromStdString(prefix + "/mime")});
  }
  WriteBytes(prefix + "/applications/tarvo.desktop",
             "[Desktop Entry]\nType=Application\nName=Tarvo\nExec=" + c.exec(module, prefix) +
                 "\nMimeType=application/x-tarvo-startfile;\n");
  if (c.otherUserDefault) {
    WriteBytes(prefix + "/applications/other.desktop",
               "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %f\n"
               "MimeType=application/x-tarvo-startfile;\n");
    WriteBytes(MimeAppsFile(), "[Default Applications]\napplication/x-tarvo-startfile=other.desktop\n");
  }
  // Comes after both entries are written, so that the cache lists each of them for the type. One
  // case leaves it out and so has entries on disk that are not found by type.
  if (c.entriesCache) RunTool("update-desktop-database", {QString::fromStdString(prefix + "/applications")});
  const std::optional<std::string> mimeAppsBefore = ReadBytes(MimeAppsFile());

  AssociateStrFiles(module);
  // The second start has to find the association complete: there is still one beep, and the checks
  // below see the result of both starts.
  AssociateStrFiles(module);

  EXPECT_EQ(Association(), module + " ^.str");
  EXPECT_EQ(beeps_, std::vector<unsigned>{0xFFFF});
  EXPECT_EQ(DefaultApplicationFor(kStartFileType), "tarvo.desktop");
  switch (c.written) {
    case Written::kAWholeRegistration:
      EXPECT_EQ(DesktopEntryValue(DesktopEntryFile(), "Exec"), module + " %f");
      break;
    case Written::kTheDefault:
      // The user's line is replaced, not joined by a second one: other.desktop becomes
      // tarvo.desktop.
      EXPECT_EQ(ReadBytes(MimeAppsFile()), "[Default Applications]\napplication/x-tarvo-startfile=tarvo.desktop\n");
      // A start that writes only the default has to leave the data folder as empty as one that
      // writes nothing, so both share the checks that follow.
      [[fallthrough]];
    case Written::kNothing: {
      EXPECT_EQ(FilesUnder(desktop_.data), std::vector<std::string>{});
      if (c.written == Written::kNothing) {
        EXPECT_EQ(ReadBytes(MimeAppsFile()), mimeAppsBefore);
      }
      const std::string document = desktop_.root + "/team.STR";
      WriteBytes(document, "x\r\n");
      // The type has to come from the install's own package here, since the user's data folder has
      // been shown to be empty.
      EXPECT_EQ(ContentTypeOf(document), kStartFileType);
      break;
    }
  }
}

// Quoted, unlike the Exec line that the launcher writes for a plain path, so the comparison with
// an installed entry has to see through the quotes.
std::string ExecOf(const std::string& program) { return "\"" + program + "\" %f"; }
const auto kThisProgram = [](const std::string& m, const std::string&) { return ExecOf(m); };

INSTANTIATE_TEST_SUITE_P(
    Cases, InstalledTest,
    testing::Values(
        InstalledCase{"ThisProgram", kThisProgram, true, true, false, Written::kNothing},
        InstalledCase{"ALinkToThisProgram",
                      [](const std::string&, const std::string& p) {
                        // The install's folder is <root>/system-data, so its parent and bin/tarvo
                        // give <root>/bin/tarvo, the link that the test made.
                        return ExecOf((fs::path(p).parent_path() / "bin/tarvo").string());
                      },
                      true, true, false, Written::kNothing},
        InstalledCase{"ItsBareNameOnThePath",
                      [](const std::string&, const std::string&) { return std::string("tarvo %f"); }, true, true, false,
                      Written::kNothing},
        InstalledCase{"ThisProgramWhileTheUserChoseAnother", kThisProgram, true, true, true, Written::kTheDefault},
        InstalledCase{"EntriesWithoutTheirCache", kThisProgram, true, false, false, Written::kAWholeRegistration},
        InstalledCase{"AnotherCopy",
                      [](const std::string&, const std::string&) { return ExecOf("/opt/elsewhere/tarvo"); }, true, true,
                      false, Written::kAWholeRegistration},
        InstalledCase{"AnotherCopyWhileTheUserChoseAnother",
                      [](const std::string&, const std::string&) { return ExecOf("/opt/elsewhere/tarvo"); }, true, true,
                      true, Written::kAWholeRegistration},
        InstalledCase{"ThisProgramWithoutTheType", kThisProgram, false, true, false, Written::kAWholeRegistration}),
    [](const testing::TestParamInfo<InstalledCase>& info) { return std::string(info.param.name); });

TEST_F(AssociationTest, ARegistrationAnEarlierStartWroteForThisProgramStays) {
  const std::string module = InstallCopy("apps/lib/tarvo");
  AssociateStrFiles(module);
  // Another copy took the association over since; this one takes it back without writing the desktop's files.
  WritePrivateProfileString("Extensions", "STR", "/opt/old/tarvo ^.str", WinIni().c_str());
  auto before = RegistryState();
  // WIN.INI is the one file that the coming start must change, so it is left out on both sides of
  // the comparison.
  before.erase(WinIni());

  AssociateStrFiles(module);

  EXPECT_EQ(Association(), module + " ^.str");
  // One beep for the first registration and one for taking the key back: the announcement follows
  // the key even if the desktop's files need no change.
  EXPECT_EQ(beeps_.size(), 2u);
  auto after = RegistryState();
  after.erase(WinIni());
  EXPECT_EQ(after, before);
}

TEST_F(AssociationTest, AGarbageSystemProfileKeepsItsBytes) {
  WriteBytes(WinIni(), kGarbage);
  const std::string module = InstallCopy("apps/lib/tarvo");
  AssociateStrFiles(module);
  // The garbage does not end in a line break, so the first \n ends its last line and the second
  // leaves an empty line before the new section. The zero byte and the broken section header in it
  // have to come through unchanged.
  EXPECT_EQ(ReadBytes(WinIni()), kGarbage + "\n\n[Extensions]\nSTR=" + module + " ^.str\n");
}

TEST_F(AssociationTest, OtherBroadcastsChangeNothing) {
  // The key already names a launcher, so the desktop files are missing only because no broadcast
  // below asks for them.
  WriteBytes(WinIni(), "[Extensions]\nSTR=/opt/tarvo/tarvo ^.str\n");
  // Three near misses: the right message for another section, the right message without a section,
  // and the right section name with another message. Only the message and the name together may
  // lead to a registration.
  RealiseSystemBroadcast(WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("Windows"));
  RealiseSystemBroadcast(WM_WININICHANGE, 0, 0);
  RealiseSystemBroadcast(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Extensions"));
  EXPECT_FALSE(fs::exists(desktop_.data + "/applications"));
  EXPECT_FALSE(fs::exists(desktop_.data + "/mime"));
  EXPECT_FALSE(fs::exists(MimeAppsFile()));
}

}  // namespace
