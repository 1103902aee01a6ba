// The IDispatch kit: dispatch tables, their Invoke and their type info.
#include <algorithm>
#include <atomic>
#include <new>
#include <vector>

#include "com/errorinfo.h"
#include "oleaut/bstr.h"
#include "oleaut/dispkit.h"
#include "oleaut/enumvariant.h"
#include "internal.h"

constinit const IID IID_IDispatch = zc::MakeGuid("{00020400-0000-0000-C000-000000000046}");
constinit const IID IID_ITypeInfo = zc::MakeGuid("{00020401-0000-0000-C000-000000000046}");
constinit const IID IID_IEnumVARIANT = zc::MakeGuid("{00020404-0000-0000-C000-000000000046}");

namespace zo {

namespace {

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool SameName(std::u16string_view a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(static_cast<unsigned char>(a[i])) != Lower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool IsPut(INVOKEKIND k) { return k == INVOKE_PROPERTYPUT || k == INVOKE_PROPERTYPUTREF; }

BSTR Text(const std::string& s) { return zo::BstrFromAnsi(s); }

}  // namespace

namespace detail {

DispEntry MakeEntry(const char* name, INVOKEKIND kind, std::initializer_list<unsigned> specs,
                    std::initializer_list<const char*> names, DispThunk thunk) {
  DispEntry e;
  e.name = name ? name : "";
  e.kind = kind;
  e.thunk = thunk;
  auto nameIt = names.begin();
  for (unsigned spec : specs) {
    DispParam p;
    p.vt = static_cast<VARTYPE>(spec & 0xFFFF);
    p.flags = spec & ~0xFFFFu;
    if (nameIt != names.end()) {
      const char* given = *nameIt++;
      p.name = given ? given : "";
    }
    e.params.push_back(std::move(p));
  }
  if (kind == INVOKE_PROPERTYGET && !e.params.empty()) e.params.back().flags |= kRetval;
  return e;
}

}  // namespace detail

DispatchTable::DispatchTable(std::string interfaceName, const IID& iid, std::initializer_list<DispEntry> entries)
    : name_(std::move(interfaceName)), iid_(iid) {
  DISPID next = 1;
  for (const DispEntry& e : entries) {
    DispFunc f;
    static_cast<DispEntry&>(f) = e;
    f.retval = (!f.params.empty() && (f.params.back().flags & kRetval)) ? static_cast<int>(f.params.size() - 1) : -1;
    f.id = 0;
    if (f.kind != INVOKE_FUNC) {
      for (const DispFunc& g : funcs_)
        if (g.kind != INVOKE_FUNC && g.kind != f.kind && SameName(g.name, f.name)) {
          f.id = g.id;
          break;
        }
    }
    if (!f.id) f.id = next++;
    funcs_.push_back(std::move(f));
  }
}

DISPID DispatchTable::IdOfName(std::u16string_view name) const {
  for (const DispFunc& f : funcs_)
    if (SameName(name, f.name)) return f.id;
  return DISPID_UNKNOWN;
}

std::vector<std::string> DispatchTable::MemberNames() const {
  std::vector<std::pair<DISPID, std::string>> byId;
  for (const DispFunc& f : funcs_)
    if (std::none_of(byId.begin(), byId.end(), [&](const auto& p) { return p.first == f.id; }))
      byId.emplace_back(f.id, f.name);
  std::stable_sort(byId.begin(), byId.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> names;
  for (auto& p : byId) names.push_back(p.second);
  return names;
}

HRESULT DispatchTable::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, DISPID* ids) const {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (!names || !ids || count == 0) return E_INVALIDARG;
  std::u16string_view member(names[0] ? names[0] : u"");
  ids[0] = IdOfName(member);
  HRESULT hr = ids[0] == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
  // Parameter names of the member: their DISPIDs are their positions.
  for (UINT i = 1; i < count; ++i) {
    ids[i] = DISPID_UNKNOWN;
    std::u16string_view param(names[i] ? names[i] : u"");
    for (const DispFunc& f : funcs_) {
      if (f.id != ids[0] || ids[0] == DISPID_UNKNOWN) continue;
      for (size_t j = 0; j < f.params.size(); ++j)
        if (!f.params[j].name.empty() && SameName(param, f.params[j].name)) ids[i] = static_cast<DISPID>(j);
      if (ids[i] != DISPID_UNKNOWN) break;
    }
    if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

const DispFunc* DispatchTable::Find(DISPID id, WORD flags) const {
  static const struct {
    WORD flag;
    INVOKEKIND kind;
  } kOrder[] = {{DISPATCH_METHOD, INVOKE_FUNC},
                {DISPATCH_PROPERTYGET, INVOKE_PROPERTYGET},
                {DISPATCH_PROPERTYPUT, INVOKE_PROPERTYPUT},
                {DISPATCH_PROPERTYPUTREF, INVOKE_PROPERTYPUTREF}};
  for (const auto& o : kOrder) {
    if (!(flags & o.flag)) continue;
    for (const DispFunc& f : funcs_)
      if (f.id == id && f.kind == o.kind) return &f;
  }
  return nullptr;
}

namespace {

// One parameter as the member receives it.
struct Slot {
  VARIANT passed;
  VARIANT temp;  // a converted argument or the result, owned here
  bool ownsTemp = false;
  VARIANT* writeBack = nullptr;  // the caller's VARIANT behind a VT_BYREF | VT_VARIANT
};

void FillException(IUnknown* source, const IID& iid, HRESULT hr, EXCEPINFO* excep) {
  *excep = EXCEPINFO{};
  excep->scode = hr;
  if (!source) return;
  ISupportErrorInfo* support = nullptr;
  if (FAILED(source->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support))) || !support) return;
  if (support->InterfaceSupportsErrorInfo(iid) == S_OK) {
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) == S_OK && info) {
      info->GetSource(&excep->bstrSource);
      info->GetDescription(&excep->bstrDescription);
      info->GetHelpFile(&excep->bstrHelpFile);
      info->GetHelpContext(&excep->dwHelpContext);
      // The caller may still ask GetErrorInfo.
      SetErrorInfo(0, info);
      info->Release();
    }
  }
  support->Release();
}

}  // namespace

HRESULT DispatchTable::Invoke(void* self, IUnknown* source, DISPID id, REFIID riid, WORD flags, DISPPARAMS* params,
                              VARIANT* result, EXCEPINFO* excep, UINT* argErr) const {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  const DispFunc* f = Find(id, flags);
  if (!f) return DISP_E_MEMBERNOTFOUND;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  if (!params) params = &none;
  if ((params->cArgs && !params->rgvarg) || params->cNamedArgs > params->cArgs ||
      (params->cNamedArgs && !params->rgdispidNamedArgs))
    return E_INVALIDARG;
  UINT ignored = 0;
  if (!argErr) argErr = &ignored;

  // Which rgvarg element feeds each parameter.
  const size_t n = f->argCount();
  const bool put = IsPut(f->kind);
  std::vector<long> from(n, -1);
  bool namedValue = false, anyNamed = false;
  for (UINT i = 0; i < params->cNamedArgs; ++i) {
    DISPID named = params->rgdispidNamedArgs[i];
    size_t target;
    if (named == DISPID_PROPERTYPUT && put && n > 0) {
      target = n - 1;
      namedValue = true;
    } else if (named >= 0 && static_cast<size_t>(named) < n) {
      target = static_cast<size_t>(named);
      anyNamed = true;
    } else {
      *argErr = i;
      return DISP_E_PARAMNOTFOUND;
    }
    if (from[target] >= 0) {
      *argErr = i;
      return DISP_E_PARAMNOTFOUND;
    }
    from[target] = i;
  }
  UINT positional = params->cArgs - params->cNamedArgs;
  size_t limit = n;
  if (put && !namedValue) {
    // Without DISPID_PROPERTYPUT the last argument is the value.
    if (positional == 0 || n == 0) return DISP_E_BADPARAMCOUNT;
    from[n - 1] = params->cNamedArgs;
    --positional;
    --limit;
  } else if (put) {
    --limit;
  }
  for (UINT k = 0; k < positional; ++k) {
    const long index = static_cast<long>(params->cArgs - 1 - k);
    if (k >= limit) return DISP_E_BADPARAMCOUNT;
    if (from[k] >= 0) {
      *argErr = static_cast<UINT>(index);
      return DISP_E_PARAMNOTFOUND;
    }
    from[k] = index;
  }
  for (size_t j = 0; j < n; ++j)
    if (from[j] < 0 && !(f->params[j].flags & kOptional))
      return anyNamed ? DISP_E_PARAMNOTOPTIONAL : DISP_E_BADPARAMCOUNT;

  // Prepare the arguments.
  std::vector<Slot> slots(f->params.size());
  std::vector<VARIANT*> pointers(f->params.size());
  auto cleanup = [&] {
    for (Slot& s : slots)
      if (s.ownsTemp) VariantClear(&s.temp);
  };
  for (size_t j = 0; j < f->params.size(); ++j) {
    Slot& s = slots[j];
    pointers[j] = &s.passed;
    VariantInit(&s.passed);
    VariantInit(&s.temp);
    const VARTYPE vt = f->params[j].vt;
    const VARTYPE base = vt & ~VT_BYREF;
    if (static_cast<int>(j) == f->retval) {
      s.passed.vt = vt;
      s.passed.byref = base == VT_VARIANT ? static_cast<void*>(&s.temp) : static_cast<void*>(&s.temp.llVal);
      continue;
    }
    if (from[j] < 0) {  // a missing optional argument
      s.passed.vt = VT_ERROR;
      s.passed.scode = DISP_E_PARAMNOTFOUND;
      continue;
    }
    VARIANT* a = &params->rgvarg[from[j]];
    HRESULT hr = S_OK;
    if (vt == VT_VARIANT) {
      s.passed = *a;
    } else if (vt == (VT_BYREF | VT_VARIANT)) {
      s.passed.vt = vt;
      s.passed.pvarVal = a->vt == (VT_BYREF | VT_VARIANT) ? a->pvarVal : a;
    } else if (vt & VT_BYREF) {
      if (a->vt == vt) {
        s.passed = *a;
      } else if (a->vt == (VT_BYREF | VT_VARIANT) && a->pvarVal) {
        // An empty holder brings no value in: the member gets a zero one
        // (a null BSTR or interface), so one that only writes leaks nothing.
        if ((f->params[j].flags & kOut) || a->pvarVal->vt == VT_EMPTY)
          s.temp.vt = base;
        else
          hr = VariantChangeType(&s.temp, a->pvarVal, 0, base);
        if (SUCCEEDED(hr)) {
          s.ownsTemp = true;
          s.writeBack = a->pvarVal;
          s.passed.vt = vt;
          s.passed.byref = &s.temp.llVal;
        }
      } else {
        hr = DISP_E_TYPEMISMATCH;
      }
    } else if (a->vt == vt) {
      s.passed = *a;
    } else {
      hr = VariantChangeType(&s.temp, a, 0, vt);
      if (SUCCEEDED(hr)) {
        s.ownsTemp = true;
        s.passed = s.temp;
      }
    }
    if (FAILED(hr)) {
      *argErr = static_cast<UINT>(from[j]);
      cleanup();
      return hr;
    }
  }

  HRESULT hr;
  // The object lives through its own call: a method that waits handling
  // sent messages (the debugger lock's wait) can reach code that lets the
  // caller's last reference go.
  struct Keep {
    IUnknown* object;
    explicit Keep(IUnknown* o) : object(o) {
      if (object) object->AddRef();
    }
    ~Keep() {
      if (object) object->Release();
    }
  } keep(source);
  try {
    hr = f->thunk(self, pointers.data());
  } catch (const std::bad_alloc&) {
    hr = E_OUTOFMEMORY;
  } catch (...) {
    hr = E_UNEXPECTED;
  }

  for (Slot& s : slots) {
    if (!s.writeBack) continue;
    VariantClear(s.writeBack);
    *s.writeBack = s.temp;
    s.ownsTemp = false;
  }
  if (result) VariantInit(result);
  if (f->retval >= 0) {
    Slot& r = slots[f->retval];
    const VARTYPE base = f->params[f->retval].vt & ~VT_BYREF;
    if (base != VT_VARIANT) r.temp.vt = SUCCEEDED(hr) ? base : VARTYPE(VT_EMPTY);
    if (SUCCEEDED(hr) && result)
      *result = r.temp;
    else
      r.ownsTemp = true;
  }
  cleanup();
  if (SUCCEEDED(hr)) return hr;
  if (!excep) return hr;
  FillException(source, iid_, hr, excep);
  return DISP_E_EXCEPTION;
}

namespace {

// ITypeInfo over a dispatch table.  Tables live as long as the program.
class TableTypeInfo final : public detail::OneInterface<TableTypeInfo, ITypeInfo> {
 public:
  explicit TableTypeInfo(const DispatchTable& t) : t_(t) {}

  HRESULT GetTypeAttr(TYPEATTR** out) override {
    if (!out) return E_INVALIDARG;
    auto* a = new (std::nothrow) TYPEATTR{};
    if (!a) return E_OUTOFMEMORY;
    a->guid = t_.iid();
    a->memidConstructor = MEMBERID_NIL;
    a->memidDestructor = MEMBERID_NIL;
    a->typekind = TKIND_DISPATCH;
    a->cFuncs = static_cast<WORD>(t_.funcs().size());
    a->cImplTypes = 1;
    a->cbSizeVft = static_cast<WORD>(7 * sizeof(void*));
    a->cbAlignment = static_cast<WORD>(sizeof(void*));
    a->wTypeFlags = TYPEFLAG_FDISPATCHABLE;
    *out = a;
    return S_OK;
  }

  HRESULT GetFuncDesc(UINT index, FUNCDESC** out) override {
    if (!out) return E_INVALIDARG;
    if (index >= t_.funcs().size()) return TYPE_E_ELEMENTNOTFOUND;
    const DispFunc& f = t_.funcs()[index];
    const size_t n = f.argCount();
    auto* d = new (std::nothrow) FUNCDESC{};
    if (!d) return E_OUTOFMEMORY;
    d->lprgelemdescParam = n ? new (std::nothrow) ELEMDESC[n]{} : nullptr;
    if (n && !d->lprgelemdescParam) {
      delete d;
      return E_OUTOFMEMORY;
    }
    d->memid = f.id;
    d->funckind = FUNC_DISPATCH;
    d->invkind = f.kind;
    d->callconv = CC_STDCALL;
    d->cParams = static_cast<SHORT>(n);
    for (size_t j = 0; j < n; ++j) {
      const DispParam& p = f.params[j];
      d->lprgelemdescParam[j].tdesc.vt = p.vt;
      USHORT pf = (p.flags & kOut)    ? PARAMFLAG_FOUT
                  : (p.vt & VT_BYREF) ? (PARAMFLAG_FIN | PARAMFLAG_FOUT)
                                      : PARAMFLAG_FIN;
      if (p.flags & kOptional) {
        pf |= PARAMFLAG_FOPT;
        ++d->cParamsOpt;
      }
      d->lprgelemdescParam[j].paramdesc.wParamFlags = pf;
    }
    d->elemdescFunc.tdesc.vt =
        f.retval >= 0 ? static_cast<VARTYPE>(f.params[f.retval].vt & ~VT_BYREF) : VARTYPE(VT_VOID);
    *out = d;
    return S_OK;
  }

  HRESULT GetNames(MEMBERID memid, BSTR* names, UINT max, UINT* count) override {
    if (!names || !count) return E_INVALIDARG;
    *count = 0;
    const DispFunc* f = nullptr;
    for (const DispFunc& g : t_.funcs())
      if (g.id == memid && (!f || g.kind == INVOKE_PROPERTYGET || g.kind == INVOKE_FUNC)) f = &g;
    if (!f) return TYPE_E_ELEMENTNOTFOUND;
    std::vector<std::string> all{f->name};
    for (size_t j = 0; j < f->argCount() && !f->params[j].name.empty(); ++j) all.push_back(f->params[j].name);
    UINT i = 0;
    for (; i < max && i < all.size(); ++i) names[i] = Text(all[i]);
    *count = i;
    return S_OK;
  }

  HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override {
    return t_.GetIDsOfNames(IID_NULL, names, count, ids);
  }

  HRESULT GetDocumentation(MEMBERID memid, BSTR* name, BSTR* doc, DWORD* helpContext, BSTR* helpFile) override {
    std::string found;
    if (memid == MEMBERID_NIL) {
      found = t_.name();
    } else {
      for (const DispFunc& f : t_.funcs())
        if (f.id == memid) {
          found = f.name;
          break;
        }
      if (found.empty()) return TYPE_E_ELEMENTNOTFOUND;
    }
    if (name) *name = Text(found);
    if (doc) *doc = nullptr;
    if (helpContext) *helpContext = 0;
    if (helpFile) *helpFile = nullptr;
    return S_OK;
  }

  void ReleaseTypeAttr(TYPEATTR* a) override { delete a; }
  void ReleaseFuncDesc(FUNCDESC* d) override {
    if (!d) return;
    delete[] d->lprgelemdescParam;
    delete d;
  }

 private:
  friend detail::OneInterface<TableTypeInfo, ITypeInfo>;
  ~TableTypeInfo() = default;
  const DispatchTable& t_;
};

}  // namespace

HRESULT DispatchTable::GetTypeInfo(UINT index, ITypeInfo** info) const {
  if (!info) return E_POINTER;
  *info = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  auto* t = new (std::nothrow) TableTypeInfo(*this);
  if (!t) return E_OUTOFMEMORY;
  *info = t;
  return S_OK;
}

}  // namespace zo
