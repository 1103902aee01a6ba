// The script object's members that forward to the window service with a
// window number.
#include "addin.h"
#include "context.h"

namespace dumpview {

namespace {

IService* WindowService() { return Addin().service; }

}  // namespace

SHORT ScriptWindowIndex(const VARIANT& index) {
  const VARIANT* v = &index;
  if (v->vt == (VT_VARIANT | VT_BYREF) && v->pvarVal) v = v->pvarVal;
  const bool byRef = (v->vt & VT_BYREF) != 0;
  switch (v->vt & ~VT_BYREF) {
    case VT_I1:
      return static_cast<SHORT>(byRef ? *reinterpret_cast<const signed char*>(v->pcVal) : v->cVal);
    case VT_UI1:
      return static_cast<SHORT>(byRef ? *v->pbVal : v->bVal);
    case VT_I2:
      return byRef ? *v->piVal : v->iVal;
    case VT_UI2:
      return static_cast<SHORT>(byRef ? *v->puiVal : v->uiVal);
    case VT_BOOL:
      return static_cast<SHORT>(byRef ? *v->pboolVal : v->boolVal);
    case VT_I4:
    case VT_INT:
      return static_cast<SHORT>(byRef ? *v->plVal : v->lVal);
    case VT_UI4:
    case VT_UINT:
      return static_cast<SHORT>(byRef ? *v->pulVal : v->ulVal);
    default:
      return 0;
  }
}

#define ZELT_DV_FORWARD_PUT(member, target, type)                                  \
  HRESULT CMemoryAuto::member(VARIANT index, type value) {                         \
    if (IService* s = WindowService()) s->target(ScriptWindowIndex(index), value); \
    return S_OK;                                                                   \
  }
#define ZELT_DV_FORWARD_GET(member, target, type)                   \
  HRESULT CMemoryAuto::member(VARIANT index, type* value) {         \
    if (!value) return E_POINTER;                                   \
    IService* s = WindowService();                                  \
    return s ? s->target(ScriptWindowIndex(index), value) : E_FAIL; \
  }

ZELT_DV_FORWARD_PUT(put_Docking, put_Docking, VARIANT_BOOL)
ZELT_DV_FORWARD_GET(get_Docking, get_Docking, VARIANT_BOOL)
ZELT_DV_FORWARD_PUT(put_ToolBar, put_ToolBar, VARIANT_BOOL)
ZELT_DV_FORWARD_GET(get_ToolBar, get_ToolBar, VARIANT_BOOL)
ZELT_DV_FORWARD_PUT(put_Zoomed, put_Zoomed, VARIANT_BOOL)
ZELT_DV_FORWARD_GET(get_Zoomed, get_Zoomed, VARIANT_BOOL)
ZELT_DV_FORWARD_PUT(put_Iconic, put_Iconic, VARIANT_BOOL)
ZELT_DV_FORWARD_GET(get_Iconic, get_Iconic, VARIANT_BOOL)
ZELT_DV_FORWARD_PUT(put_Ascii, put_AsciiColumn, VARIANT_BOOL)
ZELT_DV_FORWARD_GET(get_Ascii, get_AsciiColumn, VARIANT_BOOL)
ZELT_DV_FORWARD_PUT(put_TriggerMode, put_TriggerMode, VARIANT_BOOL)
ZELT_DV_FORWARD_GET(get_TriggerMode, get_TriggerMode, VARIANT_BOOL)
ZELT_DV_FORWARD_PUT(put_KeepMarks, put_KeepMarks, VARIANT_BOOL)
ZELT_DV_FORWARD_GET(get_KeepMarks, get_KeepMarks, VARIANT_BOOL)
ZELT_DV_FORWARD_PUT(put_FixedWidth, put_FixedWidth, VARIANT_BOOL)
ZELT_DV_FORWARD_GET(get_FixedWidth, get_FixedWidth, VARIANT_BOOL)
ZELT_DV_FORWARD_PUT(put_BytesPerLine, put_FixedBytesPerLine, SHORT)
ZELT_DV_FORWARD_GET(get_BytesPerLine, get_FixedBytesPerLine, SHORT)
ZELT_DV_FORWARD_PUT(put_ManualRefresh, put_ManualRefresh, VARIANT_BOOL)
ZELT_DV_FORWARD_GET(get_ManualRefresh, get_ManualRefresh, VARIANT_BOOL)

#undef ZELT_DV_FORWARD_GET
#undef ZELT_DV_FORWARD_PUT

HRESULT CMemoryAuto::Close(VARIANT index) {
  if (IService* s = WindowService()) s->CloseWindow(ScriptWindowIndex(index));
  return S_OK;
}

HRESULT CMemoryAuto::Move(LONG x, LONG y, LONG width, LONG height, VARIANT index) {
  if (IService* s = WindowService())
    s->MoveWindow(ScriptWindowIndex(index), static_cast<SHORT>(x), static_cast<SHORT>(y), static_cast<SHORT>(width),
                  static_cast<SHORT>(height));
  return S_OK;
}

// Unit sizes in bytes to the window's unit codes and back.
HRESULT CMemoryAuto::put_Unit(VARIANT index, SHORT bytes) {
  if (IService* s = WindowService())
    s->put_UnitWidth(ScriptWindowIndex(index), static_cast<SHORT>(bytes == 2 ? 1 : bytes == 4 ? 2 : 0));
  return S_OK;
}

HRESULT CMemoryAuto::get_Unit(VARIANT index, SHORT* bytes) {
  if (!bytes) return E_POINTER;
  IService* s = WindowService();
  SHORT code = 0;
  const HRESULT hr = s ? s->get_UnitWidth(ScriptWindowIndex(index), &code) : E_FAIL;
  *bytes = static_cast<SHORT>(code == 1 ? 2 : code == 2 ? 4 : 1);
  return hr;
}

// Script formats 1 signed, 2 unsigned, 3 hexadecimal; the window's 1, 0, 2.
HRESULT CMemoryAuto::put_Format(VARIANT index, SHORT format) {
  if (IService* s = WindowService())
    s->put_NumberFormat(ScriptWindowIndex(index), static_cast<SHORT>(format == 2 ? 0 : format == 3 ? 2 : 1));
  return S_OK;
}

HRESULT CMemoryAuto::get_Format(VARIANT index, SHORT* format) {
  if (!format) return E_POINTER;
  IService* s = WindowService();
  SHORT code = 1;
  const HRESULT hr = s ? s->get_NumberFormat(ScriptWindowIndex(index), &code) : E_FAIL;
  *format = static_cast<SHORT>(code == 0 ? 2 : code == 2 ? 3 : 1);
  return hr;
}

}  // namespace dumpview
