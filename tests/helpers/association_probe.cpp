// Stands in for the launcher where a test needs a real program file: records its arguments, one per line, in the
// file named by TARVO_ASSOCIATION_PROBE_OUT (written under another name first, then renamed, so a reader never
// sees half of it).
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const char* out = std::getenv("TARVO_ASSOCIATION_PROBE_OUT");
  if (!out) return 0;
  const std::string partial = std::string(out) + ".partial";
  std::FILE* file = std::fopen(partial.c_str(), "wb");
  if (!file) return 1;
  for (int i = 0; i < argc; ++i) std::fprintf(file, "%s\n", argv[i]);
  std::fclose(file);
  return std::rename(partial.c_str(), out) == 0 ? 0 : 1;
}
