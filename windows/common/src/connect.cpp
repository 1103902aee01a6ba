#include "dbgwin/connect.h"

#include <cstdint>
#include <string>
#include <utility>

#include "addin/addin.h"
#include "com/comptr.h"
#include "com/objbase.h"
#include "dbgfunc/commands.h"
#include "oleaut/bstr.h"
#include "win/text.h"

namespace dbgwin {

bool LookupObject(zaddin::IApplication* app, const char* name, REFIID iid, void** out) {
  if (!app) return false;
  CComBSTR text(name);
  zc::ComPtr<IDispatch> object;
  if (FAILED(app->get_Object(text, object.GetAddressOf())) || !object) return false;
  return SUCCEEDED(object->QueryInterface(iid, out)) && *out;
}

bool NamedFunctionSucceeds(pilothub::IDebugCommon* common, const char* name, const VARIANT& in) {
  if (!common) return false;
  CComBSTR text(name);
  LONG id = -1;
  if (FAILED(common->GetFunctionIdByName(text, &id))) return false;
  VARIANT out;
  VariantInit(&out);
  const HRESULT hr = common->CallFunction(id, in, &out);
  VariantClear(&out);
  return SUCCEEDED(hr);
}

bool EventsSettableWhileRunning(zaddin::IApplication* app) {
  zc::ComPtr<pilothub::IDebugCommon> common;
  if (!LookupObject(app, "PilotHubLib.EventCommand", pilothub::IID_IDebugCommon,
                    reinterpret_cast<void**>(common.GetAddressOf())))
    return false;
  VARIANT in;
  VariantInit(&in);
  return NamedFunctionSucceeds(common.Get(), "IsEnableEventSetRun", in);
}

namespace {

// AddCommand in the menu, InsertMenu and EntrySystemToolButton of one
// window command; FALSE when AddCommand is refused.
bool AddWindowCommand(zaddin::IApplication* app, LONG cookie, UINT textId, LONG command) {
  CComBSTR text(zaddin::LoadAddinString(textId).c_str());
  LONG result = FALSE;
  if (FAILED(app->AddCommand(text, command, TRUE, cookie, &result)) || !result) return false;
  std::string menu = zaddin::LoadAddinString(11256);
  if (menu.empty()) menu = "View";
  CComBSTR path(menu.c_str()), tip(zaddin::LoadAddinString(17361).c_str());
  app->InsertMenu(path, 0, 1024, command, TRUE, cookie, &result);
  app->EntrySystemToolButton(59401, tip, 0, 0, command, cookie, &result);
  return true;
}

void SetCategory(zaddin::IApplication* app, LONG cookie, UINT textId, std::vector<LONG> ids) {
  LONG result = FALSE;
  CComBSTR category(zaddin::LoadAddinString(textId).c_str());
  app->SetCommandCategory(category, ids.data(), static_cast<LONG>(ids.size()), cookie, &result);
}

bool SetBitmaps(zaddin::IApplication* app, LONG cookie, UINT smallBitmap, UINT largeBitmap, std::vector<LONG> ids) {
  const LONG instance = static_cast<LONG>(static_cast<std::uint32_t>(zaddin::AddinResourceHandle()));
  LONG result = FALSE;
  return SUCCEEDED(app->SetBitmapInfo(instance, static_cast<LONG>(smallBitmap), static_cast<LONG>(largeBitmap),
                                      ids.data(), static_cast<LONG>(ids.size()), cookie, &result)) &&
         result;
}

// The other commands out of the menu (results ignored), then their category.
void AddItemCommands(zaddin::IApplication* app, LONG cookie, UINT categoryTextId,
                     const std::vector<WindowCommand>& commands) {
  LONG result = FALSE;
  std::vector<LONG> ids;
  for (const WindowCommand& c : commands) {
    CComBSTR name(zaddin::LoadAddinString(c.textId).c_str());
    app->AddCommand(name, c.id, FALSE, cookie, &result);
    ids.push_back(c.id);
  }
  SetCategory(app, cookie, categoryTextId, ids);
}

}  // namespace

bool RegisterWindowCommand(zaddin::IApplication* app, LONG cookie, UINT textId, LONG command) {
  if (!AddWindowCommand(app, cookie, textId, command)) return false;
  SetCategory(app, cookie, 17364, {command});
  return true;
}

void RegisterAddinClasses(const zc::ServerInfo& server, std::initializer_list<const CLSID*> classes,
                          std::vector<DWORD>& cookies) {
  for (const CLSID* clsid : classes) {
    IUnknown* factory = nullptr;
    if (FAILED(zc::ServerGetClassObject(server, *clsid, IID_IUnknown, reinterpret_cast<void**>(&factory))) || !factory)
      continue;
    DWORD cookie = 0;
    if (SUCCEEDED(CoRegisterClassObject(*clsid, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie)))
      cookies.push_back(cookie);
    factory->Release();
  }
}

std::string ProgIdScript(const std::string& progId) {
  // "$" stands for the ProgID.
  static const char kTemplate[] =
      "[HKCR\\$.%VERSION%]\n"
      "@=\"%DESCRIPTION%\"\n"
      "[HKCR\\$.%VERSION%\\CLSID]\n"
      "@=\"%CLSID%\"\n"
      "[HKCR\\$]\n"
      "@=\"%DESCRIPTION%\"\n"
      "[HKCR\\$\\CLSID]\n"
      "@=\"%CLSID%\"\n"
      "[HKCR\\$\\CurVer]\n"
      "@=\"$.%VERSION%\"\n"
      "[HKCR\\CLSID\\%CLSID%]\n"
      "@=\"%DESCRIPTION%\"\n"
      "[HKCR\\CLSID\\%CLSID%\\ProgID]\n"
      "@=\"$.%VERSION%\"\n"
      "[HKCR\\CLSID\\%CLSID%\\VersionIndependentProgID]\n"
      "@=\"$\"\n"
      "[HKCR\\CLSID\\%CLSID%\\Programmable]\n"
      "[HKCR\\CLSID\\%CLSID%\\InprocServer32]\n"
      "@=\"%MODULE%\"\n"
      "\"ThreadingModel\"=\"%THREADINGMODEL%\"\n"
      "[HKCR\\CLSID\\%CLSID%\\TypeLib]\n"
      "@=\"%LIBID%\"\n";
  std::string script;
  for (const char* c = kTemplate; *c; ++c) {
    if (*c == '$')
      script += progId;
    else
      script += *c;
  }
  return script;
}

void RevokeAddinClasses(std::vector<DWORD>& cookies) {
  for (DWORD cookie : cookies) CoRevokeClassObject(cookie);
  cookies.clear();
}

void OfferDispatch(std::string_view name, IUnknown* object) {
  IDispatch* dispatch = nullptr;
  if (object && SUCCEEDED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))) && dispatch) {
    zaddin::OfferObject(name, dispatch);
    dispatch->Release();
  }
}

bool MakeOfferedFontColor(zaddin::FontColorConfig config, zaddin::IFontColor*& out) {
  out = nullptr;
  auto fontColor = zc::MakeObject<zaddin::CFontColor>(std::move(config));
  if (!fontColor) return false;
  fontColor->QueryInterface(zaddin::IID_IFontColor, reinterpret_cast<void**>(&out));
  zaddin::OfferObject("FontColor", out);
  return out != nullptr;
}

bool RegisterShowCommand(zaddin::IApplication* app, LONG cookie, bool first, UINT smallBitmap, UINT largeBitmap,
                         UINT textId, LONG command) {
  if (first && !SetBitmaps(app, cookie, smallBitmap, largeBitmap, {command})) return false;
  return RegisterWindowCommand(app, cookie, textId, command);
}

bool RegisterWindowCommands(zaddin::IApplication* app, LONG cookie, bool first, UINT smallBitmap, UINT largeBitmap,
                            UINT showTextId, LONG showCommand, UINT categoryTextId,
                            const std::vector<WindowCommand>& commands) {
  if (!RegisterShowCommand(app, cookie, first, smallBitmap, largeBitmap, showTextId, showCommand)) return false;
  AddItemCommands(app, cookie, categoryTextId, commands);
  return true;
}

bool RegisterWindowCommands(zaddin::IApplication* app, LONG cookie, bool first, UINT smallBitmap, UINT largeBitmap,
                            const std::vector<WindowCommand>& windows, UINT windowCategoryTextId, UINT categoryTextId,
                            const std::vector<WindowCommand>& commands) {
  std::vector<LONG> ids;
  for (const WindowCommand& w : windows) ids.push_back(w.id);
  if (first && !SetBitmaps(app, cookie, smallBitmap, largeBitmap, ids)) return false;
  for (const WindowCommand& w : windows)
    if (!AddWindowCommand(app, cookie, w.textId, w.id)) return false;
  SetCategory(app, cookie, windowCategoryTextId, ids);
  AddItemCommands(app, cookie, categoryTextId, commands);
  return true;
}

HRESULT OfferedObjectByName(BSTR progId, std::initializer_list<const char*> names, IDispatch** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  std::string name = zo::AnsiFromBstr(progId);
  if (const std::size_t dot = name.find('.'); dot != std::string::npos) name = name.substr(dot + 1);
  for (const char* known : names)
    if (zw::EqualNoCase(name, known)) {
      if (IDispatch* offered = zaddin::FindObject(known))
        return offered->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(object));
      break;
    }
  return S_OK;
}

}  // namespace dbgwin
