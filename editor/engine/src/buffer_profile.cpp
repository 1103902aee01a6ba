// The application profile behind the engine's settings.
#include "engine/appprofile.h"

namespace {
EngineProfile* g_profile = nullptr;
}

EngineProfile::~EngineProfile() = default;

void SetEngineProfile(EngineProfile* profile) { g_profile = profile; }
EngineProfile* GetEngineProfile() { return g_profile; }

int EngineProfileInt(const std::string& section, const std::string& key, int def) {
  return g_profile ? g_profile->GetInt(section, key, def) : def;
}

std::string EngineProfileString(const std::string& section, const std::string& key, const std::string& def) {
  return g_profile ? g_profile->GetString(section, key, def) : def;
}

bool EngineWriteProfileInt(const std::string& section, const std::string& key, int value) {
  return g_profile && g_profile->WriteInt(section, key, value);
}

bool EngineWriteProfileString(const std::string& section, const std::string& key, const std::string& value) {
  return g_profile && g_profile->WriteString(section, key, value);
}
