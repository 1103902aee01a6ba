// The conversion of an old debugger profile into the current form: the
// signature check, the working copy and the plain sections, then the
// breakpoints, events and watch items.
#pragma once

#include <string>

#include "com/base.h"

namespace pilothub {
struct IEventInfo;
}

namespace profilemigrate {

// A new scratch event object (a counted reference), or null.
using EventFactory = pilothub::IEventInfo* (*)();
// "PilotHub.EventInfo" by its ProgID.
pilothub::IEventInfo* CreatePilotHubEvent();

// Converts the profile at `oldPath`: S_OK with the converted profile's
// path in `result` (base + ".zdp" for kind 0, the working copy
// base + ".tmp" otherwise), kConvertFailed on any failure.
HRESULT ConvertProfile(const std::string& oldPath, LONG convertType, std::string& result,
                       EventFactory factory = &CreatePilotHubEvent);

// The event condition of two old comparison codes.
int Condition(LONG c1, LONG c2);
// Number forms of old values: decimal (sign and digits, empty 0) and
// prefixed ("0x" hexadecimal, a leading 0 octal).
LONG ReadDecimal(const std::string& text);
LONG ReadPrefixed(const std::string& text);

// A profile file's values: absent keys answer false.
class Profile {
 public:
  explicit Profile(std::string file) : file_(std::move(file)) {}
  const std::string& file() const { return file_; }
  bool Get(const std::string& section, const char* key, std::string& value) const;
  std::string Text(const std::string& section, const char* key) const;
  LONG Decimal(const std::string& section, const char* key, LONG absent) const;
  LONG Prefixed(const std::string& section, const char* key, LONG absent) const;
  bool Put(const std::string& section, const char* key, const std::string& value) const;
  bool Put(const std::string& section, const char* key, LONG value) const;
  bool DeleteKey(const std::string& section, const char* key) const;
  bool DeleteSection(const std::string& section) const;

 private:
  std::string file_;
};

// Step 10: breakpoints, events and watch items (false: a step failed).
bool ConvertBreakpoints(const Profile& from, const Profile& to, bool eightBit, EventFactory factory, LONG& written);
bool ConvertEvents(const Profile& from, const Profile& to, bool eightBit, EventFactory factory, LONG first);
bool ConvertWatchItems(const Profile& from, const Profile& to);

}  // namespace profilemigrate
