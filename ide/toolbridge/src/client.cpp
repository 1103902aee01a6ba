/*
 * Finds the windows of external tools, keeps one client object for each connected tool and carries
 * packets to them as WM_COPYDATA. Numbered ini files name the window classes to look for, and a
 * pass over the desktop matches windows against them. An incoming packet goes to the transaction
 * manager with the tool's connection, or with a temporary client if it has none. Notifications
 * raised meanwhile are queued until the outermost receive is done. The server needs setRelation
 * first, since without a manager it drops packets and notifications.
 */
#include "client.h"

#include <cstdio>
#include <cstring>

#include "instance.h"
#include "ui/messages.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "win/error.h"
#include "win/filesys.h"
#include "win/profile.h"

namespace toolbridge {

namespace {
// Shared by all clients; any value but 0 replaces their own time-out.
UINT g_testTimeout = 0;

std::string ReadSystemValue(const std::string& file, const char* key) {
  char value[260] = {};
  GetPrivateProfileStringA("SYSTEM", key, "", value, sizeof value, file.c_str());
  return value;
}
}  // namespace

// path is declared before name and wndClass, so it is already set when they are read from the
// file. They must use the member, as the parameter has been moved from.
ClientInfo::ClientInfo(std::string p)
    : path(std::move(p)), name(ReadSystemValue(path, "Name")), wndClass(ReadSystemValue(path, "WndClass")) {}

ClientInfoList::ClientInfoList() { load(SettingsFolder()); }
ClientInfoList::ClientInfoList(const std::string& folder) { load(folder); }

void ClientInfoList::load(const std::string& folder) {
  items_.clear();
  // The numbers must run without a gap from 0: with ExtTool0, ExtTool1 and ExtTool3 present, the
  // loop ends at 2 and ExtTool3 is not read. The folder must end in a separator, as none is added.
  for (int n = 0;; ++n) {
    char file[MAX_PATH + 32];
    std::snprintf(file, sizeof file, "%sExtTool%d.ini", folder.c_str(), n);
    if (GetFileAttributesA(file) == INVALID_FILE_ATTRIBUTES) break;
    items_.push_back(std::make_unique<ClientInfo>(file));
  }
}

const ClientInfo* ClientInfoList::findByClass(const std::string& cls) const {
  for (const auto& info : items_)
    if (info->wndClass == cls) return info.get();
  return nullptr;
}

Client::Client(HWND tool, HWND ide, std::string name) : tool_(tool), ide_(ide), name_(std::move(name)) {}
Client::~Client() = default;

// Until this is called output_ is null and a failed send is reported only by its return value.
void Client::setRelation(InstanceInfo& info) {
  output_ = &info.output();
  breakPoints_.setRelation(info);
  memoryAccess_.setRelation(info);
}

void Client::setNameNumber(std::uint32_t n) {
  nameNumber_ = n;
  breakPoints_.factory().setNameNumber(n);
  memoryAccess_.factory().setNameNumber(n);
}

void Client::SetSendTimeoutForTests(UINT ms) { g_testTimeout = ms; }

int Client::send(const void* packet, std::uint32_t length) {
  // lpData is not a pointer to const, so the message is given a copy and not the caller's packet.
  std::vector<std::uint8_t> copy(static_cast<const std::uint8_t*>(packet),
                                 static_cast<const std::uint8_t*>(packet) + length);
  COPYDATASTRUCT cds{};
  cds.dwData = kCopyDataKind;
  cds.cbData = length;
  cds.lpData = copy.data();
  DWORD_PTR answer = 0;
  // Cleared so that an old time-out error cannot be taken for the outcome of this call.
  SetLastError(0);
  const LRESULT r = SendMessageTimeoutA(tool_, WM_COPYDATA, static_cast<WPARAM>(static_cast<std::uint32_t>(ide_)),
                                        reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL,
                                        g_testTimeout ? g_testTimeout : timeout_, &answer);
  // Nonzero means that the window handled the message; what the tool answered is not looked at.
  if (r != 0) return 0;
  const DWORD error = GetLastError();
  if (output_) output_->report(error == ERROR_TIMEOUT ? EXTTOOL_ERR_TIMEOUT : EXTTOOL_ERR_NO_CONNECT);
  return 1;
}

Client* ClientList::find(HWND tool) const {
  for (const auto& c : items_)
    if (c->toolWindow() == tool) return c.get();
  return nullptr;
}

std::unique_ptr<Client> ClientList::remove(HWND tool) {
  for (auto it = items_.begin(); it != items_.end(); ++it)
    if ((*it)->toolWindow() == tool) {
      // Ownership is moved out before the entry is erased, or the erase would destroy the client.
      std::unique_ptr<Client> out = std::move(*it);
      items_.erase(it);
      return out;
    }
  return nullptr;
}

SearchClient::SearchClient() = default;

namespace {
struct SearchPass {
  const ClientInfoList* infos;
  ClientList* out;
  HWND ide;
};

BOOL CALLBACK Visit(HWND hwnd, LPARAM param) {
  auto* pass = reinterpret_cast<SearchPass*>(param);
  char cls[256] = {};
  // TRUE keeps the enumeration going, so a window whose class cannot be read is just skipped.
  if (GetClassNameA(hwnd, cls, sizeof cls) == 0) return TRUE;
  if (const ClientInfo* info = pass->infos->findByClass(cls))
    pass->out->append(std::make_unique<Client>(hwnd, pass->ide, info->name));
  return TRUE;
}
}  // namespace

void SearchClient::search(ClientList& out, HWND ide) {
  SearchPass pass{&infos_, &out, ide};
  EnumWindows(Visit, reinterpret_cast<LPARAM>(&pass));
}

void Server::setRelation(InstanceInfo& info) {
  info_ = &info;
  manager_ = &info.manager();
}

HWND Server::ideWindow() const { return info_ ? info_->mainWindow() : HWND(); }

void Server::receive(HWND tool, PacketView packet) {
  Client temporary(tool, ideWindow(), "");
  if (info_) temporary.setRelation(*info_);
  Client* connected = findClient(tool);
  // A packet can arrive while another is being handled. Only the outermost call resets the flag
  // and sends the queue, so a nested one cannot release notifications early.
  const bool outer = !receiving_;
  receiving_ = true;
  if (manager_) manager_->receive(connected ? *connected : temporary, packet);
  if (!outer) return;
  receiving_ = false;
  // The run and stop a request caused are told after its answer.
  std::vector<Pending> waiting;
  // The queue is moved to a local list first, since sending can lead to another receive that adds
  // to pending_ during the loop.
  waiting.swap(pending_);
  for (const Pending& p : waiting) notifyAll(p.code, p.withKind ? &p.kind : nullptr);
}

Client* Server::addClient(HWND tool) {
  auto client = std::make_unique<Client>(tool, ideWindow(), getToolName(tool));
  if (info_) client->setRelation(*info_);
  // Each connected tool names its events with a number of its own, the
  // lowest no other connected tool uses: two tools never make two events
  // of one name.
  auto taken = [this](std::uint32_t n) {
    for (const auto& c : connected_.items())
      if (c->nameNumber() == n) return true;
    return false;
  };
  // With 0 and 2 in use, the new tool gets 1. The number is set before the client joins the list.
  std::uint32_t number = 0;
  while (taken(number)) ++number;
  client->setNameNumber(number);
  Client* added = client.get();
  connected_.append(std::move(client));
  return added;
}

bool Server::isToolWindow(HWND tool) {
  ClientList found;
  SearchClient().search(found, ideWindow());
  return found.find(tool) != nullptr;
}

std::string Server::getToolName(HWND tool) {
  ClientList found;
  SearchClient().search(found, ideWindow());
  const Client* c = found.find(tool);
  return c ? c->name() : std::string();
}

void Server::notifyAll(std::uint32_t code, const void* data) {
  if (!manager_) return;
  if (receiving_) {
    // The value is copied because the caller's pointer may no longer be valid when the queue is
    // sent. Data must therefore point to a 32-bit number.
    pending_.push_back({code, data ? *static_cast<const std::uint32_t*>(data) : 0u, data != nullptr});
    return;
  }
  for (const auto& c : connected_.items()) manager_->sendNotify(*c, code, data);
}

void Server::disconnectAll() {
  if (manager_) {
    // The handles are collected first because a disconnect changes the list, and each is looked up
    // again in case its client has gone meanwhile.
    std::vector<HWND> windows;
    for (const auto& c : connected_.items()) windows.push_back(c->toolWindow());
    // The request removes and destroys its own connection.
    for (HWND w : windows)
      if (Client* c = findClient(w)) manager_->sendCommand(*c, CMD_SEND_DISCONNECT);
  }
  connected_.clear();
}

}  // namespace toolbridge
