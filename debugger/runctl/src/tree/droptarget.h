// The debugger tree's drop target: files from the shell, and debug items
// of the "Zelt Debugger" format, several in one drop, bracketed by begin
// and end callbacks and handed the tree's service name under the cursor.
#pragma once

#include <functional>
#include <string>

#include "mfc/ole.h"
#include "oleaut/dispatch.h"
#include "shell/shellapi.h"

namespace runctl {

class CDebuggrDropTarget : public COleDropTarget {
 public:
  static constexpr const char* kFormatName = "Zelt Debugger";
  using ItemCallback = std::function<int(IDispatch* item, HWND window, CPoint point, const std::string& service)>;
  using BracketCallback = std::function<void(HWND window, CPoint point, const std::string& service)>;
  using FilesCallback = std::function<int(HDROP drop)>;
  using ServiceAt = std::function<std::string(CPoint point)>;

  CDebuggrDropTarget();

  DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
  void OnDragLeave(CWnd* pWnd) override;
  // Scrolls the window through m_canScroll while the cursor rests near
  // its edge (none without it).
  DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point) override;
  DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                      CPoint point) override;

  CLIPFORMAT m_cfFormat;
  ItemCallback m_pfnDrop;
  ItemCallback m_pfnDragOver;
  BracketCallback m_pfnBegin;
  BracketCallback m_pfnEnd;
  FilesCallback m_pfnFiles;
  // The service name of the tree under a point (empty: none).
  ServiceAt m_serviceAt;
  // The cursor moves over the window without an accepted item, and the
  // drag leaves it.
  std::function<void(CPoint point)> m_pfnIdle;
  std::function<void()> m_pfnLeave;
  BOOL (*m_canScroll)(CWnd* window, UINT code, BOOL doScroll) = nullptr;
  DWORD m_dwOwnCookie = 0;

  // One pass over the data: the answer of the last callback, 0 refused.
  int Pass(CWnd* pWnd, COleDataObject* pDataObject, CPoint point, bool dropping);
};

}  // namespace runctl
