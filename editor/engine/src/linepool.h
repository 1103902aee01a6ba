// Line records of a file being read come from large blocks instead of one
// allocation each.
#pragma once

namespace scribe_lines {

// While one lives on a thread, the lines SECEdit::NewLine makes there are
// cut from shared blocks; a block is freed with the last of its lines.
class LoadScope {
 public:
  LoadScope();
  ~LoadScope();
  LoadScope(const LoadScope&) = delete;
  LoadScope& operator=(const LoadScope&) = delete;

 private:
  LoadScope* outer_;
};

}  // namespace scribe_lines
