// The inspection's view of an edit window: one "editline" item per line
// shown, in the order shown (index: the line's number, text: the line
// without its end, hot: the caret's line, accel: the gutter images of the
// line's marks as "image/column" words, state: the number of its marks),
// each as wide as the text area.
#include <cstring>
#include <string>
#include <vector>

#include "engine/decor.h"
#include "engine/editview.h"
#include "ui/inspect.h"

namespace {

void EditLineInspectItems(HWND hwnd, std::vector<zui::InspectItem>* items) {
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  auto* view = dynamic_cast<SECEditCoreImpl*>(wnd);
  if (!view || !view->m_pTopLine || view->m_nLineHeight <= 0) return;
  CRect client;
  wnd->GetClientRect(&client);
  const int left = view->m_nGutterWidth;
  int y = 0, number = view->m_nTopLine;
  for (EditLine* line = view->m_pTopLine; line && y < client.bottom;
       line = line->m_pNext, y += view->m_nLineHeight, ++number) {
    zui::InspectItem item;
    item.kind = "editline";
    item.index = number;
    item.id = static_cast<UINT_PTR>(number);
    if (line->m_pText) item.text.assign(line->m_pText, std::strcspn(line->m_pText, "\r\n"));
    item.hot = line == view->m_pCaretLine;
    for (int i = 0; line->m_marks && i < line->m_markCount; ++i) {
      if (line->m_marks[i] < 0) continue;
      const LineMarkType* mark = view->GetLineMarkType(line->m_marks[i]);
      if (!mark) continue;
      if (!item.accel.empty()) item.accel += ' ';
      item.accel += std::to_string(mark->m_image) + "/" + std::to_string(mark->m_column);
      ++item.state;
    }
    CRect rc(left, y, client.right, y + view->m_nLineHeight);
    wnd->ClientToScreen(&rc);
    item.rect = rc;
    items->push_back(std::move(item));
  }
}

const bool kEditLinesInspected = (zui::AddInspectItems(&EditLineInspectItems), true);

}  // namespace
