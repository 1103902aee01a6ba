#include "dbgwin/debugobject.h"

#include <cstring>

#include "com/objbase.h"
#include "mfc/ole.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "pilotagent/debugitem.h"
#include "shell/clipboard.h"
#include "shell/oledd.h"
#include "win/globalmem.h"

namespace dbgwin {

namespace {

const CLSID kClsidDebuggerObject = pilotagent::CLSID_DebuggerObject;
const IID kIidDebuggerObject = pilotagent::IID_IDebuggerObject;

}  // namespace

zc::ComPtr<IDispatch> NewDispatchObject(const CLSID& clsid, const IID& iid) {
  zc::ComPtr<IUnknown> object;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, iid, reinterpret_cast<void**>(object.GetAddressOf()))) ||
      !object)
    return nullptr;
  zc::ComPtr<IDispatch> dispatch;
  object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.GetAddressOf()));
  return dispatch;
}

zc::ComPtr<IDispatch> NewDebugItem() { return NewDispatchObject(kClsidDebuggerObject, kIidDebuggerObject); }

HRESULT CallItem(IDispatch* item, const char* member, std::initializer_list<VARIANT> args) {
  if (!item) return E_POINTER;
  return zo::Invoke(item, member, DISPATCH_METHOD, args);
}

bool ItemCommandReady(IDispatch* item, LONG id) {
  LONG state = 0;
  VARIANT out;
  VariantInit(&out);
  out.vt = VT_BYREF | VT_I4;
  out.plVal = &state;
  return CallItem(item, "QueryCommand", {CComVariant(id), out}) == S_OK && state == 1;
}

zc::ComPtr<IDispatch> AddressDebugItem(DWORD address, LONG cookie, SHORT isaMode) {
  zc::ComPtr<IDispatch> item = NewDebugItem();
  if (!item ||
      FAILED(CallItem(item.Get(), "SetAddressData", {CComVariant(static_cast<LONG>(address)), CComVariant(cookie)})))
    return nullptr;
  VARIANT mode;
  VariantInit(&mode);
  mode.vt = VT_I2;
  mode.iVal = isaMode;
  zo::Invoke(item.Get(), "IsaMode", DISPATCH_PROPERTYPUT, {mode});
  return item;
}

HRESULT RunItemCommand(IDispatch* item, LONG id) { return CallItem(item, "ExecCommand", {CComVariant(id)}); }

bool ItemValue(IDispatch* item, const char* name, LONG& value) {
  if (!item) return false;
  CComVariant v;
  if (FAILED(zo::Invoke(item, name, DISPATCH_PROPERTYGET, {}, &v)) || FAILED(VariantChangeType(&v, &v, 0, VT_I4)))
    return false;
  value = v.lVal;
  return true;
}

LONG ItemInt(IDispatch* item, const char* name) {
  LONG value = 0;
  return ItemValue(item, name, value) ? value : 0;
}

bool ItemSpansRange(IDispatch* item) {
  if (ItemInt(item, "Address") == -1 || ItemInt(item, "DataOk") == 0) return false;
  const LONG attribute = ItemInt(item, "Attribute");
  if (attribute == 1) return true;
  if (attribute == 2) return ItemInt(item, "SourceLineNumber") != ItemInt(item, "EndSourceLineNumber");
  if (attribute > 3) return ItemInt(item, "Address") != ItemInt(item, "EndAddress");
  return false;
}

std::string ItemText(IDispatch* item, const char* name) {
  CComVariant value;
  if (!item || FAILED(zo::Invoke(item, name, DISPATCH_PROPERTYGET, {}, &value)) || value.vt != VT_BSTR ||
      !value.bstrVal)
    return std::string();
  return zo::AnsiFromBstr(value.bstrVal);
}

zc::ComPtr<IDispatch> DebuggerObjectOf(IDispatch* item) {
  zc::ComPtr<IDispatch> object;
  if (item) item->QueryInterface(pilotagent::IID_IDebuggerObject, reinterpret_cast<void**>(object.GetAddressOf()));
  return object;
}

bool PickOverload(IDispatch* item) {
  CComVariant picked;
  if (!item || FAILED(zo::Invoke(item, "ShowFunctionDialog", DISPATCH_METHOD, {}, &picked))) return false;
  return SUCCEEDED(VariantChangeType(&picked, &picked, 0, VT_I4)) && picked.lVal == 0;
}

zc::ComPtr<IStream> ItemStream(IDispatch* item) {
  zc::ComPtr<IStream> stream;
  if (!item || FAILED(zc::CreateMemoryStream(stream.GetAddressOf())) || !stream) return nullptr;
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_UNKNOWN;
  arg.punkVal = stream.Get();
  if (FAILED(CallItem(item, "WriteStream", {arg}))) return nullptr;
  LARGE_INTEGER start{};
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  return stream;
}

zc::ComPtr<IDataObject> ItemDataObject(IDispatch* item, const std::string* text) {
  zc::ComPtr<IStream> stream = ItemStream(item);
  zc::ComPtr<IDataObject> data;
  if (!stream || FAILED(zsh::CreateDataObject(data.GetAddressOf())) || !data) return nullptr;
  const auto format = static_cast<CLIPFORMAT>(::RegisterClipboardFormatA(kDebuggerFormat));
  FORMATETC etc{format, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
  STGMEDIUM medium{};
  medium.tymed = TYMED_ISTREAM;
  medium.pstm = stream.Get();
  medium.pUnkForRelease = nullptr;
  if (FAILED(data->SetData(&etc, &medium, FALSE))) return nullptr;
  if (text) {
    HGLOBAL block = GlobalAlloc(GHND, text->size() + 1);
    if (!block) return nullptr;
    if (void* bytes = GlobalLock(block)) {
      std::memcpy(bytes, text->c_str(), text->size() + 1);
      GlobalUnlock(block);
    }
    FORMATETC textEtc{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM textMedium{};
    textMedium.tymed = TYMED_HGLOBAL;
    textMedium.hGlobal = block;
    textMedium.pUnkForRelease = nullptr;
    if (FAILED(data->SetData(&textEtc, &textMedium, TRUE))) {
      GlobalFree(block);
      return nullptr;
    }
  }
  return data;
}

HRESULT CopyToClipboard(IDataObject* data) { return data ? OleSetClipboard(data) : E_POINTER; }

DWORD DragCopy(IDataObject* data) {
  if (!data) return DROPEFFECT_NONE;
  COleDropSource source;
  DWORD effect = DROPEFFECT_NONE;
  const HRESULT hr = ::DoDragDrop(data, source.GetInterface(), DROPEFFECT_COPY, &effect);
  return hr == DRAGDROP_S_DROP ? effect : DROPEFFECT_NONE;
}

bool DragItem(IDispatch* item) {
  zc::ComPtr<IDataObject> data = ItemDataObject(item);
  if (!data) return false;
  DragCopy(data.Get());
  return true;
}

}  // namespace dbgwin
