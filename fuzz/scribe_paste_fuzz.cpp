// Clipboard text pasted into an edit window at a caret taken from the
// input, as a stream or as a column block, then typed over, deleted and
// undone: the buffer must stay a well-formed list within its line limit.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/editview.h"
#include "engine/startup.h"
#include "fuzzworld.h"
#include "scribe_fuzz_support.h"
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

}  // namespace

using scribe_fuzz::CheckList;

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
  scribe_fuzz::LoadText(*edit, initial, mode & 3);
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
