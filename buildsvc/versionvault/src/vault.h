// VersionVault's classes: the archiver runner and its settings, the
// source-control provider client, the dialogs and the COM objects.
#pragma once

#include <string>
#include <vector>

#include "addin/addin.h"
#include "com/server.h"
#include "faulthelp/service.h"
#include "logpane/service.h"
#include "oleaut/variant.h"
#include "projhub/iservice.h"
#include "versionvault/provider.h"
#include "versionvault/service.h"

namespace versionvault {

using StringList = std::vector<std::string>;

// ---- registry and settings

inline constexpr const char* kVaultKey = "Software\\Vantori\\Dararezidiziz\\Zelt\\VersionVault";

// The archiver's time limit: DWORD "CommandTimeout" in seconds under the
// add-in's key; 300 when absent or 0.
DWORD CommandTimeoutMs();

// Error codes of the archiver steps.
enum : DWORD {
  kErrStart = 0x40070001,
  kErrExitCode = 0x40070002,
  kErrFailed = 0x40070003,
  kErrNoWorkspacePath = 0x40071000,
  kErrNoProjectPath = 0x40071103,
  kErrNoProjectList = 0x4007FFFF,
};

DWORD LastArchiveError();
void SetLastArchiveError(DWORD code);

// The five commands in table order: check in, check out, cancel check-out,
// archive path, lock name.
inline constexpr int kCommandCount = 5;
extern const char* const kCommandValueNames[kCommandCount];
StringList LoadDefaultCommands();
void ReadCommands(StringList& list);
void WriteCommands(const StringList& list);

// "<drive><folder><base>.ZBA" for a project, ".ZWA" for the workspace.
std::string MakeArchiveSettingsName(bool isProject, const std::string& path);
// The settings file of a project ("" = the workspace); false with the
// error code set when the project service gives no path.
bool GetArchiveSettingsFile(const std::string& project, std::string& out);
bool ReadArchivePath(const std::string& project, std::string& out);
std::string ReadIniArchivePath(const std::string& settingsFile, DWORD size = 260);
void WriteIniArchivePath(const std::string& settingsFile, const std::string& path);

// The project service's text for a code ("" when it has none).
bool ProjectData(LONG code, const std::string& project, std::string& out);

// Shows the message of an error code through the message-help service;
// the button pressed.
int ShowArchiveError(DWORD code, UINT style);
std::string VaultText(UINT id);

// ---- the archiver runner

// The Build tab's line for a run: the program as it is found (the
// installation's program folder, then PATH, never the current folder),
// named in full with the rest of the command line; or that none is found.
std::string NameRun(const std::string& commandLine);
// Runs a command line (no shell) with standard output and error into a
// temporary file and reads the lines back, named in the Build tab first.
// A child that outlives the time limit is ended and the step fails with
// kErrExitCode.
bool RunCaptured(const std::string& commandLine, StringList& lines, DWORD timeoutMs);

// The lines of captured output (CR LF or LF), line ends removed.
StringList SplitCapturedLines(const std::string& text);
// The answers parsed from the archiver's output lines.
std::string ParseArchivePath(const StringList& lines);
std::string ParseLockName(const StringList& lines);

class CCmdArc {
 public:
  void LoadCommands() { ReadCommands(commands_); }
  void SetProject(const std::string& project) { project_ = project; }
  const StringList& Commands() const { return commands_; }

  bool CheckOutFile(const std::string& file);
  bool CheckInFile(const std::string& file);
  bool CancelCheckOutFile(const std::string& file);
  bool QueryArchivePath(const std::string& file, std::string& out);
  bool QueryLockName(const std::string& file, std::string& out);
  bool QueryFolderLockNames(const std::string& folder, StringList& lines);
  bool QueryArchivePathList(const StringList& files, StringList& lines);

  bool EnterProjectFolder();
  void RestoreFolder();

 private:
  bool RunCommand(int index, const std::string& argument, StringList& lines);
  std::string Command(int index) const;

  std::string savedFolder_;
  std::string project_;
  StringList commands_;
};

// ---- VARIANT lists

StringList ListOf(const VARIANT& list);
// Stores a string array in the VARIANT (through its reference when it has
// one).
void StoreList(VARIANT* target, const StringList& list);

// ---- the source-control provider

class CSourceCodeControl {
 public:
  ~CSourceCodeControl() { Unload(); }
  bool Load();
  void Unload();
  bool Loaded() const { return module_ != nullptr; }
  LONG Initialize(HWND owner, const std::string& caller, char* name, LONG* caps, char* auxLabel,
                  LONG* checkoutCommentLength, LONG* commentLength);
  LONG OpenProject(HWND owner, const std::string& user, const std::string& project, const std::string& localPath,
                   const std::string& auxPath, const std::string& comment, void* textOut, LONG flags);
  LONG CloseProject();
  LONG GetProjPath(HWND owner, const std::string& user, std::string& project, const std::string& localPath,
                   std::string& auxPath, BOOL allowChange, BOOL* isNew);
  LONG Checkout(HWND owner, const std::vector<const char*>& files, LONG options);
  LONG Checkin(HWND owner, const std::vector<const char*>& files, LONG options);
  LONG Uncheckout(HWND owner, const std::vector<const char*>& files);
  LONG Add(HWND owner, const std::vector<const char*>& files);
  LONG QueryInfo(const char* file, LONG* status);
  LONG RunScc(HWND owner);
  bool HasProjectContext() const { return projectContext_ != nullptr; }

 private:
  struct Api;
  HMODULE module_{};
  Api* api_ = nullptr;
  void* projectContext_ = nullptr;
  void* freshContext_ = nullptr;
  std::string caller_;
};

// Three parallel lists: SCC project names, aux paths, files.
struct SccLists {
  StringList projects, auxPaths, files;
  size_t size() const { return files.size(); }
  void Append(const SccLists& from, size_t i) {
    projects.push_back(from.projects[i]);
    auxPaths.push_back(from.auxPaths[i]);
    files.push_back(from.files[i]);
  }
};

// The provider settings ("Cooperate", "Session", "Logon", "User").
struct ProviderSettings {
  DWORD cooperate = 1;
  DWORD session = 0;
  DWORD logon = 1;
  std::string user;
};
ProviderSettings ReadProviderSettings();
void WriteProviderSettings(const ProviderSettings& settings);

enum SccOperation { kSccCheckOut = 0, kSccCheckIn = 1, kSccUndo = 2, kSccAdd = 3, kSccStatus = 4 };

class CCmdScc {
 public:
  CCmdScc();
  static CCmdScc& Get();
  void ReloadSettings();
  void Start(HWND owner);
  // Unloads the provider and reads the settings again (tests, reload).
  void Reset();

  bool active() const { return active_; }
  bool cooperate() const { return cooperate_; }
  const std::string& user() const { return user_; }
  HWND owner() const { return owner_; }
  CSourceCodeControl& scc() { return scc_; }

  bool FilterByStatus(SccLists& lists, int kind);
  void ExecuteGrouped(const SccLists& lists, int operation, LONG checkinOptions = 0);
  bool OpenAndQuery(const std::string& project, const std::string& local, const std::string& auxPath,
                    const std::string& file, LONG& status);
  void QueryRun(SccLists& run, LONG* out);
  std::vector<LONG>& statusBuffer() { return status_; }

 private:
  CSourceCodeControl scc_;
  bool active_ = false;
  bool cooperate_ = true;
  HWND owner_{};
  std::string user_;
  std::vector<LONG> status_;
  char providerName_[32] = {};
  LONG caps_ = 0;
  char auxLabel_[32] = {};
  LONG checkoutCommentLength_ = 0;
  LONG commentLength_ = 0;
};

std::string AnsiOf(BSTR text, size_t limit = std::string::npos);
std::string CurrentFolder();

// The local folder of a file: drive and folder without the last "\".
std::string LocalFolderOf(const std::string& file);

// ---- dialogs

// The file selection dialog; 1 (OK) with the ticked entries in out.
class CDlgSelectFiles;
int SelectFiles(const SccLists& in, UINT operation, SccLists& out, int& keepCheckedOut);
// The setup dialog of the provider settings.
int ShowSetupDialog();
// The settings sheet: archive paths and archiver commands.
int ShowSettingsSheet();

// ---- COM objects

class CService : public zc::ComClass<CService, zo::DispatchImpl<IService>> {
 public:
  HRESULT ShowSettings() override;
  HRESULT CheckOut(VARIANT files) override;
  HRESULT CheckIn(VARIANT files) override;
  HRESULT CancelCheckOut(VARIANT files) override;
  HRESULT GetLockSummary(BSTR project, VARIANT files, LONG* state) override;
  HRESULT GetFileInfo(BSTR file, BSTR* answer) override;
  HRESULT QueryFileStatus(BSTR file, BSTR* answer) override;
  HRESULT GetFilesInfo(VARIANT files, VARIANT* lines) override;
  HRESULT QueryFolderStatus(BSTR folder, VARIANT* lines) override;
};

class CProvider : public zc::ComClass<CProvider, zo::DispatchImpl<IProvider>> {
 public:
  HRESULT get_IsActive(VARIANT_BOOL* active) override;
  HRESULT RunSourceControl() override;
  HRESULT OpenSourceControlProject(BSTR user, BSTR sccProject, BSTR localPath, BSTR auxPath) override;
  HRESULT BindSourceControlProject(BSTR user, BSTR sccProject, BSTR localPath, BSTR auxPath) override;
  HRESULT CloseSourceControlProject() override;
  HRESULT QueryFileStatus(BSTR file, LONG* status) override;
  HRESULT CheckOut(VARIANT projects, VARIANT auxPaths, VARIANT files) override;
  HRESULT CheckIn(VARIANT projects, VARIANT auxPaths, VARIANT files) override;
  HRESULT UndoCheckOut(VARIANT projects, VARIANT auxPaths, VARIANT files) override;
  HRESULT AddFiles(VARIANT projects, VARIANT auxPaths, VARIANT files) override;
  HRESULT QueryFilesStatus(VARIANT projects, VARIANT auxPaths, VARIANT files, VARIANT statuses) override;
  HRESULT ShowSetup() override;
  HRESULT get_IsConfigured(VARIANT_BOOL* configured) override;
};

const zo::DispatchTable& DispatchTableOf(IService*);
const zo::DispatchTable& DispatchTableOf(IProvider*);

// ---- add-in shell

struct VaultShell {
  projhub::IService* project = nullptr;
  faulthelp::IService* help = nullptr;
  logpane::IService* output = nullptr;  // the Build tab names each archiver run
  IService* service = nullptr;
  IProvider* provider = nullptr;
  static VaultShell& Get();
};

// The add-in's connection work, run by its Connect object.
HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie);
void DisconnectShell();
using CConnect = zaddin::ConnectOf<zaddin::ServerKind::Addin, ConnectShell, DisconnectShell>;

extern const zaddin::CommandHooks kCommandHooks;
using CCommand = zaddin::CommandOf<kCommandHooks>;

extern const zc::ServerInfo kVersionVaultServer;

}  // namespace versionvault
