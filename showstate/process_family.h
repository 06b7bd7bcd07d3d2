// The processes that belong to a program the launcher has just started, read from /proc.
#pragma once

#include <set>
#include <string>

class ProcessFamily {
 public:
  // `root` is the started process; a value below 2 makes a family that contains no process at all.
  explicit ProcessFamily(long root);

  // True for the started process, for every process it started (directly or through others), and for processes
  // in the session or process group it leads, which keeps a program that its parent left to init in the family.
  bool Contains(long pid) const;

  // Lower-case base names (comm, executable, argv[0]) of the started process and its descendants, gathered over
  // every call so that a name stays known after its process has replaced itself or ended.
  const std::set<std::string>& ProgramNames();

  // Whether the started process or one it started still runs (a zombie does not).
  bool Running() const;

 private:
  long root_;
  std::set<std::string> names_;
};
