// The file-change listener: one thread waits on the channel events and the
// folder change notifications and hands what it receives to the UI thread
// through the file view's timers 1 (a watched folder changed) and 2 (an
// update notice is queued).
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "channel.h"

namespace treedesk {

inline constexpr UINT kTimerFolderChanged = 1;
inline constexpr UINT kTimerUpdateQueued = 2;

// The file view's window as the listener sees it; set while the window
// exists.  SetViewTimer may be called from the listener thread.
class FileViewTimers {
 public:
  virtual void SetViewTimer(UINT id, UINT milliseconds) = 0;
  // Update now, erase, invalidate (UI thread).
  virtual void RedrawView() = 0;

 protected:
  ~FileViewTimers() = default;
};

class CEventServer {
 public:
  CEventServer() = default;
  virtual ~CEventServer();
  CEventServer(const CEventServer&) = delete;
  CEventServer& operator=(const CEventServer&) = delete;

  // false when length is above 1024; otherwise sends on every "Control"
  // item and answers true.
  bool SendControl(DWORD command, const char* path, DWORD length);
  // Takes ownership.
  void AddItem(CEventItem* item);
  // Destroys every watch item (empty name); the slots stay, null.
  void DropWatches();
  // The listener thread's body.
  static DWORD ListenerThread(LPVOID server);

  std::atomic<LONG> stopFlag{0};
  std::atomic<LONG> runningFlag{0};
  // Where the listener's handlers reach the file view (may be null).
  std::atomic<FileViewTimers*> view{nullptr};

  size_t ItemCount() const;
  CEventItem* ItemAt(size_t index) const;

 private:
  mutable std::mutex itemsLock_;  // guards the array's storage, not the items
  std::vector<CEventItem*> items_;
};

class CControlEventItem : public CEventItem {
 public:
  CControlEventItem() : CEventItem("Control") {}
  int OnSignal(CEventServer* server) override;
};

class CBufferUpdateEventItem : public CEventItem {
 public:
  CBufferUpdateEventItem() : CEventItem("Update") {}
  int OnSignal(CEventServer* server) override;
};

// A watched folder: last-write changes of the folder itself.
class CFileUpdateEventItem : public CEventItem {
 public:
  explicit CFileUpdateEventItem(const std::string& path);
  ~CFileUpdateEventItem() override;
  int OnSignal(CEventServer* server) override;
  HANDLE WaitHandle() const override { return changeHandle; }

  std::string path;
  HANDLE changeHandle = INVALID_HANDLE_VALUE;
};

struct BufferUpdate {
  DWORD command = 0;
  std::string path;
  std::string data;
};

class CFileChangeNotify {
 public:
  CFileChangeNotify() = default;
  // Stops the listener (joining it) before anything is freed.
  virtual ~CFileChangeNotify();
  CFileChangeNotify(const CFileChangeNotify&) = delete;
  CFileChangeNotify& operator=(const CFileChangeNotify&) = delete;

  bool Start();
  // Sends "Control" command 1 and waits until the listener thread has
  // ended; nothing is freed while it may still run.
  void Stop();
  void AddWatchFile(const std::string& path);
  void ClearWatchFiles();
  bool GetBufferUpdate(DWORD& command, std::string& path, std::string& data);
  void SetView(FileViewTimers* view) { server.view = view; }

  CEventServer server;
  std::vector<std::string> watched;
  // Owned by the server once started; null before.
  CControlEventItem* control = nullptr;
  CBufferUpdateEventItem* update = nullptr;

 private:
  HANDLE thread_ = nullptr;
};

// The module-wide update queue.
void PushBufferUpdate(BufferUpdate update);
bool PopBufferUpdate(BufferUpdate& update);
void ClearBufferUpdates();

}  // namespace treedesk
