#include "tree/profilefiles.h"

#include <cstdlib>

#include "win/profile.h"
#include "win/text.h"

namespace runctl {
namespace {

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

std::vector<std::string> SplitProfileList(const std::string& list) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    const std::string piece = list.substr(start, end - start);
    start = end + 1;
    const std::size_t first = piece.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    entries.push_back(piece.substr(first, piece.find_last_not_of(" \t") - first + 1));
  }
  return entries;
}

int ClassifySignatureText(const std::string& signature) {
  if (zw::EqualNoCase(signature, "Orbel:ZDP:3.0")) return 3;
  for (const char* older : {"Orbel:ZDP:2", "Orbel:ZDX:2", "PyxoQuor:ZDX:2", "PyxoKv:PKV:2", "PyxoUsbKv:UKV:1"})
    if (zw::StartsWithNoCase(signature, older)) return 2;
  return 0;
}

LONG ProfileNumber(const std::string& text) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  return static_cast<LONG>(std::strtol(text.c_str() + (hex ? 2 : 0), nullptr, hex ? 16 : 10));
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
