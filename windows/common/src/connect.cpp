#include "dbgwin/connect.h"

#include <cstdint>
#include <utility>

#include "addin/addin.h"
#include "com/comptr.h"
#include "dbgfunc/commands.h"
#include "oleaut/bstr.h"

namespace dbgwin {

bool LookupObject(zaddin::IApplication* app, const char* name, REFIID iid, void** out) {
  if (!app) return false;
  CComBSTR text(name);
  zc::ComPtr<IDispatch> object;
  if (FAILED(app->get_Object(text, object.GetAddressOf())) || !object) return false;
  return SUCCEEDED(object->QueryInterface(iid, out)) && *out;
}

bool EventsSettableWhileRunning(zaddin::IApplication* app) {
  zc::ComPtr<pilothub::IDebugCommon> common;
  if (!LookupObject(app, "PilotHubLib.EventCommand", pilothub::IID_IDebugCommon,
                    reinterpret_cast<void**>(common.GetAddressOf())))
    return false;
  CComBSTR name("IsEnableEventSetRun");
  LONG id = -1;
  if (FAILED(common->GetFunctionIdByName(name, &id))) return false;
  VARIANT in, out;
  VariantInit(&in);
  VariantInit(&out);
  const HRESULT hr = common->CallFunction(id, in, &out);
  VariantClear(&out);
  return SUCCEEDED(hr);
}

bool RegisterWindowCommand(zaddin::IApplication* app, LONG cookie, UINT textId, LONG command) {
  CComBSTR text(zaddin::LoadAddinString(textId).c_str());
  LONG result = FALSE;
  if (FAILED(app->AddCommand(text, command, TRUE, cookie, &result)) || !result) return false;
  std::string menu = zaddin::LoadAddinString(11256);
  if (menu.empty()) menu = "View";
  CComBSTR path(menu.c_str()), tip(zaddin::LoadAddinString(17361).c_str()),
      category(zaddin::LoadAddinString(17364).c_str());
  app->InsertMenu(path, 0, 1024, command, TRUE, cookie, &result);
  app->EntrySystemToolButton(59401, tip, 0, 0, command, cookie, &result);
  LONG ids[] = {command};
  app->SetCommandCategory(category, ids, 1, cookie, &result);
  return true;
}

bool MakeOfferedFontColor(zaddin::FontColorConfig config, zaddin::IFontColor*& out) {
  out = nullptr;
  auto fontColor = zc::MakeObject<zaddin::CFontColor>(std::move(config));
  if (!fontColor) return false;
  fontColor->QueryInterface(zaddin::IID_IFontColor, reinterpret_cast<void**>(&out));
  zaddin::OfferObject("FontColor", out);
  return out != nullptr;
}

bool RegisterWindowCommands(zaddin::IApplication* app, LONG cookie, bool first, UINT smallBitmap, UINT largeBitmap,
                            UINT showTextId, LONG showCommand, UINT categoryTextId,
                            const std::vector<WindowCommand>& commands) {
  LONG result = FALSE;
  if (first) {
    const LONG instance = static_cast<LONG>(static_cast<std::uint32_t>(zaddin::AddinResourceHandle()));
    LONG ids[] = {showCommand};
    if (FAILED(app->SetBitmapInfo(instance, static_cast<LONG>(smallBitmap), static_cast<LONG>(largeBitmap), ids, 1,
                                  cookie, &result)) ||
        !result)
      return false;
  }
  if (!RegisterWindowCommand(app, cookie, showTextId, showCommand)) return false;
  std::vector<LONG> ids;
  for (const WindowCommand& c : commands) {
    CComBSTR name(zaddin::LoadAddinString(c.textId).c_str());
    app->AddCommand(name, c.id, FALSE, cookie, &result);
    ids.push_back(c.id);
  }
  CComBSTR category(zaddin::LoadAddinString(categoryTextId).c_str());
  app->SetCommandCategory(category, ids.data(), static_cast<LONG>(ids.size()), cookie, &result);
  return true;
}

}  // namespace dbgwin
