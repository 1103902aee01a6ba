#include "script/livemaps.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "conn/liveobjects.h"
#include "conn/objectcasts.h"
#include "cuehost/service.h"
#include "dbgfunc/commands.h"
#include "dbgfunc/datainfo.h"
#include "hostpartners.h"
#include "oleaut/bstr.h"
#include "script/livehost.h"
#include "win/atomicfile.h"
#include "win/pathmap.h"

namespace runctl::script {

conn::ConnHost& LiveMapsHost::Conn() { return partners_.ConnectionHost(); }
HRESULT LiveMapsHost::Evaluate(const VARIANT& value, LONG& number) { return script_.ConvertValue(value, number); }
void LiveMapsHost::Output(const std::string& text) { script_.Output(text); }

HRESULT LiveMapsHost::ResolveFile(const std::string& file, bool script, std::string& path) {
  if (!script) return script_.OpenLogFile(file, path);
  return script_.ScriptHostPath(&cuehost::IService::GetCueFilePath, file, path);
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

std::vector<ULONG> LiveMapsHost::ProtectEntries() {
  std::vector<ULONG> entries;
  if (IDispatch* memory = partners_.Memory())
    conn::AskHandleList([memory](VARIANT list) { return AsMemory(memory)->GetProtectInfoList(list); }, entries);
  return entries;
}

HRESULT LiveMapsHost::ReadProtect(ULONG entry, ProtectRange& range) {
  IDispatch* memory = partners_.Memory();
  if (!memory) return E_NOINTERFACE;
  zc::ComPtr<pilothub::IMemoryProtectInfo> info;
  const HRESULT hr = HandedAs(
      [&](IUnknown** handed) { return AsMemory(memory)->GetProtectInfoInterface(entry, handed); }, E_POINTER, info);
  if (FAILED(hr)) return hr;
  BSTR start = nullptr, size = nullptr;
  info->get_StartAddress(&start);
  info->get_EndAddress(&size);  // the range's size text
  range.access = 0;
  info->get_Access(&range.access);
  range.start = zo::TakeText(start);
  range.size = zo::TakeText(size);
  return S_OK;
}

HRESULT LiveMapsHost::AddProtect(const std::string& start, const std::string& size, SHORT access) {
  IDispatch* memory = partners_.Memory();
  if (!memory) return E_NOINTERFACE;
  CComBSTR first(start), length(size);
  return AsMemory(memory)->AddMemoryProtect(first.m_str, length.m_str, access);
}

HRESULT LiveMapsHost::ModifyProtect(ULONG entry, const std::string& start, const std::string& size, SHORT access) {
  IDispatch* memory = partners_.Memory();
  if (!memory) return E_NOINTERFACE;
  conn::TextToken first(start), length(size);
  return AsMemory(memory)->ModifyMemoryProtect(entry, first.value(), length.value(), access);
}

HRESULT LiveMapsHost::DeleteProtect(ULONG entry) {
  IDispatch* memory = partners_.Memory();
  if (!memory) return E_NOINTERFACE;
  return AsMemory(memory)->DeleteMemoryProtect(conn::UI4Value(entry));
}

bool LiveMapsHost::ReadTextFile(const std::string& path, std::string& text) {
  std::ifstream file(zw::ToNative(path), std::ios::binary);
  if (!file) return false;
  std::ostringstream content;
  content << file.rdbuf();
  text = content.str();
  return !file.bad();
}

}  // namespace runctl::script
