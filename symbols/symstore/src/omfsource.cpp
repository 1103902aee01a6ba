// The source object.
#include <cstring>

#include "oleaut/bstr.h"
#include "symstore/module.h"
#include "symstore/omfmodel.h"
#include "symstore/omfmodule.h"
#include "symstore/omfplace.h"

#include "modelcommon.h"

namespace symstore {
namespace {

// The file-name part of a path.
const char* FileNamePart(const char* path) {
  if (!path) return nullptr;
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  return name;
}

// The statement at a line: the n-th one there (none below line 1 or n 0).
OStm* StatementAtLine(OSrc* source, LONG line, LONG n, int nearest) {
  if (line < 1 || n < 0) return nullptr;
  return source->FindStatementByLine(line, n, nearest);
}

// The kind of a statement from its flags (0: none).
LONG StatementKindOf(DWORD flags) {
  if (!flags) return 0;
  if (flags & 0x8000) return 0x8000;
  for (DWORD bit : {4u, 16u, 2u})
    if (flags & bit) return static_cast<LONG>(bit);
  return 1;
}

}  // namespace

HRESULT NewSourceObject(OSrc* source, IDispatch** out) { return NewBoundObject<COmfSource>(source, out); }

HRESULT COmfSource::Bind(OSrc* source) { return BindToLoad(source, m_handle, m_stamp); }

OSrc* COmfSource::Bound() { return OfCurrentLoadOrForget(m_handle, m_stamp); }

HRESULT COmfSource::AttachByName(BSTR name) {
  CString text;
  BstrToText(name, text);
  ReaderHold hold;
  Omf* reader = LoadedReader();
  return Bind(reader && !text.IsEmpty() ? reader->FindSourceByPath(text) : nullptr);
}

HRESULT COmfSource::AttachByAddress(LONG address) {
  ReaderHold hold;
  Omf* reader = LoadedReader();
  return Bind(reader ? reader->FindSourceByAddress(static_cast<DWORD>(address)) : nullptr);
}

HRESULT COmfSource::GetName(BSTR* name) {
  return BoundText(*this, name, [](OSrc* source) { return source->GetName(); });
}

HRESULT COmfSource::GetPath(BSTR* path) {
  return BoundText(*this, path, [](OSrc* source) { return FileNamePart(source->GetName()); });
}

HRESULT COmfSource::GetModuleName(BSTR* name) {
  return BoundText(*this, name, [](OSrc* source) { return source->GetModuleName(); });
}

HRESULT COmfSource::GetModule(IDispatch** module) {
  if (!module) return E_POINTER;
  *module = nullptr;
  BSTR name = nullptr;
  if (GetModuleName(&name) != S_OK) return S_FALSE;
  zc::ComPtr<zc::ComObject<COmfModule>> object = zc::MakeObject<COmfModule>();
  HRESULT hr = object ? object->AttachByName(name) : E_OUTOFMEMORY;
  SysFreeString(name);
  if (hr != S_OK) return FAILED(hr) ? hr : S_FALSE;
  return object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(module));
}

HRESULT COmfSource::GetSourceKind(LONG* kind) {
  return BoundAnswer(*this, kind, -1, [&](OSrc* source, auto& answer) -> HRESULT {
    const int type = source->GetSourceType();
    answer = type == 1 || type == 2 ? type : -1;
    return S_OK;
  });
}

HRESULT COmfSource::IsMainSource() {
  LONG kind = -1;
  return GetSourceKind(&kind) == S_OK && kind == 1 ? S_OK : S_FALSE;
}

HRESULT COmfSource::IsIncludeSource() {
  LONG kind = -1;
  return GetSourceKind(&kind) == S_OK && kind == 2 ? S_OK : S_FALSE;
}

HRESULT COmfSource::LineAddressOf(LONG line, LONG n, int nearest, LONG* address) {
  if (!address) return E_POINTER;
  *address = -1;
  ReaderHold hold;
  OSrc* source = Bound();
  OStm* statement = source ? StatementAtLine(source, line, n, nearest) : nullptr;
  if (!statement) return S_FALSE;
  *address = static_cast<LONG>(statement->GetAddress());
  return S_OK;
}

HRESULT COmfSource::GetLineAddress(LONG line, LONG n, LONG* address) { return LineAddressOf(line, n, 0, address); }
HRESULT COmfSource::GetLineAddressEx(LONG line, LONG n, LONG* address) { return LineAddressOf(line, n, 1, address); }

HRESULT COmfSource::GetStatementLength(LONG line, LONG n, LONG* length) {
  if (!length) return E_POINTER;
  *length = 0;
  ReaderHold hold;
  OSrc* source = Bound();
  OStm* statement = source ? StatementAtLine(source, line, n, 0) : nullptr;
  if (!statement) return S_FALSE;
  *length = statement->GetLength();
  return *length > 0 ? S_OK : S_FALSE;
}

HRESULT COmfSource::GetNextLine(LONG line, LONG* next) {
  if (!next) return E_POINTER;
  *next = 0;
  ReaderHold hold;
  OSrc* source = Bound();
  OStm* statement = source ? StatementAtLine(source, line, 0, 0) : nullptr;
  OStm* following = statement ? source->NextStatementByLine(statement) : nullptr;
  if (following) *next = following->GetLine();
  return *next > 0 ? S_OK : S_FALSE;
}

HRESULT COmfSource::GetPreviousLine(LONG line, LONG* previous) {
  if (!previous) return E_POINTER;
  *previous = 0;
  ReaderHold hold;
  OSrc* source = Bound();
  OStm* statement = source ? StatementAtLine(source, line, 0, 0) : nullptr;
  OStm* before = statement ? source->PrevStatementByLine(statement) : nullptr;
  if (before) *previous = before->GetLine();
  return *previous > 0 ? S_OK : S_FALSE;
}

HRESULT COmfSource::GetFunctionNameAtLine(LONG line, BSTR* name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  LONG address = -1;
  if (GetLineAddress(line, 0, &address) != S_OK) return S_FALSE;
  return GetFunctionNameOfAddress(address, name);
}

HRESULT COmfSource::GetFunctionAtLine(LONG line, IDispatch** function) {
  if (!function) return E_POINTER;
  *function = nullptr;
  LONG address = -1;
  if (GetLineAddress(line, 0, &address) != S_OK) return S_FALSE;
  return GetFunctionOfAddress(address, function);
}

HRESULT COmfSource::Position(LONG address, bool exact, LONG* line, LONG* column, LONG* length, IDispatch** other) {
  if (other) *other = nullptr;
  OSrc* elsewhere = nullptr;
  {
    ReaderHold hold;
    OSrc* source = Bound();
    if (!source) return S_FALSE;
    OStm* statement = exact ? source->FindStatementAtAddress(static_cast<DWORD>(address), 0)
                            : source->FindStatementByAddress(static_cast<DWORD>(address), 0, 0);
    if (!statement) return S_FALSE;
    if (line) *line = statement->GetLine();
    if (column) *column = statement->GetColumn();
    if (length) *length = statement->GetLength();
    OSrc* owner = statement->GetSource();
    if (owner && owner != source) elsewhere = owner;
  }
  if (other && elsewhere) return NewSourceObject(elsewhere, other);
  return S_OK;
}

HRESULT COmfSource::GetLineOfAddress(LONG address, LONG* line, IDispatch** other) {
  if (!line) return E_POINTER;
  *line = 0;
  return Position(address, false, line, nullptr, nullptr, other);
}

HRESULT COmfSource::GetStatementLengthAt(LONG address, LONG* length, IDispatch** other) {
  if (!length) return E_POINTER;
  *length = 0;
  return Position(address, false, nullptr, nullptr, length, other);
}

HRESULT COmfSource::GetLineAndColumn(LONG address, LONG* line, LONG* column, IDispatch** other) {
  if (!line) return E_POINTER;
  *line = 0;
  if (column) *column = -1;
  return Position(address, false, line, column, nullptr, other);
}

HRESULT COmfSource::GetLineAndColumnEx(LONG address, LONG* line, LONG* column, IDispatch** other) {
  if (!line) return E_POINTER;
  *line = 0;
  if (column) *column = -1;
  return Position(address, true, line, column, nullptr, other);
}

HRESULT COmfSource::GetNextStatementAddress(LONG address, LONG* next) {
  if (!next) return E_POINTER;
  *next = -1;
  ReaderHold hold;
  OSrc* source = Bound();
  OStm* statement = source ? source->FindStatementByAddress(static_cast<DWORD>(address), 0, 0) : nullptr;
  OStm* following = statement ? source->NextStatementByAddress(statement) : nullptr;
  if (!following) return S_FALSE;
  *next = static_cast<LONG>(following->GetAddress());
  return S_OK;
}

HRESULT COmfSource::GetPreviousStatementAddress(LONG address, LONG* previous) {
  if (!previous) return E_POINTER;
  *previous = -1;
  ReaderHold hold;
  OSrc* source = Bound();
  OStm* statement = source ? source->FindStatementByAddress(static_cast<DWORD>(address), 1, 0) : nullptr;
  OStm* before = statement ? source->PrevStatementByAddress(statement) : nullptr;
  if (!before) return S_FALSE;
  *previous = static_cast<LONG>(before->GetAddress());
  return S_OK;
}

HRESULT COmfSource::GetFunctionNameOfAddress(LONG address, BSTR* name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  {
    ReaderHold hold;
    if (!Bound()) return S_FALSE;
  }
  zc::ComPtr<zc::ComObject<COmfFunction>> function = zc::MakeObject<COmfFunction>();
  if (!function) return E_OUTOFMEMORY;
  const HRESULT hr = function->AttachByAddress(address);
  return hr == S_OK ? function->GetName(name) : hr;
}

HRESULT COmfSource::GetFunctionOfAddress(LONG address, IDispatch** function) {
  if (!function) return E_POINTER;
  *function = nullptr;
  {
    ReaderHold hold;
    if (!Bound()) return S_FALSE;
  }
  return HandOutAttached<COmfFunction>(function, [address](COmfFunction& f) { return f.AttachByAddress(address); });
}

HRESULT COmfSource::GetStatementKind(LONG line, LONG* kind) {
  if (!kind) return E_POINTER;
  *kind = 0;
  ReaderHold hold;
  OSrc* source = Bound();
  OStm* statement = source ? StatementAtLine(source, line, 0, 0) : nullptr;
  if (!statement) return S_FALSE;
  *kind = StatementKindOf(statement->GetFlags());
  return *kind ? S_OK : S_FALSE;
}

HRESULT COmfSource::HasCodeAtLine(LONG line) {
  ReaderHold hold;
  OSrc* source = Bound();
  OStm* statement = source ? StatementAtLine(source, line, 0, 0) : nullptr;
  return statement && statement->GetFlags() == 2 ? S_OK : S_FALSE;
}

// A statement starts on a line when the line has a statement of its own.
// The object format marks no statement start: the line records carry only
// line and column, and the readers never set a statement's flag word.
HRESULT COmfSource::IsStatementStart(LONG line) { return IsValidLine(line); }

HRESULT COmfSource::IsValidLine(LONG line) {
  return BoundTest(*this, [&](OSrc* source) { return StatementAtLine(source, line, 0, 0); });
}

HRESULT COmfSource::GetStatementCount(LONG line, LONG* count) {
  return BoundAnswer(*this, count, 0, [&](OSrc* source, auto& answer) -> HRESULT {
    answer = source->CountStatementsAtLine(line);
    return answer > 0 ? S_OK : S_FALSE;
  });
}

namespace {

// The first or last statement of a source in line or address order.
OStm* EndStatement(OSrc* source, bool byLine, bool last) {
  OStm* statement = source->FindStatementByLine(1, 0, 1);
  if (!byLine) statement = source->FindStatementByAddress(0, 1, 0);
  for (int guard = 0; statement && guard < 1000000; ++guard) {
    OStm* step = byLine
                     ? (last ? source->NextStatementByLine(statement) : source->PrevStatementByLine(statement))
                     : (last ? source->NextStatementByAddress(statement) : source->PrevStatementByAddress(statement));
    if (!step) break;
    statement = step;
  }
  return statement;
}

}  // namespace

HRESULT COmfSource::GetFirstLine(LONG* line) {
  if (!line) return E_POINTER;
  *line = 0;
  ReaderHold hold;
  OSrc* source = Bound();
  OStm* statement = source ? EndStatement(source, true, false) : nullptr;
  if (!statement) return S_FALSE;
  *line = statement->GetLine();
  return S_OK;
}

HRESULT COmfSource::GetLastLine(LONG* line) {
  if (!line) return E_POINTER;
  *line = 0;
  ReaderHold hold;
  OSrc* source = Bound();
  OStm* statement = source ? EndStatement(source, true, true) : nullptr;
  if (!statement) return S_FALSE;
  *line = statement->GetLine();
  return S_OK;
}

HRESULT COmfSource::GetFirstCodeAddress(LONG* address) {
  if (!address) return E_POINTER;
  *address = -1;
  ReaderHold hold;
  OSrc* source = Bound();
  OStm* statement = source ? EndStatement(source, false, false) : nullptr;
  if (!statement) return S_FALSE;
  *address = static_cast<LONG>(statement->GetAddress());
  return S_OK;
}

HRESULT COmfSource::GetLastCodeAddress(LONG* address) {
  if (!address) return E_POINTER;
  *address = -1;
  ReaderHold hold;
  OSrc* source = Bound();
  OStm* statement = source ? EndStatement(source, false, true) : nullptr;
  if (!statement) return S_FALSE;
  *address = static_cast<LONG>(statement->GetAddress());
  return S_OK;
}

HRESULT COmfSource::GetFunctionNames(VARIANT* names) {
  return BoundList<CStringArray>(*this, names, [](OSrc& s, CStringArray& list) {
    const int own = s.GetFunctionNames(list, 1);
    CStringArray all;
    const int more = s.GetAllFunctionNames(all);
    for (INT_PTR i = 0; i < all.GetSize(); ++i) list.Add(all[i]);
    return own || more;
  });
}

HRESULT COmfSource::GetVisibleVariableNames(VARIANT* names) {
  return BoundList<CStringArray>(*this, names,
                                 [](OSrc& s, CStringArray& list) { return s.GetVisibleVariableNames(list) != 0; });
}

HRESULT COmfSource::GetVisibleUntypedNames(VARIANT* names) {
  return BoundList<CStringArray>(*this, names,
                                 [](OSrc& s, CStringArray& list) { return s.GetVisibleUntypedNames(list) != 0; });
}

HRESULT COmfSource::IsSameSource(IUnknown* other) {
  if (!other) return S_FALSE;
  zc::ComPtr<IOmfSource> peer;
  if (FAILED(other->QueryInterface(IID_IOmfSource, reinterpret_cast<void**>(peer.GetAddressOf()))) || !peer)
    return S_FALSE;
  BSTR mine = nullptr;
  BSTR theirs = nullptr;
  GetName(&mine);
  peer->GetName(&theirs);
  CString a;
  CString b;
  BstrToText(mine, a);
  BstrToText(theirs, b);
  SysFreeString(mine);
  SysFreeString(theirs);
  return !a.IsEmpty() && a == b ? S_OK : S_FALSE;
}

HRESULT COmfSource::GetLanguage(LONG* language) {
  return BoundValue(*this, language, -1, [](OSrc* source) { return source->GetLanguage(); });
}

const zo::DispatchTable& DispatchTableOf(IOmfSource*) {
  using I = IOmfSource;
  constexpr unsigned L = VT_I4 | VT_BYREF;
  constexpr unsigned S = VT_BSTR | VT_BYREF;
  constexpr unsigned V = VT_VARIANT | VT_BYREF;
  constexpr unsigned D = VT_DISPATCH | VT_BYREF;
  static const zo::DispatchTable table(
      "IOmfSource", IID_IOmfSource,
      {
          zo::Method<&I::AttachByName, VT_BSTR>("AttachByName", {"name"}),
          zo::Method<&I::AttachByAddress, VT_I4>("AttachByAddress", {"address"}),
          zo::Method<&I::GetName, S>("GetName", {"name"}),
          zo::Method<&I::GetPath, S>("GetPath", {"path"}),
          zo::Method<&I::GetModuleName, S>("GetModuleName", {"name"}),
          zo::Method<&I::GetModule, D>("GetModule", {"module"}),
          zo::Method<&I::GetSourceKind, L>("GetSourceKind", {"kind"}),
          zo::Method<&I::IsMainSource>("IsMainSource"),
          zo::Method<&I::IsIncludeSource>("IsIncludeSource"),
          zo::Method<&I::GetLineAddress, VT_I4, VT_I4, L>("GetLineAddress", {"line", "n", "address"}),
          zo::Method<&I::GetStatementLength, VT_I4, VT_I4, L>("GetStatementLength", {"line", "n", "length"}),
          zo::Method<&I::GetNextLine, VT_I4, L>("GetNextLine", {"line", "next"}),
          zo::Method<&I::GetPreviousLine, VT_I4, L>("GetPreviousLine", {"line", "previous"}),
          zo::Method<&I::GetFunctionNameAtLine, VT_I4, S>("GetFunctionNameAtLine", {"line", "name"}),
          zo::Method<&I::GetFunctionAtLine, VT_I4, D>("GetFunctionAtLine", {"line", "function"}),
          zo::Method<&I::GetLineOfAddress, VT_I4, L, D>("GetLineOfAddress", {"address", "line", "other"}),
          zo::Method<&I::GetStatementLengthAt, VT_I4, L, D>("GetStatementLengthAt", {"address", "length", "other"}),
          zo::Method<&I::GetNextStatementAddress, VT_I4, L>("GetNextStatementAddress", {"address", "next"}),
          zo::Method<&I::GetPreviousStatementAddress, VT_I4, L>("GetPreviousStatementAddress", {"address", "previous"}),
          zo::Method<&I::GetFunctionNameOfAddress, VT_I4, S>("GetFunctionNameOfAddress", {"address", "name"}),
          zo::Method<&I::GetFunctionOfAddress, VT_I4, D>("GetFunctionOfAddress", {"address", "function"}),
          zo::Method<&I::GetStatementKind, VT_I4, L>("GetStatementKind", {"line", "kind"}),
          zo::Method<&I::GetFirstLine, L>("GetFirstLine", {"line"}),
          zo::Method<&I::GetLastLine, L>("GetLastLine", {"line"}),
          zo::Method<&I::GetFirstCodeAddress, L>("GetFirstCodeAddress", {"address"}),
          zo::Method<&I::GetLastCodeAddress, L>("GetLastCodeAddress", {"address"}),
          zo::Method<&I::GetFunctionNames, V>("GetFunctionNames", {"names"}),
          zo::Method<&I::GetVisibleVariableNames, V>("GetVisibleVariableNames", {"names"}),
          zo::Method<&I::GetVisibleUntypedNames, V>("GetVisibleUntypedNames", {"names"}),
          zo::Method<&I::HasCodeAtLine, VT_I4>("HasCodeAtLine", {"line"}),
          zo::Method<&I::IsSameSource, VT_UNKNOWN>("IsSameSource", {"other"}),
          zo::Method<&I::IsValidLine, VT_I4>("IsValidLine", {"line"}),
          zo::Method<&I::GetStatementCount, VT_I4, L>("GetStatementCount", {"line", "count"}),
          zo::Method<&I::IsStatementStart, VT_I4>("IsStatementStart", {"line"}),
          zo::Method<&I::GetLanguage, L>("GetLanguage", {"language"}),
          zo::Method<&I::GetLineAndColumn, VT_I4, L, L, D>("GetLineAndColumn", {"address", "line", "column", "other"}),
          zo::Method<&I::GetLineAddressEx, VT_I4, VT_I4, L>("GetLineAddressEx", {"line", "n", "address"}),
          zo::Method<&I::GetLineAndColumnEx, VT_I4, L, L, D>("GetLineAndColumnEx",
                                                             {"address", "line", "column", "other"}),
      });
  return table;
}

}  // namespace symstore
