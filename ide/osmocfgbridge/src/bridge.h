// OsmoCfgBridge's add-in: its partners, its commands and menu, the custom
// build step for ".cfg" files and the opening of those files.
#pragma once

#include <string>

#include "addin/addin.h"
#include "projectdata.h"

namespace osmocfg {

enum : LONG {
  kCmdEditorSettings = 38900,
  kCmdConfigurationSettings = 38901,
  kNotifyOpenFileAsType = 4101,
  kNotifyStartupDone = 4108,
  kNotifyOutputJump = 0x3003,
  kNotifyBuildRequestsDone = 0x3101,
  kNotifyBuildCancelled = 0x3102,
  kNotifyBuildFailed = 0x3103,
};

// The partners, bound at start-up in this order; the chain stops at the
// first that is missing.
struct Partners {
  IDispatch* fileView = nullptr;        // "TreeDesk.Service"
  IDispatch* fileViewEditor = nullptr;  // "TreeDesk.ExtEditor"
  IDispatch* project = nullptr;         // "ProjHub.Service"
  IDispatch* build = nullptr;           // "CompileRunner.Service"
  IDispatch* output = nullptr;          // "LogPane.Service"
  IDispatch* source = nullptr;          // "TextDesk.SourceService"
  IDispatch* sourceEditor = nullptr;    // "TextDesk.ExtEditor"
  ProjectPartners ForProject() const { return {project, fileView}; }
};

struct BridgeState {
  Partners partners;
  LONG requestId = 0, resultId = 0, jumpId = 0;
  std::string pendingProject;
  bool stepRunning = false;
  bool cancelled = false;
};
BridgeState& Bridge();

void BindPartners();
void ReleasePartners();
// The configuration step of a build request; answers with the result id.
void RunStep(LONG mode, const std::string& project);
// Where a ".cfg" file opens (line, and whether a tag jump asked).
bool OpenConfigFile(const std::string& path, LONG line, bool fromJump);
// The two commands are usable: a QuorA project with a folder, no build.
bool CommandsEnabled();

// The settings dialogs (modal).
void ShowEditorSettings(HWND owner);
void ShowConfigurationSettings(HWND owner);

// The add-in's connection work, run by its Connect object.
HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie);
void DisconnectShell();
using CConnect = zaddin::ConnectOf<zaddin::ServerKind::Addin, ConnectShell, DisconnectShell>;

class CCommand : public zc::ComClass<CCommand, zaddin::CommandBase> {
 public:
  // The state of another id is left as the caller had it.
  HRESULT QueryCmdUI(LONG nID, LONG* cmduif, BSTR* ppText) override;

 protected:
  HRESULT Notify(LONG id, const VARIANT& v1, const VARIANT& v2) override;
  void Command(LONG id) override;
  void CommandUI(LONG id, LONG& flags, std::string& text) override;
};

extern const zc::ServerInfo kOsmoCfgBridgeServer;

}  // namespace osmocfg
