// SymStore's add-in shell: the Connect and Command objects the host
// connects, the host events it acts on, the objects it hands out by name
// and the Blank setting of the checksum dialog.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "addin/addin.h"
#include "com/server.h"
#include "mfc/cstring.h"

namespace symstore {

inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{14C1F7D2-D488-11D3-A10E-080090000179}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{14C1F7D4-D488-11D3-A10E-080090000179}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{14C1F7D6-D488-11D3-A10E-080090000179}");

// Host events the shell acts on.
enum : LONG {
  kNotifyWorkspaceClose = 4098,
  kNotifyProjectClose = 4100,
  kNotifyOpenFileAsType = 4101,
  kNotifyLoadOptions = 4102,
  kNotifySaveFileAsType = 4103,
  kNotifySaveOptions = 4104,
  kNotifyTargetConnected = 8192,
  kNotifyTargetDisconnected = 8193,
};

inline constexpr LONG kCheckSumCommand = 13692;

// The byte values of a Blank setting: comma-separated C unsigned numbers
// ("0x" hexadecimal, leading 0 octal), each trimmed; empty items, items
// that do not parse entirely and values above 0xFFFFFFFF are skipped; the
// low byte of each is kept in order.
std::vector<std::uint8_t> ParseBlankList(std::string_view text);
// Reads "Blank" of section "CheckSum" of the settings file into the blank
// list (replacing it); the list as a VARIANT of VT_UI1 bytes (VT_EMPTY
// when empty) and its release.
void ReadBlankSetting();
const VARIANT& BlankList();
void FreeBlankList();
// The thread that connected the add-in (0 before).
DWORD UiThreadId();

// Opening and saving by the host's file types: the path completed by the
// type text when it has no extension, then loaded (or saved after
// PrepareSave) through the shared Omf object when its extension is one of
// SymStore's.
void OpenFileAsType(const CString& path, const CString& typeText);
void SaveFileAsType(const CString& path, const CString& typeText);

HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie);
void DisconnectShell();
using CConnect = zaddin::ConnectOf<zaddin::ServerKind::Addin, ConnectShell, DisconnectShell>;

class CCommand : public zc::ComClass<CCommand, zaddin::CommandBase> {
 public:
  HRESULT get_Object(BSTR name, IDispatch** object) override;
  HRESULT OnCommand(LONG id) override;

 protected:
  HRESULT Notify(LONG id, const VARIANT& v1, const VARIANT& v2) override;
  void CommandUI(LONG id, LONG& flags, std::string& text) override;
};

}  // namespace symstore
