// The simulator options: values of "Simulator\Configuration" under the
// host's settings key, read and written through the host application.
#include <algorithm>

#include "internal.h"
#include "mfc/app.h"
#include "oleaut/bstr.h"

namespace issoptions {

LONG ConfigInt(const char* name, LONG fallback) {
  CWinApp* app = AfxGetApp();
  return app ? static_cast<LONG>(app->GetProfileInt(kConfigurationSection, name, fallback)) : fallback;
}

void WriteConfigInt(const char* name, LONG value) {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(kConfigurationSection, name, value);
}

std::string ConfigString(const char* name) {
  CWinApp* app = AfxGetApp();
  return app ? std::string(app->GetProfileString(kConfigurationSection, name, "").GetString()) : std::string();
}

void WriteConfigString(const char* name, const std::string& value) {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileString(kConfigurationSection, name, value.c_str());
}

HRESULT ConfigTextOut(const char* name, BSTR* text) {
  if (!text) return E_POINTER;
  *text = zo::BstrFromAnsi(ConfigString(name));
  return S_OK;
}

HRESULT WriteConfigText(const char* name, BSTR text) {
  WriteConfigString(name, zo::AnsiFromBstr(text));
  return S_OK;
}

namespace {

HRESULT GetFlag(const char* name, LONG fallback, VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  *on = ConfigInt(name, fallback) == 1 ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// Only VARIANT_TRUE (-1) stores 1.
HRESULT PutFlag(const char* name, VARIANT_BOOL on) {
  WriteConfigInt(name, on == VARIANT_TRUE ? 1 : 0);
  return S_OK;
}

}  // namespace

HRESULT CIssSettings::get_Message(VARIANT_BOOL* on) { return GetFlag("Message", 1, on); }
HRESULT CIssSettings::put_Message(VARIANT_BOOL on) { return PutFlag("Message", on); }
HRESULT CIssSettings::get_Warn(VARIANT_BOOL* on) { return GetFlag("Warn", 1, on); }
HRESULT CIssSettings::put_Warn(VARIANT_BOOL on) { return PutFlag("Warn", on); }
HRESULT CIssSettings::get_Error(VARIANT_BOOL* on) { return GetFlag("Error", 1, on); }
HRESULT CIssSettings::put_Error(VARIANT_BOOL on) { return PutFlag("Error", on); }
HRESULT CIssSettings::get_Logger(VARIANT_BOOL* on) { return GetFlag("Logger", 0, on); }
HRESULT CIssSettings::put_Logger(VARIANT_BOOL on) { return PutFlag("Logger", on); }
HRESULT CIssSettings::get_LowPriority(VARIANT_BOOL* on) { return GetFlag("LowPriority", 0, on); }
HRESULT CIssSettings::put_LowPriority(VARIANT_BOOL on) { return PutFlag("LowPriority", on); }

HRESULT CIssSettings::get_InitialValue(BYTE* value) {
  if (!value) return E_POINTER;
  *value = static_cast<BYTE>(ConfigInt("InitialValue", 0xCD));
  return S_OK;
}

HRESULT CIssSettings::put_InitialValue(LONG value) {
  WriteConfigInt("InitialValue", value & 0xFF);
  return S_OK;
}

HRESULT CIssSettings::get_TraceBufferSize(LONG* value) {
  if (!value) return E_POINTER;
  *value = ConfigInt("TraceBufferSize", 1);
  return S_OK;
}

HRESULT CIssSettings::put_TraceBufferSize(LONG value) {
  WriteConfigInt("TraceBufferSize", std::clamp<LONG>(value, 0, 100));
  return S_OK;
}

}  // namespace issoptions
