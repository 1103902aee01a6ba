// The script objects "Tunings" (the collection) and "Tuning" (one
// setting), and the Cue script of the list.

#include "addin.h"
#include "dbgwin/output.h"
#include "dbgwin/profile.h"
#include "dbgwin/scriptargs.h"
#include "dialogs.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/variant.h"
#include "shell/waitcursor.h"
#include "ui/msgbox.h"
#include "win/textfile.h"
#include "window.h"
#include "win/text.h"

namespace calibview {

namespace {

std::string TextOfValue(const VARIANT& v) {
  VARIANT text;
  VariantInit(&text);
  std::string out;
  if (SUCCEEDED(VariantChangeType(&text, const_cast<VARIANT*>(&v), 0, VT_BSTR)) && text.bstrVal)
    out = zo::AnsiFromBstr(text.bstrVal);
  VariantClear(&text);
  return out;
}

bool Missing(const VARIANT& v) { return v.vt == VT_ERROR || v.vt == VT_EMPTY; }

HRESULT NewTuningItem(CTuningItemAuto** made, IDispatch** result) {
  *result = nullptr;
  auto item = zc::MakeObject<CTuningItemAuto>();
  if (!item) return E_OUTOFMEMORY;
  *made = item.Get();
  return item->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(result));
}

bool MdiChild() {
  CAddinBar* bar = Addin().bar;
  return bar && bar->m_hWnd && bar->IsMDIChild();
}

}  // namespace

bool WriteScriptFile(const std::string& path, bool showErrors) {
  const std::string text = CueScript(ReadSettings(Addin().tuning));
  zsh::BeginWaitCursor();
  const bool written = zw::WriteTextFile(path, text, true);
  zsh::EndWaitCursor();
  if (!written && showErrors) {
    CWnd* owner = Window::View();
    dbgwin::ShowFileNotWritten(owner ? owner->GetSafeHwnd() : HWND(), path, MB_ICONSTOP);
  }
  return written;
}

// --- CTuningAuto ---

bool CTuningAuto::Hidden() {
  Window::Make();
  return MdiChild() && !Window::Visible();
}

HRESULT CTuningAuto::Add(VARIANT address, IDispatch** item) {
  if (!item) return E_POINTER;
  CTuningItemAuto* made = nullptr;
  const HRESULT hr = NewTuningItem(&made, item);
  if (FAILED(hr)) return hr;
  if (Missing(dbgwin::Referred(address))) return S_OK;
  const HRESULT put = made->put_AddressV(address);
  if (FAILED(put)) {
    (*item)->Release();
    *item = nullptr;
    return put;
  }
  return S_OK;
}

HRESULT CTuningAuto::CloseWindow() { return Addin().service ? Addin().service->CloseWindow() : S_OK; }

HRESULT CTuningAuto::Remove(VARIANT item) {
  const VARIANT& v = dbgwin::Referred(item);
  zc::ComPtr<ITuning> tuning;
  if (v.vt == VT_DISPATCH || v.vt == (VT_DISPATCH | VT_BYREF)) {
    IDispatch* d = v.vt == VT_DISPATCH ? v.pdispVal : (v.ppdispVal ? *v.ppdispVal : nullptr);
    if (!d || FAILED(d->QueryInterface(IID_ITuning, reinterpret_cast<void**>(tuning.GetAddressOf()))) || !tuning)
      return ScriptError(kBadArgument);
  } else {
    IDispatch* found = nullptr;
    if (FAILED(Item(v, &found)) || !found) return E_FAIL;
    found->QueryInterface(IID_ITuning, reinterpret_cast<void**>(tuning.GetAddressOf()));
    found->Release();
    if (!tuning) return ScriptError(kBadArgument);
  }
  IDispatch* setting = nullptr;
  if (FAILED(tuning->GetSetting(&setting)) || !setting) return ScriptError(kBadArgument);
  Setting held = SettingOf(setting);
  setting->Release();
  if (!held) return ScriptError(kBadArgument);
  const SHORT error = RemoveSetting(Addin().tuning, held.Get());
  return IsTuningError(error) ? ScriptCollectionError(error) : S_OK;
}

HRESULT CTuningAuto::RemoveAll() {
  for (const Setting& s : ReadSettings(Addin().tuning)) {
    const SHORT error = RemoveSetting(Addin().tuning, s.Get());
    if (IsTuningError(error)) return ScriptCollectionError(error);
  }
  return S_OK;
}

HRESULT CTuningAuto::Item(VARIANT address, IDispatch** item) {
  if (!item) return E_POINTER;
  *item = nullptr;
  const VARIANT& v = dbgwin::Referred(address);
  LONG number = 0;
  if (!ScriptNumber(v, number)) return ScriptCollectionError(268, MessageContext::Text(TextOfValue(v)));
  for (const Setting& s : ReadSettings(Addin().tuning)) {
    const SettingFields f = FieldsOf(s.Get());
    if (!Resolved(f.state) || f.address != number) continue;
    CTuningItemAuto* made = nullptr;
    const HRESULT hr = NewTuningItem(&made, item);
    if (FAILED(hr)) return hr;
    made->AttachSetting(static_cast<IDispatch*>(s.Get()));
    return S_OK;
  }
  return ScriptOwnError(0);
}

HRESULT CTuningAuto::MoveWindow(SHORT x, SHORT y, SHORT width, SHORT height) {
  return Addin().service ? Addin().service->MoveWindow(x, y, width, height) : S_OK;
}

HRESULT CTuningAuto::OpenWindow() {
  if (!Addin().service) return E_FAIL;
  const HRESULT hr = Addin().service->OpenWindow();
  if (MdiChild()) {
    CWnd* frame = Addin().bar->GetParentFrame();
    if (pendingShow_ == 2 || pendingShow_ == 3) {
      if (frame) frame->ShowWindow(pendingShow_);
    } else if (pendingShow_ == 9 && frame && (frame->IsIconic() || frame->IsZoomed())) {
      frame->ShowWindow(SW_RESTORE);
    }
  }
  return hr;
}

HRESULT CTuningAuto::SaveData(BSTR file) {
  if (!Window::Make() || !Window::View()) return S_OK;
  std::string full;
  if (!dbgwin::ScriptFilePath(Addin().cueService, "GetOutputFilePath", zo::AnsiFromBstr(file), full))
    return ScriptError(kBadArgument);
  if (FAILED(Window::View()->SaveToFile(full, false)))
    return ScriptError(kFileNotWritten, zaddin::LoadAddinString(11362));
  return S_OK;
}

HRESULT CTuningAuto::SaveScript(BSTR file) {
  std::string full;
  if (!dbgwin::ScriptFilePath(Addin().cueService, "GetCueFilePath", zo::AnsiFromBstr(file), full))
    return ScriptError(kBadArgument);
  if (!WriteScriptFile(full, true)) return ScriptError(kFileNotWritten, zaddin::LoadAddinString(11362));
  return S_OK;
}

HRESULT CTuningAuto::SetStream(BSTR valueFile, VARIANT interval, VARIANT repetition) {
  std::string values;
  if (!ReadValueFile(zo::AnsiFromBstr(valueFile), values))
    return ScriptError(kFileNotWritten, zaddin::LoadAddinString(11362));
  float seconds = 1.0f;
  const VARIANT& given = dbgwin::Referred(interval);
  if (!Missing(given)) {
    VARIANT number;
    VariantInit(&number);
    if (FAILED(VariantChangeType(&number, const_cast<VARIANT*>(&given), 0, VT_R4))) return ScriptError(kBadArgument);
    seconds = number.fltVal;
  }
  const LONG n = IntervalTenths(seconds);
  if (n < 1 || n > 300) return ScriptError(kBadArgument);
  const VARIANT& word = dbgwin::Referred(repetition);
  const BSTR text =
      word.vt == VT_BSTR ? word.bstrVal : (word.vt == (VT_BSTR | VT_BYREF) && word.pbstrVal ? *word.pbstrVal : nullptr);
  if (!text) return ScriptError(kBadArgument);
  const std::string option = zo::AnsiFromBstr(text);
  SHORT repeat = 0;
  if (zw::EqualNoCase(option, "Repeat"))
    repeat = 1;
  else if (!zw::EqualNoCase(option, "Single"))
    return ScriptError(kBadArgument);
  const SHORT error = SetStreamSettings(Addin().tuning, n, values, repeat);
  return IsTuningError(error) ? ScriptCollectionError(error) : S_OK;
}

HRESULT CTuningAuto::Start(BSTR mode) {
  AddinState& state = Addin();
  if (state.busy) return S_OK;
  const std::string word = zo::AnsiFromBstr(mode);
  SHORT requested = -1;
  if (zw::EqualNoCase(word, "Direct"))
    requested = 1;
  else if (zw::EqualNoCase(word, "Event"))
    requested = 2;
  else if (zw::EqualNoCase(word, "Stream"))
    requested = 3;
  else if (zw::EqualNoCase(word, "Off"))
    requested = 0;
  if (requested < 0) return ScriptOwnError(4);
  const SHORT status = TuningStatus(state.tuning);
  if (status == requested) return S_OK;
  if (requested != 0 && status != 0) return ScriptOwnError(6);
  const SHORT act = requested == 0 ? status : requested;
  zc::ComPtr<pilothub::IManager> manager = Manager();
  // IsStopped answers S_OK while the target runs.
  const bool stopped = !manager || manager->IsStopped() != S_OK;
  if (stopped) {
    if (act == 1 && dbgwin::ConfigInt(manager.Get(), "Tuning", "Direct", 0) != 1) return ScriptOwnError(8);
    if (act == 3) return ScriptOwnError(8);
  } else if (act == 2) {
    return ScriptOwnError(7);
  }
  if (!state.tuning || state.tuning->CanStartTuning(act) != S_OK) return ScriptOwnError(4);
  const SHORT error = StartTuning(state.tuning, act);
  return IsTuningError(error) ? ScriptCollectionError(error) : S_OK;
}

HRESULT CTuningAuto::OutputList() {
  if (!Window::Make() || !Window::View()) return S_OK;
  const std::string text = Window::View()->Formatted();
  if (!text.empty()) dbgwin::ScriptOutput(Addin().cueService, text);
  return S_OK;
}

HRESULT CTuningAuto::put_AddressDisplay(VARIANT_BOOL on) {
  if (Window::Make() && Window::View()) Window::View()->SetAddressDisplay(on ? TRUE : FALSE);
  return S_OK;
}

HRESULT CTuningAuto::get_AddressDisplay(VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  *on = Window::Make() && Window::View() ? dbgwin::Vb(Window::View()->AddressDisplay() != FALSE) : VARIANT_FALSE;
  return S_OK;
}

HRESULT CTuningAuto::get_Count(LONG* count) {
  if (!count) return E_POINTER;
  const Settings settings = ReadSettings(Addin().tuning);
  if (settings.empty()) return E_FAIL;
  *count = static_cast<LONG>(settings.size());
  return S_OK;
}

HRESULT CTuningAuto::put_Docking(VARIANT_BOOL on) { return Addin().service->put_Docking(on); }
HRESULT CTuningAuto::get_Docking(VARIANT_BOOL* on) { return Addin().service->get_Docking(on); }
HRESULT CTuningAuto::put_Visible(VARIANT_BOOL on) { return Addin().service->put_Visible(on); }
HRESULT CTuningAuto::get_Visible(VARIANT_BOOL* on) { return Addin().service->get_Visible(on); }

HRESULT CTuningAuto::PutShowState(VARIANT_BOOL on, int request, bool iconic) {
  const int s = on ? request : 9;
  if (Hidden()) {
    pendingShow_ = s;
    return S_OK;
  }
  if (!MdiChild()) return S_OK;
  VARIANT_BOOL now = VARIANT_FALSE;
  if (iconic)
    Addin().service->get_Iconic(&now);
  else
    Addin().service->get_Zoomed(&now);
  if ((on != VARIANT_FALSE) != (now != VARIANT_FALSE)) Addin().service->ShowWindow(static_cast<SHORT>(s));
  return S_OK;
}

HRESULT CTuningAuto::put_Iconic(VARIANT_BOOL on) { return PutShowState(on, 2, true); }
HRESULT CTuningAuto::put_Zoomed(VARIANT_BOOL on) { return PutShowState(on, 3, false); }

HRESULT CTuningAuto::get_Iconic(VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  if (Hidden()) {
    *on = dbgwin::Vb(pendingShow_ == 2);
    return S_OK;
  }
  return Addin().service->get_Iconic(on);
}

HRESULT CTuningAuto::get_Zoomed(VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  if (Hidden()) {
    *on = dbgwin::Vb(pendingShow_ == 3);
    return S_OK;
  }
  return Addin().service->get_Zoomed(on);
}

HRESULT CTuningAuto::get_Mode(BSTR* mode) {
  if (!mode) return E_POINTER;
  const SHORT status = TuningStatus(Addin().tuning);
  *mode = zo::BstrFromAnsi(status == 2 ? "Event" : (status == 3 ? "Stream" : "Direct"));
  return S_OK;
}

// --- CTuningItemAuto ---

HRESULT CTuningItemAuto::Set() {
  Setting s = NewSetting(setting.Get());
  if (!s) return ScriptError(kBadArgument);
  CComBSTR name(address.c_str()), text(value.c_str());
  s->put_Name(name);
  s->put_DataType(size);
  s->put_Value(text);
  s->put_Mode(enable);
  SHORT error = 0;
  if (setting) {
    error = ReplaceSetting(Addin().tuning, setting.Get(), s.Get());
  } else {
    error = AddSetting(Addin().tuning, s.Get());
    if (error != 268) setting = s;
  }
  return IsTuningError(error) ? ScriptItemError(error, MessageContext::Of(s.Get())) : S_OK;
}

HRESULT CTuningItemAuto::put_AddressV(VARIANT given) {
  const VARIANT& v = dbgwin::Referred(given);
  LONG number = 0;
  if (!ScriptNumber(v, number)) return ScriptItemError(268, MessageContext::Text(TextOfValue(v)));
  if (v.vt == VT_BSTR)
    address = zo::AnsiFromBstr(v.bstrVal);
  else if (v.vt == (VT_BSTR | VT_BYREF))
    address = v.pbstrVal ? zo::AnsiFromBstr(*v.pbstrVal) : std::string();
  else
    address = FormattedAddress(number);
  return S_OK;
}

HRESULT CTuningItemAuto::get_AddressV(VARIANT* out) {
  if (!out) return E_POINTER;
  VariantInit(out);
  out->vt = VT_BSTR;
  out->bstrVal = zo::BstrFromAnsi(address.c_str());
  return S_OK;
}

HRESULT CTuningItemAuto::put_Enable(VARIANT_BOOL on) {
  const SHORT flag = on ? 1 : 0;
  if (setting) {
    const SHORT error = UpdateSetting(Addin().tuning, setting.Get(), flag);
    if (IsTuningError(error)) return ScriptItemError(error, MessageContext::Of(setting.Get()));
  }
  enable = flag;
  return S_OK;
}

HRESULT CTuningItemAuto::get_Enable(VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  *on = dbgwin::Vb(enable == 1);
  return S_OK;
}

HRESULT CTuningItemAuto::put_Size(BSTR text) {
  const std::string word = zo::AnsiFromBstr(text);
  static const char* const kWords[] = {"1", "2", "4", "float"};
  SHORT code = 0;
  for (SHORT i = 0; i < 4 && !code; ++i)
    if (zw::EqualNoCase(word, kWords[i])) code = static_cast<SHORT>(i + 1);
  // An unknown word or a size the target lacks is refused; the size stays.
  if (!code || code > SizeLimit(Addin().tuning)) return ScriptError(kBadArgument);
  size = code;
  return S_OK;
}

HRESULT CTuningItemAuto::get_Size(BSTR* text) {
  if (!text) return E_POINTER;
  *text = zo::BstrFromAnsi(ScriptSizeText(size).c_str());
  return S_OK;
}

HRESULT CTuningItemAuto::put_Value(VARIANT given) {
  const VARIANT& v = dbgwin::Referred(given);
  VARIANT converted;
  VariantInit(&converted);
  if (FAILED(VariantChangeType(&converted, const_cast<VARIANT*>(&v), 0, VT_BSTR))) return E_FAIL;
  value = zo::AnsiFromBstr(converted.bstrVal);
  VariantClear(&converted);
  return S_OK;
}

HRESULT CTuningItemAuto::get_Value(VARIANT* out) {
  if (!out) return E_POINTER;
  VariantInit(out);
  out->vt = VT_BSTR;
  out->bstrVal = zo::BstrFromAnsi(value.c_str());
  return S_OK;
}

HRESULT CTuningItemAuto::AttachSetting(IDispatch* given) {
  Setting s = SettingOf(given);
  if (!s) return E_INVALIDARG;
  setting = s;
  const SettingFields f = FieldsOf(s.Get());
  address = f.name;
  size = f.size;
  value = f.value;
  enable = f.mode;
  return S_OK;
}

HRESULT CTuningItemAuto::GetSetting(IDispatch** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!setting) return E_FAIL;
  return setting->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(out));
}

}  // namespace calibview
