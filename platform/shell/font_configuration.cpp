#include "platform/shell/font_configuration.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <sched.h>

namespace {

// The name the toolkit's libraries are linked against, so that they find this very library loaded.
constexpr char kFontconfigLibrary[] = "libfontconfig.so.1";

struct Load {
  pthread_t thread{};
  bool running = false;
  decltype(&FcInit) init = nullptr;
  // A program that ends before the window part waited (a failed load of it) still lets the reading finish.
  ~Load() { Join(); }
  void Join() {
    if (running) pthread_join(thread, nullptr);
    running = false;
  }
};

Load& Current() {
  static Load load;
  return load;
}

void* Read(void* load) {
  static_cast<Load*>(load)->init();
  return nullptr;
}

// The reading is worth its thread only when it runs beside the loading, on another processor. Schedulers that keep
// a new thread on its creator's processor for a while (to share its caches) would have the two take turns there,
// which costs more than reading the configuration afterwards: the thread is kept off the processor the loading
// runs on. With a single processor to run on, it stays where the scheduler puts it.
void KeepOffThisProcessor(pthread_attr_t& attributes) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  const int here = sched_getcpu();
  if (here < 0 || here >= CPU_SETSIZE || sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  if (!CPU_ISSET(here, &allowed) || CPU_COUNT(&allowed) < 2) return;
  CPU_CLR(here, &allowed);
  pthread_attr_setaffinity_np(&attributes, sizeof allowed, &allowed);
}

}  // namespace

void StartFontConfigurationLoad() {
  Load& load = Current();
  if (load.running) return;
  // Loaded here, not on the thread: the loader does one load at a time, and the window part's load that follows
  // at once would hold the thread back until its end. Kept loaded to the end of the program.
  void* library = dlopen(kFontconfigLibrary, RTLD_LAZY | RTLD_LOCAL);
  if (!library) return;
  load.init = reinterpret_cast<decltype(&FcInit)>(dlsym(library, "FcInit"));
  if (!load.init) return;
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return;
  KeepOffThisProcessor(attributes);
  // No thread to spare: the toolkit reads the configuration itself when it first needs a font.
  load.running = pthread_create(&load.thread, &attributes, Read, &load) == 0;
  pthread_attr_destroy(&attributes);
}

void FinishFontConfigurationLoad() { Current().Join(); }
