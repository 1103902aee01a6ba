// ProjHub's add-in shell: its COM classes, the host objects it holds, the
// partner services it binds after start-up, the target-connected flag and
// the error reporter of the script interface.
#pragma once

#include <string>

#include "addin/addin.h"
#include "com/server.h"
#include "projhub/iproject.h"
#include "projhub/iservice.h"

namespace zelt {
struct IWorkspace;
}  // namespace zelt

namespace projhub {

inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{94C945AD-3E3E-11D4-95BB-0080451131D7}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{94C945AF-3E3E-11D4-95BB-0080451131D7}");
inline constexpr CLSID CLSID_Service = zc::MakeGuid("{94C945B1-3E3E-11D4-95BB-0080451131D7}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{BA5331A2-58AB-11D4-B7CA-000001002264}");
inline constexpr CLSID CLSID_Project = zc::MakeGuid("{F2770586-639F-11D4-B7E1-000001002264}");
inline constexpr IID LIBID_ProjHub = zc::MakeGuid("{B92836C4-3E3B-11d4-95BB-0080451131D7}");

// Notifications ProjHub acts on or raises.
enum : LONG {
  NOTIFY_STARTUP_DONE = 0x100C,
  NOTIFY_TARGET_CONNECTED = 0x2000,
  NOTIFY_TARGET_DISCONNECTED = 0x2001,
  NOTIFY_FAMILY_TREE_BEGIN = 0x3040,
  NOTIFY_FAMILY_TREE_END = 0x3041,
  NOTIFY_PROJECT_TREE_CHANGED = 0x3204,
  NOTIFY_FILE_VIEW_REDRAW = 0x3205,
  NOTIFY_PROJECT_REFRESH = 0x3206,
};

// The partners, in binding order.
enum Partner : int {
  kBuildService,    // "CompileRunner.Service"
  kFileView,        // "TreeDesk.Service"
  kOutput,          // "LogPane.Service"
  kVersionControl,  // "VersionVault.Provider"
  kMessageHelp,     // "FaultHelp.Service"
  kScriptHost,      // "CueHost.Service"
  kPartnerCount
};

// What the shell holds between connection and disconnection.  Every
// pointer is counted and NULL until had.
struct ShellState {
  zelt::IWorkspace* workspace = nullptr;
  IService* service = nullptr;
  IProject* project = nullptr;
  // Each partner's queried interface.
  IUnknown* partners[kPartnerCount] = {};
  bool targetConnected = false;
};
ShellState& Shell();

// A named object of the host (counted); NULL when it has none.
IDispatch* HostObject(const char* name);
// The name asked of the host for a partner.
const char* PartnerName(Partner partner);
// Fetches the partner through IApplication::Object and keeps its
// interface; NULL (and nothing kept) when the host has none or the query
// fails.  A partner already bound is released first.
IUnknown* BindPartner(Partner partner);
// The partners at start-up: those not yet bound, and the output and
// message-help services again.
void BindPartners();
// Releases everything the shell holds, in disconnection order.
void ReleaseShell();

// Reports a failure of the script interface: to the output window's
// project tab and as the running script's error; an unbound partner is
// skipped.  The message code is the low 16 bits of `code` with 0x40040000.
void ReportProjectError(DWORD code, const char* text);
void ReportProjectErrorById(DWORD code, UINT textId);

// The add-in's class table.
extern const zc::ServerInfo kProjHubServer;

}  // namespace projhub
