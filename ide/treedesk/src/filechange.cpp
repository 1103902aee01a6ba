#include "filechange.h"

#include <deque>
#include <utility>

#include "win/changenotify.h"
#include "win/kernel.h"

namespace treedesk {

namespace {

constexpr DWORD kMaxControlLength = 1024;
constexpr DWORD kGroupSize = 64;
constexpr DWORD kGroupTimeout = 50;

std::mutex& UpdateQueueLock() {
  static std::mutex lock;
  return lock;
}

std::deque<BufferUpdate>& UpdateQueue() {
  static std::deque<BufferUpdate> queue;
  return queue;
}

}  // namespace

void PushBufferUpdate(BufferUpdate update) {
  std::lock_guard<std::mutex> hold(UpdateQueueLock());
  UpdateQueue().push_back(std::move(update));
}

bool PopBufferUpdate(BufferUpdate& update) {
  std::lock_guard<std::mutex> hold(UpdateQueueLock());
  if (UpdateQueue().empty()) return false;
  update = std::move(UpdateQueue().front());
  UpdateQueue().pop_front();
  return true;
}

void ClearBufferUpdates() {
  std::lock_guard<std::mutex> hold(UpdateQueueLock());
  UpdateQueue().clear();
}

// ---- server

CEventServer::~CEventServer() {
  for (CEventItem* item : items_) delete item;
}

size_t CEventServer::ItemCount() const {
  std::lock_guard<std::mutex> hold(itemsLock_);
  return items_.size();
}

CEventItem* CEventServer::ItemAt(size_t index) const {
  std::lock_guard<std::mutex> hold(itemsLock_);
  return index < items_.size() ? items_[index] : nullptr;
}

bool CEventServer::SendControl(DWORD command, const char* path, DWORD length) {
  if (length > kMaxControlLength) return false;
  // By index: the listener may add watch items while a send waits.  Channel
  // items are never dropped, so the pointer stays valid during the send.
  for (size_t i = 0; i < ItemCount(); ++i) {
    CEventItem* item = ItemAt(i);
    if (item && item->name == "Control") item->Send(command, path, length);
  }
  return true;
}

void CEventServer::AddItem(CEventItem* item) {
  std::lock_guard<std::mutex> hold(itemsLock_);
  items_.push_back(item);
}

void CEventServer::DropWatches() {
  std::vector<CEventItem*> dropped;
  {
    std::lock_guard<std::mutex> hold(itemsLock_);
    for (CEventItem*& item : items_) {
      if (item && item->name.empty()) dropped.push_back(std::exchange(item, nullptr));
    }
  }
  for (CEventItem* item : dropped) delete item;
}

DWORD CEventServer::ListenerThread(LPVOID param) {
  auto* server = static_cast<CEventServer*>(param);
  if (!server) return 0;
  server->runningFlag = 1;
  while (server->stopFlag == 0) {
    std::vector<HANDLE> handles;
    {
      std::lock_guard<std::mutex> hold(server->itemsLock_);
      // A channel whose objects could not be made has nothing to wait on.
      for (CEventItem* item : server->items_)
        if (item && item->WaitHandle() != INVALID_HANDLE_VALUE && item->WaitHandle())
          handles.push_back(item->WaitHandle());
    }
    const DWORD n = static_cast<DWORD>(handles.size());
    if (n == 0) {
      Sleep(kGroupTimeout);
      continue;
    }
    for (DWORD first = 0; first < n; first += kGroupSize) {
      const DWORD count = n - first < kGroupSize ? n - first : kGroupSize;
      const DWORD answer = WaitForMultipleObjects(count, handles.data() + first, FALSE, kGroupTimeout);
      if (answer == WAIT_TIMEOUT) continue;
      if (answer >= WAIT_OBJECT_0 + count) {
        server->runningFlag = 0;
        return 1;
      }
      const HANDLE signalled = handles[first + (answer - WAIT_OBJECT_0)];
      for (size_t i = 0; i < server->ItemCount(); ++i) {
        CEventItem* item = server->ItemAt(i);
        if (item && item->WaitHandle() == signalled) item->OnSignal(server);
      }
      break;
    }
  }
  server->runningFlag = 0;
  return 0;
}

// ---- channel handlers

int CControlEventItem::OnSignal(CEventServer* server) {
  if (!server || !block) return 0;
  switch (Command()) {
    case kControlStop:
      server->stopFlag = 1;
      break;
    case kControlWatch: {
      auto* watch = new CFileUpdateEventItem(Path());
      if (watch->changeHandle == INVALID_HANDLE_VALUE)
        delete watch;
      else
        server->AddItem(watch);
      break;
    }
    case kControlDropWatches:
      server->DropWatches();
      break;
    default:
      break;
  }
  Acknowledge();
  return 1;
}

int CBufferUpdateEventItem::OnSignal(CEventServer* server) {
  if (!server || !block) return 0;
  const DWORD command = Command();
  if (command == kUpdateText || command == kUpdateFile) {
    PushBufferUpdate({command, Path(), Data()});
    if (FileViewTimers* view = server->view) view->SetViewTimer(kTimerUpdateQueued, 1);
  }
  Acknowledge();
  return 1;
}

CFileUpdateEventItem::CFileUpdateEventItem(const std::string& watched) : CEventItem(std::string()), path(watched) {
  changeHandle = FindFirstChangeNotificationA(path.c_str(), FALSE, FILE_NOTIFY_CHANGE_LAST_WRITE);
}

CFileUpdateEventItem::~CFileUpdateEventItem() {
  if (changeHandle != INVALID_HANDLE_VALUE) FindCloseChangeNotification(changeHandle);
}

int CFileUpdateEventItem::OnSignal(CEventServer* server) {
  if (changeHandle == INVALID_HANDLE_VALUE) return 0;
  FindNextChangeNotification(changeHandle);
  if (server) {
    if (FileViewTimers* view = server->view) view->SetViewTimer(kTimerFolderChanged, 1);
  }
  return 1;
}

// ---- the listener's owner

CFileChangeNotify::~CFileChangeNotify() { Stop(); }

bool CFileChangeNotify::Start() {
  if (thread_) return true;
  if (!control) {
    control = new CControlEventItem();
    update = new CBufferUpdateEventItem();
    server.AddItem(control);
    server.AddItem(update);
  }
  server.stopFlag = 0;
  // The thread is running from here on, so a Stop right after Start waits
  // for it instead of finding the flag still clear.
  server.runningFlag = 1;
  DWORD id = 0;
  thread_ = CreateThread(nullptr, 0, &CEventServer::ListenerThread, &server, 0, &id);
  if (!thread_) server.runningFlag = 0;
  return thread_ != nullptr;
}

void CFileChangeNotify::Stop() {
  if (!thread_) return;
  // A listener that ended, or took command 1 and is ending, acknowledges
  // nothing more: a command sent then would wait out the channel's time-out.
  // The listener sets the stop flag before it acknowledges command 1 and
  // clears the running flag on every way out.
  if (server.runningFlag.load() && !server.stopFlag.load()) server.SendControl(kControlStop, nullptr, 0);
  // The listener ends at its next pass; wait for it before anything it uses
  // may be freed.
  server.stopFlag = 1;
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
  thread_ = nullptr;
}

void CFileChangeNotify::AddWatchFile(const std::string& path) {
  watched.push_back(path);
  // The channel refuses a path that does not fit rather than watch a cut one.
  server.SendControl(kControlWatch, path.c_str(), kChannelPathSize);
}

void CFileChangeNotify::ClearWatchFiles() {
  server.SendControl(kControlDropWatches, nullptr, 0);
  watched.clear();
}

bool CFileChangeNotify::GetBufferUpdate(DWORD& command, std::string& path, std::string& data) {
  BufferUpdate entry;
  if (!PopBufferUpdate(entry)) return false;
  command = entry.command;
  path = std::move(entry.path);
  data = std::move(entry.data);
  return true;
}

}  // namespace treedesk
