#include "platform/shell/gio_library_p.h"

#include <dlfcn.h>

#include <cstdio>

#include "platform/base/translation.h"

namespace {

// Call is deduced from the field, so the untyped address takes that field's signature; the name is
// not checked against it.
template <typename Call>
bool Find(void* library, const char* name, Call& call) {
  call = reinterpret_cast<Call>(dlsym(library, name));
  return call != nullptr;
}

GioLibrary* Load() {
  // Kept loaded for the rest of the run: GIO registers types and starts threads of its own.
  void* library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* reason = dlerror();
    std::fputs(Substitute(Translate("Launcher", "tarvo: cannot load GIO: %1\n"), {reason ? reason : ""}).c_str(),
               stderr);
    return nullptr;
  }
  static GioLibrary gio;
  const bool found =
      Find(library, "g_object_unref", gio.object_unref) &&
      Find(library, "g_type_check_instance_is_a", gio.type_check_instance_is_a) &&
      Find(library, "g_file_new_for_path", gio.file_new_for_path) &&
      Find(library, "g_file_get_uri", gio.file_get_uri) && Find(library, "g_file_query_info", gio.file_query_info) &&
      Find(library, "g_file_info_get_content_type", gio.file_info_get_content_type) &&
      Find(library, "g_app_info_get_default_for_type", gio.app_info_get_default_for_type) &&
      Find(library, "g_app_info_get_default_for_uri_scheme", gio.app_info_get_default_for_uri_scheme) &&
      Find(library, "g_app_info_get_commandline", gio.app_info_get_commandline) &&
      Find(library, "g_app_info_get_executable", gio.app_info_get_executable) &&
      Find(library, "g_app_info_launch_uris", gio.app_info_launch_uris) &&
      Find(library, "g_app_launch_context_new", gio.app_launch_context_new) &&
      Find(library, "g_app_launch_context_setenv", gio.app_launch_context_setenv) &&
      Find(library, "g_app_launch_context_unsetenv", gio.app_launch_context_unsetenv) &&
      Find(library, "g_desktop_app_info_get_type", gio.desktop_app_info_get_type) &&
      Find(library, "g_desktop_app_info_launch_uris_as_manager", gio.desktop_app_info_launch_uris_as_manager) &&
      Find(library, "g_desktop_app_info_get_boolean", gio.desktop_app_info_get_boolean) &&
      Find(library, "g_io_error_quark", gio.io_error_quark);
  if (!found) {
    std::fputs(Translate("Launcher", "tarvo: GIO lacks a call the launcher needs\n").c_str(), stderr);
    return nullptr;
  }
  return &gio;
}

}  // namespace

const GioLibrary* Gio() {
  static const GioLibrary* const gio = Load();
  return gio;
}
