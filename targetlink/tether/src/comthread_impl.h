// The communication thread framework and its channel classes.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "mfc/app.h"
#include "tether/comthread.h"
#include "tether/postcard.h"

class TetherMan;

namespace tether {
enum : UINT { kMsgCard = 0x401, kMsgQuit = 0x402, kMsgTrace = 0x403, kMsgControl = 0x404 };
// Starts a thread object made by the caller (suspended semantics as for the
// channel kinds); used by ComThreadWakeUp and by tests with their own channel.
class CComThread;
bool StartComThread(CComThread* thread, Recycler*& pool, ThreadGrip& grip);
}  // namespace tether

class tether::CComThread : public CWinThread {
 public:
  CComThread();
  ~CComThread() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  virtual void SetPollingPeriod(DWORD ms);
  virtual void LeaveDisorder();
  virtual void SendCard(Postcard* card);
  virtual void EnterDisorder(DWORD now);
  virtual void OnLinkStatus(long value);
  virtual bool IsLinkSilent(DWORD now);
  virtual void OnPacketSeen(DWORD now, int commandId);
  virtual void BeginSecurity(std::uint32_t code, const std::string& text);
  virtual void OnTraceField(long value);
  virtual void SetRecvBufferSize(long size);

  // Receiving: one complete packet body (new[]; the thread takes it).
  // Answers false after a close reply.
  bool Receive(unsigned char* body, int length, int trailerOffset);
  // The channel lost its peer: every queued card ends with -160 and the
  // channel counts as closed.
  void ChannelLost();
  // Ends the card in flight with an error id (a channel's own failure).
  void FailHead(Postcard* card, int errorId);
  // Completes a card with an error id (asynchronous cards go back to the pool).
  void Complete(Postcard* card, int errorId);
  // A frame the channel could not read (what: the fault) is reported; the
  // card in flight, whose reply it may have been, ends at its time-out.
  void CorruptFrame(const char* what);

  void setNotify(NotifyFunction f) { notify_ = f; }
  Recycler* pool() { return pool_; }
  bool isOpen() const { return open_ != 0; }
  bool inDisorder();
  // Makes the thread's queue and signals the end of InitInstance.
  void SignalInit();

  // Start-up handshake.
  HANDLE initEvent_{};
  HANDLE releaseEvent_{};
  int open_ = 0;

 protected:
  void Notify(unsigned code, unsigned value);
  // A refused packet's message on the channel's callback.
  void Refused(const std::string& text);
  void OnCardMessage(Postcard* card, LPARAM kind);
  void RunThreadCommand(Postcard* card);
  void Tick();
  void SendNext();
  void Log(Postcard* card, bool receive);
  void EndQueued();
  void StopTimer();

  std::recursive_mutex lock_;
  std::list<Postcard*> queue_;
  int inFlight_ = 0;
  ReceiveFilter filter_ = nullptr;
  void* filterArg_ = nullptr;
  bool polling_ = false;
  bool disorder_ = false;
  DWORD disorderStart_ = 0;
  DWORD lastReceive_ = 0;
  UINT_PTR timer_ = 0;
  BuddyTab buddies_;
  Recycler* pool_ = nullptr;
  NotifyFunction notify_ = nullptr;
  long traceReceiveSize_ = 128;
  DWORD recoverInterval_ = 0;
  // Ids of cards that timed out, with the tick count of the time-out: the
  // first reply of such an id that arrives later is the late one and is dropped.
  std::map<int, std::vector<DWORD>> stale_;
  bool staleDropped_ = false;
  // A reply of such an id while a new card of that id is in flight: the late one, when a second reply
  // of the id follows; the card's own, when none follows within a tick (the late one was lost).
  struct HeldReply {
    unsigned char* body = nullptr;
    int length = 0, trailerOffset = 0;
    bool stop = false;
    DWORD at = 0;
  } held_;
  void CompleteWithReply(Postcard* card, unsigned char* body, int length, int trailerOffset, bool stop, bool more);
  void DropHeld();
};

class CInetThread;
class CLocalThread;
