// IssSettings' classes: the add-in shell, the simulator options in the
// registry, and the logger with its list of logged variables.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "com/comptr.h"
#include "com/server.h"
#include "dbgfunc/commands.h"
#include "issoptions/issoptions.h"
#include "pilothub/manager.h"

namespace issoptions {

// The command that opens the option sheet, and its resource texts.
inline constexpr LONG kOptionsCommand = 54222;
inline constexpr UINT kCommandNameText = 14720;
inline constexpr UINT kMenuText = 14724;
inline constexpr UINT kCategoryText = 14726;

// Logger request codes of the simulator's Command export.
inline constexpr std::uint16_t kRequestProgramLoaded = 1024;
inline constexpr std::uint16_t kRequestAddVariable = 1025;
inline constexpr std::uint16_t kRequestRemoveVariable = 1026;
inline constexpr std::uint16_t kRequestStartViewer = 1027;
inline constexpr std::uint16_t kRequestLoggingOn = 1028;
inline constexpr std::uint16_t kRequestLoggingOff = 1029;
inline constexpr int kSlotCount = 256;

// The add-in's process-wide state.
struct IssState {
  zaddin::IApplication* app = nullptr;  // not counted: the framework holds it
  zc::ComPtr<IIssSettings> settings;
  zc::ComPtr<ISimulatorLogger> logger;
  zc::ComPtr<IDispatch> version;
  bool connected = false;    // between 0x2000 and 0x200E
  bool projectOpen = false;  // after 4099, until 4098/4100
  bool running = false;      // between 0x2010 and 0x2011
};
IssState& Iss();

// The host's object of that name (none without the host or the object),
// and the same asked for an interface.
zc::ComPtr<IDispatch> HostObject(const char* name);
template <class I>
zc::ComPtr<I> HostInterface(const char* name, REFIID iid) {
  zc::ComPtr<I> out;
  if (zc::ComPtr<IDispatch> object = HostObject(name))
    object->QueryInterface(iid, reinterpret_cast<void**>(out.ReleaseAndGetAddressOf()));
  return out;
}
// Late-bound text answer of a member (an out BSTR); false when it fails.
bool TextOf(IDispatch* from, const char* member, std::string& text);

// Values of "Simulator\Configuration" through the host application's
// profile functions (the defaults without an application).
inline constexpr const char* kConfigurationSection = "Simulator\\Configuration";
LONG ConfigInt(const char* name, LONG fallback);
void WriteConfigInt(const char* name, LONG value);
std::string ConfigString(const char* name);
void WriteConfigString(const char* name, const std::string& value);
// The same as a property's answer (E_POINTER without an out BSTR) and its
// new value.
HRESULT ConfigTextOut(const char* name, BSTR* text);
HRESULT WriteConfigText(const char* name, BSTR text);

class CIssSettings : public zc::ComClass<CIssSettings, zo::DispatchImpl<IIssSettings>> {
 public:
#define ZELT_ISSOPTIONS_OVERRIDE(kind, name, params, vts) HRESULT name params override;
  ZELT_ISSSETTINGS_MEMBERS(ZELT_ISSOPTIONS_OVERRIDE)
#undef ZELT_ISSOPTIONS_OVERRIDE
};

// One logged variable.
class CVariableInfo {
 public:
  CVariableInfo() = default;
  virtual ~CVariableInfo() = default;
  // An entry parsed from a text alone (resolved 0): "[module:[function:]]name".
  static std::unique_ptr<CVariableInfo> Parse(const std::string& text);

  int resolved = 1;
  std::string fullText;
  std::string variableName;
  std::string functionName;
  std::string fileName;
  std::string moduleName;
  std::uint32_t size = 0;
  std::uint32_t attribute = 0;
  std::uint32_t address = 0;
};

// Symbol lookups through the object-file manager ("SymStore.Omf"), called
// by member name.
class OmfWrapper {
 public:
  IDispatch* GetOmf();
  std::string GetFileName();
  std::unique_ptr<CVariableInfo> Resolve(const std::string& text);
  void Release() { omf_.Reset(); }

 private:
  zc::ComPtr<IDispatch> omf_;
};
OmfWrapper& SymbolLookup();

// The 3086-byte variable record of request 1025 for one slot.
std::vector<std::uint8_t> VariableRecord(const CVariableInfo& entry, int slot);
// The log size of three counts: 280 + 8 e + 24 d + 17 m + 12 per non-zero count.
LONG LogSizeOf(LONG exec, LONG data, LONG messages);

class CSimulatorLogger : public zc::ComClass<CSimulatorLogger, zo::DispatchImpl<ISimulatorLogger>> {
 public:
  ~CSimulatorLogger();
#define ZELT_ISSOPTIONS_OVERRIDE(kind, name, params, vts) HRESULT name params override;
  ZELT_SIMLOGGER_MEMBERS(ZELT_ISSOPTIONS_OVERRIDE)
#undef ZELT_ISSOPTIONS_OVERRIDE

  const std::array<std::unique_ptr<CVariableInfo>, kSlotCount>& Entries() const { return entries_; }
  const std::vector<std::string>& SavedTexts() const { return savedTexts_; }

 private:
  // Sends one request; false when it failed (or nothing could carry it).
  bool Send(std::uint16_t code, std::uint32_t argument);
  bool SendWithBlock(std::uint16_t code, void* block);
  HRESULT SendWhenConnected(std::uint16_t code);
  // The slot index, -1 for a duplicate or a refused request, -2 when full.
  int Register(std::unique_ptr<CVariableInfo> entry);
  void RegisterSaved();
  void UnregisterAll();
  void DestroyAll();
  pilothub::ITargetCommand* TargetCommand();
  pilothub::IManager* Manager();
  HRESULT CountGet(const char* name, LONG* value);
  HRESULT CountPut(const char* name, LONG value, LONG limit);
  void WriteSavedList(const std::vector<const CVariableInfo*>& entries);

  std::array<std::unique_ptr<CVariableInfo>, kSlotCount> entries_;
  std::vector<std::string> savedTexts_;
  bool modified_ = false;
  zc::ComPtr<pilothub::ITargetCommand> target_;
  zc::ComPtr<pilothub::IManager> manager_;
};

HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie);
void DisconnectShell();
using CConnect = zaddin::ConnectOf<zaddin::ServerKind::Addin, ConnectShell, DisconnectShell>;

extern const zaddin::CommandHooks kCommandHooks;
using CCommand = zaddin::CommandOf<kCommandHooks>;

extern const zc::ServerInfo kIssSettingsServer;

}  // namespace issoptions
