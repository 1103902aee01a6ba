// Small helpers the edit window's sources share.
#pragma once

#include "engine/search.h"
#include "engine/secedit.h"

class SECEditCoreImpl;

namespace scribe_view {

// True when a double-byte character starts at the line's byte offset.
inline bool IsLeadAt(const EditLine* line, int offset) {
  return line != nullptr && line->m_pText != nullptr && offset >= 0 && offset < line->m_length &&
         GetMBCharType(line->m_pText, offset) == 1;
}

// Bytes of the line end at the end of a text of n bytes: 2 for CR LF, 1 for
// a bare CR or LF, 0 for none.
inline int TrailingLineEnd(const char* text, int n) {
  if (text == nullptr || n <= 0) return 0;
  if (text[n - 1] == '\n') return n >= 2 && text[n - 2] == '\r' ? 2 : 1;
  return text[n - 1] == '\r' ? 1 : 0;
}

// Closes the buffer's undo group on every way out of a scope.
class UndoGroupScope {
 public:
  explicit UndoGroupScope(SECEdit* edit) : edit_(edit) {
    if (edit_ != nullptr) edit_->BeginUndoGroup();
  }
  ~UndoGroupScope() {
    if (edit_ != nullptr) edit_->EndUndoGroup();
  }
  UndoGroupScope(const UndoGroupScope&) = delete;
  UndoGroupScope& operator=(const UndoGroupScope&) = delete;

 private:
  SECEdit* edit_;
};

// After the top line moved by one line (down: to the next one): the text
// scrolled and the row that came into view painted (when down, the last of
// rows); the vertical scroll bar follows when asked.
void ShowLineScrolled(SECEditCoreImpl& core, bool down, int rows, bool scrollBar);

}  // namespace scribe_view
