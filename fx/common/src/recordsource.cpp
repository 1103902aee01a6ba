#include "fxcommon/recordsource.h"

#include <cstdio>

#include "fxcommon/hostobject.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "win/filesys.h"
#include "win/textfile.h"

namespace fxc {

namespace {
constexpr CLSID kClsidSourceObject = zc::MakeGuid("{9B4B99D6-0917-11D4-A140-080090000179}");
constexpr IID kIidSourceObject = zc::MakeGuid("{9B4B99D5-0917-11D4-A140-080090000179}");

zc::ComPtr<IDispatch> SourceInterface(IUnknown* object) {
  zc::ComPtr<IDispatch> out;
  void* raw = nullptr;
  if (object && SUCCEEDED(object->QueryInterface(kIidSourceObject, &raw)) && raw)
    out.Attach(static_cast<IDispatch*>(raw));
  return out;
}
}  // namespace

bool FindSourceOfAddress(const Partners& partners, std::uint32_t pc, std::string& path, LONG& line) {
  void* raw = nullptr;
  const HRESULT made = CoCreateInstance(kClsidSourceObject, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &raw);
  if (FAILED(made) || !raw) return false;
  zc::ComPtr<IUnknown> created;
  created.Attach(static_cast<IUnknown*>(raw));
  zc::ComPtr<IDispatch> source = SourceInterface(created.Get());
  if (!source) return false;
  const CComVariant address(static_cast<LONG>(pc));
  if (zo::Invoke(source.Get(), "AttachByAddress", DISPATCH_METHOD, {address}) != S_OK) return false;
  IDispatch* other = nullptr;
  LONG found = 0;
  if (zo::Invoke(source.Get(), "GetLineOfAddress", DISPATCH_METHOD, {address, zo::ByRef(&found), zo::ByRef(&other)}) !=
      S_OK) {
    if (other) other->Release();
    return false;
  }
  zc::ComPtr<IDispatch> included;
  included.Attach(other);
  LONG count = 1;
  zo::Invoke(source.Get(), "GetStatementCount", DISPATCH_METHOD, {CComVariant(found), zo::ByRef(&count)});
  bool at = false;
  for (LONG i = 0; i < count && !at; ++i) {
    LONG a = -1;
    if (SUCCEEDED(zo::Invoke(source.Get(), "GetLineAddress", DISPATCH_METHOD,
                             {CComVariant(found), CComVariant(i), zo::ByRef(&a)})))
      at = std::uint32_t(a) == pc;
  }
  if (!at) return false;
  if (included)
    if (zc::ComPtr<IDispatch> s = SourceInterface(included.Get())) source = s;
  BSTR name = nullptr;
  zo::Invoke(source.Get(), "GetName", DISPATCH_METHOD, {zo::ByRef(&name)});
  const std::string sourceName = zo::TakeText(name);
  zc::ComPtr<IDispatch> service = HostObject(partners, "TextDesk.SourceService", kIidSourceService);
  if (!service) return false;
  BSTR full = nullptr;
  zo::Invoke(service.Get(), "SourceFilePathName", DISPATCH_METHOD, {CComVariant(sourceName.c_str()), zo::ByRef(&full)});
  path = zo::TakeText(full);
  if (path.empty() || GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  line = found;
  return true;
}

bool SourceLineText(const std::string& path, LONG line, std::string& text) {
  std::string content;
  if (!zw::ReadTextFile(path, content)) return false;
  std::size_t from = 0;
  for (LONG n = 1;; ++n) {
    if (from > content.size() || (from == content.size() && n <= line)) {
      text = "(not find)";
      return true;
    }
    std::size_t end = content.find('\n', from);
    if (end == std::string::npos) end = content.size();
    if (n == line) {
      std::string body = content.substr(from, end - from);
      if (!body.empty() && body.back() == '\r') body.pop_back();
      char number[24];
      std::snprintf(number, sizeof number, "%5d:  ", int(line));
      text = number + body;
      return true;
    }
    from = end + 1;
  }
}

}  // namespace fxc
