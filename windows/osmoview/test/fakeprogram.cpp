/*
 * Plays a loaded program through COM objects that tests script by filling maps and vectors. The
 * closures on omf look at that data when called, so a symbol or section added after construction
 * is found too. Type sizes take a second path: a class factory registered for the process makes
 * type objects, on which AttachByName must come before GetSize. Closures and factory hold plain
 * pointers to the program, so it has to outlive the calls made through them.
 */
#include "fakeprogram.h"

#include "com/objbase.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "symstore/iomf.h"
#include "symstore/omfmodel.h"

namespace ovtest {
namespace {

const IID kIidOmfSection = zc::MakeGuid("{1D50AB01-00C3-11D4-A138-080090000179}");
using dbgfake::ScriptArgs;
using dbgfake::ScriptedObject;

// Makes type objects that answer the program's C type sizes.
class TypeFactory : public zc::ComClass<TypeFactory, IClassFactory> {
 public:
  explicit TypeFactory(FakeProgram* program) : program_(program) {}
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    auto type = dbgfake::NewScripted();
    type->identities = {symstore::IID_IOmfType};
    // Shared by the two closures below and kept alive by them after CreateInstance returns. Each
    // type object gets its own size, 0 until a name attaches.
    auto attached = std::make_shared<LONG>(0);
    FakeProgram* program = program_;
    type->members["AttachByName"] = [program, attached](ScriptArgs& a) {
      const auto it = program->typeSizes.find(ScriptedObject::Text(*a[0]));
      // An unknown type name leaves the size as it was and answers S_FALSE, which still passes
      // SUCCEEDED.
      if (it == program->typeSizes.end()) return S_FALSE;
      *attached = it->second;
      return S_OK;
    };
    type->members["GetSize"] = [attached](ScriptArgs& a) {
      ScriptedObject::PutLong(*a[0], *attached);
      return S_OK;
    };
    return type->QueryInterface(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  FakeProgram* program_;
};

// Hands the array over to the variant without copying, so the caller must not destroy it
// afterwards. vt has to be the element type the array was created with.
void PutArray(VARIANT& out, SAFEARRAY* array, VARTYPE vt) {
  if (VARIANT* v = ScriptedObject::Held(out)) {
    v->vt = VT_ARRAY | vt;
    v->parray = array;
  }
}

}  // namespace

FakeProgram::FakeProgram() : omf(dbgfake::NewScripted()) {
  omf->identities = {symstore::IID_IOmf};
  omf->members["GetSymbolAddress"] = [this](ScriptArgs& a) {
    const auto it = symbols.find(ScriptedObject::Text(*a[0]));
    // An unknown symbol gives -1 as well as E_FAIL.
    ScriptedObject::PutLong(*a[1], it == symbols.end() ? -1 : it->second);
    return it == symbols.end() ? E_FAIL : S_OK;
  };
  omf->members["GetSymbolNamesAtAddress"] = [this](ScriptArgs& a) {
    const auto it = namesAt.find(static_cast<std::uint32_t>(ScriptedObject::Number(*a[0])));
    if (it == namesAt.end() || it->second.empty()) return S_FALSE;
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(it->second.size()));
    for (LONG i = 0; i < static_cast<LONG>(it->second.size()); ++i) {
      BSTR name = zo::BstrFromAnsi(it->second[static_cast<std::size_t>(i)]);
      SafeArrayPutElement(array, &i, name);
      // SafeArrayPutElement stores its own copy of a BSTR, so this one is freed in each round.
      SysFreeString(name);
    }
    PutArray(*a[1], array, VT_BSTR);
    return S_OK;
  };
  omf->members["GetSectionKindAt"] = [this](ScriptArgs& a) {
    ScriptedObject::PutLong(*a[1], sectionKind);
    return S_OK;
  };
  omf->members["GetImageSections"] = [this](ScriptArgs& a) {
    const std::uint32_t first = static_cast<std::uint32_t>(ScriptedObject::Number(*a[1]));
    // The last address is inclusive: 0x100 with length 0x10 ends at 0x10F, so a section starting
    // there is a hit and one at 0x110 is not.
    const std::uint32_t last = first + static_cast<std::uint32_t>(ScriptedObject::Number(*a[2])) - 1;
    std::vector<const Section*> hits;
    for (const Section& s : sections)
      if (s.start <= last && s.start + s.bytes.size() - 1 >= first) hits.push_back(&s);
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(hits.size()));
    for (LONG i = 0; i < static_cast<LONG>(hits.size()); ++i) {
      const Section* s = hits[static_cast<std::size_t>(i)];
      auto section = dbgfake::NewScripted();
      section->identities = {kIidOmfSection};
      const LONG start = static_cast<LONG>(s->start), size = static_cast<LONG>(s->bytes.size());
      section->AnswerLong("GetStartAddress", start);
      section->AnswerLong("GetSize", size);
      section->AnswerLong("GetEndAddress", start + size - 1);
      IDispatch* element = section.Get();
      // The array takes its own reference to the object, which keeps it alive once the local
      // pointer goes.
      SafeArrayPutElement(array, &i, element);
    }
    PutArray(*a[3], array, VT_DISPATCH);
    return S_OK;
  };
  omf->members["GetMemoryImageBytes"] = [this](ScriptArgs& a) {
    // Counts calls that find no section too. The address must equal a section's start; one inside
    // a section answers S_FALSE.
    ++imageReads;
    const std::uint32_t start = static_cast<std::uint32_t>(ScriptedObject::Number(*a[1]));
    for (const Section& s : sections)
      if (s.start == start) {
        SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(s.bytes.size()));
        for (LONG i = 0; i < static_cast<LONG>(s.bytes.size()); ++i) {
          BYTE b = s.bytes[static_cast<std::size_t>(i)];
          SafeArrayPutElement(array, &i, &b);
        }
        PutArray(*a[6], array, VT_UI1);
        return S_OK;
      }
    return S_FALSE;
  };
  auto factory = zc::MakeObject<TypeFactory>(this);
  CoRegisterClassObject(symstore::CLSID_OmfType, factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                        &typeFactoryCookie_);
}

// Ends the registration before the members go, since the factory reads typeSizes through its
// pointer.
FakeProgram::~FakeProgram() { CoRevokeClassObject(typeFactoryCookie_); }

}  // namespace ovtest
