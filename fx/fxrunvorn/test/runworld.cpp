/*
 * Builds a small world of fakes in which the execution object runs against a scripted Program
 * instead of a real debugger and target. The symbol objects reach that program through
 * CurrentProgram, while the manager and the target use the manager's program pointer; RunWorld
 * points both at the same instance. The execution object calls the manager by name through
 * dispatch tables, and the target moves the manager's pc as it steps or goes. Many calls leave a
 * line of text in a log that tests compare word for word. A test fills in the program and
 * settings, calls Start, and then drives the execution object. Notifications from other threads
 * are carried to the host's own thread by a window message.
 */
#include "runworld.h"

#include <sstream>
#include <thread>

#include "com/objbase.h"
#include "dbgfunc/commands.h"
#include "dbgfunc/datainfo.h"
#include "debuggerfakes/fakeeventinfo.h"
#include "debuggerfakes/omfsymbolstub.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "pilothub/services.h"
#include "symstore/iomf.h"
#include "symstore/omfmodel.h"
#include "symstore/omfmodule.h"
#include "symstore/omfplace.h"
#include "ui/queue.h"
#include "ui/window.h"

namespace runfake {

namespace {

// Section "Address" and key "AddressMask" give "Address/AddressMask", the form in which tests fill
// the config and profile maps.
std::string KeyOf(BSTR section, BSTR key) { return zo::AnsiFromBstr(section) + "/" + zo::AnsiFromBstr(key); }

// Digits are lower case and unpadded, and negative values appear as unsigned: 0x2000 gives
// "0x2000", -1 gives "0xffffffff". Tests compare log lines with this exact form.
std::string Hex(LONG value) {
  std::ostringstream out;
  out << "0x" << std::hex << static_cast<ULONG>(value);
  return out.str();
}

// --- symbol objects over the current program ---

class FakeOmfModule : public zc::ComClass<FakeOmfModule, zo::DispatchImpl<IDispatch, FakeOmfModule>> {
 public:
  // Just the success of the attach is kept, not the address, since a Program has a single module
  // name. A failed attach drops an earlier one.
  HRESULT AttachByAddress(LONG address) {
    attached_ = CurrentProgram() && CurrentProgram()->FunctionAt(address) != nullptr;
    return attached_ ? S_OK : S_FALSE;
  }
  // Succeeds even when unattached and then hands out an empty string. The caller frees the string
  // in both cases.
  HRESULT GetName(BSTR* name) {
    *name = zo::BstrFromAnsi(attached_ ? CurrentProgram()->module : "");
    return S_OK;
  }

 private:
  bool attached_ = false;
};

// Tells 16-bit from 32-bit code by the address ranges in the program's code16 table; anything else
// inside a function counts as 32-bit.
class FakeOmfSection : public zc::ComClass<FakeOmfSection, zo::DispatchImpl<IDispatch, FakeOmfSection>> {
 public:
  HRESULT AttachByModuleAddress(LONG address) {
    code16_ = false;
    // Ranges include their start and exclude their end: with 0x100 to 0x200, the address 0x1FF is
    // 16-bit code and 0x200 is not.
    if (const Program* program = CurrentProgram())
      for (const auto& [start, end] : program->code16) code16_ = code16_ || (address >= start && address < end);
    // A code16 range is enough to attach, even where the program lists no function.
    attached_ = code16_ || (CurrentProgram() && CurrentProgram()->FunctionAt(address) != nullptr);
    return attached_ ? S_OK : S_FALSE;
  }
  HRESULT IsProgram() { return attached_ ? S_OK : S_FALSE; }
  // Unattached, this and IsCode32 both answer S_FALSE, so a "no" from one does not imply a "yes"
  // from the other.
  HRESULT IsCode16() { return attached_ && code16_ ? S_OK : S_FALSE; }
  HRESULT IsCode32() { return attached_ && !code16_ ? S_OK : S_FALSE; }

 private:
  bool attached_ = false;
  bool code16_ = false;
};

// The line information of the current program: one source per file name.
class FakeOmfSource : public zc::ComClass<FakeOmfSource, zo::DispatchImpl<IDispatch, FakeOmfSource>> {
 public:
  // Attaches to the file of the statement that covers the address, which may lie in the middle of
  // that statement. A miss empties file_, so the object does not keep its former source.
  HRESULT AttachByAddress(LONG address) {
    const auto* at = CurrentProgram() ? CurrentProgram()->StatementAt(address, false) : nullptr;
    file_ = at ? at->second.file : "";
    return at ? S_OK : S_FALSE;
  }
  // An unattached source answers S_FALSE but still allocates an empty string, which the caller has
  // to free.
  HRESULT GetName(BSTR* name) {
    *name = zo::BstrFromAnsi(file_);
    return file_.empty() ? S_FALSE : S_OK;
  }
  // Accepts an address anywhere within a statement, whereas GetLineAndColumnEx needs the
  // statement's first address.
  HRESULT GetLineAndColumn(LONG address, LONG* line, LONG* column, IDispatch** other) {
    return Position(address, false, line, column, other);
  }
  HRESULT GetLineAndColumnEx(LONG address, LONG* line, LONG* column, IDispatch** other) {
    return Position(address, true, line, column, other);
  }
  HRESULT HasCodeAtLine(LONG) { return S_FALSE; }
  // One line may own several statements; n picks among them, counted from 0 in address order. A
  // miss writes -1.
  HRESULT GetLineAddress(LONG line, LONG n, LONG* address) {
    const auto* at = Nth(line, n);
    *address = at ? at->first : -1;
    return at ? S_OK : S_FALSE;
  }
  HRESULT GetStatementLength(LONG line, LONG n, LONG* length) {
    const auto* at = Nth(line, n);
    *length = at ? at->second.length : 0;
    return at ? S_OK : S_FALSE;
  }
  // Finds the statement covering the address and then the next one by start address. That one may
  // belong to another file or lie beyond a gap.
  HRESULT GetNextStatementAddress(LONG address, LONG* next) {
    *next = -1;
    const auto* at = CurrentProgram() ? CurrentProgram()->StatementAt(address, false) : nullptr;
    if (!at) return S_FALSE;
    // The search starts from the statement's own start, not from the address passed in, and
    // upper_bound skips the statement itself.
    auto following = CurrentProgram()->statements.upper_bound(at->first);
    if (following == CurrentProgram()->statements.end()) return S_FALSE;
    *next = following->first;
    return S_OK;
  }
  // Compares by file name, not by object identity, so two separate objects attached to the same
  // file are the same source.
  HRESULT IsSameSource(IUnknown* other) {
    zc::ComPtr<IDispatch> peer;
    if (!other || FAILED(other->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(peer.GetAddressOf()))))
      return S_FALSE;
    BSTR name = nullptr;
    // The peer is known just as an IDispatch, so its name is fetched by method name. The string
    // returned belongs to this method, which frees it below.
    zo::Invoke(peer.Get(), "GetName", DISPATCH_METHOD, {zo::ByRef(&name)});
    // Without the check for an empty name, two unattached sources would count as equal.
    const bool same = !file_.empty() && zo::AnsiFromBstr(name) == file_;
    SysFreeString(name);
    return same ? S_OK : S_FALSE;
  }

 private:
  // Shared by both line lookups. On a miss line and column stay untouched, while other, if given,
  // is set to null either way.
  HRESULT Position(LONG address, bool exact, LONG* line, LONG* column, IDispatch** other) {
    if (other) *other = nullptr;
    const auto* at = CurrentProgram() ? CurrentProgram()->StatementAt(address, exact) : nullptr;
    // An address that has a statement from a different file than the attached one is a miss too.
    if (!at || at->second.file != file_) return S_FALSE;
    *line = at->second.line;
    *column = at->second.column;
    return S_OK;
  }
  const std::pair<const LONG, Statement>* Nth(LONG line, LONG n) const {
    if (!CurrentProgram()) return nullptr;
    // n is decremented just for entries whose file and line match, because && stops at the first
    // false part. With n = 1 the first match is passed over and the second is returned; a negative
    // n finds nothing.
    for (const auto& entry : CurrentProgram()->statements)
      if (entry.second.file == file_ && entry.second.line == line && n-- == 0) return &entry;
    return nullptr;
  }
  // Empty means not attached.
  std::string file_;
};

class FakeOmfFunction : public zc::ComClass<FakeOmfFunction, zo::DispatchImpl<IDispatch, FakeOmfFunction>> {
 public:
  HRESULT AttachByAddress(LONG address) {
    // f_ points into the program's own function list, so that list must not change while this
    // object is in use.
    f_ = CurrentProgram() ? CurrentProgram()->FunctionAt(address) : nullptr;
    return f_ ? S_OK : S_FALSE;
  }
  // The name is ignored; the address alone decides which function is attached.
  HRESULT AttachByQualifiedName(BSTR, LONG address) { return AttachByAddress(address); }
  HRESULT GetName(BSTR* name) {
    *name = zo::BstrFromAnsi(f_ ? f_->name : "");
    return S_OK;
  }
  HRESULT GetDisplayName(BSTR* name) { return GetName(name); }
  HRESULT GetAttributes(LONG* value) {
    *value = f_ ? f_->attributes : 0;
    return S_OK;
  }
  // -1 marks an unattached object, as 0 could be a real address.
  HRESULT GetStartAddress(LONG* value) {
    *value = f_ ? f_->start : -1;
    return S_OK;
  }
  // S_OK means the function runs without a frame pointer. An unattached object answers S_FALSE,
  // just like a function that has one.
  HRESULT IsSpFrame() { return f_ && !f_->framePointer ? S_OK : S_FALSE; }
  // The stack never shifts inside a fake function, so the delta is 0 at each address;
  // GetPushedBytes fits this with 0 as well.
  HRESULT GetStackDeltaAt(LONG, LONG* value) {
    *value = 0;
    return S_OK;
  }
  HRESULT GetArgumentPlacement(LONG* value) {
    *value = f_ ? f_->attributesEx : 0;
    return S_OK;
  }
  // Hands the type indexes over as a zero-based array of LONG, which the caller releases with
  // VariantClear. Without a function or without arguments the result is S_FALSE and an empty
  // VARIANT.
  HRESULT GetArgumentTypeIndexes(VARIANT* indexes) {
    // VariantInit overwrites without freeing, so the caller must not pass a VARIANT that still
    // owns something.
    VariantInit(indexes);
    if (!f_ || f_->argumentTypes.empty()) return S_FALSE;
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(f_->argumentTypes.size()));
    for (LONG i = 0; i < static_cast<LONG>(f_->argumentTypes.size()); ++i) {
      LONG index = f_->argumentTypes[static_cast<std::size_t>(i)];
      // SafeArrayPutElement copies from the pointer, which is why the element is first put into a
      // LONG of its own.
      SafeArrayPutElement(array, &i, &index);
    }
    indexes->vt = VT_ARRAY | VT_I4;
    indexes->parray = array;
    return S_OK;
  }
  HRESULT GetFrameSize(LONG* value) {
    *value = f_ ? f_->frameSize : 0;
    return S_OK;
  }
  HRESULT GetPushedBytes(LONG* value) {
    *value = 0;
    return S_OK;
  }

 private:
  const Function* f_ = nullptr;
};

class FakeOmfType : public zc::ComClass<FakeOmfType, zo::DispatchImpl<IDispatch, FakeOmfType>> {
 public:
  HRESULT AttachByIndex(LONG index, LONG) {
    auto* program = CurrentProgram();
    // The default iterator merely fills the case without a program; the test of program in the
    // next line keeps it from being compared.
    auto at = program ? program->typeSizes.find(index) : std::map<LONG, LONG>::iterator();
    size_ = program && at != program->typeSizes.end() ? at->second : -1;
    // A size of 0 is a known type; just -1 stands for unknown.
    return size_ >= 0 ? S_OK : S_FALSE;
  }
  HRESULT GetSize(LONG* size) {
    *size = size_;
    return size_ >= 0 ? S_OK : S_FALSE;
  }

 private:
  LONG size_ = -1;
};

// A frame object keeping what the walk puts into it.
class FakeFrame : public zc::ComClass<FakeFrame, pilothub::ICallStackInfo> {
 public:
  // The four IDispatch methods are stubs, so a frame works solely through its vtable and not by
  // calls by name.
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  HRESULT get_Address(LONG* value) override {
    *value = address_;
    return S_OK;
  }
  // Stored without a check. The module and function names follow from this address at the time
  // they are asked for, so setting it changes them too.
  HRESULT put_Address(LONG value) override {
    address_ = value;
    return S_OK;
  }
  HRESULT get_FrameAddress(LONG* value) override {
    *value = frame_;
    return S_OK;
  }
  HRESULT put_FrameAddress(LONG value) override {
    frame_ = value;
    return S_OK;
  }
  // Succeeds with an empty string when the address lies in no function.
  HRESULT get_ModuleName(BSTR* name) override {
    const Function* f = CurrentProgram() ? CurrentProgram()->FunctionAt(address_) : nullptr;
    *name = zo::BstrFromAnsi(f ? CurrentProgram()->module : "");
    return S_OK;
  }
  HRESULT get_FunctionName(BSTR* name) override {
    const Function* f = CurrentProgram() ? CurrentProgram()->FunctionAt(address_) : nullptr;
    *name = zo::BstrFromAnsi(f ? f->name : "");
    return S_OK;
  }
  // Source file and line are fixed values that do not depend on the address; real line data comes
  // from FakeOmfSource.
  HRESULT get_SourceFile(LONG, BSTR* file) override {
    *file = zo::BstrFromAnsi("main.c");
    return S_OK;
  }
  HRESULT get_LineNumber(LONG* line) override {
    *line = 0;
    return S_OK;
  }
  HRESULT Reserved1(LONG, LONG) override { return E_NOTIMPL; }
  HRESULT Reserved2(LONG, LONG, LONG, LONG, LONG) override { return E_NOTIMPL; }

 private:
  // -1 until the walk has put a value in.
  LONG address_ = -1, frame_ = -1;
};

// The pointer parameter carries no object; its type alone selects the overload for a class. The VT
// list of an entry describes the method's parameters in order and has to change together with the
// signature. The table is built once, on the first call.
const zo::DispatchTable& DispatchTableOf(FakeOmfModule*) {
  using F = FakeOmfModule;
  static const zo::DispatchTable table("IOmfModule", symstore::IID_IOmfModule,
                                       {zo::Method<&F::AttachByAddress, VT_I4>("AttachByAddress"),
                                        zo::Method<&F::GetName, VT_BSTR | VT_BYREF>("GetName")});
  return table;
}

const zo::DispatchTable& DispatchTableOf(FakeOmfSection*) {
  using F = FakeOmfSection;
  static const zo::DispatchTable table(
      "IOmfSection", symstore::IID_IOmfSection,
      {zo::Method<&F::AttachByModuleAddress, VT_I4>("AttachByModuleAddress"), zo::Method<&F::IsProgram>("IsProgram"),
       zo::Method<&F::IsCode16>("IsCode16"), zo::Method<&F::IsCode32>("IsCode32")});
  return table;
}

// A method that is to be called by name needs an entry here as well as in the class. By-reference
// types mark the parameters that the method writes to.
const zo::DispatchTable& DispatchTableOf(FakeOmfSource*) {
  using F = FakeOmfSource;
  constexpr unsigned kRefI4 = VT_I4 | VT_BYREF, kRefDispatch = VT_DISPATCH | VT_BYREF;
  static const zo::DispatchTable table(
      "IOmfSource", symstore::IID_IOmfSource,
      {zo::Method<&F::AttachByAddress, VT_I4>("AttachByAddress"),
       zo::Method<&F::GetName, VT_BSTR | VT_BYREF>("GetName"),
       zo::Method<&F::GetLineAndColumn, VT_I4, kRefI4, kRefI4, kRefDispatch>("GetLineAndColumn"),
       zo::Method<&F::GetLineAndColumnEx, VT_I4, kRefI4, kRefI4, kRefDispatch>("GetLineAndColumnEx"),
       zo::Method<&F::HasCodeAtLine, VT_I4>("HasCodeAtLine"),
       zo::Method<&F::GetLineAddress, VT_I4, VT_I4, kRefI4>("GetLineAddress"),
       zo::Method<&F::GetStatementLength, VT_I4, VT_I4, kRefI4>("GetStatementLength"),
       zo::Method<&F::GetNextStatementAddress, VT_I4, kRefI4>("GetNextStatementAddress"),
       zo::Method<&F::IsSameSource, VT_UNKNOWN>("IsSameSource")});
  return table;
}

const zo::DispatchTable& DispatchTableOf(FakeOmfFunction*) {
  using F = FakeOmfFunction;
  constexpr unsigned kRefI4 = VT_I4 | VT_BYREF;
  static const zo::DispatchTable table(
      "IOmfFunction", symstore::IID_IOmfFunction,
      {zo::Method<&F::AttachByAddress, VT_I4>("AttachByAddress"),
       zo::Method<&F::AttachByQualifiedName, VT_BSTR, VT_I4>("AttachByQualifiedName"),
       zo::Method<&F::GetName, VT_BSTR | VT_BYREF>("GetName"),
       zo::Method<&F::GetDisplayName, VT_BSTR | VT_BYREF>("GetDisplayName"),
       zo::Method<&F::GetAttributes, kRefI4>("GetAttributes"),
       zo::Method<&F::GetStartAddress, kRefI4>("GetStartAddress"), zo::Method<&F::IsSpFrame>("IsSpFrame"),
       zo::Method<&F::GetStackDeltaAt, VT_I4, kRefI4>("GetStackDeltaAt"),
       zo::Method<&F::GetArgumentPlacement, kRefI4>("GetArgumentPlacement"),
       zo::Method<&F::GetFrameSize, kRefI4>("GetFrameSize"), zo::Method<&F::GetPushedBytes, kRefI4>("GetPushedBytes"),
       zo::Method<&F::GetArgumentTypeIndexes, VT_VARIANT | VT_BYREF>("GetArgumentTypeIndexes")});
  return table;
}

const zo::DispatchTable& DispatchTableOf(FakeOmfType*) {
  using F = FakeOmfType;
  static const zo::DispatchTable table("IOmfType", symstore::IID_IOmfType,
                                       {zo::Method<&F::AttachByIndex, VT_I4, VT_I4>("AttachByIndex"),
                                        zo::Method<&F::GetSize, VT_I4 | VT_BYREF>("GetSize")});
  return table;
}

// Makes creation of clsid yield a T within this process. COM holds its own reference to the
// factory, so the local pointer may go out of scope; the cookie is what later revokes the
// registration.
template <class T>
DWORD RegisterFake(REFCLSID clsid) {
  auto factory = zc::MakeObject<dbgfake::ObjectFactory<T>>();
  DWORD cookie = 0;
  // REGCLS_MULTIPLEUSE lets one registration serve any number of creations, which is needed
  // because a walk may create several objects of one class.
  CoRegisterClassObject(clsid, static_cast<IClassFactory*>(factory.Get()), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                        &cookie);
  return cookie;
}

}  // namespace

// Returns a reference so that RunWorld can set and clear the pointer through it. It is shared by
// the whole process, so one world can be active at a time, and it is null outside a world's
// lifetime; the symbol objects check for that.
Program*& CurrentProgram() {
  static Program* program = nullptr;
  return program;
}

// The end is exclusive, so adjoining functions do not compete for an address. Should ranges
// overlap, the first one listed wins.
const Function* Program::FunctionAt(LONG address) const {
  for (const Function& f : functions)
    if (address >= f.start && address < f.end) return &f;
  return nullptr;
}

// Instructions without an entry are 2 long, so a program needs to list just the others.
LONG Program::LengthAt(LONG address) const {
  auto at = length.find(address);
  return at == length.end() ? 2 : at->second;
}

// Looks for the last statement starting at or below the address. Given a statement at 0x100 of
// length 4, address 0x102 finds it unless exact is set, and 0x104 is past its end and finds
// nothing.
const std::pair<const LONG, Statement>* Program::StatementAt(LONG address, bool exact) const {
  auto at = statements.upper_bound(address);
  // Either the map is empty or each statement starts above the address; stepping back from begin
  // would be undefined.
  if (at == statements.begin()) return nullptr;
  --at;
  if (exact ? at->first != address : address >= at->first + at->second.length) return nullptr;
  // The pointer leads into the map and stays valid when other statements are added, until this
  // entry is erased.
  return &*at;
}

void Program::AddLines(LONG start, LONG firstLine, std::initializer_list<LONG> lengths, const std::string& file) {
  for (LONG size : lengths) {
    statements[start] = Statement{firstLine++, 1, size, file};
    start += size;
  }
}

// --- the manager ---

std::vector<std::string> FakeRunManager::Calls(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}

// A missing key is no failure: the caller's fallback comes back with S_OK, so a test sets just the
// keys it cares about.
HRESULT FakeRunManager::GetConfigInt(BSTR section, BSTR key, LONG fallback, LONG* value) {
  auto at = config.find(KeyOf(section, key));
  *value = at == config.end() ? fallback : at->second;
  return S_OK;
}

// Section and key are not looked at, so the result is the fallback itself. A fallback that is no
// string gives an empty one.
HRESULT FakeRunManager::GetConfigString(BSTR, BSTR, VARIANT fallback, BSTR* value) {
  *value = fallback.vt == VT_BSTR && fallback.bstrVal ? SysAllocString(fallback.bstrVal) : zo::BstrFromAnsi("");
  return S_OK;
}

HRESULT FakeRunManager::GetProfileInt(BSTR, BSTR section, BSTR key, LONG fallback, LONG* value) {
  auto at = profile.find(KeyOf(section, key));
  *value = at == profile.end() ? fallback : at->second;
  return S_OK;
}

// Logged as well as stored, unlike the string version below, so Calls can find integer writes
// while text has to be checked in profileText.
HRESULT FakeRunManager::WriteProfileInt(BSTR, BSTR section, BSTR key, LONG value) {
  calls.push_back("WriteProfileInt " + KeyOf(section, key));
  profile[KeyOf(section, key)] = value;
  return S_OK;
}

HRESULT FakeRunManager::GetProfileString(BSTR, BSTR section, BSTR key, BSTR fallback, BSTR* value) {
  auto at = profileText.find(KeyOf(section, key));
  *value = zo::BstrFromAnsi(at == profileText.end() ? zo::AnsiFromBstr(fallback) : at->second);
  return S_OK;
}

HRESULT FakeRunManager::WriteProfileString(BSTR, BSTR section, BSTR key, BSTR value) {
  profileText[KeyOf(section, key)] = zo::AnsiFromBstr(value);
  return S_OK;
}

// Counts the calls; the flag passed in is not kept.
HRESULT FakeRunManager::SetProfileModified(SHORT) {
  ++profileModified;
  return S_OK;
}

// S_OK is the answer when notConnected is not set, S_FALSE when it is.
HRESULT FakeRunManager::IsNotConnected() { return notConnected ? S_FALSE : S_OK; }

HRESULT FakeRunManager::ShowErrorMessage(LONG code, BSTR text) {
  // Keeps whether a text came along, not the text. The code is made unsigned so that tests can
  // compare it with literals such as 0xE10BFF00u.
  messages.emplace_back(static_cast<ULONG>(code), text != nullptr);
  return S_OK;
}

HRESULT FakeRunManager::get_LoadPending(SHORT* value) {
  *value = loadPending;
  return S_OK;
}

// Changes are logged with their value, so a test can check when the flag was raised and dropped
// relative to other calls; reading it leaves no trace.
HRESULT FakeRunManager::put_LoadPending(SHORT value) {
  loadPending = value;
  calls.push_back("LoadPending " + std::to_string(value));
  return S_OK;
}

// The text is made from the id, for example "text 7" for 7, so a test can tell which string was
// asked for.
HRESULT FakeRunManager::LoadResourceString(LONG id, BSTR* text) {
  *text = zo::BstrFromAnsi("text " + std::to_string(id));
  return S_OK;
}

HRESULT FakeRunManager::GetTargetInfoWord0(SHORT* value) {
  *value = word0;
  return S_OK;
}

HRESULT FakeRunManager::GetTargetInfoItem1(SHORT* value) {
  *value = item1;
  return S_OK;
}

HRESULT FakeRunManager::GetPCRegister(LONG* value, LONG* bytes) {
  // A failure leaves both outputs untouched. ReadPCRegister does not look at pcFails and still
  // delivers the pc.
  if (pcFails) return E_FAIL;
  *value = pc;
  *bytes = pcWidth;
  return S_OK;
}

HRESULT FakeRunManager::GetSPRegister(LONG* value, LONG* bytes) {
  *value = sp;
  *bytes = 4;
  return S_OK;
}

HRESULT FakeRunManager::GetFPRegister(LONG* value, LONG* bytes) {
  *value = fp;
  *bytes = 4;
  return S_OK;
}

HRESULT FakeRunManager::ReadPCRegister(LONG* value) {
  *value = pc;
  return S_OK;
}

// Leaves a log line and nothing more; the register values are plain fields that need no refresh.
HRESULT FakeRunManager::RefreshRegisters() {
  calls.push_back("RefreshRegisters");
  return S_OK;
}

HRESULT FakeRunManager::SetPCRegister(LONG value) {
  calls.push_back("SetPCRegister " + Hex(value));
  pc = value;
  return S_OK;
}

// Without an event at the address the answer is S_FALSE and event keeps its old value.
HRESULT FakeRunManager::FindBreakAtAddress(LONG address, ULONG* event) {
  auto at = events.find(address);
  if (at == events.end()) return S_FALSE;
  *event = at->second;
  return S_OK;
}

HRESULT FakeRunManager::IsSoftBreak(ULONG event) { return softBreaks.count(event) ? S_OK : S_FALSE; }
HRESULT FakeRunManager::IsRSoftBreak(ULONG) { return S_FALSE; }
HRESULT FakeRunManager::IsHardBreak(ULONG) { return S_FALSE; }
HRESULT FakeRunManager::IsEventPoint(ULONG event) { return eventPoints.count(event) ? S_OK : S_FALSE; }
HRESULT FakeRunManager::IsOutsideBreakMap(ULONG event) { return outsideBreakMap.count(event) ? S_OK : S_FALSE; }
// The set lists the exceptions: an event counts as set unless it is in notSet, even if nothing
// else is known about it.
HRESULT FakeRunManager::IsItemSet(ULONG event) { return notSet.count(event) ? S_FALSE : S_OK; }

// Makes a fresh info object on each call, so changes to a copy do not reach the manager's tables.
// Without entries StatusValue is 64 and PassCount is 1.
HRESULT FakeRunManager::CopyItem(ULONG event, IUnknown** copy) {
  *copy = nullptr;
  auto info = zc::MakeObject<dbgfake::FakeEventInfo>();
  const auto status = statusValues.find(event);
  const auto passes = passCounts.find(event);
  info->numbers["StatusValue"] = status == statusValues.end() ? 64 : status->second;
  info->numbers["PassCount"] = passes == passCounts.end() ? 1 : passes->second;
  *copy = static_cast<pilothub::IEventInfo*>(info.Detach());
  return S_OK;
}

HRESULT FakeRunManager::GetBreakMapUpdate(LONG* active) {
  *active = mapUpdate;
  return S_OK;
}

HRESULT FakeRunManager::SetBreakMapUpdate(LONG active) {
  calls.push_back("SetBreakMapUpdate " + std::to_string(active));
  mapUpdate = active;
  return S_OK;
}

// The log shows the number of a single VT_UI4 event; any other kind of list appears as 4294967295.
// No event changes its state here.
HRESULT FakeRunManager::SetEventsEnabled(VARIANT list, LONG enable) {
  calls.push_back("SetEventsEnabled " + std::to_string(list.vt == VT_UI4 ? list.ulVal : 0xFFFFFFFFu) + " " +
                  std::to_string(enable));
  return S_OK;
}

// The address stays stored until FakeRunTarget::Go runs to it and puts back -1, which stands for
// no break.
HRESULT FakeRunManager::SetTemporaryBreak(LONG address) {
  calls.push_back("SetTemporaryBreak " + Hex(address));
  temporaryBreak = address;
  return S_OK;
}

// Logged only; a temporary break that is set stays set.
HRESULT FakeRunManager::ResetEvents() {
  calls.push_back("ResetEvents");
  return S_OK;
}

HRESULT FakeRunManager::GetTraceSensitive(LONG* size) {
  *size = traceSize;
  return S_OK;
}

HRESULT FakeRunManager::GetTraceRecording(LONG* on) {
  *on = recording;
  return S_OK;
}

HRESULT FakeRunManager::SetTraceRecording(LONG on) {
  calls.push_back("SetTraceRecording " + std::to_string(on));
  recording = on;
  return S_OK;
}

// Finds values by their exact start address and returns the whole LONG whatever the size, which is
// merely logged. An address without an entry fails, and the log shows that attempt too.
HRESULT FakeRunManager::ReadMemoryBlock(LONG address, LONG, LONG size, LONG* value) {
  calls.push_back("ReadMemoryBlock " + Hex(address) + " " + std::to_string(size));
  auto at = program ? program->memory.find(address) : std::map<LONG, LONG>::iterator();
  if (!program || at == program->memory.end()) return E_FAIL;
  *value = at->second;
  return S_OK;
}

// Puts the address itself into data where code bytes would be. GetInstructionLength takes it out
// again, so the two have to agree on this form.
HRESULT FakeRunManager::ReadMemoryArrayEx(LONG address, LONG, LONG, VARIANT* data) {
  calls.push_back("ReadMemoryArrayEx " + Hex(address));
  // Any answer but S_OK, S_FALSE included, ends the call with data untouched.
  if (codeReadAnswer != S_OK) return codeReadAnswer;
  // Frees what the caller's VARIANT held, so it has to be initialised before the call.
  VariantClear(data);
  data->vt = VT_I4;
  data->lVal = address;
  return S_OK;
}

// Decided by the address against the program's table, as for jumps and returns; the code data is
// ignored.
HRESULT FakeRunManager::IsCallInstruction(LONG, LONG address, VARIANT) {
  return program && program->calls.count(address) ? S_OK : S_FALSE;
}

HRESULT FakeRunManager::IsJumpInstruction(LONG, LONG address, VARIANT) {
  return program && program->jumps.count(address) ? S_OK : S_FALSE;
}

HRESULT FakeRunManager::IsReturnInstruction(LONG, LONG address, VARIANT) {
  return program && program->returns.count(address) ? S_OK : S_FALSE;
}

// data.lVal is an address here, not code, so this works for a VARIANT filled by ReadMemoryArrayEx.
HRESULT FakeRunManager::GetInstructionLength(LONG, VARIANT data, SHORT* length) {
  *length = static_cast<SHORT>(program ? program->LengthAt(data.lVal) : 2);
  return S_OK;
}

HRESULT FakeRunManager::GetCurrentMode(SHORT* bank) {
  *bank = 0;
  return S_OK;
}

HRESULT FakeRunManager::ClearMemoryCache() {
  calls.push_back("ClearMemoryCache");
  return clearCacheAnswer;
}

HRESULT FakeRunManager::GetResetVectorAddress(LONG* address) {
  *address = resetVector;
  return S_OK;
}

HRESULT FakeOmf::GetSymbolAddress(BSTR name, LONG* address) {
  // Logged before the search, so asked also shows the names that were not found and their order.
  asked.push_back(zo::AnsiFromBstr(name));
  auto at = symbols.find(zo::AnsiFromBstr(name));
  // S_FALSE rather than an error, and address stays as it was.
  if (at == symbols.end()) return S_FALSE;
  *address = at->second;
  return S_OK;
}

const zo::DispatchTable& DispatchTableOf(FakeOmf*) {
  static const zo::DispatchTable table(
      "IOmf", symstore::IID_IOmf,
      {zo::Method<&FakeOmf::GetSymbolAddress, VT_BSTR, VT_I4 | VT_BYREF>("GetSymbolAddress")});
  return table;
}

// One object plays the manager and five command interfaces. Each is answered with the same
// IDispatch pointer, which suffices as long as callers go by method name and not by vtable
// position.
HRESULT FakeRunManager::QueryInterfaceExtra(REFIID riid, void** ppv) {
  if (riid == pilothub::IID_IManager || riid == pilothub::IID_IRegisterCommand ||
      riid == pilothub::IID_IMemoryCommand || riid == pilothub::IID_IEventCommand ||
      riid == pilothub::IID_ITraceCommand || riid == pilothub::IID_ITargetCommand) {
    *ppv = static_cast<IDispatch*>(this);
    // The caller receives a reference of its own and releases it.
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

// Joins the methods of all the roles into one table. LoadPending appears twice, once for reading
// and once for writing. The SHORT outputs need VT_I2 references and the LONG outputs VT_I4 ones.
const zo::DispatchTable& DispatchTableOf(FakeRunManager*) {
  using F = FakeRunManager;
  constexpr unsigned kRefI4 = VT_I4 | VT_BYREF, kRefI2 = VT_I2 | VT_BYREF, kRefBstr = VT_BSTR | VT_BYREF;
  static const zo::DispatchTable table(
      "IManager", pilothub::IID_IManager,
      {
          zo::Method<&F::GetConfigInt, VT_BSTR, VT_BSTR, VT_I4, kRefI4>("GetConfigInt"),
          zo::Method<&F::GetConfigString, VT_BSTR, VT_BSTR, VT_VARIANT, kRefBstr>("GetConfigString"),
          zo::Method<&F::GetProfileInt, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, kRefI4>("GetProfileInt"),
          zo::Method<&F::WriteProfileInt, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4>("WriteProfileInt"),
          zo::Method<&F::GetProfileString, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR, kRefBstr>("GetProfileString"),
          zo::Method<&F::WriteProfileString, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR>("WriteProfileString"),
          zo::Method<&F::SetProfileModified, VT_I2>("SetProfileModified"),
          zo::Method<&F::IsNotConnected>("IsNotConnected"),
          zo::Method<&F::ShowErrorMessage, VT_I4, VT_BSTR>("ShowErrorMessage"),
          zo::PropGet<&F::get_LoadPending, kRefI2>("LoadPending"),
          zo::PropPut<&F::put_LoadPending, VT_I2>("LoadPending"),
          zo::Method<&F::LoadResourceString, VT_I4, kRefBstr>("LoadResourceString"),
          zo::Method<&F::GetTargetInfoWord0, kRefI2>("GetTargetInfoWord0"),
          zo::Method<&F::GetTargetInfoItem1, kRefI2>("GetTargetInfoItem1"),
          zo::Method<&F::GetPCRegister, kRefI4, kRefI4>("GetPCRegister"),
          zo::Method<&F::GetSPRegister, kRefI4, kRefI4>("GetSPRegister"),
          zo::Method<&F::GetFPRegister, kRefI4, kRefI4>("GetFPRegister"),
          zo::Method<&F::ReadPCRegister, kRefI4>("ReadPCRegister"),
          zo::Method<&F::RefreshRegisters>("RefreshRegisters"),
          zo::Method<&F::SetPCRegister, VT_I4>("SetPCRegister"),
          zo::Method<&F::FindBreakAtAddress, VT_I4, VT_UI4 | VT_BYREF>("FindBreakAtAddress"),
          zo::Method<&F::IsSoftBreak, VT_UI4>("IsSoftBreak"),
          zo::Method<&F::IsRSoftBreak, VT_UI4>("IsRSoftBreak"),
          zo::Method<&F::IsHardBreak, VT_UI4>("IsHardBreak"),
          zo::Method<&F::IsEventPoint, VT_UI4>("IsEventPoint"),
          zo::Method<&F::IsOutsideBreakMap, VT_UI4>("IsOutsideBreakMap"),
          zo::Method<&F::IsItemSet, VT_UI4>("IsItemSet"),
          zo::Method<&F::CopyItem, VT_UI4, VT_UNKNOWN | VT_BYREF>("CopyItem"),
          zo::Method<&F::GetBreakMapUpdate, kRefI4>("GetBreakMapUpdate"),
          zo::Method<&F::SetBreakMapUpdate, VT_I4>("SetBreakMapUpdate"),
          zo::Method<&F::SetEventsEnabled, VT_VARIANT, VT_I4>("SetEventsEnabled"),
          zo::Method<&F::SetTemporaryBreak, VT_I4>("SetTemporaryBreak"),
          zo::Method<&F::ResetEvents>("ResetEvents"),
          zo::Method<&F::GetTraceSensitive, kRefI4>("GetTraceSensitive"),
          zo::Method<&F::GetTraceRecording, kRefI4>("GetTraceRecording"),
          zo::Method<&F::SetTraceRecording, VT_I4>("SetTraceRecording"),
          zo::Method<&F::ReadMemoryBlock, VT_I4, VT_I4, VT_I4, kRefI4>("ReadMemoryBlock"),
          zo::Method<&F::ClearMemoryCache>("ClearMemoryCache"),
          zo::Method<&F::ReadMemoryArrayEx, VT_I4, VT_I4, VT_I4, VT_VARIANT | VT_BYREF>("ReadMemoryArrayEx"),
          zo::Method<&F::IsCallInstruction, VT_I4, VT_I4, VT_VARIANT>("IsCallInstruction"),
          zo::Method<&F::IsJumpInstruction, VT_I4, VT_I4, VT_VARIANT>("IsJumpInstruction"),
          zo::Method<&F::IsReturnInstruction, VT_I4, VT_I4, VT_VARIANT>("IsReturnInstruction"),
          zo::Method<&F::GetInstructionLength, VT_I4, VT_VARIANT, kRefI2>("GetInstructionLength"),
          zo::Method<&F::GetCurrentMode, kRefI2>("GetCurrentMode"),
          zo::Method<&F::GetResetVectorAddress, kRefI4>("GetResetVectorAddress"),
      });
  return table;
}

// --- the target ---

CTetherCommand* FakeRunTarget::GetInterface(int kind) {
  // The cast names the base through which the returned CTetherCommand pointer leads; a kind other
  // than the two known here gives null.
  if (kind == kTetherStatus) return static_cast<CTetherStatus*>(this);
  if (kind == kTetherExecution) return static_cast<CTetherExecution*>(this);
  return nullptr;
}

int FakeRunTarget::ExtendedCommand(const char* name, int, void* data, void*) {
  // data is read as a LONG, so a command passing something else would log a meaningless number. A
  // null pointer is logged as -1.
  log.push_back(std::string("ExtendedCommand ") + name + " " + std::to_string(data ? *static_cast<LONG*>(data) : -1));
  return 0;
}

int FakeRunTarget::Go(int mode, int address) {
  log.push_back("Go " + std::to_string(mode) + " " + Hex(address));
  // A refused go is still logged but changes neither the run flag nor the pc.
  if (goAnswer < 0) return goAnswer;
  runFlag = runsAfterGo ? 1 : 0;
  // A go that does not keep running arrives at the temporary break at once, without executing the
  // code between, and uses the break up. Without a break the pc stays where it was.
  if (!runsAfterGo && manager_.temporaryBreak != -1) {
    manager_.pc = manager_.temporaryBreak;
    manager_.temporaryBreak = -1;
    // Arriving at the break counts as having left one call, so later return steps match the stack
    // again.
    if (!returnStack.empty()) returnStack.pop_back();
  }
  return 0;
}

int FakeRunTarget::Stop() {
  log.push_back("Stop");
  runFlag = 0;
  return 0;
}

// Stops the target but leaves the pc and the return stack alone.
int FakeRunTarget::Reset(int mode) {
  log.push_back("Reset " + std::to_string(mode));
  runFlag = 0;
  return 0;
}

// Executes count instructions of the scripted program from *address, which is read but not written
// back; the new position goes into the manager's pc.
int FakeRunTarget::Step(int count, ULONG* address, int interrupt) {
  log.push_back("Step " + std::to_string(count) + " " + Hex(static_cast<LONG>(*address)) + " " +
                std::to_string(interrupt));
  if (stepAnswer < 0) return stepAnswer;
  // The mode bits are split off because the program's tables are keyed by plain addresses. With
  // modeBits 1, 0x1001 becomes pc 0x1000 and mode 1; a plain step of 2 then ends at 0x1003.
  const LONG mode = static_cast<LONG>(*address) & modeBits;
  LONG pc = static_cast<LONG>(*address) & ~modeBits;
  const Program* program = manager_.program;
  for (int i = 0; i < count; ++i) {
    const LONG next = pc + (program ? program->LengthAt(pc) : 2);
    if (program && program->calls.count(pc)) {
      // The address after the call is kept so that a later return instruction finds its way back,
      // also across separate Step calls.
      returnStack.push_back(next);
      pc = program->calls.at(pc);
    } else if (program && program->jumps.count(pc)) {
      pc = program->jumps.at(pc);
    } else if (program && program->returns.count(pc) && !returnStack.empty()) {
      pc = returnStack.back();
      returnStack.pop_back();
    } else {
      // Plain instructions end up here, and so does a return while the stack is empty.
      pc = next;
    }
  }
  // The mode of the starting address is put back on, even if a call or jump led elsewhere.
  manager_.pc = pc | mode;
  runFlag = runsAfterStep ? 1 : 0;
  return 0;
}

int FakeRunTarget::ControlInterrupt(int enable) {
  log.push_back("ControlInterrupt " + std::to_string(enable));
  // The answer is the test's choice; no interrupt state is kept.
  return interruptAnswer;
}

int FakeRunTarget::SetBreakInterruptState(int a, int b) {
  log.push_back("SetBreakInterruptState " + std::to_string(a) + " " + std::to_string(b));
  return 0;
}

// --- the world ---

RunWorld::RunWorld() {
  // COM must be up before the first class registration below. In the multithreaded apartment the
  // classes are also available to worker threads.
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  sandbox = std::make_unique<zt::Sandbox>();
  host = zc::MakeObject<SendingHost>();
  manager = zc::MakeObject<FakeRunManager>();
  // The manager and the symbol objects get the same program, so what a test adds to it later is
  // seen by both.
  manager->program = &program;
  CurrentProgram() = &program;
  target = std::make_unique<FakeRunTarget>(*manager.Get());
  partners.Connect(static_cast<zaddin::IApplication*>(host.Get()), manager.Get());
  // The execution object is built once the partners know the host and the manager; the target
  // follows later, in Start.
  execution = std::make_unique<fxexec::CExecutionFunctionVorn>(partners);
  omf = zc::MakeObject<FakeOmf>();
  host->SetObject("SymStore.Omf", omf.Get());
  // From here on, creating one of these classes yields its fake. The cookies are kept so that the
  // destructor can undo each registration.
  cookies_.push_back(RegisterFake<FakeOmfModule>(symstore::CLSID_OmfModule));
  cookies_.push_back(RegisterFake<FakeOmfSection>(symstore::CLSID_OmfSection));
  cookies_.push_back(RegisterFake<FakeOmfFunction>(symstore::CLSID_OmfFunction));
  cookies_.push_back(RegisterFake<FakeOmfSource>(symstore::CLSID_OmfSource));
  cookies_.push_back(RegisterFake<FakeOmfType>(symstore::CLSID_OmfType));
  cookies_.push_back(RegisterFake<FakeFrame>(pilothub::CLSID_CallStackInfo));
}

RunWorld::~RunWorld() {
  // The execution object goes first, while the partners, the target and the registered classes it
  // may still use exist.
  execution.reset();
  for (DWORD cookie : cookies_) CoRevokeClassObject(cookie);
  partners.SetTarget(nullptr);
  partners.Disconnect();
  // The program dies with this world, so the shared pointer must not outlast it.
  CurrentProgram() = nullptr;
  sandbox.reset();
}

// Settings that are read during initialisation have to be in place before this call.
void RunWorld::Start() {
  partners.SetTarget(target.get());
  execution->Initialize();
  // Drops what the start itself caused, so tests see just the notifications and target commands of
  // their own actions. The manager's calls are not cleared.
  host->ClearNotifications();
  target->log.clear();
}

// --- the host ---

namespace {

constexpr UINT kForwardedNotify = WM_APP + 0x16;
constexpr const char* kHostWindowClass = "FxRunVornTestHost";

// Carries one notification across threads. It lives on the sender's stack, which works because
// SendMessage does not return before the window procedure has finished with it.
struct ForwardedNotify {
  SendingHost* host;
  LONG id;
  VARIANT v1, v2;
  LONG mode;
  LONG* result;
  HRESULT answer;
};

LRESULT CALLBACK HostWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != kForwardedNotify) return DefWindowProcA(hwnd, msg, wParam, lParam);
  auto* call = reinterpret_cast<ForwardedNotify*>(lParam);
  // This runs on the window's thread, so the nested CallNotify takes the direct path and does not
  // forward again.
  call->answer = call->host->CallNotify(call->id, call->v1, call->v2, call->mode, call->result);
  return 0;
}

// Holds the thread that built the latest SendingHost; CallNotify compares against it.
std::thread::id& HostThread() {
  static std::thread::id id;
  return id;
}

}  // namespace

SendingHost::SendingHost() {
  // The initialiser of a static runs once per process, which matters because each world makes a
  // host and registering the same class name twice fails.
  static const ATOM registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = HostWindowProc;
    wc.lpszClassName = kHostWindowClass;
    return RegisterClassA(&wc);
  }();
  (void)registered;
  HostThread() = std::this_thread::get_id();
  // A message-only window is never shown. It belongs to the creating thread, so messages sent to
  // it are handled there.
  window_ = CreateWindowExA(0, kHostWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

SendingHost::~SendingHost() {
  if (window_) DestroyWindow(window_);
}

// Handles notifications on the host's thread, whichever thread they come from. A caller on another
// thread blocks until the host's thread handles messages, for instance in Serve.
HRESULT SendingHost::CallNotify(LONG id, VARIANT v1, VARIANT v2, LONG mode, LONG* result) {
  if (std::this_thread::get_id() != HostThread()) {
    // E_FAIL remains the answer if the message does not reach the window procedure.
    ForwardedNotify call{this, id, v1, v2, mode, result, E_FAIL};
    SendMessageA(window_, kForwardedNotify, 0, reinterpret_cast<LPARAM>(&call));
    return call.answer;
  }
  // Reached on the host's thread alone, so flags_ needs no lock. VARIANT_TRUE is -1 and is stored
  // as 1.
  if (v1.vt == VT_BOOL) flags_.emplace_back(id, v1.boolVal ? 1 : 0);
  return FakeHost::CallNotify(id, v1, v2, mode, result);
}

// Gives the boolean first arguments sent with this id, in order of arrival; notifications with
// another kind of argument are absent.
std::vector<int> SendingHost::Flags(LONG id) const {
  std::vector<int> out;
  for (const auto& [which, flag] : flags_)
    if (which == id) out.push_back(flag);
  return out;
}

void SendingHost::Serve() {
  MSG msg;
  // Peeking makes Windows deliver messages sent from other threads, which lets a waiting
  // CallNotify finish. PM_NOREMOVE leaves posted messages in the queue. The call does not wait, so
  // a test repeats Serve until its condition holds.
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  std::this_thread::yield();
}

// Returns copies in the order received, so the list does not grow when more notifications arrive.
std::vector<dbgfake::Notification> RunWorld::Sent(LONG id) const {
  std::vector<dbgfake::Notification> out;
  for (const dbgfake::Notification& n : host->Notifications())
    if (n.id == id) out.push_back(n);
  return out;
}

}  // namespace runfake
