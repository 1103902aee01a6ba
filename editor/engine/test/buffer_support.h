// Helpers for the buffer tests: filling a buffer from a text and reading
// its lines back.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/editstyle.h"
#include "engine/secedit.h"

namespace scribe_test {

// Replaces the buffer's lines with the text, split as the buffer splits
// text (its own line end must be used in the text), and renumbers.
inline void SetText(SECEdit& e, const std::string& text, int lineEndType = 0) {
  e.SetLineEndType(lineEndType);
  if (e.m_pFirstLine) e.FreeLineList(e.m_pFirstLine);
  e.m_pFirstLine = e.TextToLines(text.c_str());
  if (!e.m_pFirstLine) e.m_pFirstLine = e.NewLine(32);
  e.ListChanged();
  e.m_lineCount = e.RenumberLines(e.m_pFirstLine);
}

// Every line's bytes, line ends included, as the file would hold them.
inline std::string Text(SECEdit& e) {
  std::string out;
  for (EditLine* l = e.GetFirstLine(e.m_pFirstLine); l; l = l->m_pNext)
    if (l->m_pText) out.append(l->m_pText, static_cast<size_t>(l->m_length));
  return out;
}

// Each line's bytes, line ends included.
inline std::vector<std::string> Lines(SECEdit& e) {
  std::vector<std::string> out;
  for (EditLine* l = e.GetFirstLine(e.m_pFirstLine); l; l = l->m_pNext)
    out.emplace_back(l->m_pText ? std::string(l->m_pText, static_cast<size_t>(l->m_length)) : std::string());
  return out;
}

inline int CountLines(SECEdit& e) {
  int n = 0;
  for (EditLine* l = e.GetFirstLine(e.m_pFirstLine); l; l = l->m_pNext) ++n;
  return n;
}

// What the views do after every command.
inline void Refresh(SECEdit& e) { e.m_lineCount = e.RenumberLines(e.m_pFirstLine); }

// The colours the views draw the word the keyword scanner found last in.
inline COLORREF TokenFore(SECEdit& e) {
  COLORREF fore = 0, back = 0;
  e.Style().TokenColors(e, fore, back);
  return fore;
}
inline COLORREF TokenBack(SECEdit& e) {
  COLORREF fore = 0, back = 0;
  e.Style().TokenColors(e, fore, back);
  return back;
}

inline TextPos At(SECEdit& e, int line, int offset) { return TextPos{e.GetLine(line), offset}; }

// A string array from a list of texts, for the members that take one.
struct Words : CStringArray {
  Words(std::initializer_list<const char*> words) {
    for (const char* w : words) Add(w);
  }
};

// The entries of a string array, in order.
inline std::vector<std::string> ToVector(const CStringArray& words) {
  std::vector<std::string> out;
  for (INT_PTR i = 0; i < words.GetSize(); ++i) out.push_back(words[i].str());
  return out;
}

// A malloc'd result as a string (freed).
inline std::string Take(char* block) {
  std::string s = block ? block : "";
  std::free(block);
  return s;
}

}  // namespace scribe_test
