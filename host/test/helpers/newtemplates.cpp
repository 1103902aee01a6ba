// Template objects for the New dialog's tests: the four template classes
// of one type library, answering by DISPID from the probe ("<Class>.*")
// and recording what they are given ("<Class>:...").
#include <string>

#include "com/server.h"
#include "oleaut/bstr.h"
#include "oleaut/dispatch.h"
#include "oleaut/variant.h"
#include "probe.h"

#define NT_GUID(n) "{6A1F0C00-2B3D-4E5F-8A9B-0000000000" n "}"

namespace newtemplates {
namespace {

// The members whose DISPIDs differ between the classes.
struct Layout {
  const char* name;
  DISPID typeKindCnt, getTypeKind, instanceHandle, application, createFile;
};

constexpr Layout kWorkspace{"WorkspaceTemplate", 3, 7, 4, 5, 6};
constexpr Layout kProject{"ProjectTemplate", 8, 11, 7, 9, 10};
constexpr Layout kFile{"FileTemplate", 4, 9, 5, 6, 8};
constexpr Layout kOther{"OtherTemplate", 4, 9, 5, 6, 8};

std::string Key(const Layout& l, const std::string& what) { return std::string(l.name) + "." + what; }
void Record(const Layout& l, const std::string& what) { probe::Record(std::string(l.name) + ":" + what); }

std::string Describe(const VARIANT& v) {
  switch (v.vt) {
    case VT_BSTR:
      return "'" + zo::AnsiFromBstr(v.bstrVal) + "'";
    case VT_UI1:
      return "byte " + std::to_string(v.bVal);
    case VT_I4:
      return std::to_string(v.lVal);
    case VT_UNKNOWN:
    case VT_DISPATCH:
      return v.punkVal ? "object" : "null";
    default:
      return "vt " + std::to_string(v.vt);
  }
}

template <const Layout& L>
class CTemplate : public zc::ComClass<CTemplate<L>, IDispatch> {
 public:
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override {
    UINT n = params ? params->cArgs : 0;
    if (flags & DISPATCH_PROPERTYPUT) {
      if (n < 1) return DISP_E_BADPARAMCOUNT;
      Record(L, id == L.application ? "application " + Describe(params->rgvarg[0])
                                    : "put " + std::to_string(id) + "=" + Describe(params->rgvarg[0]));
      return S_OK;
    }
    auto answer = [&](VARTYPE vt, long value) {
      if (!result) return;
      VariantClear(result);
      result->vt = vt;
      if (vt == VT_UI1)
        result->bVal = static_cast<BYTE>(value);
      else
        result->lVal = value;
    };
    if (id == L.typeKindCnt) {
      answer(VT_I4, probe::Answer(Key(L, "Kinds"), 2));
      return S_OK;
    }
    if (id == L.instanceHandle) {
      answer(VT_I4, 0);
      return S_OK;
    }
    if (id == L.getTypeKind) {
      if (n != 3 || params->rgvarg[0].vt != VT_I4) return DISP_E_BADPARAMCOUNT;
      LONG kind = params->rgvarg[0].lVal;
      std::string name =
          probe::Text(Key(L, "Kind" + std::to_string(kind)), std::string(L.name) + " " + std::to_string(kind));
      if (params->rgvarg[2].vt == (VT_BSTR | VT_BYREF)) *params->rgvarg[2].pbstrVal = zo::BstrFromAnsi(name);
      if (params->rgvarg[1].vt == (VT_I4 | VT_BYREF)) *params->rgvarg[1].plVal = 100 + kind;
      return S_OK;
    }
    if (n == 1 && params->rgvarg[0].vt == VT_I4) {
      LONG kind = params->rgvarg[0].lVal;
      if (id == L.createFile) {
        Record(L, "create " + std::to_string(kind));
        answer(VT_UI1, probe::Answer(Key(L, "Create"), 1));
        return S_OK;
      }
      // The project template's Enable queries.
      answer(VT_UI1, probe::Answer(Key(L, "Enable" + std::to_string(id) + "." + std::to_string(kind)), 255));
      return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }
};

const zc::ClassEntry kClasses[] = {
    zc::ClassOf<CTemplate<kWorkspace>>(zc::MakeGuid(NT_GUID("01")), "WorkspaceTemplate").Threading("Both"),
    zc::ClassOf<CTemplate<kProject>>(zc::MakeGuid(NT_GUID("02")), "ProjectTemplate").Threading("Both"),
    zc::ClassOf<CTemplate<kFile>>(zc::MakeGuid(NT_GUID("03")), "FileTemplate").Threading("Both"),
    zc::ClassOf<CTemplate<kOther>>(zc::MakeGuid(NT_GUID("04")), "OtherTemplate").Threading("Both"),
};

}  // namespace
}  // namespace newtemplates

const zc::ServerInfo kServer = zc::MakeServerInfo("NewTemplates", zc::MakeGuid(NT_GUID("00")), newtemplates::kClasses,
                                                  "NewTemplates Type Library");
ZC_SERVER_MODULE(kServer)
