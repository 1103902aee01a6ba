#include "zelt/servermgr.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <set>

#include "addin/notifysend.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "oleaut/typelib.h"
#include "oleaut/variant.h"
#include "toolkit/cmdlist.h"
#include "ui/messages.h"
#include "ui/msgbox.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "win/filesys.h"
#include "win/kernel.h"
#include "win/profile.h"
#include "win/textfile.h"
#include "zelt/hostutil.h"
#include "zelt/notify.h"

namespace zelt {

namespace {

std::string StripLeadingDots(const std::string& ext) {
  size_t i = ext.find_first_not_of('.');
  return i == std::string::npos ? std::string() : ext.substr(i);
}

// The broadcast requests this manager is sending (WM_HOST_NOTIFY_ALL).
// Only the manager sends that message: a request it did not make, from
// whatever sender, is never dereferenced.
class OwnBlocks {
 public:
  void Add(const void* p) {
    std::lock_guard lock(mutex_);
    blocks_.insert(p);
  }
  bool Contains(const void* p) {
    std::lock_guard lock(mutex_);
    return blocks_.count(p) != 0;
  }
  bool Take(const void* p) {
    std::lock_guard lock(mutex_);
    return blocks_.erase(p) != 0;
  }

 private:
  std::mutex mutex_;
  std::set<const void*> blocks_;
};

OwnBlocks& Broadcasts() {
  static OwnBlocks blocks;
  return blocks;
}

}  // namespace

// --- CServer ---

CServer::~CServer() = default;

std::vector<std::string> FilterExtensions(const std::string& text) {
  std::vector<std::string> out;
  const std::vector<std::string> fields = SplitAt(text, '|');
  for (size_t f = 1; f < fields.size(); f += 2) {
    const std::string& patterns = fields[f];
    size_t p = 0;
    for (;;) {
      size_t semi = patterns.find(';', p);
      std::string piece = patterns.substr(p, semi == std::string::npos ? std::string::npos : semi - p);
      size_t dot = piece.rfind('.');
      if (dot != std::string::npos) out.push_back(piece.substr(dot + 1));
      if (semi == std::string::npos) break;
      p = semi + 1;
    }
  }
  return out;
}

BOOL CServer::AddFileType(const std::string& textIn, BOOL hasOptions, LONG typeId, BOOL isDefault, BOOL open) {
  if (textIn.empty()) return FALSE;
  std::string text = textIn;
  for (int i = 0; i < 2 && !text.empty() && text.back() == '|'; ++i) text.pop_back();
  if (open && isDefault) {
    std::string bare = StripLeadingDots(text);
    for (const FileType& t : openTypes) {
      if (!t.isDefault) continue;
      for (const std::string& e : t.extensions)
        if (EqualNoCase(e, bare)) return FALSE;
    }
  }
  FileType type;
  type.hasOptions = hasOptions;
  type.text = text;
  type.extensions = FilterExtensions(text);
  type.typeId = typeId;
  type.isDefault = isDefault;
  (open ? openTypes : saveTypes).push_back(std::move(type));
  return TRUE;
}

BOOL CServer::RemoveFileType(const std::string& text, BOOL open) {
  auto& table = open ? openTypes : saveTypes;
  for (auto it = table.begin(); it != table.end(); ++it) {
    if (EqualNoCase(it->text, text)) {
      table.erase(it);
      return TRUE;
    }
  }
  return FALSE;
}

std::string CServer::FilterText(BOOL open) const {
  std::string out;
  for (const FileType& t : open ? openTypes : saveTypes) out += t.text + "|";
  return out;
}

const CServer::FileType* CServer::FindType(const std::string& ext, BOOL open) const {
  std::string bare = StripLeadingDots(ext);
  for (const FileType& t : open ? openTypes : saveTypes)
    for (const std::string& e : t.extensions)
      if (EqualNoCase(e, bare)) return &t;
  return nullptr;
}

CServer::Cmd* CServer::FindCommand(LONG id) {
  for (Cmd& c : commands)
    if (c.id == id) return &c;
  return nullptr;
}

// --- type libraries ---

std::string GetTypeLibName(const std::string& path) {
  zo::TypeLibrary lib;
  if (FAILED(lib.Load(path))) return {};
  return lib.name();
}

BOOL GetTypeLibInfo(const std::string& path, std::string& name, std::string& documentation) {
  zo::TypeLibrary lib;
  if (FAILED(lib.Load(path))) return FALSE;
  name = lib.name();
  documentation = lib.documentation();
  return TRUE;
}

IUnknown* CreateAddinObject(const std::string& path, const std::string& className, int mode) {
  zo::TypeLibrary lib;
  if (FAILED(lib.Load(path))) return nullptr;
  const zo::CoclassInfo* coclass = lib.FindCoclass(className);
  if (!coclass) return nullptr;
  void* object = nullptr;
  const IID& iid = mode == 1 ? IID_IDispatch : coclass->iid;
  if (FAILED(lib.CreateInstance(coclass->name, iid, &object)) || !object) return nullptr;
  return static_cast<IUnknown*>(object);
}

// --- CBaseManager ---

CBaseManager::~CBaseManager() = default;

BOOL CBaseManager::ReadGlobalConnect(const std::string& folder) {
  std::vector<std::string> lines;
  if (!zw::ReadTextLines(folder + "\\GlobalConnect.ini", lines)) return FALSE;
  bool inList = false;
  for (const std::string& line : lines) {
    if (!inList) {
      if (line.find("[ConnectList]") != std::string::npos) inList = true;
      continue;
    }
    if (line.find('[') != std::string::npos) {
      inList = false;
      continue;
    }
    std::string entry = line.substr(0, line.find('#'));
    entry = Trim(entry);
    if (entry.empty()) continue;
    std::string path = folder + "\\" + entry;
    std::string name = GetTypeLibName(path);
    if (name.empty()) continue;
    ConnectAddin(name, path, 0);
  }
  return TRUE;
}

BOOL CBaseManager::ConnectFolder(const std::string& folder) {
  WIN32_FIND_DATAA data{};
  HANDLE find = FindFirstFileA((folder + "\\*.TLB").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return TRUE;
  std::vector<std::string> files;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(data.cFileName);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  for (const std::string& file : files) {
    std::string path = folder + "\\" + file;
    std::string name = GetTypeLibName(path);
    if (!name.empty()) ConnectAddin(name, path, 0);
  }
  return TRUE;
}

int CBaseManager::FreeCookie() const {
  for (int cookie = 0;; ++cookie) {
    bool held = false;
    for (const auto& s : servers_) held = held || s->cookie == cookie;
    if (!held) return cookie;
  }
}

CServer* CBaseManager::AddServer(const std::string& name, const std::string& path, int listKind, int serverKind) {
  for (const auto& s : servers_)
    if (EqualNoCase(s->name, name)) return nullptr;
  auto server = std::make_unique<CServer>();
  server->name = name;
  server->path = path;
  server->listKind = listKind;
  server->serverKind = serverKind;
  bool seen = false;
  for (const std::string& n : everConnected_) seen = seen || EqualNoCase(n, name);
  server->first = seen ? FALSE : TRUE;
  if (!seen) everConnected_.push_back(name);
  server->cookie = FreeCookie();
  servers_.push_back(std::move(server));
  return servers_.back().get();
}

void CBaseManager::DeleteEntry(CServer* server) {
  for (auto it = servers_.begin(); it != servers_.end(); ++it) {
    if (it->get() == server) {
      std::unique_ptr<CServer> gone = std::move(*it);
      servers_.erase(it);
      if (gone->connect) {
        gone->connect->OnDisconnection();
        gone->connect = nullptr;
      }
      gone->command = nullptr;
      return;
    }
  }
}

void CBaseManager::Fail(const std::string& name) {
  site_.ShowMessage(site_.String(13240) + "\n" + name, MB_OK | MB_ICONERROR);
}

int CBaseManager::ConnectAddin(const std::string& name, const std::string& path, int listKind) {
  zc::ComPtr<zaddin::IConnect> connect;
  connect.Attach(static_cast<zaddin::IConnect*>(CreateAddinObject(path, "Connect", 0)));
  if (!connect) {
    Fail(name);
    return -1;
  }
  BSTR type = nullptr;
  if (FAILED(connect->QueryServerType(&type))) {
    SysFreeString(type);
    Fail(name);
    return -1;
  }
  std::string answer = zo::AnsiFromBstr(type);
  SysFreeString(type);
  int serverKind;
  if (EqualNoCase(answer, site_.String(13202)))
    serverKind = 1;
  else if (EqualNoCase(answer, site_.String(13203)))
    serverKind = 0;
  else {
    Fail(name);
    return -1;
  }
  CServer* server = AddServer(name, path, listKind, serverKind);
  if (!server) {
    Fail(name);
    return -1;
  }
  zc::ComPtr<IUnknown> commandUnk;
  commandUnk.Attach(CreateAddinObject(path, "Command", 1));
  zc::ComPtr<zaddin::ICommand> command;
  if (commandUnk) {
    // The Command object's IDispatch is used as its ICommand: ask the
    // object for its default interface, whose members follow IDispatch's.
    zo::TypeLibrary lib;
    const zo::CoclassInfo* coclass = nullptr;
    if (SUCCEEDED(lib.Load(path))) coclass = lib.FindCoclass("Command");
    void* typed = nullptr;
    if (coclass && SUCCEEDED(commandUnk->QueryInterface(coclass->iid, &typed)) && typed)
      command.Attach(static_cast<zaddin::ICommand*>(typed));
  }
  if (!command) {
    DeleteEntry(server);
    Fail(name);
    return -1;
  }
  server->command = command;
  int cookie = server->cookie;
  // The add-in owns the reference it is given.
  IDispatch* app = site_.ApplicationDispatch();
  if (app) app->AddRef();
  HRESULT hr = connect->OnConnection(app, server->first ? VARIANT_TRUE : VARIANT_FALSE, cookie);
  // The add-in may have been removed during the call (IApplication::Disconnect).
  bool present = false;
  for (const auto& s : servers_) present = present || s.get() == server;
  if (SUCCEEDED(hr) && hr != S_FALSE && present) {
    server->connect = connect;
    return cookie;
  }
  connect->OnDisconnection();
  connect = nullptr;
  if (present) DeleteEntry(server);
  Fail(name);
  return -1;
}

// --- CServerManager ---

CServerManager::~CServerManager() = default;

BOOL CServerManager::FindServer(const std::string& name) const { return IndexOfName(name) >= 0; }

int CServerManager::IndexOfName(const std::string& name) const {
  for (size_t i = 0; i < servers_.size(); ++i)
    if (EqualNoCase(servers_[i]->name, name)) return static_cast<int>(i);
  return -1;
}

zaddin::ICommand* CServerManager::FindCommandByName(const std::string& name) const {
  int i = IndexOfName(name);
  return i < 0 ? nullptr : servers_[static_cast<size_t>(i)]->command.Get();
}

CServer* CServerManager::FindByCookie(LONG cookie) const {
  int i = IndexOfCookie(cookie);
  return i < 0 ? nullptr : servers_[static_cast<size_t>(i)].get();
}

int CServerManager::IndexOfCookie(LONG cookie) const {
  for (size_t i = 0; i < servers_.size(); ++i)
    if (servers_[i]->cookie == cookie) return static_cast<int>(i);
  return -1;
}

void CServerManager::RemoveServer(int index) {
  if (index < 0 || index >= GetCount()) return;
  CServer* server = servers_[static_cast<size_t>(index)].get();
  std::vector<LONG> ids;
  for (const auto& c : server->commands) ids.push_back(c.id);
  for (LONG id : ids) site_.RemoveCommandItems(id);
  DeleteEntry(server);
}

void CServerManager::RemoveAllServers() {
  while (!servers_.empty()) RemoveServer(0);
}

void CServerManager::DisconnectProjectAddins() {
  for (int i = 0; i < GetCount();) {
    if (servers_[static_cast<size_t>(i)]->listKind == 1)
      RemoveServer(i);
    else
      ++i;
  }
}

BOOL CServerManager::NotifyAll(LONG id, const VARIANT& v1, const VARIANT& v2) {
  if (GetCurrentThreadId() == site_.UiThreadId()) {
    BOOL result = TRUE;
    // A copy of the list: an add-in may disconnect another during the call.
    std::vector<zc::ComPtr<zaddin::ICommand>> commands;
    for (const auto& s : servers_)
      if (s->command) commands.push_back(s->command);
    for (auto& command : commands) {
      HRESULT hr = command->OnNotify(id, v1, v2);
      if (hr == S_FALSE || hr == E_ABORT) result = FALSE;
    }
    return result;
  }
  HWND main = site_.MainWindow();
  if (!main) return FALSE;
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  if (!array) return FALSE;
  VARIANT* elements = nullptr;
  SafeArrayAccessData(array, reinterpret_cast<void**>(&elements));
  elements[0].vt = VT_I4;
  elements[0].lVal = id;
  // VT_VARIANT with the address of the caller's v1 (not VT_BYREF: the
  // array must not free it).
  elements[1].vt = VT_VARIANT;
  elements[1].byref = const_cast<VARIANT*>(&v1);
  SafeArrayUnaccessData(array);
  Broadcasts().Add(array);
  LRESULT result = SendMessageA(main, WM_HOST_NOTIFY_ALL, reinterpret_cast<WPARAM>(array),
                                reinterpret_cast<LPARAM>(const_cast<VARIANT*>(&v2)));
  Broadcasts().Take(array);
  // Element 1 is no owning VARIANT: clear it before the array goes.
  SafeArrayAccessData(array, reinterpret_cast<void**>(&elements));
  elements[1].vt = VT_EMPTY;
  SafeArrayUnaccessData(array);
  SafeArrayDestroy(array);
  return result ? TRUE : FALSE;
}

LRESULT CServerManager::OnNotifyAllMessage(WPARAM wParam, LPARAM lParam) {
  auto* array = reinterpret_cast<SAFEARRAY*>(wParam);
  if (!array || !lParam || !Broadcasts().Contains(array)) return 0;
  VARIANT* elements = nullptr;
  if (FAILED(SafeArrayAccessData(array, reinterpret_cast<void**>(&elements)))) return 0;
  LONG id = elements[0].lVal;
  const VARIANT* v1 = static_cast<const VARIANT*>(elements[1].byref);
  SafeArrayUnaccessData(array);
  return NotifyAll(id, *v1, *reinterpret_cast<const VARIANT*>(lParam));
}

LRESULT CServerManager::OnNamedNotify(WPARAM wParam, LPARAM lParam) {
  // The sender (the host or an add-in of this process) allocated both
  // VARIANTs; the host takes them over.
  zaddin::NamedNotify notify;
  if (zaddin::TakeNamedNotify(wParam, lParam, notify)) {
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BYREF | VT_VARIANT;
    ref.pvarVal = &notify.value;
    VARIANT empty;
    VariantInit(&empty);
    for (const std::string& name : notify.names) {
      if (zaddin::ICommand* command = FindCommandByName(name)) {
        zc::ComPtr<zaddin::ICommand> hold(command);
        hold->OnNotify(notify.id, ref, empty);
      }
    }
  }
  VariantClear(&notify.value);
  return 1;
}

BOOL CServerManager::QueryDisconnect(const std::string& name) {
  zaddin::ICommand* command = FindCommandByName(name);
  if (!command) return FALSE;
  zc::ComPtr<zaddin::ICommand> hold(command);
  VARIANT empty;
  VariantInit(&empty);
  return hold->OnNotify(NOTIFY_QUERY_DISCONNECT, empty, empty) == S_OK;
}

BOOL CServerManager::AddCommand(const std::string& name, LONG id, BOOL route, BOOL hasImage, LONG cookie) {
  if (id == 0) return TRUE;
  if (IsAddinCommand(id)) return TRUE;
  CServer* server = FindByCookie(cookie);
  if (!server || server->name.empty()) return TRUE;
  CServer::Cmd cmd;
  cmd.id = id;
  cmd.route = route;
  cmd.name = name;
  cmd.hasImage = hasImage;
  server->commands.push_back(std::move(cmd));
  return TRUE;
}

BOOL CServerManager::RemoveCommand(LONG id, LONG cookie) {
  CServer* server = FindByCookie(cookie);
  if (!server) return FALSE;
  for (auto it = server->commands.begin(); it != server->commands.end(); ++it) {
    if (it->id == id) {
      server->commands.erase(it);
      site_.RemoveCommandItems(id);
      return TRUE;
    }
  }
  return FALSE;
}

const CServer::Cmd* CServerManager::FindCommand(LONG id) const {
  for (const auto& s : servers_)
    if (const CServer::Cmd* c = s->FindCommand(id)) return c;
  return nullptr;
}

BOOL CServerManager::IsAddinCommand(LONG id) const { return FindCommand(id) ? TRUE : FALSE; }

zaddin::ICommand* CServerManager::FindCommandOwner(LONG id) const {
  for (const auto& s : servers_)
    if (s->FindCommand(id)) return s->command.Get();
  return nullptr;
}

BOOL CServerManager::GetCommandName(LONG id, std::string& text) const {
  const CServer::Cmd* c = FindCommand(id);
  if (!c) return FALSE;
  text = c->name;
  return TRUE;
}

BOOL CServerManager::IsRoutedCommand(LONG id) const {
  const CServer::Cmd* c = FindCommand(id);
  return c && c->route ? TRUE : FALSE;
}

void CServerManager::SetCommandCategory(const std::string& category, const LONG* ids, LONG count, LONG cookie) {
  CServer* server = FindByCookie(cookie);
  if (!server || !ids) return;
  for (LONG i = 0; i < count; ++i)
    if (CServer::Cmd* c = server->FindCommand(ids[i]))
      if (c->category.empty()) c->category = category;
}

void CServerManager::MarkComboBox(LONG id) {
  for (const auto& s : servers_)
    for (auto& c : s->commands)
      if (c.id == id) c.combo = TRUE;
}

int CServerManager::CountTypeOwners(const std::string& ext, BOOL open) const {
  int n = 0;
  for (const auto& s : servers_)
    if (s->FindType(ext, open)) ++n;
  return n;
}

CServer* CServerManager::FindTypeOwner(const std::string& ext, BOOL open) const {
  for (const auto& s : servers_)
    if (s->FindType(ext, open)) return s.get();
  return nullptr;
}

CServer* CServerManager::FindTypeOwnerByFilter(const std::string& typeText, BOOL open) const {
  for (const auto& s : servers_)
    if (s->FilterText(open).find(typeText) != std::string::npos) return s.get();
  return nullptr;
}

CServer* CServerManager::FindDefaultTypeOwner(const std::string& ext, LONG typeId, std::string* typeText) const {
  std::string bare = StripLeadingDots(ext);
  for (const auto& s : servers_) {
    for (const auto& t : s->openTypes) {
      bool lists = false;
      for (const std::string& e : t.extensions) lists = lists || EqualNoCase(e, bare);
      if (!lists) continue;
      if (typeId != 0 ? t.typeId == typeId : t.isDefault != FALSE) {
        if (typeText) *typeText = t.text;
        return s.get();
      }
    }
  }
  return nullptr;
}

std::string CServerManager::BuildFilter(BOOL open) const {
  std::string out;
  for (const auto& s : servers_) out += s->FilterText(open);
  return out;
}

BOOL CServerManager::ApplyKeyBindings(SECShortcutTable& table) {
  BOOL bound = FALSE;
  for (const auto& s : servers_) {
    for (const auto& c : s->commands) {
      if (!c.key) continue;
      BYTE fVirt = 0;
      WORD key = 0;
      SECShortcutTable::HotKeyToAccel(static_cast<DWORD>(c.key), fVirt, key);
      int taken = table.FindKey(fVirt, key);
      if (taken >= 0) table.RemoveAt(taken);
      table.Add(static_cast<BYTE>(fVirt | FVIRTKEY | FNOINVERT), key, static_cast<WORD>(c.id));
      bound = TRUE;
    }
  }
  if (bound) site_.StoreShortcuts(table);
  return bound;
}

BOOL CServerManager::WriteConnectList(const std::string& file, int kind) const {
  return WriteConnectList(kind, [&file](const char* section, const char* key, const char* value) {
    return WritePrivateProfileStringA(section, key, value, file.c_str());
  });
}

BOOL CServerManager::WriteConnectList(int kind, const ProfileWriter& write) const {
  const char* section = kind == 1 ? "ConnectProject" : "ConnectUtility";
  if (!write(section, nullptr, nullptr)) return FALSE;
  std::string list;
  bool any = false;
  for (const auto& s : servers_) {
    if (s->listKind != kind) continue;
    if (!write(section, s->name.c_str(), s->path.c_str())) return FALSE;
    if (any) list += ",";
    list += s->name;
    any = true;
  }
  if (any && !write(section, "List", list.c_str())) return FALSE;
  return TRUE;
}

}  // namespace zelt
