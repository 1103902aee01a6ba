// SpacePane's objects: the window service, the window object and the two
// faces of the font-and-colour table.
#include <cstdint>

#include "oleaut/bstr.h"
#include "spacepane.h"
#include "win/handles.h"

namespace spacepane {

namespace {

// The client's window behind a token: a window handle, or the address of
// a window object kept in the handle table.
CWnd* ClientWindow(LONG token) {
  const auto value = static_cast<std::uint32_t>(token);
  switch (zw::HandleTable::instance().kindOf(value)) {
    case zw::Kind::Window: {
      const HWND handle(value);
      CWnd* window = CWnd::FromHandlePermanent(handle);
      return window ? window : CWnd::FromHandle(handle);
    }
    case zw::Kind::Pointer:
      return static_cast<CWnd*>(zw::PointerFromToken(value));
    default:
      return nullptr;
  }
}

HRESULT AddClient(LONG position, LONG window, BSTR label, LONG icon, bool create) {
  CWorkspaceDocking* bar = SpaceWindow::Get().bar;
  if (!bar) return E_FAIL;
  const std::string text = zo::AnsiFromBstr(label);
  if (bar->Tabs()->FindLabel(text) >= 0) return S_FALSE;
  CWnd* client = ClientWindow(window);
  if (!client) return E_INVALIDARG;
  return bar->AddClient(position, client, text, icon, create);
}

// Red, green and blue of a colour; -1 each for automatic.
HRESULT SplitColor(LONG color, LONG* red, LONG* green, LONG* blue) {
  if (!red || !green || !blue) return E_POINTER;
  if (color == kAutomatic) {
    *red = *green = *blue = -1;
  } else {
    *red = GetRValue(color);
    *green = GetGValue(color);
    *blue = GetBValue(color);
  }
  return S_OK;
}

// The colour of an item's field; S_FALSE and -1s for an index outside
// the list.
HRESULT ItemColor(LONG index, LONG ColorEntry::*field, LONG* red, LONG* green, LONG* blue) {
  const ColorEntry* item = CFontColorData::Get().At(index);
  const HRESULT hr = SplitColor(item ? item->*field : kAutomatic, red, green, blue);
  if (FAILED(hr)) return hr;
  return item ? S_OK : S_FALSE;
}

HRESULT SetItemColor(LONG index, LONG ColorEntry::*field, LONG red, LONG green, LONG blue) {
  ColorEntry* item = CFontColorData::Get().At(index);
  if (!item) return S_FALSE;
  item->*field = red == -1 && green == -1 && blue == -1 ? kAutomatic : static_cast<LONG>(RGB(red, green, blue));
  return S_OK;
}

HRESULT ReturnText(BSTR* out, const std::string& text) {
  if (!out) return E_POINTER;
  *out = zo::BstrFromAnsi(text);
  return S_OK;
}

}  // namespace

// ---- service

HRESULT CService::AddTab(LONG position, LONG window, BSTR label, LONG icon) {
  return AddClient(position, window, label, icon, true);
}

HRESULT CService::AddTabWindow(LONG position, LONG window, BSTR label, LONG icon) {
  return AddClient(position, window, label, icon, false);
}

HRESULT CService::RemoveTab(BSTR label) {
  if (CWorkspaceDocking* bar = SpaceWindow::Get().bar) return bar->RemoveClient(zo::AnsiFromBstr(label));
  return S_OK;
}

HRESULT CService::ActivateTab(BSTR label) {
  SEC2DTabWndExtend* tabs = SpaceWindow::Get().Tabs();
  if (!tabs) return S_OK;
  const int index = tabs->FindLabel(zo::AnsiFromBstr(label));
  if (index >= 0) tabs->ActivateTab(index);
  return S_OK;
}

HRESULT CService::GetActiveTabName(BSTR* label) {
  if (!label) return E_POINTER;
  *label = nullptr;
  SEC2DTabWndExtend* tabs = SpaceWindow::Get().Tabs();
  int index = -1;
  if (!tabs || tabs->GetTabCount() == 0 || !tabs->GetActiveTab(index)) return S_FALSE;
  std::string text;
  CWnd* pane = nullptr;
  tabs->GetTabInfo(index, text, pane);
  return ReturnText(label, text);
}

// ---- font-and-colour service

HRESULT CFontColorService::GetFont(BSTR* faceName, LONG* height) {
  if (!height) return E_POINTER;
  *height = -CFontColorData::Get().size;
  return ReturnText(faceName, CFontColorData::Get().face);
}

HRESULT CFontColorService::AddItem(BSTR name, LONG foreground, LONG background, LONG automaticForeground,
                                   LONG automaticBackground) {
  return CFontColorData::Get().Add(zo::AnsiFromBstr(name), foreground, background, automaticForeground,
                                   automaticBackground);
}

HRESULT CFontColorService::GetColor(BSTR name, LONG* foreground, LONG* background) {
  if (!foreground || !background) return E_POINTER;
  LONG fore = 0, back = 0;
  if (!CFontColorData::Get().ColorsInForce(zo::AnsiFromBstr(name), fore, back)) return S_FALSE;
  *foreground = fore;
  *background = back;
  return S_OK;
}

// ---- font-and-colour object of the option page

HRESULT CSpaceFontColor::GetSizeMinMax(LONG* pMin, LONG* pMax) {
  if (!pMin || !pMax) return E_POINTER;
  *pMin = CFontColorData::Get().minSize;
  *pMax = CFontColorData::Get().maxSize;
  return S_OK;
}

HRESULT CSpaceFontColor::GetItemCount(LONG* pCount) {
  if (!pCount) return E_POINTER;
  *pCount = static_cast<LONG>(CFontColorData::Get().items.size());
  return S_OK;
}

HRESULT CSpaceFontColor::GetItemName(LONG nIndex, BSTR* pName) {
  const ColorEntry* item = CFontColorData::Get().At(nIndex);
  if (!item) return S_FALSE;
  return ReturnText(pName, item->name);
}

HRESULT CSpaceFontColor::GetFontAndSize(VARIANT_BOOL* pFixedPitchOnly, BSTR* pFaceName, LONG* pPointSize) {
  if (!pFixedPitchOnly || !pPointSize) return E_POINTER;
  *pFixedPitchOnly = VARIANT_FALSE;
  *pPointSize = CFontColorData::Get().size;
  return ReturnText(pFaceName, CFontColorData::Get().face);
}

HRESULT CSpaceFontColor::SetFontAndSize(BSTR faceName, LONG pointSize) {
  CFontColorData::Get().face = zo::AnsiFromBstr(faceName);
  CFontColorData::Get().size = pointSize;
  return S_OK;
}

HRESULT CSpaceFontColor::GetForeColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) {
  return ItemColor(nIndex, &ColorEntry::fore, pRed, pGreen, pBlue);
}

HRESULT CSpaceFontColor::GetBackColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) {
  return ItemColor(nIndex, &ColorEntry::back, pRed, pGreen, pBlue);
}

HRESULT CSpaceFontColor::SetForeColor(LONG red, LONG green, LONG blue, LONG nIndex) {
  return SetItemColor(nIndex, &ColorEntry::fore, red, green, blue);
}

HRESULT CSpaceFontColor::SetBackColor(LONG red, LONG green, LONG blue, LONG nIndex) {
  return SetItemColor(nIndex, &ColorEntry::back, red, green, blue);
}

HRESULT CSpaceFontColor::Apply() {
  CFontColorData::Get().Store();
  zaddin::NotifyAddins(zaddin::State().app, NOTIFY_WORKSPACE_COLORS_CHANGED);
  return S_OK;
}

HRESULT CSpaceFontColor::GetAutoForeColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) {
  return ItemColor(nIndex, &ColorEntry::autoFore, pRed, pGreen, pBlue);
}

HRESULT CSpaceFontColor::GetAutoBackColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) {
  return ItemColor(nIndex, &ColorEntry::autoBack, pRed, pGreen, pBlue);
}

HRESULT CSpaceFontColor::GetDefaultFontAndSize(VARIANT_BOOL* pFixedPitchOnly, BSTR* pFaceName, LONG* pPointSize) {
  if (!pFixedPitchOnly || !pPointSize) return E_POINTER;
  *pFixedPitchOnly = VARIANT_FALSE;
  *pPointSize = CFontColorData::Get().defaultSize;
  return ReturnText(pFaceName, CFontColorData::Get().defaultFace);
}

HRESULT CSpaceFontColor::GetDefaultForeColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) {
  return ItemColor(nIndex, &ColorEntry::defaultFore, pRed, pGreen, pBlue);
}

HRESULT CSpaceFontColor::GetDefaultBackColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) {
  return ItemColor(nIndex, &ColorEntry::defaultBack, pRed, pGreen, pBlue);
}

HRESULT CSpaceFontColor::GetWindowName(BSTR* pName) { return ReturnText(pName, SpaceText(IDS_SPACEPANE_CAPTION)); }

// ---- dispatch tables

const zo::DispatchTable& DispatchTableOf(IService*) {
  static const zo::DispatchTable table(
      "IService", IID_IService,
      {
          zo::Method<&IService::OpenWindow>("OpenWindow"),
          zo::Method<&IService::CloseWindow>("CloseWindow"),
          zo::Method<&IService::MoveWindow, VT_I4, VT_I4, VT_I4, VT_I4>("MoveWindow", {"x", "y", "width", "height"}),
          zo::PropGet<&IService::get_Docking, VT_BOOL | VT_BYREF>("Docking", {"docked"}),
          zo::PropPut<&IService::put_Docking, VT_BOOL>("Docking", {"docked"}),
          zo::PropGet<&IService::get_Zoomed, VT_BOOL | VT_BYREF>("Zoomed", {"zoomed"}),
          zo::PropGet<&IService::get_Iconic, VT_BOOL | VT_BYREF>("Iconic", {"iconic"}),
          zo::Method<&IService::AddTab, VT_I4, VT_I4, VT_BSTR, VT_I4>("AddTab",
                                                                      {"position", "window", "label", "icon"}),
          zo::Method<&IService::RemoveTab, VT_BSTR>("RemoveTab", {"label"}),
          zo::Method<&IService::ActivateTab, VT_BSTR>("ActivateTab", {"label"}),
          zo::Method<&IService::GetActiveTabName, VT_BSTR | VT_BYREF | zo::kOut>("GetActiveTabName", {"label"}),
          zo::Method<&IService::AddTabWindow, VT_I4, VT_I4, VT_BSTR, VT_I4>("AddTabWindow",
                                                                            {"position", "window", "label", "icon"}),
          // The file view's name for AddTabWindow.
          zo::Method<&IService::AddTabWindow, VT_I4, VT_I4, VT_BSTR, VT_I4>("InsertTab",
                                                                            {"position", "window", "label", "icon"}),
      });
  return table;
}

const zo::DispatchTable& DispatchTableOf(IWorkspaceWnd*) {
  static const zo::DispatchTable table(
      "IWorkspaceWnd", IID_IWorkspaceWnd,
      {
          zo::Method<&IWorkspaceWnd::OpenWindow>("OpenWindow"),
          zo::Method<&IWorkspaceWnd::CloseWindow>("CloseWindow"),
          zo::Method<&IWorkspaceWnd::MoveWindow, VT_I4, VT_I4, VT_I4, VT_I4>("MoveWindow",
                                                                             {"x", "y", "width", "height"}),
          zo::PropGet<&IWorkspaceWnd::get_Docking, VT_BOOL | VT_BYREF>("Docking", {"docked"}),
          zo::PropPut<&IWorkspaceWnd::put_Docking, VT_BOOL>("Docking", {"docked"}),
          zo::PropGet<&IWorkspaceWnd::get_Zoomed, VT_BOOL | VT_BYREF>("Zoomed", {"zoomed"}),
          zo::PropPut<&IWorkspaceWnd::put_Zoomed, VT_BOOL>("Zoomed", {"zoomed"}),
          zo::PropGet<&IWorkspaceWnd::get_Iconic, VT_BOOL | VT_BYREF>("Iconic", {"iconic"}),
          zo::PropPut<&IWorkspaceWnd::put_Iconic, VT_BOOL>("Iconic", {"iconic"}),
      });
  return table;
}

const zo::DispatchTable& DispatchTableOf(IFontColorService*) {
  static const zo::DispatchTable table(
      "IFontColorService", IID_IFontColorService,
      {
          zo::Method<&IFontColorService::GetFont, VT_BSTR | VT_BYREF | zo::kOut, VT_I4 | VT_BYREF | zo::kOut>(
              "GetFont", {"faceName", "height"}),
          zo::Method<&IFontColorService::AddItem, VT_BSTR, VT_I4, VT_I4, VT_I4, VT_I4>(
              "AddItem", {"name", "foreground", "background", "automaticForeground", "automaticBackground"}),
          zo::Method<&IFontColorService::GetColor, VT_BSTR, VT_I4 | VT_BYREF | zo::kOut, VT_I4 | VT_BYREF | zo::kOut>(
              "GetColor", {"name", "foreground", "background"}),
          // The file view's names for the same members.
          zo::Method<&IFontColorService::GetFont, VT_BSTR | VT_BYREF | zo::kOut, VT_I4 | VT_BYREF | zo::kOut>(
              "GetViewFont", {"faceName", "height"}),
          zo::Method<&IFontColorService::AddItem, VT_BSTR, VT_I4, VT_I4, VT_I4, VT_I4>(
              "RegisterColorItem", {"name", "foreground", "background", "automaticForeground", "automaticBackground"}),
          zo::Method<&IFontColorService::GetColor, VT_BSTR, VT_I4 | VT_BYREF | zo::kOut, VT_I4 | VT_BYREF | zo::kOut>(
              "GetColorItem", {"name", "foreground", "background"}),
      });
  return table;
}

}  // namespace spacepane
