#include "debuggerfakes/fakeprogram.h"

#include "com/objbase.h"
#include "debuggerfakes/omfplacestubs.h"
#include "debuggerfakes/omfsymbolstub.h"
#include "debuggerfakes/scripted.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "symstore/iomf.h"
#include "win/text.h"

namespace dbgfake {

FakeProgram& FakeProgram::Current() {
  static FakeProgram program;
  return program;
}

const FakeSource* FakeProgram::Source(const std::string& name) const {
  for (const FakeSource& s : sources)
    if (zw::EqualNoCase(s.name, name)) return &s;
  return nullptr;
}

const FakeSource* FakeProgram::SourceOfModule(const std::string& module) const {
  for (const FakeSource& s : sources)
    if (s.module == module) return &s;
  return nullptr;
}

const FakeFunction* FakeProgram::Function(const std::string& name, const FakeSource** source) const {
  for (const FakeSource& s : sources)
    for (const FakeFunction& f : s.functions)
      if (f.name == name) {
        if (source) *source = &s;
        return &f;
      }
  return nullptr;
}

namespace {

FakeProgram& P() { return FakeProgram::Current(); }

HRESULT PutText(BSTR* out, const std::string& text) {
  if (!out) return E_POINTER;
  *out = zo::BstrFromAnsi(text.c_str());
  return S_OK;
}

VARIANT NameArray(const std::vector<std::string>& names) {
  VARIANT v;
  VariantInit(&v);
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(names.size()));
  for (LONG i = 0; i < static_cast<LONG>(names.size()); ++i) {
    BSTR b = zo::BstrFromAnsi(names[static_cast<std::size_t>(i)].c_str());
    SafeArrayPutElement(array, &i, b);
    SysFreeString(b);
  }
  v.vt = VT_ARRAY | VT_BSTR;
  v.parray = array;
  return v;
}

class ProgramSource;
class ProgramSection;
class ProgramFunction;
class ProgramModule;
class ProgramSymbol;
const zo::DispatchTable& DispatchTableOf(ProgramSource*);
const zo::DispatchTable& DispatchTableOf(ProgramSection*);
const zo::DispatchTable& DispatchTableOf(ProgramFunction*);
const zo::DispatchTable& DispatchTableOf(ProgramModule*);
const zo::DispatchTable& DispatchTableOf(ProgramSymbol*);

class ProgramSource : public zc::ComClass<ProgramSource, OmfSourceDefaults<ProgramSource>> {
 public:
  HRESULT AttachByName(BSTR name) override {
    const FakeSource* s = P().Source(zo::AnsiFromBstr(name));
    if (!s) return S_FALSE;
    name_ = s->name;
    return S_OK;
  }
  HRESULT GetName(BSTR* name) override { return S() ? PutText(name, S()->name) : S_FALSE; }
  HRESULT GetModuleName(BSTR* name) override { return S() ? PutText(name, S()->module) : S_FALSE; }
  HRESULT GetFirstLine(LONG* line) override { return S() ? (*line = S()->first, S_OK) : S_FALSE; }
  HRESULT GetLastLine(LONG* line) override { return S() ? (*line = S()->last, S_OK) : S_FALSE; }
  HRESULT GetStatementCount(LONG line, LONG* count) override {
    const FakeStatement* none = nullptr;
    (void)none;
    if (!S()) return S_FALSE;
    const auto it = S()->lines.find(line);
    *count = it == S()->lines.end() ? 0 : static_cast<LONG>(it->second.size());
    return S_OK;
  }
  HRESULT GetLineAddress(LONG line, LONG n, LONG* address) override {
    const FakeStatement* st = Statement(line, n);
    if (!st) return S_FALSE;
    *address = static_cast<LONG>(st->address);
    return S_OK;
  }
  HRESULT GetStatementLength(LONG line, LONG n, LONG* length) override {
    const FakeStatement* st = Statement(line, n);
    if (!st) return S_FALSE;
    *length = static_cast<LONG>(st->length);
    return S_OK;
  }
  HRESULT GetLineOfAddress(LONG address, LONG* line, IDispatch** other) override {
    if (other) *other = nullptr;
    if (!S()) return S_FALSE;
    const auto a = static_cast<std::uint32_t>(address);
    for (const auto& [number, statements] : S()->lines)
      for (const FakeStatement& st : statements)
        if (a >= st.address && a - st.address < std::max<std::uint32_t>(st.length, 1)) {
          *line = number;
          return S_OK;
        }
    *line = 0;
    return S_FALSE;
  }
  HRESULT GetFunctionNameAtLine(LONG line, BSTR* name) override {
    if (!S()) return S_FALSE;
    const auto it = S()->lines.find(line);
    std::string found;
    if (it != S()->lines.end() && !it->second.empty())
      for (const FakeFunction& f : S()->functions)
        if (it->second[0].address >= f.start && it->second[0].address <= f.end) found = f.name;
    return PutText(name, found);
  }
  HRESULT GetFirstCodeAddress(LONG* address) override {
    if (!S()) return S_FALSE;
    *address = S()->lines.empty() || S()->lines.begin()->second.empty()
                   ? 0
                   : static_cast<LONG>(S()->lines.begin()->second[0].address);
    return S_OK;
  }

 private:
  const FakeSource* S() const { return name_.empty() ? nullptr : P().Source(name_); }
  const FakeStatement* Statement(LONG line, LONG n) const {
    if (!S()) return nullptr;
    const auto it = S()->lines.find(line);
    if (it == S()->lines.end() || n < 0 || n >= static_cast<LONG>(it->second.size())) return nullptr;
    return &it->second[static_cast<std::size_t>(n)];
  }
  std::string name_;
};

class ProgramSection : public zc::ComClass<ProgramSection, OmfSectionDefaults<ProgramSection>> {
 public:
  HRESULT AttachByAddress(LONG address) override {
    const auto a = static_cast<std::uint32_t>(address);
    for (std::size_t i = 0; i < P().sections.size(); ++i)
      if (a >= P().sections[i].start && a - P().sections[i].start < P().sections[i].size) {
        index_ = static_cast<int>(i);
        return S_OK;
      }
    index_ = -1;
    return S_FALSE;
  }
  HRESULT IsProgram() override {
    return index_ >= 0 && P().sections[static_cast<std::size_t>(index_)].program ? S_OK : S_FALSE;
  }

 private:
  int index_ = -1;
};

class ProgramFunction : public zc::ComClass<ProgramFunction, OmfFunctionDefaults<ProgramFunction>> {
 public:
  HRESULT AttachByName(BSTR name) override { return Attach(zo::AnsiFromBstr(name)); }
  HRESULT AttachByQualifiedName(BSTR name, LONG) override { return Attach(zo::AnsiFromBstr(name)); }
  HRESULT GetStartAddress(LONG* a) override { return F() ? (*a = static_cast<LONG>(F()->start), S_OK) : S_FALSE; }
  HRESULT GetEndAddress(LONG* a) override { return F() ? (*a = static_cast<LONG>(F()->end), S_OK) : S_FALSE; }
  HRESULT GetSize(LONG* s) override {
    return F() ? (*s = static_cast<LONG>(F()->end - F()->start + 1), S_OK) : S_FALSE;
  }
  HRESULT GetModuleName(BSTR* name) override {
    const FakeSource* source = nullptr;
    if (!P().Function(name_, &source)) return S_FALSE;
    return PutText(name, source->module);
  }

 private:
  HRESULT Attach(const std::string& name) {
    name_ = P().Function(name) ? name : std::string();
    return name_.empty() ? S_FALSE : S_OK;
  }
  const FakeFunction* F() const { return name_.empty() ? nullptr : P().Function(name_); }
  std::string name_;
};

class ProgramModule : public zc::ComClass<ProgramModule, OmfModuleDefaults<ProgramModule>> {
 public:
  HRESULT AttachByName(BSTR name) override {
    name_ = zo::AnsiFromBstr(name);
    return P().SourceOfModule(name_) ? S_OK : S_FALSE;
  }
  HRESULT GetSourcePath(BSTR* path) override {
    const FakeSource* s = P().SourceOfModule(name_);
    return s ? PutText(path, s->name) : S_FALSE;
  }
  HRESULT GetFunctionNames(VARIANT* names) override {
    const FakeSource* s = P().SourceOfModule(name_);
    if (!s || !names) return S_FALSE;
    std::vector<std::string> list;
    for (const FakeFunction& f : s->functions) list.push_back(f.name);
    if (list.empty()) {
      VariantInit(names);
      return S_FALSE;
    }
    *names = NameArray(list);
    return S_OK;
  }
  HRESULT GetFunctionInModule(BSTR name, IDispatch** function) override {
    if (function) *function = nullptr;
    const FakeSource* s = P().SourceOfModule(name_);
    const std::string wanted = zo::AnsiFromBstr(name);
    if (s)
      for (const FakeFunction& f : s->functions)
        if (f.name == wanted) return S_OK;
    return S_FALSE;
  }

 private:
  std::string name_;
};

class ProgramSymbol : public zc::ComClass<ProgramSymbol, OmfSymbolStub<ProgramSymbol>> {
 public:
  HRESULT AttachByName(BSTR name) override {
    const std::string wanted = zo::AnsiFromBstr(name);
    module_.clear();
    for (const FakeSource& s : P().sources)
      for (const std::string& v : s.variables)
        if (v == wanted && module_.empty()) module_ = s.module;
    return module_.empty() ? S_FALSE : S_OK;
  }
  // A public names no module, as SymStore's globals; its definition is in
  // the main source of its own module.
  HRESULT IsGlobal() override { return module_.empty() ? S_FALSE : S_OK; }
  HRESULT GetModuleName(BSTR* name) override { return module_.empty() ? S_FALSE : PutText(name, ""); }
  HRESULT GetDefinition(BSTR* text, LONG* line) override {
    *text = nullptr;
    *line = -1;
    const FakeSource* s = P().SourceOfModule(module_);
    if (!s) return E_FAIL;
    *line = 1;
    return PutText(text, s->name);
  }

 private:
  std::string module_;
};

const zo::DispatchTable& DispatchTableOf(ProgramSymbol*) {
  static const zo::DispatchTable table("IOmfSymbol", symstore::IID_IOmfSymbol, {});
  return table;
}
const zo::DispatchTable& DispatchTableOf(ProgramSource*) {
  static const zo::DispatchTable table("IOmfSource", symstore::IID_IOmfSource, {});
  return table;
}
const zo::DispatchTable& DispatchTableOf(ProgramSection*) {
  static const zo::DispatchTable table("IOmfSection", symstore::IID_IOmfSection, {});
  return table;
}
const zo::DispatchTable& DispatchTableOf(ProgramFunction*) {
  static const zo::DispatchTable table("IOmfFunction", symstore::IID_IOmfFunction, {});
  return table;
}
const zo::DispatchTable& DispatchTableOf(ProgramModule*) {
  static const zo::DispatchTable table("IOmfModule", symstore::IID_IOmfModule, {});
  return table;
}

// Makes T unless the program refuses the class.
template <class T>
class RefusableFactory : public zc::ComClass<RefusableFactory<T>, IClassFactory> {
 public:
  std::string name;
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    if (P().refused.count(name)) return E_FAIL;
    return zc::MakeObject<T>()->QueryInterface(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

template <class T>
DWORD Register(const CLSID& clsid, const char* name) {
  auto factory = zc::MakeObject<RefusableFactory<T>>();
  factory->name = name;
  DWORD cookie = 0;
  CoRegisterClassObject(clsid, factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
  return cookie;
}

}  // namespace

FakeProgramClasses::FakeProgramClasses() {
  CoInitialize(nullptr);
  cookies_ = {Register<ProgramSource>(symstore::CLSID_OmfSource, "OmfSource"),
              Register<ProgramSection>(symstore::CLSID_OmfSection, "OmfSection"),
              Register<ProgramFunction>(symstore::CLSID_OmfFunction, "OmfFunction"),
              Register<ProgramModule>(symstore::CLSID_OmfModule, "OmfModule"),
              Register<ProgramSymbol>(symstore::CLSID_OmfSymbol, "OmfSymbol")};
  auto omf = NewScripted();
  omf->identities = {symstore::IID_IOmf};
  omf->members["GetFileName"] = [](ScriptArgs& a) {
    if (a.size() == 1) ScriptedObject::PutText(*a[0], P().file.c_str());
    return S_OK;
  };
  omf->members["GetSourceNames"] = [](ScriptArgs& a) {
    if (a.size() != 1 || P().sources.empty()) return S_FALSE;
    std::vector<std::string> names;
    for (const FakeSource& s : P().sources) names.push_back(s.name);
    VARIANT v = NameArray(names);
    if (VARIANT* out = ScriptedObject::Held(*a[0]))
      *out = v;
    else
      VariantClear(&v);
    return S_OK;
  };
  omf->members["GetModuleNameOfSource"] = [](ScriptArgs& a) {
    if (a.size() != 2) return E_INVALIDARG;
    const FakeSource* s = P().Source(ScriptedObject::Text(*a[0]));
    if (!s) return S_FALSE;
    ScriptedObject::PutText(*a[1], s->module.c_str());
    return S_OK;
  };
  omf_ = zc::ComPtr<IDispatch>(static_cast<IDispatch*>(omf.Get()));
}

FakeProgramClasses::~FakeProgramClasses() {
  for (DWORD cookie : cookies_) CoRevokeClassObject(cookie);
  omf_ = nullptr;
  P() = FakeProgram();
  CoUninitialize();
}

}  // namespace dbgfake
