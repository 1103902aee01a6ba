#include "dbgwin/debugitem.h"

#include "addin/dbgdialogs.h"
#include "com/objbase.h"
#include "com/stream.h"
#include "mfc/ole.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "shell/clipboard.h"

namespace dbgwin {
namespace {

const CLSID kClsidDebuggerObject = zc::MakeGuid("{5C9FE314-FEBD-11D3-ADB9-00A0C960FD47}");

}  // namespace

zc::ComPtr<IDispatch> NewDebugItem() {
  zc::ComPtr<IDispatch> item;
  if (FAILED(CoCreateInstance(kClsidDebuggerObject, nullptr, CLSCTX_ALL, IID_IDispatch,
                              reinterpret_cast<void**>(item.GetAddressOf()))))
    return zc::ComPtr<IDispatch>();
  return item;
}

zc::ComPtr<IDispatch> AddressDebugItem(DWORD address, LONG cookie, SHORT isaMode) {
  zc::ComPtr<IDispatch> item = NewDebugItem();
  if (!item) return item;
  if (FAILED(zo::Invoke(item.Get(), "SetAddressData", DISPATCH_METHOD,
                        {CComVariant(static_cast<LONG>(address)), CComVariant(cookie)})))
    return zc::ComPtr<IDispatch>();
  VARIANT mode;
  VariantInit(&mode);
  mode.vt = VT_I2;
  mode.iVal = isaMode;
  zo::Invoke(item.Get(), "IsaMode", DISPATCH_PROPERTYPUT, {mode});
  return item;
}

bool DebugItemCommandEnabled(IDispatch* item, LONG id) {
  if (!item) return false;
  LONG state = 0;
  return zo::Invoke(item, "QueryCommand", DISPATCH_METHOD, {CComVariant(id), zo::ByRef(&state)}) == S_OK &&
         state == 1;
}

HRESULT RunDebugItemCommand(IDispatch* item, LONG id) {
  if (!item) return E_POINTER;
  return zo::Invoke(item, "ExecCommand", DISPATCH_METHOD, {CComVariant(id)});
}

bool DebugItemValue(IDispatch* item, const char* name, LONG& value) {
  if (!item) return false;
  VARIANT v;
  VariantInit(&v);
  if (FAILED(zo::Invoke(item, name, DISPATCH_PROPERTYGET, {}, &v))) return false;
  const bool ok = SUCCEEDED(VariantChangeType(&v, &v, 0, VT_I4));
  if (ok) value = v.lVal;
  VariantClear(&v);
  return ok;
}

LONG DebugItemInt(IDispatch* item, const char* name) {
  LONG value = 0;
  return DebugItemValue(item, name, value) ? value : 0;
}

bool PickOverload(IDispatch* item) {
  VARIANT picked;
  VariantInit(&picked);
  if (!item || FAILED(zo::Invoke(item, "ShowFunctionDialog", DISPATCH_METHOD, {}, &picked))) return false;
  const bool ok = SUCCEEDED(VariantChangeType(&picked, &picked, 0, VT_I4)) && picked.lVal == 0;
  VariantClear(&picked);
  return ok;
}

bool DragDebugItem(IDispatch* item) {
  if (!item) return false;
  IStream* stream = nullptr;
  if (FAILED(zc::CreateMemoryStream(&stream)) || !stream) return false;
  if (FAILED(zo::Invoke(item, "WriteStream", DISPATCH_METHOD, {CComVariant(static_cast<IUnknown*>(stream))}))) {
    stream->Release();
    return false;
  }
  LARGE_INTEGER start{};
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  COleDataSource source;
  STGMEDIUM medium{};
  medium.tymed = TYMED_ISTREAM;
  medium.pstm = stream;  // the source takes the reference
  FORMATETC format{static_cast<CLIPFORMAT>(::RegisterClipboardFormatA(CDebuggrDropTarget::kFormatName)), nullptr,
                   DVASPECT_CONTENT, -1, TYMED_ISTREAM};
  source.CacheData(format.cfFormat, &medium, &format);
  source.DoDragDrop(DROPEFFECT_COPY);
  return true;
}

}  // namespace dbgwin
