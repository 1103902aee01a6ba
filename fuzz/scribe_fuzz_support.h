// Shared by the edit window's fuzz targets: loading a buffer from the
// input and checking its line list.
#pragma once

#include <cstring>
#include <string>

#include "engine/secedit.h"

namespace scribe_fuzz {

// Replaces the buffer's lines with the text in a line end of the given type.
inline void LoadText(SECEdit& edit, const std::string& text, int lineEndType) {
  edit.SetLineEndType(lineEndType);
  if (edit.m_pFirstLine != nullptr) edit.FreeLineList(edit.m_pFirstLine);
  edit.m_pFirstLine = edit.TextToLines(text.c_str());
  if (edit.m_pFirstLine == nullptr) edit.m_pFirstLine = edit.NewLine(32);
  edit.ListChanged();
  edit.m_lineCount = edit.RenumberLines(edit.m_pFirstLine);
}

// Every record linked both ways, within its length; at least one record.
inline void CheckList(SECEdit& edit) {
  int number = 0;
  EditLine* prev = nullptr;
  for (EditLine* l = edit.GetFirstLine(edit.m_pFirstLine); l != nullptr; prev = l, l = l->m_pNext) {
    if (l->m_pPrev != prev) __builtin_trap();
    if (l->m_pText != nullptr && static_cast<LONG>(std::strlen(l->m_pText)) > l->m_length) __builtin_trap();
    ++number;
  }
  if (number == 0) __builtin_trap();
}

}  // namespace scribe_fuzz
