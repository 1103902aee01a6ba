// The application profile that the engine reads its settings from.  The
// host application supplies it; without one every read answers the
// default and writes are dropped.
#pragma once

#include <string>

class EngineProfile {
 public:
  virtual ~EngineProfile();
  virtual int GetInt(const std::string& section, const std::string& key, int def) = 0;
  virtual std::string GetString(const std::string& section, const std::string& key, const std::string& def) = 0;
  virtual bool WriteInt(const std::string& section, const std::string& key, int value) = 0;
  virtual bool WriteString(const std::string& section, const std::string& key, const std::string& value) = 0;
};

// Installs the profile (the caller keeps ownership); nullptr removes it.
void SetEngineProfile(EngineProfile* profile);
EngineProfile* GetEngineProfile();

int EngineProfileInt(const std::string& section, const std::string& key, int def);
std::string EngineProfileString(const std::string& section, const std::string& key, const std::string& def);
bool EngineWriteProfileInt(const std::string& section, const std::string& key, int value);
bool EngineWriteProfileString(const std::string& section, const std::string& key, const std::string& value);
