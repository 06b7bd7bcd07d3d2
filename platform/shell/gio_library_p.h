// GIO, loaded when a start first needs the desktop's applications or file types. Internal to platform/.
//
// Most runs only start programs directly; GIO and the libraries it pulls in (GObject, libmount, libselinux, ...)
// would cost every start-up several milliseconds of loading and relocation for nothing. So the program does not
// link GIO: its calls are looked up here, with the types of GIO's own declarations.
#pragma once

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

struct GioLibrary {
  decltype(&g_object_unref) object_unref;
  decltype(&g_type_check_instance_is_a) type_check_instance_is_a;
  decltype(&g_file_new_for_path) file_new_for_path;
  decltype(&g_file_get_uri) file_get_uri;
  decltype(&g_file_query_info) file_query_info;
  decltype(&g_file_info_get_content_type) file_info_get_content_type;
  decltype(&g_app_info_get_default_for_type) app_info_get_default_for_type;
  decltype(&g_app_info_get_default_for_uri_scheme) app_info_get_default_for_uri_scheme;
  decltype(&g_app_info_get_commandline) app_info_get_commandline;
  decltype(&g_app_info_get_executable) app_info_get_executable;
  decltype(&g_app_info_launch_uris) app_info_launch_uris;
  decltype(&g_app_launch_context_new) app_launch_context_new;
  decltype(&g_app_launch_context_setenv) app_launch_context_setenv;
  decltype(&g_app_launch_context_unsetenv) app_launch_context_unsetenv;
  decltype(&g_desktop_app_info_get_type) desktop_app_info_get_type;
  decltype(&g_desktop_app_info_launch_uris_as_manager) desktop_app_info_launch_uris_as_manager;
  decltype(&g_desktop_app_info_get_boolean) desktop_app_info_get_boolean;
  decltype(&g_io_error_quark) io_error_quark;
};

// The library's calls, loaded at the first use; nullptr when GIO cannot be loaded (then no desktop application
// can be found, as on a system without any).
const GioLibrary* Gio();
