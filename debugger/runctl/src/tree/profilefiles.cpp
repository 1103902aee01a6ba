#include "tree/profilefiles.h"

#include <strings.h>

#include "win/profile.h"

namespace runctl {
namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const std::size_t n = std::char_traits<char>::length(prefix);
  return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

void ConvertSetting(TreePartners& partners, const std::string& path, const char* section, const char* newKey,
                    const char* oldKey, const char* mapSection, bool appendDevice) {
  if (!partners.ProfileFileString(path, section, newKey).empty()) return;
  const std::string old = partners.ProfileFileString(path, section, oldKey);
  if (old.empty()) return;
  std::string value = partners.ConfigString(mapSection, old, old);
  if (appendDevice && (value.empty() || value.find('.') == value.size() - 1)) value += partners.ProjectDevice();
  partners.WriteProfileFileString(path, section, newKey, value);
}

}  // namespace

int ClassifySignatureText(const std::string& signature) {
  if (strcasecmp(signature.c_str(), "Orbel:ZDP:3.0") == 0) return 3;
  for (const char* older : {"Orbel:ZDP:2", "Orbel:ZDX:2", "PyxoQuor:ZDX:2", "PyxoKv:PKV:2", "PyxoUsbKv:UKV:1"})
    if (StartsWithNoCase(signature, older)) return 2;
  return 0;
}

int ClassifyProfileSignature(const std::string& path) {
  char text[1025] = {};
  GetPrivateProfileStringA("Version", "Signature", "", text, sizeof text, path.c_str());
  return ClassifySignatureText(text);
}

void ConvertTargetModel(TreePartners& partners, const std::string& path) {
  ConvertSetting(partners, path, "Target", "Model2", "Model", "Model.Convert", false);
}

void ConvertTargetType(TreePartners& partners, const std::string& path) {
  ConvertSetting(partners, path, "Target", "Type2", "Type", "TargetType.Convert", false);
}

void ConvertConnectTarget(TreePartners& partners, const std::string& path) {
  ConvertSetting(partners, path, "Connection", "TargetType2", "TargetType", "ConnectTarget.Convert", true);
}

HRESULT ActivateProfileByName(TreePartners& partners, const std::string& name) {
  if (!partners.QueryLeaveDebugMode()) return 1;
  const HRESULT hr = partners.ActivateProfile(name);
  if (partners.ScriptRunning() || hr >= 0) return hr;
  partners.ShowFailure(hr, name);
  return hr;
}

}  // namespace runctl
