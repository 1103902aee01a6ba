// The section and current-position objects.
#include "oleaut/bstr.h"
#include "symstore/evalview.h"
#include "symstore/module.h"
#include "symstore/omfmodel.h"
#include "symstore/omfmodule.h"
#include "symstore/omfplace.h"

#include "modelcommon.h"

namespace symstore {
namespace {

// The kind of an address no section holds: 1 when the symbol at the start
// of the function there begins with ".", 2 for another function, -1 when
// no function holds it.
int AddressKindOf(Omf& reader, DWORD address) {
  OFun* function = reader.FindFunctionByAddress(address);
  if (!function) return -1;
  OSym* symbol = reader.FindSymbolByAddress(function->GetStartAddress());
  const char* name = symbol ? symbol->GetName() : nullptr;
  if (!name) return -1;
  return name[0] == '.' ? 1 : 2;
}

// A number of an image area, which has no record to ask.
HRESULT ImageValue(LONG* out, DWORD value) {
  if (!out) return E_POINTER;
  *out = static_cast<LONG>(value);
  return S_OK;
}

}  // namespace

HRESULT NewImageSection(DWORD start, DWORD length, IDispatch** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  zc::ComPtr<zc::ComObject<COmfSection>> object = zc::MakeObject<COmfSection>();
  if (!object) return E_OUTOFMEMORY;
  object->MakeImageArea(start, length);
  return object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(out));
}

void COmfSection::MakeImageArea(DWORD start, DWORD length) {
  m_image = true;
  m_handle = nullptr;
  m_start = start;
  m_length = length;
}

OSec* COmfSection::Bound() { return OfCurrentLoadOrForget(m_handle, m_stamp); }

HRESULT COmfSection::Bind(OSec* section) {
  m_addressKind = -1;
  // An image area is never bound to the reader.
  return BindToLoad(m_image ? nullptr : section, m_handle, m_stamp);
}

HRESULT COmfSection::BindOrKind(OSec* section, LONG address) {
  if (Bind(section) == S_OK) return S_OK;
  Omf* reader = LoadedReader();
  if (m_image || !reader) return S_FALSE;
  m_addressKind = AddressKindOf(*reader, static_cast<DWORD>(address));
  return m_addressKind == 1 || m_addressKind == 2 ? S_OK : S_FALSE;
}

HRESULT COmfSection::AttachByModuleName(BSTR module, LONG index) {
  CString name;
  BstrToText(module, name);
  ReaderHold hold;
  Omf* reader = LoadedReader();
  OMod* found = reader && !name.IsEmpty() ? reader->FindModuleByName(name) : nullptr;
  return Bind(found ? found->GetSectionByIndex(index) : nullptr);
}

HRESULT COmfSection::AttachByName(BSTR name) {
  CString text;
  BstrToText(name, text);
  ReaderHold hold;
  Omf* reader = LoadedReader();
  return Bind(reader && !text.IsEmpty() ? reader->FindSectionByName(text) : nullptr);
}

HRESULT COmfSection::AttachByAddress(LONG address) {
  ReaderHold hold;
  Omf* reader = LoadedReader();
  return BindOrKind(reader ? reader->FindSectionByAddress(static_cast<DWORD>(address)) : nullptr, address);
}

HRESULT COmfSection::AttachByModuleAddress(LONG address) {
  ReaderHold hold;
  Omf* reader = LoadedReader();
  OMod* module = reader ? reader->FindModuleByAddress(static_cast<DWORD>(address)) : nullptr;
  return BindOrKind(module ? module->FindSectionByAddress(static_cast<DWORD>(address)) : nullptr, address);
}

HRESULT COmfSection::AttachByIndex(LONG index) {
  ReaderHold hold;
  Omf* reader = LoadedReader();
  return Bind(reader ? reader->GetSectionByIndex(index) : nullptr);
}

HRESULT COmfSection::GetName(BSTR* name) {
  return BoundText(*this, name, [](OSec* section) { return section->GetName(); });
}

HRESULT COmfSection::GetStartAddress(LONG* address) {
  if (m_image) return ImageValue(address, m_start);
  return BoundValue(*this, address, -1, [](OSec* section) { return static_cast<LONG>(section->GetStartAddress()); });
}

HRESULT COmfSection::GetEndAddress(LONG* address) {
  if (m_image) return ImageValue(address, m_start + m_length - 1);
  return BoundValue(*this, address, -1, [](OSec* section) {
    return static_cast<LONG>(section->GetStartAddress() + section->GetSize() - 1);
  });
}

HRESULT COmfSection::GetSize(LONG* size) {
  if (m_image) return ImageValue(size, m_length);
  return BoundValue(*this, size, 0, [](OSec* section) { return static_cast<LONG>(section->GetSize()); });
}

HRESULT COmfSection::GetModuleName(BSTR* name) {
  return BoundText(*this, name, [](OSec* section) { return ModuleNameOf(section); });
}

HRESULT COmfSection::KindIn(int a, int b) {
  ReaderHold hold;
  int kind = -1;
  if (OSec* section = Bound())
    kind = section->GetKind();
  else if (!m_handle && !m_image)
    kind = m_addressKind;
  return kind == a || kind == b ? S_OK : S_FALSE;
}

HRESULT COmfSection::IsCode16() { return KindIn(1); }
HRESULT COmfSection::IsCode32() { return KindIn(2); }
HRESULT COmfSection::IsProgram() { return KindIn(1, 2); }
HRESULT COmfSection::IsRomData() { return KindIn(3); }
HRESULT COmfSection::IsOther() { return KindIn(4); }

HRESULT COmfSection::GetKind(LONG* kind) {
  if (!kind) return E_POINTER;
  *kind = -1;
  ReaderHold hold;
  OSec* section = Bound();
  if (section) *kind = section->GetKind();
  return section || !m_handle ? S_OK : S_FALSE;
}

const zo::DispatchTable& DispatchTableOf(IOmfSection*) {
  using I = IOmfSection;
  constexpr unsigned L = VT_I4 | VT_BYREF;
  constexpr unsigned S = VT_BSTR | VT_BYREF;
  static const zo::DispatchTable table(
      "IOmfSection", IID_IOmfSection,
      {
          zo::Method<&I::AttachByModuleName, VT_BSTR, VT_I4>("AttachByModuleName", {"module", "index"}),
          zo::Method<&I::AttachByName, VT_BSTR>("AttachByName", {"name"}),
          zo::Method<&I::AttachByAddress, VT_I4>("AttachByAddress", {"address"}),
          zo::Method<&I::AttachByModuleAddress, VT_I4>("AttachByModuleAddress", {"address"}),
          zo::Method<&I::AttachByIndex, VT_I4>("AttachByIndex", {"index"}),
          zo::Method<&I::GetName, S>("GetName", {"name"}),
          zo::Method<&I::GetStartAddress, L>("GetStartAddress", {"address"}),
          zo::Method<&I::GetEndAddress, L>("GetEndAddress", {"address"}),
          zo::Method<&I::GetSize, L>("GetSize", {"size"}),
          zo::Method<&I::GetModuleName, S>("GetModuleName", {"name"}),
          zo::Method<&I::IsCode16>("IsCode16"),
          zo::Method<&I::IsCode32>("IsCode32"),
          zo::Method<&I::IsProgram>("IsProgram"),
          zo::Method<&I::IsRomData>("IsRomData"),
          zo::Method<&I::IsOther>("IsOther"),
          zo::Method<&I::GetKind, L>("GetKind", {"kind"}),
      });
  return table;
}

// --- the current position ---

bool COmfCurrent::Current() {
  Omf* reader = LoadedReader();
  return reader && reader->GetLoadStamp() == m_stamp;
}

HRESULT COmfCurrent::Place(DWORD address) {
  Omf* reader = LoadedReader();
  m_module = reader ? reader->FindModuleByAddress(address) : nullptr;
  if (!m_module) return S_FALSE;
  m_function = m_module->FindFunctionByAddress(address);
  m_source = ModMainSource(m_module);
  m_statement = m_source ? m_source->FindStatementByAddress(address, 0, 0) : nullptr;
  return S_OK;
}

Omf* COmfCurrent::Restart(LONG address) {
  m_address = address;
  m_module = nullptr;
  m_function = nullptr;
  m_source = nullptr;
  m_statement = nullptr;
  Omf* reader = LoadedReader();
  if (reader) m_stamp = reader->GetLoadStamp();
  return reader;
}

HRESULT COmfCurrent::AttachByAddress(LONG address) {
  ReaderHold hold;
  if (!Restart(address)) return S_FALSE;
  return Place(static_cast<DWORD>(address));
}

HRESULT COmfCurrent::AttachBySourceLine(BSTR source, LONG line) {
  CString name;
  BstrToText(source, name);
  ReaderHold hold;
  Omf* reader = Restart(-1);
  if (!reader) return S_FALSE;
  OSrc* found = name.IsEmpty() ? nullptr : reader->FindSourceByPath(name);
  OStm* statement = found && line > 0 ? found->FindStatementByLine(line, 0, 0) : nullptr;
  if (!statement) return S_FALSE;
  m_address = static_cast<LONG>(statement->GetAddress());
  return Place(statement->GetAddress());
}

HRESULT COmfCurrent::GetAddress(LONG* address) {
  if (!address) return E_POINTER;
  *address = m_address;
  return S_OK;
}

HRESULT COmfCurrent::NameOut(BSTR* out, const char* (*query)(COmfCurrent&)) {
  if (!out) return E_POINTER;
  *out = nullptr;
  ReaderHold hold;
  if (!Current()) return S_FALSE;
  return ModelTextOut(out, query(*this));
}

HRESULT COmfCurrent::GetModuleName(BSTR* name) {
  return NameOut(name, [](COmfCurrent& c) -> const char* { return c.m_module ? c.m_module->GetName() : nullptr; });
}
HRESULT COmfCurrent::GetFunctionName(BSTR* name) {
  return NameOut(name, [](COmfCurrent& c) { return c.m_function ? c.m_function->GetNameOfKind(8) : nullptr; });
}
HRESULT COmfCurrent::GetFunctionDisplayName(BSTR* name) {
  return NameOut(name, [](COmfCurrent& c) { return c.m_function ? c.m_function->GetNameOfKind(1) : nullptr; });
}
HRESULT COmfCurrent::GetSourceName(BSTR* name) {
  return NameOut(name, [](COmfCurrent& c) -> const char* { return c.m_source ? c.m_source->GetName() : nullptr; });
}

HRESULT COmfCurrent::GetLine(LONG* line) {
  if (!line) return E_POINTER;
  *line = 0;
  ReaderHold hold;
  if (!Current() || !m_statement) return S_FALSE;
  *line = m_statement->GetLine();
  return S_OK;
}

HRESULT COmfCurrent::GetModule(IDispatch** module) {
  return HandOutAttachedAt<COmfModule>(
      module, [this] { return Current(); }, m_address);
}
HRESULT COmfCurrent::GetFunction(IDispatch** function) {
  return HandOutAttachedAt<COmfFunction>(
      function, [this] { return Current(); }, m_address);
}
HRESULT COmfCurrent::GetSource(IDispatch** source) {
  return HandOutAttachedAt<COmfSource>(
      source, [this] { return Current(); }, m_address);
}

const zo::DispatchTable& DispatchTableOf(IOmfCurrent*) {
  using I = IOmfCurrent;
  constexpr unsigned L = VT_I4 | VT_BYREF;
  constexpr unsigned S = VT_BSTR | VT_BYREF;
  constexpr unsigned D = VT_DISPATCH | VT_BYREF;
  static const zo::DispatchTable table(
      "IOmfCurrent", IID_IOmfCurrent,
      {
          zo::Method<&I::AttachByAddress, VT_I4>("AttachByAddress", {"address"}),
          zo::Method<&I::GetAddress, L>("GetAddress", {"address"}),
          zo::Method<&I::GetModuleName, S>("GetModuleName", {"name"}),
          zo::Method<&I::GetFunctionName, S>("GetFunctionName", {"name"}),
          zo::Method<&I::GetSourceName, S>("GetSourceName", {"name"}),
          zo::Method<&I::GetLine, L>("GetLine", {"line"}),
          zo::Method<&I::GetModule, D>("GetModule", {"module"}),
          zo::Method<&I::GetFunction, D>("GetFunction", {"function"}),
          zo::Method<&I::GetSource, D>("GetSource", {"source"}),
          zo::Method<&I::AttachBySourceLine, VT_BSTR, VT_I4>("AttachBySourceLine", {"source", "line"}),
          zo::Method<&I::GetFunctionDisplayName, S>("GetFunctionDisplayName", {"name"}),
      });
  return table;
}

}  // namespace symstore
