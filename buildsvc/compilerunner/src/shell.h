// CompileRunner's add-in shell: its classes, the partners it binds, its
// settings and the version object's tool report.
#pragma once

#include <string>

#include "addin/addin.h"
#include "com/server.h"
#include "compilerunner/build.h"

namespace treedesk {
struct IService;
}
namespace cuehost {
struct IService;
}

namespace compilerunner {

inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{6F5DD54D-3E3B-11D4-95BB-0080451131D7}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{6F5DD54F-3E3B-11D4-95BB-0080451131D7}");
inline constexpr CLSID CLSID_Service = zc::MakeGuid("{6F5DD551-3E3B-11D4-95BB-0080451131D7}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{0439A698-58A7-11D4-B7CA-000001002264}");
inline constexpr CLSID CLSID_Build = zc::MakeGuid("{F2770582-639F-11D4-B7E1-000001002264}");
inline constexpr IID LIBID_CompileRunner = zc::MakeGuid("{B92836C1-3E3B-11d4-95BB-0080451131D7}");

const zo::DispatchTable& DispatchTableOf(IBuild*);

// The add-in's connection work, run by its Connect object.
HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie);
void DisconnectShell();
using CConnect = zaddin::ConnectOf<zaddin::ServerKind::Component, ConnectShell, DisconnectShell>;

extern const zaddin::CommandHooks kCommandHooks;
using CCommand = zaddin::CommandOf<kCommandHooks>;

// The script object: each member forwards to the file view's service, the
// project service or the output window; builds run on the caller's thread.
class CBuild : public zc::ComClass<CBuild, zo::DispatchImpl<IBuild>> {
 public:
  HRESULT CompileFile(BSTR project, BSTR configuration, BSTR file) override;
  HRESULT Build(BSTR project, BSTR configuration) override;
  HRESULT Rebuild(BSTR project, BSTR configuration) override;
  HRESULT AbortBuild() override;
  HRESULT ReloadProject(BSTR project) override;
  HRESULT AddConfiguration(BSTR project, BSTR configuration, BSTR copyFrom) override;
  HRESULT RemoveConfiguration(BSTR project, BSTR configuration) override;
  HRESULT get_ActiveConfiguration(BSTR* configuration) override;
  HRESULT SetActiveConfiguration(BSTR configuration) override;
  HRESULT get_Building(VARIANT_BOOL* building) override;
  HRESULT get_BuildSucceeded(VARIANT_BOOL* succeeded) override;
  HRESULT SaveBuildLog(BSTR path) override;
  HRESULT BuildFromMakefile(BSTR project, BSTR configuration) override;
  HRESULT get_ConfigurationCount(LONG* count) override;
  HRESULT GetConfiguration(LONG index, BSTR* configuration) override;
};

// The file view's service, bound through the host on first use and kept
// until the add-in disconnects (no reference added; NULL when the host has
// none).
treedesk::IService* BoundFileView();
// The script host's service bound at start-up (no reference added).
cuehost::IService* BoundScriptHost();

// The version object: its text is the report of the tool versions of the
// active project's CPU family.
class CRunnerVersion : public zc::ComClass<CRunnerVersion, zo::DispatchImpl<zaddin::IVersion>> {
 public:
  HRESULT GetFileVersion(LONG* pFileVersionMS, LONG* pFileVersionLS) override;
  HRESULT get_VersionInfo(BSTR* pVal) override;
};

// The settings: the build tab's name and the builder switches, from the
// builder key and the host program's settings file; the switches alone are
// read again before every build log.
void ReloadRunnerSwitches();
void LoadRunnerSettings();

// The tool version report of the active project's family.
std::string ToolVersionReport();

extern const zc::ServerInfo kCompileRunnerServer;

}  // namespace compilerunner
