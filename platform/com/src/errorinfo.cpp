// Error objects and the per-thread error slot.
#include "com/errorinfo.h"

#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "com/server.h"
#include "com_internal.h"
#include "win/text.h"

namespace {

class ErrorObject : public zc::ComClass<ErrorObject, ICreateErrorInfo, IErrorInfo> {
 public:
  static constexpr bool kAggregatable = false;

  HRESULT SetGUID(REFGUID guid) override {
    std::lock_guard<std::mutex> lock(mutex_);
    guid_ = guid;
    return S_OK;
  }
  HRESULT SetSource(LPOLESTR text) override { return Set(source_, text); }
  HRESULT SetDescription(LPOLESTR text) override { return Set(description_, text); }
  HRESULT SetHelpFile(LPOLESTR text) override { return Set(helpFile_, text); }
  HRESULT SetHelpContext(DWORD context) override {
    std::lock_guard<std::mutex> lock(mutex_);
    helpContext_ = context;
    return S_OK;
  }

  HRESULT GetGUID(GUID* guid) override {
    if (!guid) return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(mutex_);
    *guid = guid_;
    return S_OK;
  }
  HRESULT GetSource(BSTR* out) override { return Get(source_, out); }
  HRESULT GetDescription(BSTR* out) override { return Get(description_, out); }
  HRESULT GetHelpFile(BSTR* out) override { return Get(helpFile_, out); }
  HRESULT GetHelpContext(DWORD* context) override {
    if (!context) return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(mutex_);
    *context = helpContext_;
    return S_OK;
  }

 private:
  using Text = std::optional<std::u16string>;
  HRESULT Set(Text& field, LPOLESTR text) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (text)
      field = std::u16string(text);
    else
      field.reset();
    return S_OK;
  }
  HRESULT Get(const Text& field, BSTR* out) {
    if (!out) return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(mutex_);
    *out = nullptr;
    if (!field) return S_OK;
    *out = SysAllocStringLen(field->data(), static_cast<UINT>(field->size()));
    return *out ? S_OK : E_OUTOFMEMORY;
  }

  std::mutex mutex_;
  GUID guid_ = GUID_NULL;
  Text source_, description_, helpFile_;
  DWORD helpContext_ = 0;
};

}  // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** info) {
  if (!info) return E_INVALIDARG;
  return ErrorObject::CreateComObject(nullptr, IID_ICreateErrorInfo, reinterpret_cast<void**>(info));
}

HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info) {
  if (reserved) return E_INVALIDARG;
  if (info) info->AddRef();
  IUnknown* old = std::exchange(zc::detail::ThreadErrorSlot(), info);
  if (old) old->Release();
  return S_OK;
}

HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info) {
  if (reserved || !info) return E_INVALIDARG;
  // The slot only ever holds IErrorInfo pointers (stored as IUnknown).
  *info = static_cast<IErrorInfo*>(std::exchange(zc::detail::ThreadErrorSlot(), nullptr));
  return *info ? S_OK : S_FALSE;
}

namespace zc {

HRESULT ReportError(HRESULT hr, const std::string& description, REFGUID guid, const std::string& source,
                    const std::string& helpFile, DWORD helpContext) {
  ComPtr<ICreateErrorInfo> create;
  if (FAILED(CreateErrorInfo(&create))) return hr;
  std::u16string d = zw::ToWide(description), s = zw::ToWide(source), h = zw::ToWide(helpFile);
  create->SetGUID(guid);
  create->SetSource(source.empty() ? nullptr : s.data());
  create->SetDescription(d.data());
  create->SetHelpFile(helpFile.empty() ? nullptr : h.data());
  create->SetHelpContext(helpContext);
  ComPtr<IErrorInfo> info;
  if (SUCCEEDED(create.As(info))) SetErrorInfo(0, info.Get());
  return hr;
}

namespace detail {
void ClearThreadErrorInfo() { SetErrorInfo(0, nullptr); }
}  // namespace detail

}  // namespace zc
