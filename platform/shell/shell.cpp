#include "platform/shell/shell.h"

#include <fcntl.h>
#include <glib.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include <array>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/show_modes.h"
#include "platform/base/text.h"
#include "platform/shell/child_reaper_p.h"
#include "platform/shell/gio_library_p.h"
#include "platform/shell/program_spawn_p.h"
#include "platform/shell/shell_p.h"
#include "platform/shell/window_state.h"

using namespace shell_detail;

namespace {

namespace fs = std::filesystem;

constexpr unsigned kOutOfMemory = 8;

// Ownership of what GLib hands out.
struct GFreeDeleter {
  void operator()(gpointer p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

struct GObjectDeleter {
  void operator()(gpointer p) const {
    if (p) Gio()->object_unref(p);
  }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;

struct GErrorDeleter {
  void operator()(GError* e) const { g_error_free(e); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;

struct GStringListDeleter {
  void operator()(GList* l) const { g_list_free_full(l, g_free); }
};
using GStringListPtr = std::unique_ptr<GList, GStringListDeleter>;

}  // namespace

namespace shell_detail {

std::function<void(const StartRecord&)>& Observer() {
  static std::function<void(const StartRecord&)> observer;
  return observer;
}

std::function<std::optional<unsigned>(const StartRecord&)>& Interceptor() {
  static std::function<std::optional<unsigned>(const StartRecord&)> interceptor;
  return interceptor;
}

}  // namespace shell_detail

namespace {

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(std::string_view s) {
  for (char c : s) {
    if (!IsCSpace(c)) return false;
  }
  return true;
}

// "scheme:rest" with a scheme of two or more characters, so that "C:\APPS" stays a (foreign) path. Addresses never
// hold blanks; a text with blanks is a command line.
bool IsUri(std::string_view s) {
  const auto colon = s.find(':');
  if (colon == std::string_view::npos || colon < 2 || !IsAsciiAlpha(s[0])) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    const char c = s[i];
    if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  for (char c : s) {
    if (IsCSpace(c) || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

// "c:\", "C:/" or "c:" as a folder name: the root of the one filesystem.
bool IsDriveRoot(std::string_view s) {
  if (s.size() < 2 || s.size() > 3 || !IsAsciiAlpha(s[0]) || s[1] != ':') return false;
  return s.size() == 2 || s[2] == '\\' || s[2] == '/';
}

}  // namespace

namespace shell_detail {

std::string CurrentDirectory() {
  char path[PATH_MAX];
  if (getcwd(path, sizeof path)) return path;
  // A folder deeper than PATH_MAX.
  for (std::size_t size = 2 * sizeof path; errno == ERANGE && size <= (std::size_t{1} << 20); size *= 2) {
    std::string longer(size, '\0');
    if (getcwd(longer.data(), longer.size())) return longer.c_str();
  }
  return {};
}

}  // namespace shell_detail

namespace {

std::string InFolder(const std::string& folder, const std::string& name) {
  if (!name.empty() && name.front() == '/') return name;
  if (folder.empty()) return name;
  return (fs::path(folder) / name).string();
}

std::string FindOnPath(const std::string& name) {
  GCharPtr found(g_find_program_in_path(name.c_str()));
  return found ? std::string(found.get()) : std::string();
}

// A name with a slash is a path (relative ones from `folder`); a bare name is a program on PATH first, so that a
// file of the same name in the start folder never stands in for it, and otherwise a file in `folder`.
std::string ResolveTarget(const std::string& name, const std::string& folder) {
  if (name.find('/') == std::string::npos) {
    std::string onPath = FindOnPath(name);
    if (!onPath.empty()) return onPath;
  }
  return InFolder(folder, name);
}

enum class FileKind { Missing, Denied, Directory, Program, NotNative, NotExecutable, Other };

// A file marked executable only counts as a program when the kernel can run it itself (an ELF image or a "#!"
// script). Anything else would be fed to /bin/sh by the exec fallback, which turns a text file from a FAT volume
// (where every file carries the execute bit) into a shell script.
bool LooksNative(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return true;  // execute-only files cannot be read; let the kernel judge them
  std::array<char, 4> head{};
  ssize_t got;
  do {
    got = read(fd, head.data(), head.size());
  } while (got < 0 && errno == EINTR);
  close(fd);
  if (got >= 2 && head[0] == '#' && head[1] == '!') return true;
  return got == 4 && head[0] == '\x7f' && head[1] == 'E' && head[2] == 'L' && head[3] == 'F';
}

FileKind Classify(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return errno == EACCES ? FileKind::Denied : FileKind::Missing;
  if (S_ISDIR(st.st_mode)) return FileKind::Directory;
  if (!S_ISREG(st.st_mode)) return FileKind::Other;
  if (access(path.c_str(), X_OK) != 0) return FileKind::NotExecutable;
  return LooksNative(path) ? FileKind::Program : FileKind::NotNative;
}

unsigned SpawnErrorCode(const GError* error) {
  if (error->domain != G_SPAWN_ERROR) return ERROR_BAD_FORMAT;
  switch (error->code) {
    case G_SPAWN_ERROR_NOENT:
    case G_SPAWN_ERROR_NOTDIR:
    case G_SPAWN_ERROR_NAMETOOLONG:
      return ERROR_FILE_NOT_FOUND;
    case G_SPAWN_ERROR_CHDIR:
      return ERROR_PATH_NOT_FOUND;
    case G_SPAWN_ERROR_ACCES:
    case G_SPAWN_ERROR_PERM:
    case G_SPAWN_ERROR_ISDIR:
      return ERROR_ACCESS_DENIED;
    case G_SPAWN_ERROR_NOMEM:
    case G_SPAWN_ERROR_FORK:
      return kOutOfMemory;
    case G_SPAWN_ERROR_MFILE:
    case G_SPAWN_ERROR_NFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    default:
      return ERROR_BAD_FORMAT;
  }
}

// Runs in the started process before exec. GLib forks twice (we never ask it not to reap), so the program's parent
// is init or the session's subreaper, never the launcher; a session of its own keeps it clear of the launcher's
// terminal and process group when the launcher ends. Only async-signal-safe calls here.
void DetachChild(gpointer resetSignals) { DetachBeforeExec(*static_cast<const std::vector<int>*>(resetSignals)); }

}  // namespace

namespace shell_detail {

bool WantsWindowState(int show) { return WindowStateFor(show) != WindowStateRequest::None; }

std::string MakeStartupId() {
  static std::atomic<unsigned> serial{0};
  return "tarvo-" + std::to_string(getpid()) + "-" + std::to_string(++serial) + "-" +
         std::to_string(g_get_monotonic_time());
}

unsigned SpawnErrnoCode(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
      return ERROR_ACCESS_DENIED;
    case ENOMEM:
    case EAGAIN:
      return kOutOfMemory;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    default:
      return ERROR_BAD_FORMAT;
  }
}

StartAnswer SpawnErrnoAnswer(int error) {
  // fork, clone and posix_spawn answer EAGAIN when the user runs as many processes as RLIMIT_NPROC allows.
  if (error == EAGAIN) return {kOutOfMemory, StartFailure::TooManyProcesses};
  return SpawnAnswer(SpawnErrnoCode(error));
}

}  // namespace shell_detail

namespace {

// As SpawnDetached, without waiting for the exec: the batch keeps what the child reads until then.
StartAnswer IssueDetached(const std::string& program, const std::string& argv0, const std::vector<std::string>& args,
                          StrvPtr env, StartContext& ctx) {
  PendingStarts::Batch& batch = *ctx.batch;
  if (!batch.signalsRead) {
    batch.resetSignals = SignalsToReset();
    batch.signalsRead = true;
  }
  batch.spawns.push_back(std::make_unique<PendingSpawn>());
  PendingSpawn& spawn = *batch.spawns.back();
  spawn.program = program;
  spawn.words.push_back(argv0);
  spawn.words.insert(spawn.words.end(), args.begin(), args.end());
  for (std::string& word : spawn.words) spawn.argv.push_back(word.data());
  spawn.argv.push_back(nullptr);
  spawn.env = std::move(env);
  const int error = batch.programs.Issue(spawn.program.c_str(), spawn.argv.data(), spawn.env.get(), batch.resetSignals,
                                         &spawn.ticket, &spawn.pid);
  if (error != 0) {
    batch.spawns.pop_back();
    return SpawnErrnoAnswer(error);
  }
  // Reaped from the start, so that children ending while the batch goes on do not pile up as zombies (every
  // SIGCHLD handler of the process would look through them); an exec's failure comes through the batch's pipe.
  ReapWhenEnded(spawn.pid);
  ctx.spawn = &spawn;
  ctx.pid = spawn.pid;
  return Answer(kStarted);
}

// `argv0` is the program's name as written; `program` the file that runs. The program gets a session of its own,
// stdin on /dev/null, no descriptor beyond stderr, every signal at its default and none blocked.
StartAnswer SpawnDetached(const std::string& program, const std::string& argv0, const std::vector<std::string>& args,
                          StartContext& ctx) {
  std::vector<gchar*> argv;
  argv.push_back(const_cast<gchar*>(argv0.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<gchar*>(a.c_str()));
  argv.push_back(nullptr);

  StrvPtr env(g_environ_unsetenv(g_get_environ(), "DESKTOP_STARTUP_ID"));
  if (!ctx.startupId.empty()) {
    env.reset(g_environ_setenv(env.release(), "DESKTOP_STARTUP_ID", ctx.startupId.c_str(), TRUE));
  }
  if (ctx.batch) return IssueDetached(program, argv0, args, std::move(env), ctx);

  // The spawn shares our memory instead of copying the launcher's page tables, and returns once the program's
  // exec has succeeded or failed, so a program that cannot be executed is reported, not taken for started. The
  // program is our child until we end; the reaper collects it if it ends first.
  pid_t pid = -1;
  const int error = SpawnProgram(program.c_str(), argv.data(), env.get(), &pid);
  if (error != 0) return SpawnErrnoAnswer(error);
  ReapWhenEnded(pid);
  ctx.pid = pid;
  return Answer(kStarted);
}

void RememberFirstPid(GDesktopAppInfo*, GPid pid, gpointer data) {
  long* out = static_cast<long*>(data);
  if (*out < 0) *out = pid;
}

// Whether the desktop entry behind `app` asks to run in a terminal (Terminal=true).
bool RunsInTerminal(GAppInfo* app) {
  const GioLibrary* gio = Gio();
  auto* instance = reinterpret_cast<GTypeInstance*>(app);
  return gio->type_check_instance_is_a(instance, gio->desktop_app_info_get_type()) &&
         gio->desktop_app_info_get_boolean(reinterpret_cast<GDesktopAppInfo*>(app), "Terminal");
}

StartAnswer LaunchApp(GAppInfo* app, const std::vector<std::string>& uris, StartContext& ctx) {
  const GioLibrary* gio = Gio();  // there is an application, so GIO is loaded
  GObjectPtr<GAppLaunchContext> launch(gio->app_launch_context_new());
  gio->app_launch_context_unsetenv(launch.get(), "DESKTOP_STARTUP_ID");
  if (!ctx.startupId.empty()) gio->app_launch_context_setenv(launch.get(), "DESKTOP_STARTUP_ID", ctx.startupId.c_str());

  GList* list = nullptr;
  for (auto it = uris.rbegin(); it != uris.rend(); ++it) list = g_list_prepend(list, g_strdup(it->c_str()));
  GStringListPtr owned(list);

  GError* raw = nullptr;
  gboolean ok = FALSE;
  auto* instance = reinterpret_cast<GTypeInstance*>(app);
  if (gio->type_check_instance_is_a(instance, gio->desktop_app_info_get_type())) {
    // Detached as a direct start is (own session, stdin on /dev/null, our current directory unless the desktop
    // entry names a Path of its own); GLib's double fork leaves no child of ours to reap.
    std::vector<int> reset = SignalsToReset();
    ok = gio->desktop_app_info_launch_uris_as_manager(reinterpret_cast<GDesktopAppInfo*>(app), list, launch.get(),
                                                      G_SPAWN_SEARCH_PATH, DetachChild, &reset, RememberFirstPid,
                                                      &ctx.pid, &raw);
  } else {
    ok = gio->app_info_launch_uris(app, list, launch.get(), &raw);
  }
  if (!ok) {
    GErrorPtr error(raw);
    if (error && error->domain == G_SPAWN_ERROR) {
      // GLib names the cause of a failed fork only in its message, which ends with the system's text for it.
      if (error->code == G_SPAWN_ERROR_FORK && error->message && std::strstr(error->message, g_strerror(EAGAIN)))
        return {kOutOfMemory, StartFailure::TooManyProcesses};
      return Answer(SpawnErrorCode(error.get()));
    }
    // GIO runs an application that needs a terminal inside the first terminal program of its own list that it
    // finds on PATH; when it finds none, it fails with an error of its own domain (G_IO_ERROR_FAILED, "Unable to
    // find terminal required for application") before anything is spawned.
    if (error && error->domain == gio->io_error_quark() && RunsInTerminal(app)) {
      return {ERROR_FILE_NOT_FOUND, StartFailure::NoTerminal};
    }
    return Answer(SE_ERR_NOASSOC);
  }
  return Answer(kStarted);
}

// The content type of an existing file or folder; empty when it does not exist.
std::string ContentTypeOf(GFile* file) {
  const GioLibrary* gio = Gio();
  GError* raw = nullptr;
  GObjectPtr<GFileInfo> info(
      gio->file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE, nullptr, &raw));
  GErrorPtr error(raw);
  if (!info) return {};
  const char* type = gio->file_info_get_content_type(info.get());
  return type ? std::string(type) : std::string("application/octet-stream");
}

// The default application for an existing path, or the code that says why there is none.
unsigned DefaultAppFor(const std::string& path, GObjectPtr<GAppInfo>* app, std::string* uri) {
  const GioLibrary* gio = Gio();
  if (!gio) return SE_ERR_NOASSOC;
  GObjectPtr<GFile> file(gio->file_new_for_path(path.c_str()));
  const std::string type = ContentTypeOf(file.get());
  if (type.empty()) return ERROR_FILE_NOT_FOUND;
  app->reset(gio->app_info_get_default_for_type(type.c_str(), FALSE));
  if (!*app) return SE_ERR_NOASSOC;
  if (uri) {
    GCharPtr text(gio->file_get_uri(file.get()));
    *uri = text.get();
  }
  return kStarted;
}

StartAnswer OpenWithDefaultApp(const std::string& path, StartContext& ctx) {
  GObjectPtr<GAppInfo> app;
  std::string uri;
  const unsigned found = DefaultAppFor(path, &app, &uri);
  if (found < 32) return Answer(found);
  return LaunchApp(app.get(), {uri}, ctx);
}

// The local path of a "file:" address; empty for other addresses.
std::string LocalPathOfUri(const std::string& uri) {
  const char* scheme = g_uri_peek_scheme(uri.c_str());
  if (!scheme || !EqualsIgnoringAsciiCase(scheme, "file")) return {};
  GCharPtr path(g_filename_from_uri(uri.c_str(), nullptr, nullptr));
  return path ? std::string(path.get()) : std::string();
}

StartAnswer OpenUri(const std::string& uri, StartContext& ctx) {
  const char* scheme = g_uri_peek_scheme(uri.c_str());
  if (!scheme) return Answer(ERROR_FILE_NOT_FOUND);
  if (EqualsIgnoringAsciiCase(scheme, "file")) {
    // An address is opened, never run: a local program named by a file: address goes to its type's handler.
    const std::string path = LocalPathOfUri(uri);
    return path.empty() ? Answer(ERROR_FILE_NOT_FOUND) : OpenWithDefaultApp(path, ctx);
  }
  const GioLibrary* gio = Gio();
  GObjectPtr<GAppInfo> app(gio ? gio->app_info_get_default_for_uri_scheme(scheme) : nullptr);
  if (!app) return {SE_ERR_NOASSOC, StartFailure::NoAddressHandler};
  return LaunchApp(app.get(), {uri}, ctx);
}

// Words of a command line by shell quoting rules; an error code when it has none or its quotes do not close.
unsigned SplitCommandLine(const std::string& line, std::vector<std::string>* words) {
  gint argc = 0;
  gchar** argv = nullptr;
  GError* raw = nullptr;
  if (!g_shell_parse_argv(line.c_str(), &argc, &argv, &raw)) {
    GErrorPtr error(raw);
    return error->code == G_SHELL_ERROR_EMPTY_STRING ? ERROR_FILE_NOT_FOUND : ERROR_BAD_FORMAT;
  }
  StrvPtr owned(argv);
  words->assign(argv, argv + argc);
  return kStarted;
}

StartAnswer OpenInTextEditor(const std::vector<std::string>& files, StartContext& ctx) {
  const GioLibrary* gio = Gio();
  GObjectPtr<GAppInfo> editor(gio ? gio->app_info_get_default_for_type("text/plain", FALSE) : nullptr);
  if (!editor) return Answer(ERROR_FILE_NOT_FOUND);
  std::vector<std::string> uris;
  for (const std::string& name : files) {
    GObjectPtr<GFile> file(gio->file_new_for_path(name.c_str()));
    GCharPtr uri(gio->file_get_uri(file.get()));
    uris.emplace_back(uri.get());
  }
  return LaunchApp(editor.get(), uris, ctx);
}

}  // namespace

namespace shell_detail {

StartAnswer Answer(unsigned code) { return {code, FailureOfCode(code)}; }

StartAnswer SpawnAnswer(unsigned code) {
  return {code, code == ERROR_BAD_FORMAT ? StartFailure::NotExecutable : FailureOfCode(code)};
}

}  // namespace shell_detail

namespace {

StartAnswer SplitAnswer(unsigned code) {
  return {code, code == ERROR_BAD_FORMAT ? StartFailure::UnreadableCommandLine : FailureOfCode(code)};
}

}  // namespace

namespace shell_detail {

StartAnswer OpenTarget(const char* operation, const std::string& file, const std::string& parameters,
                       StartContext& ctx) {
  if (operation && *operation && !EqualsIgnoringAsciiCase(operation, "open")) return Answer(SE_ERR_NOASSOC);
  if (IsBlank(file)) return Answer(ERROR_FILE_NOT_FOUND);
  const std::string path = ResolveTarget(file, CurrentDirectory());
  const FileKind kind = Classify(path);
  // A file there by that name is that file, though its name reads like an address ("notes:v2.txt").
  if (IsUri(file) && (kind == FileKind::Missing || kind == FileKind::Denied)) {
    // A "file:" address names a file, and its failures are those of the file; for any other scheme, an
    // application that cannot take it means nothing handles the address.
    StartAnswer opened = OpenUri(file, ctx);
    if (opened.failure == StartFailure::NoApplication && LocalPathOfUri(file).empty()) {
      opened.failure = StartFailure::NoAddressHandler;
    }
    return opened;
  }
  switch (kind) {
    case FileKind::Missing:
      return Answer(ERROR_FILE_NOT_FOUND);
    case FileKind::Denied:
      return {ERROR_ACCESS_DENIED, StartFailure::PermissionDenied};
    case FileKind::Program: {
      std::vector<std::string> args;
      if (!IsBlank(parameters)) {
        const unsigned split = SplitCommandLine(parameters, &args);
        if (split < 32) return SplitAnswer(split);
      }
      return SpawnDetached(path, file, args, ctx);
    }
    case FileKind::Directory:
    case FileKind::NotNative:
    case FileKind::NotExecutable:
    case FileKind::Other:
      break;
  }
  return OpenWithDefaultApp(path, ctx);
}

StartAnswer RunCommandLine(const std::string& line, StartContext& ctx) {
  std::vector<std::string> words;
  const unsigned split = SplitCommandLine(line, &words);
  if (split < 32) return SplitAnswer(split);
  const std::string& program = words.front();
  const std::vector<std::string> args(words.begin() + 1, words.end());
  if (EqualsIgnoringAsciiCase(program, "Notepad.exe")) return OpenInTextEditor(args, ctx);

  const std::string path =
      program.find('/') == std::string::npos ? FindOnPath(program) : InFolder(CurrentDirectory(), program);
  if (path.empty()) return Answer(ERROR_FILE_NOT_FOUND);
  switch (Classify(path)) {
    case FileKind::Missing:
      return Answer(ERROR_FILE_NOT_FOUND);
    case FileKind::Program:
      return SpawnDetached(path, program, args, ctx);
    case FileKind::NotNative:
      return {ERROR_BAD_FORMAT, StartFailure::NotExecutable};
    case FileKind::Denied:
      return {ERROR_ACCESS_DENIED, StartFailure::PermissionDenied};
    case FileKind::Directory:
    case FileKind::NotExecutable:
    case FileKind::Other:
      break;
  }
  return Answer(ERROR_ACCESS_DENIED);
}

long& LastStarted() {
  static long pid = 0;
  return pid;
}

std::string& LastStartup() {
  static std::string id;
  return id;
}

bool& StartupIdForEveryStart() {
  static bool every = false;
  return every;
}

}  // namespace shell_detail

namespace {

// The program an application runs: the first word of its command line (GIO's own executable name keeps the
// Exec line's quotes), looked up on PATH when it is a bare name.
std::string ProgramOf(GAppInfo* app) {
  const GioLibrary* gio = Gio();
  std::vector<std::string> words;
  const char* line = gio->app_info_get_commandline(app);
  std::string program;
  if (line && SplitCommandLine(line, &words) >= 32) {
    program = words.front();
  } else if (const char* executable = gio->app_info_get_executable(app)) {
    program = executable;
  }
  if (program.empty() || program.find('/') != std::string::npos) return program;
  const std::string found = FindOnPath(program);
  return found.empty() ? program : found;
}

unsigned FindProgramFor(const std::string& file, const std::string& folder, std::string* program) {
  const std::string path = ResolveTarget(file, folder);
  const FileKind kind = Classify(path);
  if (IsUri(file) && (kind == FileKind::Missing || kind == FileKind::Denied)) {
    const std::string local = LocalPathOfUri(file);
    if (local.empty()) {
      const char* scheme = g_uri_peek_scheme(file.c_str());
      const GioLibrary* gio = Gio();
      GObjectPtr<GAppInfo> handler(scheme && gio ? gio->app_info_get_default_for_uri_scheme(scheme) : nullptr);
      if (!handler) return SE_ERR_NOASSOC;
      *program = ProgramOf(handler.get());
      return kStarted;
    }
    return FindProgramFor(local, folder, program);
  }
  switch (kind) {
    case FileKind::Missing:
      return ERROR_FILE_NOT_FOUND;
    case FileKind::Denied:
      return ERROR_ACCESS_DENIED;
    case FileKind::Program:
      *program = path;
      return kStarted;
    case FileKind::Directory:
    case FileKind::NotNative:
    case FileKind::NotExecutable:
    case FileKind::Other:
      break;
  }
  GObjectPtr<GAppInfo> app;
  const unsigned found = DefaultAppFor(path, &app, nullptr);
  if (found < 32) return found;
  *program = ProgramOf(app.get());
  return kStarted;
}

}  // namespace

StartFailure FailureOfCode(unsigned code) {
  if (code >= 32) return StartFailure::None;
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return StartFailure::NotFound;
    case ERROR_ACCESS_DENIED:
      return StartFailure::NotExecutable;
    case kOutOfMemory:
      return StartFailure::OutOfMemory;
    case ERROR_TOO_MANY_OPEN_FILES:
      return StartFailure::TooManyOpenFiles;
    case ERROR_BAD_FORMAT:
      return StartFailure::UnreadableCommandLine;
    case SE_ERR_NOASSOC:
      return StartFailure::NoApplication;
    default:
      return StartFailure::Other;
  }
}

StartAnswer ShellExecuteAnswer(HWND, const char* operation, const char* file, const char* parameters,
                               const char* directory, int show) {
  StartRecord record{"ShellExecute", file ? file : "", directory ? directory : "", show, 0};
  const std::string params = parameters ? parameters : "";
  return Perform(std::move(record),
                 [&](StartContext& ctx) { return OpenTarget(operation, file ? file : "", params, ctx); });
}

long LastStartedProcess() { return LastStarted(); }

std::string LastStartupId() { return LastStartup(); }

void SetStartupIdForEveryStart(bool every) { StartupIdForEveryStart() = every; }

unsigned ShellExecute(HWND owner, const char* operation, const char* file, const char* parameters,
                      const char* directory, int show) {
  return ShellExecuteAnswer(owner, operation, file, parameters, directory, show).code;
}

StartAnswer WinExecAnswer(const char* cmdLine, int show) {
  StartRecord record{"WinExec", cmdLine ? cmdLine : "", CurrentDirectory(), show, 0};
  const std::string line = record.target;
  return Perform(std::move(record), [&](StartContext& ctx) { return RunCommandLine(line, ctx); });
}

unsigned WinExec(const char* cmdLine, int show) { return WinExecAnswer(cmdLine, show).code; }

unsigned FindExecutable(const char* file, const char* directory, std::string* result) {
  if (!file || IsBlank(file)) return ERROR_FILE_NOT_FOUND;
  std::string folder;
  if (!directory || !*directory) {
    folder = CurrentDirectory();
  } else if (IsDriveRoot(directory)) {
    folder = "/";
  } else {
    folder = InFolder(CurrentDirectory(), directory);
  }
  std::string program;
  const unsigned found = FindProgramFor(file, folder, &program);
  if (found >= 32 && result) *result = program;
  return found;
}

void SetStartObserver(std::function<void(const StartRecord&)> observer) { Observer() = std::move(observer); }

void SetStartInterceptor(std::function<std::optional<unsigned>(const StartRecord&)> interceptor) {
  Interceptor() = std::move(interceptor);
}
