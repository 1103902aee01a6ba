// Text dropped on an edit window, as a copy or as a move of a stream or box
// selection of the same window taken from the input: the buffer must stay a
// well-formed list and undo must take the drop back.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "engine/editview.h"
#include "engine/startup.h"
#include "fuzzworld.h"
#include "scribe_fuzz_support.h"
#include "mfc/mfc.h"
#include "mfc/ole.h"
#include "shell/clipboard.h"
#include "win/globalmem.h"

namespace {

TextPos PositionOf(SECEdit& edit, std::uint8_t code) {
  EditLine* line = edit.GetLineOrLast(1 + code % 8);
  const int length = line != nullptr ? edit.VisibleLength(line) : 0;
  return TextPos{line, length > 0 ? (code / 8) % (length + 1) : 0};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)fuzz::world();
  if (size < 5) return 0;
  const std::uint8_t mode = data[0];
  const std::string rest(reinterpret_cast<const char*>(data + 4), size - 4);
  const size_t split = rest.find('\0');
  const std::string initial = rest.substr(0, split);
  const std::string dropped = split == std::string::npos ? std::string() : rest.substr(split + 1);

  CWnd parent;
  if (!parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP, CRect(0, 0, 800, 600), nullptr, 0)) return 0;
  auto view = std::make_unique<SECEditCtrl>();
  if (!view->Create(nullptr, "SECEdit", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &parent, 100)) {
    parent.DestroyWindow();
    return 0;
  }
  SECEdit* edit = view->GetEdit();
  scribe_fuzz::LoadText(*edit, initial, mode & 3);
  view->ResetView();
  view->SelectPositions(PositionOf(*edit, data[1]), PositionOf(*edit, data[2]), (mode & 4) != 0);

  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, dropped.size() + 1);
  if (char* p = static_cast<char*>(GlobalLock(block))) {
    std::memcpy(p, dropped.c_str(), dropped.size() + 1);
    GlobalUnlock(block);
  }
  COleDataSource source;
  source.CacheGlobalData(CF_TEXT, block);
  COleDataObject object;
  object.Attach(source.GetDataObject(), FALSE);
  SetColumnDragFlag((mode & 8) != 0);
  if (mode & 16) GetDragState()->m_pSourceView = view.get();
  const CPoint point(view->GetLeftOfText() + (data[3] % 32) * view->m_nCharWidth,
                     (data[3] / 32) * view->m_nLineHeight + 1);
  view->OnDrop(&object, (mode & 32) ? DROPEFFECT_COPY : DROPEFFECT_MOVE, point);
  GetDragState()->m_pSourceView = nullptr;
  scribe_fuzz::CheckList(*edit);
  while (view->OnEditUndo()) {
  }
  scribe_fuzz::CheckList(*edit);
  SetColumnDragFlag(FALSE);
  object.Release();
  view->DestroyWindow();
  parent.DestroyWindow();
  return 0;
}
