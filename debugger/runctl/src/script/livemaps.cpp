#include "script/livemaps.h"

#include <algorithm>

#include "cuehost/service.h"
#include "hostpartners.h"
#include "oleaut/bstr.h"
#include "script/livehost.h"
#include "win/atomicfile.h"
#include "win/pathmap.h"

namespace runctl::script {

void LiveMapsHost::AddMessage(const GUID& source, const std::string& object, const std::string* text, LONG code) {
  script_.AddMessage(source, object, text, code);
}
std::string LiveMapsHost::ErrorText(LONG code) { return script_.ErrorText(code); }
std::string LiveMapsHost::Text(UINT id) { return script_.Text(id); }
conn::ConnHost& LiveMapsHost::Conn() { return partners_.ConnectionHost(); }
HRESULT LiveMapsHost::Evaluate(const VARIANT& value, LONG& number) { return script_.ConvertValue(value, number); }
void LiveMapsHost::Output(const std::string& text) { script_.Output(text); }

HRESULT LiveMapsHost::ResolveFile(const std::string& file, bool script, std::string& path) {
  if (!script) return script_.OpenLogFile(file, path);
  IDispatch* object = script_.Object(cuehost::kServiceObjectName, cuehost::IID_IService);
  if (!object) return E_NOINTERFACE;
  CComBSTR name(file);
  BSTR full = nullptr;
  const HRESULT hr = static_cast<cuehost::IService*>(object)->GetCueFilePath(name.m_str, &full);
  object->Release();
  path = zo::AnsiFromBstr(full);
  SysFreeString(full);
  return hr;
}

bool LiveMapsHost::WriteFile(const std::string& path, const std::string& text) {
  return zw::WriteFileAtomic(zw::ToNative(path), zw::ToCrLf(text));
}

void LiveMapsHost::ClearNewEntry() { before_ = Conn().MapAreas(); }

LONG LiveMapsHost::NewEntry() {
  for (ULONG area : Conn().MapAreas())
    if (std::find(before_.begin(), before_.end(), area) == before_.end()) return static_cast<LONG>(area);
  return 0;
}

}  // namespace runctl::script
