// Tools and their connections: the tool descriptions "ExtTool<n>.ini", the
// search of the running tools' windows, one tool window as a client with
// its window-message transport, and the connection book.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "events.h"
#include "packet.h"
#include "ui/types.h"

namespace toolbridge {

class InstanceInfo;
class Output;
class TransactionManager;

inline constexpr UINT kSendTimeout = 30000;

struct ClientInfo {
  explicit ClientInfo(std::string path);
  virtual ~ClientInfo() = default;
  std::string path, name, wndClass;
};

// The descriptions in file-number order, read afresh from the folder.
class ClientInfoList {
 public:
  ClientInfoList();  // the settings folder
  explicit ClientInfoList(const std::string& folder);
  // The first description of exactly that class, or null.
  const ClientInfo* findByClass(const std::string& cls) const;
  std::size_t size() const { return items_.size(); }

 private:
  void load(const std::string& folder);
  std::vector<std::unique_ptr<ClientInfo>> items_;
};

class Client {
 public:
  Client(HWND tool, HWND ide, std::string name);
  virtual ~Client();
  virtual void setRelation(InstanceInfo& info);
  HWND toolWindow() const { return tool_; }
  HWND ideWindow() const { return ide_; }
  const std::string& name() const { return name_; }
  const std::string& versionText() const { return version_; }
  void setVersionText(std::string text) { version_ = std::move(text); }
  std::uint32_t request() const { return request_; }
  void setRequest(std::uint32_t r) { request_ = r; }
  // WM_COPYDATA to the tool's window: 0 delivered; 1 failed, reported
  // (time-out 0x80000006, anything else 0x80000009).
  int send(const void* packet, std::uint32_t length);
  // Tests shorten every client's wait; 0 restores the fixed one.
  static void SetSendTimeoutForTests(UINT ms);
  // The tool's breakpoints and I/O-access notifications.
  BreakPointManager& breakPoints() { return breakPoints_; }
  MemoryAccessManager& memoryAccess() { return memoryAccess_; }
  // The number in the names of the tool's events.
  std::uint32_t nameNumber() const { return nameNumber_; }
  void setNameNumber(std::uint32_t n);

 private:
  std::uint32_t nameNumber_ = 0;
  BreakPointManager breakPoints_;
  MemoryAccessManager memoryAccess_;
  HWND tool_, ide_;
  std::string name_, version_;
  std::uint32_t request_ = 0;
  UINT timeout_ = kSendTimeout;
  Output* output_ = nullptr;
};

class ClientList {
 public:
  Client* find(HWND tool) const;
  // Unlinks the first client of that window (the caller owns it).
  std::unique_ptr<Client> remove(HWND tool);
  void append(std::unique_ptr<Client> client) { items_.push_back(std::move(client)); }
  void clear() { items_.clear(); }
  const std::vector<std::unique_ptr<Client>>& items() const { return items_; }
  std::size_t size() const { return items_.size(); }

 private:
  std::vector<std::unique_ptr<Client>> items_;
};

// One pass over the desktop's top-level windows: every window whose class
// a description names becomes a client of the caller's list.
class SearchClient {
 public:
  SearchClient();
  virtual ~SearchClient() = default;
  void search(ClientList& out, HWND ide);

 private:
  ClientInfoList infos_;
};

class Server {
 public:
  Server() = default;
  virtual ~Server() = default;
  virtual void setRelation(InstanceInfo& info);
  // A packet from a tool window: with its connection, else a temporary one.
  void receive(HWND tool, PacketView packet);
  Client* addClient(HWND tool);
  Client* findClient(HWND tool) const { return connected_.find(tool); }
  std::unique_ptr<Client> removeClient(HWND tool) { return connected_.remove(tool); }
  const ClientList& getClientList() const { return connected_; }
  bool isToolWindow(HWND tool);
  std::string getToolName(HWND tool);
  // To every connected tool.  While a tool's packet is handled, the
  // notifications its request set off wait for its answer.
  void notifyAll(std::uint32_t code, const void* data);
  void disconnectAll();
  // Destroys every connection without a packet.
  void dropAll() { connected_.clear(); }

 private:
  HWND ideWindow() const;
  struct Pending {
    std::uint32_t code, kind;
    bool withKind;
  };
  InstanceInfo* info_ = nullptr;
  TransactionManager* manager_ = nullptr;
  ClientList connected_;
  bool receiving_ = false;
  std::vector<Pending> pending_;
};

}  // namespace toolbridge
