#include <atomic>
#include <cstring>

#include "comthread_impl.h"
#include "tether/packers.h"
#include "tether/tetherman.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "win/clock.h"
#include "win/kernel.h"
#include "win/kobject.h"
#include "win/text.h"

StatusBuddy::~StatusBuddy() = default;
TraceBuddy::~TraceBuddy() = default;
void TraceBuddy::ReceivePacket(unsigned char* body, int) { Dispatch(3, reinterpret_cast<LPARAM>(body)); }

namespace tether {

namespace {
std::atomic<DWORD> g_timeouts[3] = {10000, 20000, 30000};

DWORD LimitFor(int commandId) {
  if (commandId == 0x0a || commandId == 0x11) return g_timeouts[2];
  if (commandId == 0xf0) return g_timeouts[1];
  return g_timeouts[0];
}

// Requests and replies that carry a user's secrets are logged without data.
bool SecretCard(const Postcard* card) {
  int id = card->commandid();
  return id == 0x0d || id == 0xc10 || (id == 0x06 && card->sendbufSize() > 4);
}
}  // namespace

DWORD Timeout(int which) { return which >= 0 && which < 3 ? g_timeouts[which].load() : 0; }

CComThread::CComThread() {
  m_bAutoDelete = TRUE;
  initEvent_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  releaseEvent_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  pool_ = new Recycler;
  pool_->increase(16);
}

CComThread::~CComThread() {
  DropHeld();
  delete pool_;
  CloseHandle(initEvent_);
  CloseHandle(releaseEvent_);
}

BOOL CComThread::InitInstance() {
  SignalInit();
  return FALSE;
}

void CComThread::SignalInit() {
  // The thread's message queue exists before anyone may post to it.
  MSG msg;
  PeekMessageA(&msg, HWND(), 0, 0, PM_NOREMOVE);
  ::SetEvent(initEvent_);
}

int CComThread::ExitInstance() {
  WaitForSingleObject(releaseEvent_, INFINITE);
  StopTimer();
  EndQueued();
  delete pool_;
  pool_ = nullptr;
  return CWinThread::ExitInstance();
}

void CComThread::StopTimer() {
  if (timer_) KillTimer(HWND(), timer_);
  timer_ = 0;
}

void CComThread::EndQueued() {
  for (;;) {
    Postcard* card = nullptr;
    {
      std::lock_guard<std::recursive_mutex> g(lock_);
      if (queue_.empty()) {
        inFlight_ = 0;
        filter_ = nullptr;
        break;
      }
      card = queue_.front();
      queue_.pop_front();
    }
    Complete(card, -160);
  }
}

void CComThread::ChannelLost() {
  open_ = 0;
  EndQueued();
}

bool CComThread::inDisorder() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  return disorder_;
}

void CComThread::SetPollingPeriod(DWORD) {}
void CComThread::LeaveDisorder() { disorder_ = false; }
void CComThread::SendCard(Postcard*) {}
void CComThread::EnterDisorder(DWORD now) {
  disorderStart_ = now;
  disorder_ = true;
  inFlight_ = 0;
  filter_ = nullptr;
  filterArg_ = nullptr;
}
void CComThread::OnLinkStatus(long) {}
bool CComThread::IsLinkSilent(DWORD) { return false; }
void CComThread::OnPacketSeen(DWORD, int) {}
void CComThread::BeginSecurity(std::uint32_t, const std::string&) {}
void CComThread::OnTraceField(long) {}
void CComThread::SetRecvBufferSize(long) {}

void CComThread::Notify(unsigned code, unsigned value) {
  if (notify_) notify_(code, value, 0);
}

void CComThread::Refused(const std::string& text) {
  if (notify_) notify_(0x2302, 160, reinterpret_cast<long>(text.c_str()));
}

void CComThread::CorruptFrame(const char* what) { Refused(zw::Format("Corrupt reply frame refused: %s", what)); }

BOOL CComThread::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd) return CWinThread::PreTranslateMessage(msg);
  switch (msg->message) {
    case kMsgCard:
      OnCardMessage(reinterpret_cast<Postcard*>(msg->wParam), msg->lParam);
      return TRUE;
    case kMsgQuit:
      PostQuitMessage(0);
      return TRUE;
    case kMsgTrace: {
      // wParam: the length of the reply body (its 8-byte trailer included).
      auto* body = reinterpret_cast<unsigned char*>(msg->lParam);
      if (buddies_.trace)
        buddies_.trace->ReceivePacket(body, static_cast<int>(msg->wParam));
      else
        delete[] body;
      return TRUE;
    }
    case kMsgControl:
      if (msg->wParam == 1) {
        auto* tab = reinterpret_cast<BuddyTab*>(msg->lParam);
        if (tab) {
          buddies_ = *tab;
          delete tab;
        }
      } else if (msg->wParam == 2) {
        polling_ = msg->lParam != 0;
      }
      return TRUE;
    case WM_TIMER:
      if (msg->wParam == timer_) Tick();
      return TRUE;
    default:
      return CWinThread::PreTranslateMessage(msg);
  }
}

void CComThread::OnCardMessage(Postcard* card, LPARAM kind) {
  if (kind == 1) {
    if (card) {
      RunThreadCommand(card);
      card->setErr(0);
      card->SetEvent();
    }
    return;
  }
  if (!open_) {
    // No channel: the card cannot be sent and ends at once.
    if (card) Complete(card, -160);
    return;
  }
  if (!timer_) timer_ = SetTimer(HWND(), 0, 100, nullptr);
  if (card) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    queue_.push_back(card);
  }
  SendNext();
}

void CComThread::SendNext() {
  Postcard* head = nullptr;
  {
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (!queue_.empty() && !inFlight_) {
      head = queue_.front();
      inFlight_ = 1;
      filter_ = head->getReceiveFilter();
      filterArg_ = head->getReceiveFilterArg();
      head->setSendTime(GetTickCount());
      staleDropped_ = false;
    }
  }
  if (!head) return;
  Log(head, false);
  head->ResetEvent();
  SendCard(head);
}

void CComThread::RunThreadCommand(Postcard* card) {
  auto answer = [card](std::uint32_t v) {
    auto* b = new unsigned char[4];
    std::memcpy(b, &v, 4);
    card->chargeRecvbuf(b, 4);
  };
  switch (card->commandid()) {
    case 1:
      answer(g_timeouts[0]);
      break;
    case 3:
      answer(g_timeouts[1]);
      break;
    case 5:
      answer(g_timeouts[2]);
      break;
    case 2:
      g_timeouts[0] = static_cast<DWORD>(card->dword2long_comRecv());
      break;
    case 4:
      g_timeouts[1] = static_cast<DWORD>(card->dword2long_comRecv());
      break;
    case 6:
      g_timeouts[2] = static_cast<DWORD>(card->dword2long_comRecv());
      break;
    case 17:
      answer(static_cast<std::uint32_t>(traceReceiveSize_));
      break;
    case 18:
      traceReceiveSize_ = card->dword2long_comRecv();
      break;
    case 19:
      SetRecvBufferSize(card->dword2long_comRecv());
      break;
    case 32:
      SetPollingPeriod(static_cast<DWORD>(card->dword2long_comRecv()));
      break;
    case 33: {
      std::lock_guard<std::recursive_mutex> g(lock_);
      recoverInterval_ = static_cast<DWORD>(card->dword2long_comRecv());
      break;
    }
    case 34: {
      auto code = static_cast<std::uint32_t>(card->dword2long_comRecv());
      int n = card->word2int_comRecv() & 0xFFFF;
      std::string text(static_cast<size_t>(n), '\0');
      if (n > 0 && card->sendbufSize() - 10 >= n)
        card->buf2data_comRecv(text.data(), n);
      else
        text.clear();
      BeginSecurity(code, text);
      std::fill(text.begin(), text.end(), '\0');
      card->wipe();
      break;
    }
    default:
      break;
  }
}

bool CComThread::Receive(unsigned char* body, int length, int trailerOffset) {
  if (!body || length < 10 || trailerOffset < 2 || trailerOffset + 8 > length) {
    delete[] body;
    return true;
  }
  const int id = static_cast<int>(word2int(body));
  unsigned char* trailer = body + trailerOffset;
  const DWORD now = GetTickCount();
  {
    std::lock_guard<std::recursive_mutex> g(lock_);
    lastReceive_ = now;
    OnPacketSeen(now, id);
    if (filter_) {
      if (inFlight_ && !queue_.empty()) queue_.front()->setSendTime(now);
      if (filter_(body, length, filterArg_) != 0) {
        delete[] body;
        return true;
      }
    }
  }
  bool result = true;
  const unsigned status = word2int(trailer + 2);
  StatusBuddy* sts = buddies_.status;
  unsigned prev = sts ? sts->UpdateStatus(trailer) : 0;
  bool stop = (prev & 1) && !(status & 1);
  if (!(prev & 2) && (status & 2)) Notify(0x2400, 1);
  if ((prev & 2) && !(status & 2)) Notify(0x2400, 2);
  bool anyId = false;
  switch (id) {
    case 0x80:
      if (!(status & 1)) {
        trailer[3] |= 1;
        if (sts) sts->UpdateStatus(trailer);
      }
      break;
    case 0x09:
      open_ = 0;
      result = false;
      break;
    case 0x11:
      stop = false;
      break;
    case 0x13: {
      if (!sts) {
        delete[] body;
        return true;
      }
      long oldField = 0, newField = 0, f13 = 0, f28 = 0, f33 = 0;
      sts->GetStatusField(0, oldField);
      int count = static_cast<int>(word2int(body + 2));
      sts->SetStatusData(count, body + 4, trailerOffset - 4);
      sts->GetStatusField(0, newField);
      sts->GetStatusField(13, f13);
      sts->GetStatusField(28, f28);
      sts->GetStatusField(33, f33);
      if (count != 0) {
        if (oldField == 1 && newField != 1) Notify(0x2400, 4);
        if (oldField != 1 && newField == 1) Notify(0x2400, 3);
        OnTraceField(f13);
        if (f28 != 0) Notify(0x2400, 5);
        OnLinkStatus(f33);
        Notify(0x2400, 0);
        // The stop is raised once per packet.
        if (stop) Notify(0x2200, 0);
        stop = false;
      }
      break;
    }
    case 0xe0:
      anyId = true;
      break;
    case 0x201: {
      if ((status & 0x10) && buddies_.trace) {
        const std::int32_t* st = buddies_.trace->GetTraceState();
        if (st && st[0] == 1 && st[6] == 0) Notify(0x2300, 0);
      }
      if ((status & 0x0FEC) || stop) Notify(0x2200, 0);
      delete[] body;
      return true;
    }
    case 0x202:
      Notify(0x2300, status);
      if (stop) Notify(0x2200, 0);
      delete[] body;
      return true;
    default:
      break;
  }
  Postcard* card = nullptr;
  bool more = false;
  bool headMatches = false;
  bool late = false;
  unsigned wanted = 0;
  {
    std::lock_guard<std::recursive_mutex> g(lock_);
    auto st = stale_.find(id);
    headMatches = inFlight_ && !queue_.empty() && (anyId || queue_.front()->commandid() == id);
    // Its command but too little data for the request: an earlier request's reply.
    if (headMatches && !anyId && trailer[0] == 0 &&
        static_cast<unsigned>(trailerOffset - 2) < queue_.front()->expectedReplyData())
      wanted = queue_.front()->expectedReplyData();
    if (!wanted && !anyId && st != stale_.end() && !st->second.empty()) {
      if (headMatches && !held_.body) {
        // Perhaps the late reply of the card that timed out, perhaps this card's own: the next reply or
        // the next tick tells.
        held_ = HeldReply{body, length, trailerOffset, stop, now};
        return result;
      }
      // The late reply of a card that timed out answers no later card: the held one when this is the
      // second, else this one.
      st->second.erase(st->second.begin());
      if (st->second.empty()) stale_.erase(st);
      staleDropped_ = true;
      if (held_.body)
        DropHeld();
      else
        late = true;
    }
    if (!wanted && !late && headMatches) {
      card = queue_.front();
      queue_.pop_front();
      inFlight_ = 0;
      filter_ = nullptr;
      filterArg_ = nullptr;
    }
    more = !queue_.empty();
  }
  if (!card) {
    delete[] body;
    if (wanted)
      Refused(zw::Format("Reply of command %04X refused: %d data bytes where the request asks for %u", id,
                         trailerOffset - 2, wanted));
    // A status change (0x80) may come unasked; any other packet answers a request.
    else if (!headMatches && !late && id != 0x80 && result)
      Refused(zw::Format("Reply of command %04X refused: no request of it is waiting", id));
    return result;
  }
  CompleteWithReply(card, body, length, trailerOffset, stop, result && more);
  return result;
}

void CComThread::CompleteWithReply(Postcard* card, unsigned char* body, int length, int trailerOffset, bool stop,
                                   bool more) {
  const int id = static_cast<int>(word2int(body));
  const unsigned char* trailer = body + trailerOffset;
  if (stop) Notify(0x2200, 0);
  const int err = (trailer[0] == 0 && id != 0xe0) ? 0 : -static_cast<int>(trailer[1]);
  card->chargeRecvbuf(body, static_cast<unsigned>(length));
  card->setDataEnd(static_cast<unsigned>(trailerOffset));
  Complete(card, err);
  if (more) ::PostThreadMessageA(m_nThreadID, kMsgCard, 0, 0);
}

void CComThread::DropHeld() {
  delete[] held_.body;
  held_ = HeldReply{};
}

void CComThread::FailHead(Postcard* card, int errorId) {
  bool more = false;
  {
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (!inFlight_ || queue_.empty() || queue_.front() != card) return;
    queue_.pop_front();
    inFlight_ = 0;
    filter_ = nullptr;
    filterArg_ = nullptr;
    more = !queue_.empty();
  }
  Complete(card, errorId);
  if (more && open_) ::PostThreadMessageA(m_nThreadID, kMsgCard, 0, 0);
}

void CComThread::Complete(Postcard* card, int errorId) {
  card->setErr(errorId);
  Log(card, true);
  if (card->asynchronous()) {
    switch (card->commandid()) {
      case 0xe9: {
        card->startReading();
        card->word2int_recv();
        int n = static_cast<int>(card->byte2u_int_recv());
        std::string text(static_cast<size_t>(n) + 1, '\0');
        card->buf2string_recv(text.data(), n);
        text.resize(std::strlen(text.c_str()));
        if (TetherMan* man = card->GetTetherMan(); man && !card->overrun()) {
          CString t(text.c_str());
          man->errorOut(0x11, t);
        }
        break;
      }
      case 0xf1:
      case 0x13:
        break;
      case 0x64:
      case 0x110:
      case 0x305: {
        const unsigned length = card->getRecvsize();
        unsigned char* b = card->handoverRecvbuf();
        if (!::PostThreadMessageA(m_nThreadID, kMsgTrace, b ? length : 0, reinterpret_cast<LPARAM>(b))) delete[] b;
        break;
      }
      default:
        if (card->hWnd()) PostMessageA(card->hWnd(), 0x401, 0, 0);
        break;
    }
    if (pool_) pool_->release(card);
    return;
  }
  TetherMan* man = card->GetTetherMan();
  if (man && man->IsQuor() && errorId == -17 && pool_) {
    if (Postcard* e = pool_->get(0xe9, 8, 0x76543210, man)) {
      e->markPosted();
      {
        std::lock_guard<std::recursive_mutex> g(lock_);
        queue_.push_front(e);
      }
      SendNext();
    }
  }
  card->SetEvent();
}

void CComThread::Tick() {
  const DWORD now = GetTickCount();
  bool idle = false;
  {
    std::lock_guard<std::recursive_mutex> g(lock_);
    idle = polling_ && !disorder_ && !inFlight_ && now - lastReceive_ >= 500;
  }
  if (idle && buddies_.status) buddies_.status->PollStatus();
  std::list<Postcard*> ended;
  Postcard* card = nullptr;
  HeldReply own;
  bool more = false;
  {
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (inFlight_) {
      if (queue_.empty()) {
        inFlight_ = 0;
      } else {
        Postcard* head = queue_.front();
        if (now - head->readSendTime() >= LimitFor(head->commandid())) {
          if (!staleDropped_) stale_[head->commandid()].push_back(now);
          staleDropped_ = false;
          EnterDisorder(now);
          ended.swap(queue_);
        }
      }
    } else {
      if (IsLinkSilent(now)) EnterDisorder(now);
      if (disorder_ && now - disorderStart_ > recoverInterval_) LeaveDisorder();
    }
    // A held reply that no second one followed within a tick is the card's own: the late one was lost.
    if (held_.body && now - held_.at >= 100) {
      const int id = static_cast<int>(word2int(held_.body));
      if (inFlight_ && !queue_.empty() && queue_.front()->commandid() == id) {
        card = queue_.front();
        queue_.pop_front();
        inFlight_ = 0;
        filter_ = nullptr;
        filterArg_ = nullptr;
        own = held_;
        held_ = HeldReply{};
        more = !queue_.empty();
        auto st = stale_.find(id);
        if (st != stale_.end() && !st->second.empty()) st->second.erase(st->second.begin());
      } else {
        DropHeld();
      }
    }
    // A late reply is awaited for one more time-out at the most.
    for (auto it = stale_.begin(); it != stale_.end();) {
      auto& v = it->second;
      while (!v.empty() && now - v.front() >= LimitFor(it->first)) v.erase(v.begin());
      it = v.empty() ? stale_.erase(it) : std::next(it);
    }
  }
  if (card) CompleteWithReply(card, own.body, own.length, own.trailerOffset, own.stop, more);
  for (Postcard* c : ended) Complete(c, -160);
}

void CComThread::Log(Postcard* card, bool receive) {
  TetherMan* man = card->GetTetherMan();
  if (!man) return;
  NotifyFunction proc = man->GetWriteLogProc();
  if (!proc) return;
  SYSTEMTIME t{};
  GetLocalTime(&t);
  std::string line = zw::Format("%02d:%02d:%02d:", t.wHour, t.wMinute, t.wSecond);
  const bool secret = SecretCard(card);
  const DWORD id = static_cast<DWORD>(card->commandid());
  if (!receive) {
    if (secret) {
      line += zw::Format("(Send) COMMAND_ID:%04lx", id);
    } else {
      line += zw::Format("(Send) COMMAND_ID:%04lx ,DATA: ", id);
      for (int i = 4; i < card->sendbufSize(); ++i) line += zw::Format("%02lx ", DWORD(card->sendbuf()[i]));
    }
  } else {
    const DWORD err = static_cast<DWORD>(card->readErr());
    const unsigned size = card->getRecvsize();
    if (!secret && man->IsWriteLogReceiveData() && size != 0) {
      line += zw::Format("(Recv) COMMAND_ID:%04lx ,DATA: ", id);
      for (unsigned i = 2; i + 8 < size; ++i) line += zw::Format("%02x ", unsigned(card->getRecvbuf()[i]));
      line += zw::Format(",ERROR_ID:%04lx", err);
    } else {
      line += zw::Format("(Recv) COMMAND_ID:%04lx ,ERROR_ID:%04lx", id, err);
    }
    StatusBuddy* sts = buddies_.status;
    line += zw::Format(", CPU_STATUS:%04lx, STANDBY:%02lx, EMU_STATUS:%02lx", DWORD(sts ? sts->GetCpuStatus() : 0),
                       DWORD(sts ? sts->GetStandby() : 0), DWORD(sts ? sts->GetEmuStatus() : 0));
  }
  auto* text = new char[line.size() + 1];
  std::memcpy(text, line.c_str(), line.size() + 1);
  proc(0x2303, 0, reinterpret_cast<long>(text));
}

bool StartComThread(CComThread* thread, Recycler*& pool, ThreadGrip& grip) {
  pool = nullptr;
  grip = ThreadGrip{};
  if (!thread) return false;
  if (!thread->CreateThread(CREATE_SUSPENDED)) {
    delete thread;
    return false;
  }
  thread->SetThreadPriority(THREAD_PRIORITY_ABOVE_NORMAL);
  HANDLE self{};
  DuplicateHandle(GetCurrentProcess(), thread->m_hThread, GetCurrentProcess(), &self, 0, FALSE, DUPLICATE_SAME_ACCESS);
  const DWORD id = thread->m_nThreadID;
  HANDLE release = thread->releaseEvent_;
  thread->ResumeThread();
  WaitForSingleObject(thread->initEvent_, INFINITE);
  const bool open = thread->open_ != 0;
  Recycler* threadPool = thread->pool();
  ThreadGrip g{self, id};
  ::SetEvent(release);  // the thread object may go from here on
  if (!open) {
    ComThreadKill(g);
    return false;
  }
  grip = g;
  pool = threadPool;
  return true;
}

}  // namespace tether

bool ComThreadKill(ThreadGrip& grip) {
  if (grip.thread) {
    PostThreadMessageA(grip.id, tether::kMsgQuit, 1, 0);
    // A thread stuck in a channel call is given up after a minute.
    WaitForSingleObject(grip.thread, 60000);
    CloseHandle(grip.thread);
  }
  grip = ThreadGrip{};
  return true;
}

void EnablePollingCheck(bool on, ThreadGrip& grip) { PostThreadMessageA(grip.id, tether::kMsgControl, 2, on ? 1 : 0); }

void TellBuddyTab(const BuddyTab& tab, ThreadGrip& grip) {
  // Each message carries its own copy, which the thread takes over.
  auto* copy = new BuddyTab(tab);
  if (!PostThreadMessageA(grip.id, tether::kMsgControl, 1, reinterpret_cast<LPARAM>(copy))) delete copy;
}
