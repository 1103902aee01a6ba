#include "shell.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include "addin/hostobject.h"
#include "buildstate.h"
#include "compilerunner/notify.h"
#include "cuehost/service.h"
#include "kitbag/cpufamily.h"
#include "kitbag/pathutil.h"
#include "kitbag/program.h"
#include "kitbag/settings.h"
#include "objects.h"
#include "projhub/serviceanswers.h"
#include "oleaut/bstr.h"
#include "treedesk/service.h"
#include "win/env.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/pathmap.h"
#include "win/process.h"
#include "win/profile.h"
#include "win/text.h"
#include "win/textfile.h"

namespace compilerunner {

namespace {

constexpr LONG kNotifyStartupDone = 4108;
constexpr DWORD kProbeTimeoutMs = 60000;

// What the shell holds while connected; every pointer is counted.
struct RunnerShell {
  IService* service = nullptr;
  zaddin::IVersion* version = nullptr;
  IBuild* build = nullptr;
  logpane::IService* output = nullptr;
  cuehost::IService* script = nullptr;
  projhub::IService* project = nullptr;
  treedesk::IService* fileView = nullptr;
  std::string tabName = "Build";
  bool tabNameFixed = false;
};

RunnerShell& Runner() {
  static RunnerShell shell;
  return shell;
}

template <class T>
void ReleaseHeld(T*& pointer) {
  if (pointer) pointer->Release();
  pointer = nullptr;
}

// Hands the bound partners and the settings to the service.
void PublishSetup() {
  RunnerShell& shell = Runner();
  BuildSetup setup = State().setup;
  setup.app = zaddin::State().app;
  setup.cookie = zaddin::State().cookie;
  setup.output = shell.output;
  setup.project = shell.project;
  setup.tabName = shell.tabName;
  Configure(setup);
}

void BindOutput() {
  RunnerShell& shell = Runner();
  if (shell.output) return;
  shell.output = zaddin::BindHostObject<logpane::IService>("LogPane.Service", logpane::IID_IService);
  if (shell.output) {
    BSTR tab = zo::BstrFromAnsi(shell.tabName);
    shell.output->AddTab(0, tab, zaddin::State().cookie);
    SysFreeString(tab);
  }
}

void BindStartupPartners() {
  RunnerShell& shell = Runner();
  BindOutput();
  if (!shell.script) shell.script = zaddin::BindHostObject<cuehost::IService>("CueHost.Service", cuehost::IID_IService);
  if (!shell.project)
    shell.project = zaddin::BindHostObject<projhub::IService>("ProjHub.Service", projhub::IID_IService);
  PublishSetup();
}

template <class Class, class Interface>
Interface* CreateOwn(const char* name) {
  Interface* object = nullptr;
  if (FAILED(Class::CreateComObject(nullptr, zc::IidOf<Interface>(), reinterpret_cast<void**>(&object))) || !object)
    return nullptr;
  zaddin::OfferObject(name, object);
  return object;
}

// ---- the tool version report

// This process's environment with some variables replaced, as a block
// for a child.
std::string ChildEnvironment(const std::map<std::string, std::string>& replaced) {
  std::vector<std::string> entries;
  if (LPSTR block = GetEnvironmentStringsA()) {
    for (const char* p = block; *p; p += std::strlen(p) + 1) {
      const std::string entry = p;
      const std::size_t eq = entry.find('=', 1);
      const std::string name = eq == std::string::npos ? entry : entry.substr(0, eq);
      bool replacedHere = false;
      for (const auto& [key, value] : replaced) replacedHere = replacedHere || zw::EqualNoCase(key, name);
      if (!replacedHere) entries.push_back(entry);
    }
    FreeEnvironmentStringsA(block);
  }
  for (const auto& [key, value] : replaced) entries.push_back(key + "=" + value);
  std::string text;
  for (const std::string& entry : entries) text += entry + '\0';
  text += '\0';
  return text;
}

// Runs one probe command in the private folder with its own environment;
// its output (standard output and error) goes to `capture`.  A child that
// outlives the time-out is ended.
void RunProbe(const std::string& command, const std::string& folder, std::string& environment,
              const std::string& capture) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE out = CreateFileA(capture.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = 0x107;
  startup.wShowWindow = 0;
  startup.hStdOutput = out;
  startup.hStdError = out;
  PROCESS_INFORMATION info{};
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, environment.data(), folder.c_str(), &startup,
                     &info)) {
    if (WaitForSingleObject(info.hProcess, kProbeTimeoutMs) != WAIT_OBJECT_0) {
      TerminateProcess(info.hProcess, 1);
      WaitForSingleObject(info.hProcess, INFINITE);
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
  }
  CloseHandle(out);
}

bool KeepReportLine(const std::string& line, const std::string& cSource, const std::vector<std::string>& report) {
  if (line.empty() || line == "\n") return false;
  if (line.find("Copyright(C)") != std::string::npos) return false;
  if (line.find("All rights reserved") != std::string::npos) return false;
  for (const char* prefix : {"Error(s)", "Warning(s)"})
    if (line.rfind(prefix, 0) == 0) return false;
  if (!cSource.empty() && line.rfind(cSource, 0) == 0) return false;
  for (const std::string& kept : report)
    if (zw::EqualNoCase(kept, line)) return false;
  return true;
}

// The family's configuration name: upper case, "VORN" for any Vorn
// variant, without "/".
std::string ProbeFamilyName(std::string family) {
  for (char& c : family) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (family.rfind("VORN", 0) == 0 && family.size() > 4) family = "VORN";
  family.erase(std::remove(family.begin(), family.end(), '/'), family.end());
  return family;
}

}  // namespace

// The switches of the builder settings, with the host program's settings
// file over two of them; read at connection and before every build log.
void ReloadRunnerSwitches() {
  DWORD threadTrace = 0, buildLog = 1, outputExport = 0;
  GetRegInt("ThreadTrace", &threadTrace);
  GetRegInt("BuildLog", &buildLog);
  GetRegInt("BuildOutputExport", &outputExport);
  std::string ini = KbgGetProgramPath();
  if (ini.size() >= 3) {
    ini.replace(ini.size() - 3, 3, "INI");
    if (GetFileAttributesA(ini.c_str()) != INVALID_FILE_ATTRIBUTES) {
      threadTrace = GetPrivateProfileIntA("CompileRunner", "ThreadTrace", 0, ini.c_str());
      outputExport = GetPrivateProfileIntA("CompileRunner", "LangTrace", 0, ini.c_str());
    }
  }
  BuildSetup& setup = State().setup;
  setup.threadTrace = threadTrace != 0;
  setup.buildLog = buildLog != 0;
  setup.outputExport = outputExport != 0;
}

void LoadRunnerSettings() {
  RunnerShell& shell = Runner();
  if (!shell.tabNameFixed) {
    DWORD language = 0;
    if (GetDLLLanguage("", &language) && language == 17) {
      const std::string text = ResourceText(5100);
      if (!text.empty()) shell.tabName = text;
    }
    shell.tabNameFixed = true;
  }
  ReloadRunnerSwitches();
  BuildSetup setup = State().setup;
  setup.reloadSwitches = &ReloadRunnerSwitches;
  setup.tabName = shell.tabName;
  Configure(setup);
}

std::string ToolVersionReport() {
  RunnerShell& shell = Runner();
  if (!shell.fileView)
    shell.fileView = zaddin::BindHostObject<treedesk::IService>("TreeDesk.Service", treedesk::IID_IService);
  if (shell.fileView) {
    VARIANT_BOOL building = VARIANT_FALSE;
    if (SUCCEEDED(shell.fileView->IsBuilding(&building)) && building == VARIANT_TRUE) return ResourceText(5117);
  }
  projhub::IService* project = shell.project;
  if (!project) return std::string();
  const std::string name = projhub::ProjectData(project, 0);
  const std::string configuration = projhub::ProjectData(project, 1);
  State().project = name;
  State().configuration = configuration;
  if (name.empty()) return std::string();
  const std::string check = projhub::ProjectData(project, 1008, name, configuration);
  if (std::atoi(check.c_str()) != 0) return ResourceText(5116);
  const std::string toolHome = projhub::ProjectData(project, 1001, name);
  const std::string homeVariable = projhub::ProjectData(project, 1003, name);
  const std::string familyHome = projhub::ProjectData(project, 1002, name);
  const std::string tempFolder = projhub::ProjectData(project, 1006, name);
  const std::string extra = projhub::ProjectData(project, 1007, name);

  // The probes run in a private folder with an environment of their own;
  // this process's variables and current folder stay as they are.
  std::map<std::string, std::string> replaced;
  std::string path;
  if (!toolHome.empty()) path += toolHome + "\\bin;";
  if (!familyHome.empty()) path += familyHome + "\\bin;";
  path += extra;
  char buffer[16384] = {};
  GetEnvironmentVariableA("PATH", buffer, sizeof buffer);
  path += buffer;
  replaced["PATH"] = path;
  if (!tempFolder.empty()) replaced["TMP"] = tempFolder;
  if (!toolHome.empty()) replaced["QRHOME"] = toolHome;
  if (!homeVariable.empty() && !familyHome.empty()) replaced[homeVariable] = familyHome;
  std::string environment = ChildEnvironment(replaced);

  const std::string marker = static_cast<const char*>(KbgGetTemporaryFile());
  if (marker.empty()) return std::string();
  const std::string folder = marker + ".d";
  std::vector<std::string> report;
  if (CreateDirectoryA(folder.c_str(), nullptr)) {
    const std::string cSource = folder + "\\probe.c";
    const std::string asmSource = folder + "\\probem.mac";
    zw::WriteTextFile(cSource, "void main(){}\n");
    zw::WriteTextFile(asmSource, "module temp_asm\nend\n");
    const std::string ini = static_cast<const char*>(
        KbgGetDefaultConfigIniPath(ProbeFamilyName(projhub::ProjectData(project, 16, name)).c_str()));
    for (int i = 0;; ++i) {
      char command[260] = {};
      GetPrivateProfileStringA("VersionInfo", std::to_string(i).c_str(), "", command, sizeof command, ini.c_str());
      if (!command[0]) break;
      std::string line = command;
      for (const auto& [token, value] : {std::pair<std::string, std::string>{"$(MACFILE)", asmSource},
                                         std::pair<std::string, std::string>{"$(CFILE)", cSource}}) {
        for (std::size_t at = line.find(token); at != std::string::npos; at = line.find(token, at + value.size()))
          line.replace(at, token.size(), value);
      }
      const std::string capture = folder + "\\probe" + std::to_string(i) + ".txt";
      RunProbe(line, folder, environment, capture);
      std::vector<std::string> lines;
      zw::ReadTextLines(capture, lines);
      for (const std::string& text : lines)
        if (KeepReportLine(text, cSource, report)) report.push_back(text);
    }
    std::error_code ignored;
    std::filesystem::remove_all(zw::ToNative(folder), ignored);
  }
  DeleteFileA(marker.c_str());
  std::string text;
  for (const std::string& line : report) text += line + "\r\n";
  return text;
}

treedesk::IService* BoundFileView() {
  RunnerShell& shell = Runner();
  if (!shell.fileView)
    shell.fileView = zaddin::BindHostObject<treedesk::IService>("TreeDesk.Service", treedesk::IID_IService);
  return shell.fileView;
}

cuehost::IService* BoundScriptHost() { return Runner().script; }

// ---- Connect

HRESULT ConnectShell(zaddin::IApplication*, bool, LONG) {
  RunnerShell& shell = Runner();
  if (HINSTANCE resources = zaddin::AddinResourceHandle()) SetResourceModule(resources);
  char path[16384] = {};
  GetEnvironmentVariableA("PATH", path, sizeof path);
  BuildSetup setup = State().setup;
  setup.startPath = path;
  Configure(setup);
  LoadRunnerSettings();
  ReleaseHeld(shell.service);
  ReleaseHeld(shell.version);
  ReleaseHeld(shell.build);
  shell.service = CreateOwn<CService, IService>("Service");
  shell.version = CreateOwn<CRunnerVersion, zaddin::IVersion>("Version");
  shell.build = CreateOwn<CBuild, IBuild>("Build");
  if (!shell.service || !shell.version || !shell.build) return S_FALSE;
  BindOutput();
  PublishSetup();
  return S_OK;
}

void DisconnectShell() {
  RunnerShell& shell = Runner();
  const std::string start = State().setup.startPath;
  SetEnvironmentVariableA("PATH", start.c_str());
  ReleaseHeld(shell.project);
  ReleaseHeld(shell.script);
  ReleaseHeld(shell.fileView);
  ReleaseHeld(shell.output);
  ReleaseHeld(shell.build);
  ReleaseHeld(shell.version);
  ReleaseHeld(shell.service);
  BuildSetup setup = State().setup;
  setup.output = nullptr;
  setup.project = nullptr;
  setup.app = nullptr;
  Configure(setup);
}

// ---- Command

namespace {

HRESULT CommandNotify(LONG id, const VARIANT& v1, const VARIANT& v2) {
  switch (id) {
    case kNotifyStartupDone:
      BindStartupPartners();
      break;
    case NOTIFY_BUILD_REQUESTS_DONE:
      State().lastResult = 0;
      break;
    case NOTIFY_BUILD_CANCELLED:
    case NOTIFY_BUILD_FAILED:
      State().lastResult = -1;
      break;
    case NOTIFY_BUILD_STEP_RESULT:
      OnStepResult(v1, v2);
      break;
    default:
      break;
  }
  return S_OK;
}

}  // namespace

const zaddin::CommandHooks kCommandHooks = {.notify = CommandNotify};

// ---- Version

HRESULT CRunnerVersion::GetFileVersion(LONG* pFileVersionMS, LONG* pFileVersionLS) {
  zaddin::IVersion* plain = nullptr;
  if (FAILED(zaddin::CVersion::CreateComObject(nullptr, zaddin::IID_IVersion, reinterpret_cast<void**>(&plain))) ||
      !plain)
    return E_FAIL;
  const HRESULT hr = plain->GetFileVersion(pFileVersionMS, pFileVersionLS);
  plain->Release();
  return hr;
}

HRESULT CRunnerVersion::get_VersionInfo(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = zo::BstrFromAnsi(ToolVersionReport());
  return S_OK;
}

const zc::ClassEntry kCompileRunnerClasses[] = {
    zc::ClassOf<CConnect>(CLSID_Connect, "Connect"), zc::ClassOf<CCommand>(CLSID_Command, "Command"),
    zc::ClassOf<CService>(CLSID_Service, "Service"), zc::ClassOf<CRunnerVersion>(CLSID_Version, "Version"),
    zc::ClassOf<CBuild>(CLSID_Build, "Build"),
};

const zc::ServerInfo kCompileRunnerServer =
    zc::MakeServerInfo("CompileRunner", LIBID_CompileRunner, kCompileRunnerClasses, "CompileRunner Type Library");

}  // namespace compilerunner
