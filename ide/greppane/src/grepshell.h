// GrepPane's add-in shell: its classes, the services it binds, its
// settings, the commands (find in files, build options) and the exit
// query while a search runs.
#pragma once

#include <string>
#include <vector>

#include "addin/addin.h"
#include "com/server.h"
#include "greppane/ffeditjump.h"

namespace textdesk {
struct ISourceService;
}
namespace faulthelp {
struct IService;
}
namespace logpane {
struct IService;
}
namespace projhub {
struct IService;
}
namespace treedesk {
struct IService;
}

namespace greppane {

inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{FB7B04E1-58A6-11D4-B7CA-000001002264}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{FB7B04E3-58A6-11D4-B7CA-000001002264}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{FB7B04E6-58A6-11D4-B7CA-000001002264}");
inline constexpr IID LIBID_GrepPane = zc::MakeGuid("{FB7B04E0-58A6-11D4-B7CA-000001002264}");

enum : LONG {
  ID_FIND_IN_FILES = 36096,
  ID_BUILD_OPTIONS = 36097,
  ID_GREPPANE_RESERVED = 36098,
};

inline constexpr LONG NOTIFY_BUILD_OPTIONS_CHANGED = 12354;
inline constexpr LONG NOTIFY_DEPENDENCY_VIEW_CHANGED = 12355;
inline constexpr LONG NOTIFY_FUNCTION_TREE_CHANGED = 12356;
inline constexpr LONG NOTIFY_SYSTEM_INCLUDE_CHANGED = 12357;

// The settings object (filled at connection).
struct CDivoVeProFile {
  std::string tabName;      // string 4206
  std::string idleText;     // string 4205
  std::string runningText;  // string 4207
  int findHistoryShown = 16;
  int folderHistoryShown = 16;
  std::string defaultFilters =
      "*.c;*.cpp;*.mac;*.app;*.mpp;*.asm;*.h;*.inc,*.c;*.cpp;*.h,*.mac;*.app;*.mpp;*.asm;*.inc,*.*";
};

// What the add-in holds while connected; every pointer is counted.
struct GrepShell {
  CDivoVeProFile settings;
  textdesk::ISourceService* source = nullptr;
  faulthelp::IService* help = nullptr;
  logpane::IService* output = nullptr;
  projhub::IService* project = nullptr;
  treedesk::IService* fileView = nullptr;
  IFFEditJump* editJump = nullptr;
  std::string selectedText;
};
GrepShell& Shell();

// Texts of the resource library ("" when absent); tests may name the
// module.
void SetResourceModule(HINSTANCE module);
// The add-in's resource module (its texts, dialogs and pages).
HINSTANCE ResourceModule();
std::string GrepText(UINT id);

// The message-help service's box (S_FALSE-free: skipped when unbound).
void ShowGrepMessage(const std::string& text, HWND owner, LONG helpId);
void ShowGrepHelpTopic(const char* topic);

void SetSelectedText(const std::string& text);

// The find command: the dialog, then the search (Part of the shell so that
// tests can drive it).
void FindInFilesCommand();
// Sets the cancel flag and waits for the worker, serving the messages sent
// to this thread meanwhile.  Nothing when no search runs.
void CancelAndWaitForSearch();

// The add-in's connection work, run by its Connect object.
HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie);
void DisconnectShell();
using CConnect = zaddin::ConnectOf<zaddin::ServerKind::Addin, ConnectShell, DisconnectShell>;

extern const zaddin::CommandHooks kCommandHooks;
using CCommand = zaddin::CommandOf<kCommandHooks>;

const zo::DispatchTable& DispatchTableOf(IFFEditJump*);

class CFFEditJump : public zc::ComClass<CFFEditJump, zo::DispatchImpl<IFFEditJump>> {
 public:
  HRESULT get_JumpType(SHORT* value) override;
  HRESULT put_JumpType(SHORT value) override;
  HRESULT get_Prev(SHORT* value) override;
  HRESULT put_Prev(SHORT value) override;
  HRESULT get_FindString(BSTR* value) override;
  HRESULT put_FindString(BSTR value) override;
  HRESULT get_WordOnly(SHORT* value) override;
  HRESULT put_WordOnly(SHORT value) override;
  HRESULT get_MatchCase(SHORT* value) override;
  HRESULT put_MatchCase(SHORT value) override;
  HRESULT get_RegularExpr(SHORT* value) override;
  HRESULT put_RegularExpr(SHORT value) override;
  HRESULT get_DocumentAll(SHORT* value) override;
  HRESULT put_DocumentAll(SHORT value) override;
  HRESULT get_SetBookmark(SHORT* value) override;
  HRESULT put_SetBookmark(SHORT value) override;
  HRESULT get_ReplaceString(BSTR* value) override;
  HRESULT put_ReplaceString(BSTR value) override;
  HRESULT get_ReplaceAll(SHORT* value) override;
  HRESULT put_ReplaceAll(SHORT value) override;
  HRESULT get_JumpItem(BSTR* value) override;
  HRESULT put_JumpItem(BSTR value) override;
  HRESULT get_EnableJumpNextPrev(SHORT* value) override;
  HRESULT put_EnableJumpNextPrev(SHORT value) override;
  HRESULT OpenDialog(SHORT page) override;
  HRESULT AddJumpItem(BSTR name, BSTR label1, BSTR label2, BSTR owner) override;
  HRESULT SetJumpData(LONG enable, VARIANT values, VARIANT itemData) override;
  HRESULT GetFunctionIdByName(BSTR name, LONG* functionId) override;
  HRESULT GetFunctionParams(LONG functionId, VARIANT* parameters) override;
  HRESULT CallFunction(LONG functionId, VARIANT arguments, VARIANT* value) override;
};

extern const zc::ServerInfo kGrepPaneServer;

}  // namespace greppane
