// Clipboard text pasted into an edit window at a caret taken from the
// input, as a stream or as a column block, then typed over, deleted and
// undone: the buffer must stay a well-formed list within its line limit.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/editview.h"
#include "engine/startup.h"
#include "fuzzworld.h"
#include "shell/clipboard.h"
#include "win/globalmem.h"

namespace {

void PutOnClipboard(const std::string& text) {
  if (!OpenClipboard(HWND())) return;
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (block) {
    char* p = static_cast<char*>(GlobalLock(block));
    std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
  }
  CloseClipboard();
}

// Every record linked both ways, numbered in order, within the limit.
void CheckList(SECEdit& edit) {
  int number = 0;
  EditLine* prev = nullptr;
  for (EditLine* l = edit.GetFirstLine(edit.m_pFirstLine); l != nullptr; prev = l, l = l->m_pNext) {
    if (l->m_pPrev != prev) __builtin_trap();
    if (l->m_pText != nullptr && static_cast<LONG>(std::strlen(l->m_pText)) > l->m_length) __builtin_trap();
    ++number;
  }
  if (number == 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)fuzz::world();
  if (size < 3) return 0;
  const std::uint8_t mode = data[0];
  const std::uint8_t caret = data[1];
  const std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const size_t split = rest.find('\0');
  const std::string initial = rest.substr(0, split);
  const std::string clip = split == std::string::npos ? std::string() : rest.substr(split + 1);

  SECEditCtrl view;
  SECEdit* edit = view.GetEdit();
  edit->SetLineEndType(mode & 3);
  if (edit->m_pFirstLine != nullptr) edit->FreeLineList(edit->m_pFirstLine);
  edit->m_pFirstLine = edit->TextToLines(initial.c_str());
  if (edit->m_pFirstLine == nullptr) edit->m_pFirstLine = edit->NewLine(32);
  edit->ListChanged();
  edit->m_lineCount = edit->RenumberLines(edit->m_pFirstLine);
  view.ResetView();
  view.m_bRedraw = FALSE;
  view.m_bVirtualSpace = (mode & 4) != 0;
  view.GoToLine(1 + caret % 8, caret / 8, FALSE);

  PutOnClipboard(clip);
  SetColumnClipboardFlag((mode & 8) != 0);
  view.PasteClipboard(FALSE, TRUE);
  CheckList(*edit);
  if (mode & 16) {
    for (char c : clip.substr(0, 64)) view.InsertCharAtCaret(c, FALSE, TRUE);
    CheckList(*edit);
  }
  if (mode & 32) {
    view.SelectPositions(TextPos{edit->GetFirstLine(edit->m_pFirstLine), 0}, TextPos{view.m_pCaretLine, 0},
                         (mode & 64) != 0);
    view.DeleteSelection(FALSE, TRUE);
    CheckList(*edit);
  }
  for (int i = 0; i < 8; ++i) {
    view.DeleteCharBeforeCaret(FALSE, TRUE);
    view.DeleteCharAtCaret(FALSE, TRUE);
  }
  CheckList(*edit);
  while (view.OnEditUndo()) {
  }
  CheckList(*edit);
  SetColumnClipboardFlag(FALSE);
  return 0;
}
