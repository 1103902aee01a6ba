// The add-in manager: connects add-ins from their type libraries, keeps
// per add-in its Command object and what it registered (commands, file
// types), and broadcasts the host's notifications with the veto rule.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "addin/interfaces.h"
#include "addin/notifysend.h"
#include "com/comptr.h"
#include "ui/types.h"

class SECShortcutTable;

namespace zelt {

// What the manager needs of the rest of the host.
class ManagerSite {
 public:
  virtual ~ManagerSite() = default;
  // The application object handed to OnConnection (no reference added).
  virtual IDispatch* ApplicationDispatch() = 0;
  // A string of the host's resource library ("" when missing).
  virtual std::string String(UINT id) = 0;
  virtual int ShowMessage(const std::string& text, UINT type) = 0;
  // The main frame window (NULL while there is none).
  virtual HWND MainWindow() = 0;
  // The thread that runs the application object.
  virtual DWORD UiThreadId() = 0;
  // The frame removes the menu items and tool buttons of a command.
  virtual void RemoveCommandItems(LONG id) { (void)id; }
  // Saves the user's shortcut table and makes it the frame's.
  virtual void StoreShortcuts(SECShortcutTable& table) { (void)table; }
};

class CServer {
 public:
  struct Cmd {
    LONG id = 0;
    BOOL route = FALSE;
    std::string name;
    LONG key = 0;
    BOOL hasImage = FALSE;
    BOOL combo = FALSE;
    std::string category;
  };
  struct FileType {
    BOOL hasOptions = FALSE;
    std::string text;
    std::vector<std::string> extensions;
    LONG typeId = 0;
    BOOL isDefault = FALSE;
  };

  CServer() = default;
  ~CServer();
  CServer(const CServer&) = delete;
  CServer& operator=(const CServer&) = delete;

  // Appends a file type to the open (open = TRUE) or save-data table;
  // FALSE when refused (empty text, or a default open type that repeats a
  // default type's extension).
  BOOL AddFileType(const std::string& text, BOOL hasOptions, LONG typeId, BOOL isDefault, BOOL open);
  // Deletes the first type whose text equals (no case); FALSE when none.
  BOOL RemoveFileType(const std::string& text, BOOL open);
  // The type texts, each followed by "|".
  std::string FilterText(BOOL open) const;
  // The first type listing the extension (leading dots ignored), or NULL.
  const FileType* FindType(const std::string& ext, BOOL open) const;
  Cmd* FindCommand(LONG id);

  std::string name;
  int listKind = 0;
  int serverKind = 0;
  BOOL first = FALSE;
  zc::ComPtr<zaddin::IConnect> connect;
  zc::ComPtr<zaddin::ICommand> command;
  int cookie = -1;
  std::string path;
  std::vector<Cmd> commands;
  std::vector<FileType> openTypes;
  std::vector<FileType> saveTypes;
};

// The extensions named by a filter text's pattern fields.
std::vector<std::string> FilterExtensions(const std::string& text);

// The name of a type library ("" when the file is none).
std::string GetTypeLibName(const std::string& path);
// Its name and documentation; FALSE when the file is no type library.
BOOL GetTypeLibInfo(const std::string& path, std::string& name, std::string& documentation);
// An object of a class of a type library: mode 0 its default interface,
// mode 1 its IDispatch; NULL on any failure.
IUnknown* CreateAddinObject(const std::string& path, const std::string& className, int mode);
// A class of a type library by its default interface (the New dialog's
// template objects).
inline IUnknown* CreateLibraryObject(const std::string& className, const std::string& path) {
  return CreateAddinObject(path, className, 0);
}

class CBaseManager {
 public:
  explicit CBaseManager(ManagerSite& site) : site_(site) {}
  virtual ~CBaseManager();

  BOOL ReadGlobalConnect(const std::string& folder);
  BOOL ConnectFolder(const std::string& folder);
  // The cookie, or -1 (after message 13240).
  int ConnectAddin(const std::string& name, const std::string& path, int listKind);

  int GetCount() const { return static_cast<int>(servers_.size()); }
  CServer* GetAt(int index) const { return servers_[static_cast<size_t>(index)].get(); }
  const std::vector<std::string>& ConnectedNames() const { return everConnected_; }

 protected:
  // Adds the entry: NULL when the name is connected already.
  CServer* AddServer(const std::string& name, const std::string& path, int listKind, int serverKind);
  void DeleteEntry(CServer* server);
  int FreeCookie() const;
  void Fail(const std::string& name);

  ManagerSite& site_;
  std::vector<std::unique_ptr<CServer>> servers_;
  std::vector<std::string> everConnected_;
};

class CServerManager : public CBaseManager {
 public:
  using CBaseManager::CBaseManager;
  ~CServerManager() override;

  BOOL FindServer(const std::string& name) const;
  zaddin::ICommand* FindCommandByName(const std::string& name) const;
  CServer* FindByCookie(LONG cookie) const;
  int IndexOfCookie(LONG cookie) const;
  int IndexOfName(const std::string& name) const;
  void RemoveServer(int index);
  void RemoveAllServers();
  void DisconnectProjectAddins();

  // The broadcast: TRUE unless some add-in answered S_FALSE or E_ABORT.
  // On another thread it is carried to the UI thread through the main
  // window; FALSE when there is none.
  BOOL NotifyAll(LONG id, const VARIANT& v1, const VARIANT& v2);
  // The handler of WM_HOST_NOTIFY_ALL: answers the broadcast's result, or
  // 0 for a request that this manager did not send.
  LRESULT OnNotifyAllMessage(WPARAM wParam, LPARAM lParam);
  // The handler of WM_HOST_NOTIFY_NAMED (always 1): the host takes over
  // and frees both VARIANTs.
  LRESULT OnNamedNotify(WPARAM wParam, LPARAM lParam);
  // Sends NOTIFY_QUERY_DISCONNECT to that add-in alone: TRUE on S_OK.
  BOOL QueryDisconnect(const std::string& name);

  BOOL AddCommand(const std::string& name, LONG id, BOOL route, BOOL hasImage, LONG cookie);
  BOOL RemoveCommand(LONG id, LONG cookie);
  BOOL IsAddinCommand(LONG id) const;
  zaddin::ICommand* FindCommandOwner(LONG id) const;
  BOOL GetCommandName(LONG id, std::string& text) const;
  BOOL IsRoutedCommand(LONG id) const;
  const CServer::Cmd* FindCommand(LONG id) const;
  void SetCommandCategory(const std::string& category, const LONG* ids, LONG count, LONG cookie);
  void MarkComboBox(LONG id);

  int CountTypeOwners(const std::string& ext, BOOL open) const;
  CServer* FindTypeOwner(const std::string& ext, BOOL open) const;
  CServer* FindTypeOwnerByFilter(const std::string& typeText, BOOL open) const;
  CServer* FindDefaultTypeOwner(const std::string& ext, LONG typeId, std::string* typeText) const;
  std::string BuildFilter(BOOL open) const;

  // Binds every add-in command that has a key in the table; when at least
  // one was bound, the table is saved and applied (TRUE).
  BOOL ApplyKeyBindings(SECShortcutTable& table);

  // Writes the add-ins of one list kind into a workspace file.
  BOOL WriteConnectList(const std::string& file, int kind) const;
  // The same through a writer of one value (a NULL key empties the
  // section first).
  using ProfileWriter = std::function<BOOL(const char* section, const char* key, const char* value)>;
  BOOL WriteConnectList(int kind, const ProfileWriter& write) const;
};

// Posts WM_HOST_NOTIFY_NAMED to a window (or, with a NULL window, to the
// thread) for the named add-ins, with a copy of v1 (may be NULL).
using zaddin::PostNamedNotify;

}  // namespace zelt
