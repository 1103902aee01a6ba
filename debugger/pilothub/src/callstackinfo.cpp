// One frame of the call stack: two addresses, and the frame's position in
// the loaded program, looked up through the object-file manager's
// current-position object.
#include "com/objbase.h"
#include "dataobject.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"

namespace pilothub {

namespace {

// The text after the last folder separator: debug information may name a
// source with either.
BSTR FileNameOnly(BSTR path) {
  if (!path) return nullptr;
  UINT length = SysStringLen(path), start = 0;
  for (UINT i = 0; i < length; ++i)
    if (path[i] == u'\\' || path[i] == u'/') start = i + 1;
  return SysAllocStringLen(path + start, length - start);
}

}  // namespace

class CCallStackInfo : public DataObject<CCallStackInfo, ICallStackInfo, false> {
 public:
  HRESULT get_Address(LONG* address) override { return GiveValue(address_, address); }
  HRESULT put_Address(LONG address) override { return StoreValue(address_, address); }
  HRESULT get_FrameAddress(LONG* address) override { return GiveValue(frameAddress_, address); }
  HRESULT put_FrameAddress(LONG address) override { return StoreValue(frameAddress_, address); }
  HRESULT get_ModuleName(BSTR* name) override { return LookUpText("GetModuleName", name); }
  HRESULT get_FunctionName(BSTR* name) override { return LookUpText("GetFunctionDisplayName", name); }
  HRESULT get_SourceFile(LONG fullPath, BSTR* file) override {
    if (!file) return E_POINTER;
    HRESULT hr = LookUpText("GetSourceName", file);
    if (!fullPath && *file) {
      BSTR name = FileNameOnly(*file);
      SysFreeString(*file);
      *file = name;
    }
    return hr;
  }
  HRESULT get_LineNumber(LONG* line) override {
    if (!line) return E_POINTER;
    *line = 0;
    CComVariant value;
    HRESULT hr = LookUp("GetLine", &value);
    if (SUCCEEDED(VariantChangeType(&value, &value, 0, VT_I4))) *line = value.lVal;
    return hr;
  }
  HRESULT Reserved1(LONG, LONG) override { return S_OK; }
  HRESULT Reserved2(LONG, LONG, LONG, LONG, LONG) override { return S_OK; }

 private:
  // A new position object attached to the frame's address, asked once.
  HRESULT LookUp(const char* member, VARIANT* value) {
    zc::ComPtr<IDispatch> position;
    HRESULT hr = CoCreateInstance(CLSID_OmfCurrent, nullptr, CLSCTX_INPROC_SERVER, IID_IOmfCurrent,
                                  reinterpret_cast<void**>(&position));
    if (FAILED(hr)) return hr;
    if (!position) return E_NOINTERFACE;
    CComVariant address(address_);
    zo::Invoke(position.Get(), "AttachByAddress", DISPATCH_METHOD, {address});
    return InvokeWithOut(position.Get(), member, nullptr, 0, value);
  }

  HRESULT LookUpText(const char* member, BSTR* text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    CComVariant value;
    HRESULT hr = LookUp(member, &value);
    if (value.vt == VT_BSTR) {
      *text = value.bstrVal;
      value.vt = VT_EMPTY;
    }
    return hr;
  }

  LONG address_ = 0;
  LONG frameAddress_ = 0;
};

HRESULT CreateCallStackInfo(IUnknown* outer, REFIID riid, void** ppv) {
  return CCallStackInfo::CreateComObject(outer, riid, ppv);
}

}  // namespace pilothub
