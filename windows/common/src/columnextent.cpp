#include "dbgwin/columnextent.h"

#include "mfc/ctrl.h"
#include "mfc/gdi.h"

namespace dbgwin {

void FitColumnToText(CListCtrl* list, int column, const std::string& text) {
  if (!list || !list->GetSafeHwnd() || text.empty()) return;
  CDC* dc = list->GetDC();
  if (!dc) return;
  CFont* font = list->GetFont();
  CFont* old = font ? dc->SelectObject(font) : nullptr;
  const int width = dc->GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx;
  if (old) dc->SelectObject(old);
  list->ReleaseDC(dc);
  // The cell's text starts past a margin and an image's place.
  constexpr int kMargins = 28;
  if (list->GetColumnWidth(column) < width + kMargins) list->SetColumnWidth(column, width + kMargins);
}

}  // namespace dbgwin
