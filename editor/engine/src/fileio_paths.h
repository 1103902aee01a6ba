// The ways SECEdit::ReadFile can make a file's lines, for the tests that
// hold them against each other.
#pragma once

#include "engine/secedit.h"

namespace scribe_fileio {

struct LoadPaths {
  // Every piece through the text-to-line conversion into records of their
  // own, as the reading was first written; otherwise a line store, plain
  // lines taken straight from the read buffer.
  bool general = false;
  // The store's records made when first looked at (where the system
  // allows), else all at once.
  bool lazy = true;
};

// SECEdit::ReadFile(path) by the paths given.
int ReadFileBy(SECEdit& edit, const char* path, const LoadPaths& paths);

}  // namespace scribe_fileio
