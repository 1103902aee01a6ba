// A test add-in that records what the host calls and answers as the test
// asks (probe.h).  Built several times under different library names
// (ADDIN_NAME) with their own class ids (ADDIN_INDEX).
#include <algorithm>
#include <string>

#include "addin/addin.h"
#include "addin/doctemplate.h"
#include "mfc/app.h"
#include "oleaut/bstr.h"
#include "probe.h"
#include "win/kernel.h"

#ifndef ADDIN_NAME
#error "ADDIN_NAME"
#endif

#define RA_STR2(x) #x
#define RA_STR(x) RA_STR2(x)
#define RA_GUID(cls) "{9C2D1E00-5A6B-4C7D-8E9F-00000000" RA_STR(ADDIN_INDEX) cls "}"

namespace recaddin {

struct IService : public IDispatch {
  virtual HRESULT GetCPUName(BSTR* name) = 0;

 protected:
  ~IService() = default;
};

inline constexpr IID IID_IService = zc::MakeGuid(RA_GUID("1F"));

}  // namespace recaddin

ZC_DECLARE_INTERFACE(recaddin::IService, IDispatch, recaddin::IID_IService);

namespace recaddin {

const zo::DispatchTable& DispatchTableOf(IService*) {
  static const zo::DispatchTable table(
      "IService", IID_IService, {zo::Method<&IService::GetCPUName, VT_BSTR | VT_BYREF | zo::kOut>("GetCPUName")});
  return table;
}

namespace {

const std::string kName = ADDIN_NAME;

std::string Key(const std::string& what) { return kName + "." + what; }
void Record(const std::string& what) { probe::Record(kName + ":" + what); }

class CService : public zc::ComClass<CService, zo::DispatchImpl<IService>> {
 public:
  HRESULT GetCPUName(BSTR* name) override {
    if (!name) return E_POINTER;
    std::string family = probe::Text(Key("Family"), "");
    if (family.empty()) {
      *name = nullptr;
      return S_FALSE;
    }
    *name = zo::BstrFromAnsi(family);
    return S_OK;
  }
};

// A font-and-colour object answering from the probe ("<name>.FC.*") and
// recording what is set.  Colours are probe answers holding a COLORREF,
// -1 for automatic (the default).
class CRecFontColor : public zc::ComClass<CRecFontColor, zo::DispatchImpl<zaddin::IFontColor>> {
 public:
  HRESULT GetSizeMinMax(LONG* pMin, LONG* pMax) override {
    *pMin = probe::Answer(Key("FC.Min"), 8);
    *pMax = probe::Answer(Key("FC.Max"), 20);
    return S_OK;
  }
  HRESULT GetItemCount(LONG* pCount) override {
    *pCount = probe::Answer(Key("FC.Items"), 0);
    return S_OK;
  }
  HRESULT GetItemName(LONG nIndex, BSTR* pName) override {
    std::string key = Key("FC.ItemName." + std::to_string(nIndex));
    std::string name = probe::Text(key, "\x01");
    *pName = name == "\x01" ? nullptr : zo::BstrFromAnsi(name);
    return S_OK;
  }
  HRESULT GetFontAndSize(VARIANT_BOOL* pFixed, BSTR* pFace, LONG* pSize) override {
    return Font("", pFixed, pFace, pSize);
  }
  HRESULT GetDefaultFontAndSize(VARIANT_BOOL* pFixed, BSTR* pFace, LONG* pSize) override {
    return Font("Default", pFixed, pFace, pSize);
  }
  HRESULT SetFontAndSize(BSTR faceName, LONG pointSize) override {
    Record("font " + zo::AnsiFromBstr(faceName) + " " + std::to_string(pointSize));
    return S_OK;
  }
  HRESULT GetForeColor(LONG* r, LONG* g, LONG* b, LONG i) override { return Color("Fore", r, g, b, i); }
  HRESULT GetBackColor(LONG* r, LONG* g, LONG* b, LONG i) override { return Color("Back", r, g, b, i); }
  HRESULT GetDefaultForeColor(LONG* r, LONG* g, LONG* b, LONG i) override { return Color("DefaultFore", r, g, b, i); }
  HRESULT GetDefaultBackColor(LONG* r, LONG* g, LONG* b, LONG i) override { return Color("DefaultBack", r, g, b, i); }
  HRESULT GetAutoForeColor(LONG* r, LONG* g, LONG* b, LONG i) override { return Color("AutoFore", r, g, b, i); }
  HRESULT GetAutoBackColor(LONG* r, LONG* g, LONG* b, LONG i) override { return Color("AutoBack", r, g, b, i); }
  HRESULT SetForeColor(LONG r, LONG g, LONG b, LONG i) override { return SetColor("fore", r, g, b, i); }
  HRESULT SetBackColor(LONG r, LONG g, LONG b, LONG i) override { return SetColor("back", r, g, b, i); }
  HRESULT Apply() override {
    Record("apply");
    return S_OK;
  }
  HRESULT GetWindowName(BSTR* pName) override {
    *pName = zo::BstrFromAnsi(probe::Text(Key("FC.Window"), kName + " Window"));
    return S_OK;
  }

 private:
  HRESULT Font(const std::string& kind, VARIANT_BOOL* pFixed, BSTR* pFace, LONG* pSize) {
    *pFixed = probe::Answer(Key("FC." + kind + "Fixed"), 0) ? VARIANT_TRUE : VARIANT_FALSE;
    std::string face = probe::Text(Key("FC." + kind + "Face"), "");
    *pFace = face.empty() ? nullptr : zo::BstrFromAnsi(face);
    *pSize = probe::Answer(Key("FC." + kind + "Size"), 0);
    return S_OK;
  }
  HRESULT Color(const std::string& kind, LONG* r, LONG* g, LONG* b, LONG i) {
    long value = probe::Answer(Key("FC." + kind + "." + std::to_string(i)), -1);
    if (value == -1) {
      *r = *g = *b = -1;
    } else {
      *r = value & 0xFF;
      *g = (value >> 8) & 0xFF;
      *b = (value >> 16) & 0xFF;
    }
    return S_OK;
  }
  HRESULT SetColor(const char* kind, LONG r, LONG g, LONG b, LONG i) {
    Record(std::string(kind) + " " + std::to_string(i) + " " + std::to_string(r) + "," + std::to_string(g) + "," +
           std::to_string(b));
    return S_OK;
  }
};

class CConnect : public zc::ComClass<CConnect, zaddin::ConnectBase> {
 protected:
  const char* ServerType() const override {
    static std::string type;
    type = probe::Text(Key("ServerType"), "ADDIN");
    return type.c_str();
  }
  HRESULT ConnectAddin(zaddin::IApplication* app, bool first, LONG cookie) override {
    Record("connect first=" + std::to_string(first ? 1 : 0) + " cookie=" + std::to_string(cookie));
    if (probe::Answer(Key("OfferService"), 0)) {
      zc::ComPtr<IDispatch> service;
      CService::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&service));
      zaddin::OfferObject("Service", service.Get());
    }
    if (probe::Answer(Key("OfferFontColor"), 0)) {
      zc::ComPtr<IDispatch> fontColor;
      CRecFontColor::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&fontColor));
      zaddin::OfferObject("FontColor", fontColor.Get());
    }
    // A document template of the add-in's own, as an editor add-in adds while it connects.
    if (long id = probe::Answer(Key("AddDocTemplate"), 0))
      if (CWinApp* winApp = AfxGetApp())
        winApp->AddDocTemplate(new CZeltBaseDocTemplate(static_cast<UINT>(id), RUNTIME_CLASS(CDocument),
                                                        RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CView)));
    // Objects asked for while connecting (";"-separated names): "object
    // <name> found" or "none" each.
    const std::string asked = probe::Text(Key("AskObjects"), "");
    for (std::size_t at = 0; at < asked.size();) {
      const std::size_t end = std::min(asked.find(';', at), asked.size());
      const std::string name = asked.substr(at, end - at);
      at = end + 1;
      IDispatch* object = nullptr;
      app->get_Object(CComBSTR(name.c_str()), &object);
      Record("object " + name + (object ? " found" : " none"));
      if (object) object->Release();
    }
    if (long id = probe::Answer(Key("RegisterCommand"), 0)) {
      LONG ok = 0;
      CComBSTR name(probe::Text(Key("CommandName"), "Run"));
      app->AddCommand(name, id, TRUE, cookie, &ok);
    }
    return static_cast<HRESULT>(probe::Answer(Key("OnConnection"), S_OK));
  }
  void DisconnectAddin() override { Record("disconnect"); }
};

class CCommand : public zc::ComClass<CCommand, zaddin::CommandBase> {
 public:
  HRESULT get_Object(BSTR bstrProgID, IDispatch** pVal) override {
    Record("object " + zo::AnsiFromBstr(bstrProgID));
    return CommandBase::get_Object(bstrProgID, pVal);
  }

 protected:
  HRESULT Notify(LONG id, const VARIANT& v1, const VARIANT& v2) override {
    std::string detail = "notify " + std::to_string(id) + " tid=" + std::to_string(GetCurrentThreadId());
    if (v1.vt == VT_BSTR) detail += " v1=" + zo::AnsiFromBstr(v1.bstrVal);
    if (v1.vt == VT_I4) detail += " v1=" + std::to_string(v1.lVal);
    if (v1.vt == (VT_BYREF | VT_VARIANT) && v1.pvarVal) {
      const VARIANT* inner = v1.pvarVal;
      if (inner->vt == VT_BSTR)
        detail += " ref=" + zo::AnsiFromBstr(inner->bstrVal);
      else if (inner->vt == VT_I4)
        detail += " ref=" + std::to_string(inner->lVal);
      else
        detail += " ref.vt=" + std::to_string(inner->vt);
    }
    if (v2.vt == VT_BOOL) detail += " v2.bool=" + std::to_string(v2.boolVal);
    Record(detail);
    return static_cast<HRESULT>(probe::Answer(Key("Notify." + std::to_string(id)), S_OK));
  }
  void Command(LONG id) override { Record("command " + std::to_string(id)); }
  void CommandUI(LONG id, LONG& flags, std::string& text) override {
    flags = probe::Answer(Key("CmdUI." + std::to_string(id)), 0);
    text = probe::Text(Key("CmdUIText." + std::to_string(id)), "");
  }
};

const zc::ClassEntry kClasses[] = {
    zc::ClassOf<CConnect>(zc::MakeGuid(RA_GUID("01")), "Connect").Threading("Both"),
    zc::ClassOf<CCommand>(zc::MakeGuid(RA_GUID("02")), "Command").Threading("Both"),
    zc::ClassOf<zaddin::CVersion>(zc::MakeGuid(RA_GUID("03")), "Version").Threading("Both"),
    zc::ClassOf<CService>(zc::MakeGuid(RA_GUID("04")), "Service").Threading("Both"),
};

}  // namespace
}  // namespace recaddin

const zc::ServerInfo kServer =
    zc::MakeServerInfo(ADDIN_NAME, zc::MakeGuid(RA_GUID("00")), recaddin::kClasses, ADDIN_NAME " Type Library");
ZELT_ADDIN_MODULE(kServer)
