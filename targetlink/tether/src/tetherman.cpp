#include "tether/tetherman.h"

#include <cstring>

#include "tether/packers.h"
#include "ui/window.h"
#include "win/kernel.h"
#include "win/module.h"

RelayMan::~RelayMan() = default;

TetherMan::TetherMan() : grip_(new ThreadGrip), tab_(new ManTab) {
  emuinf_[14] = static_cast<std::int32_t>(0x80000000u);
}

TetherMan::~TetherMan() {
  ManTab scratch;
  kill(scratch);
  delete[] reginf_.entries;
  delete[] intrinf_.entries;
  for (PRIntrEntry* old : retiredIntr_) delete[] old;
  wipeSecurity();
  delete tab_;
  delete grip_;
}

bool TetherMan::wakeUp(const UPChannel* channel, unsigned long recoverInterval, int dummy) {
  dummy_ = dummy;
  mainWindow_ = GetActiveWindow();
  if (!ComThreadWakeUp(channel, pool_, *grip_)) return false;
  options_ = channel->options;
  setComDisorder_RecoverInterval(recoverInterval);
  return true;
}

bool TetherMan::kill(ManTab& tab) {
  if (connected_) close();
  connected_ = 0;
  dummy_ = 0;
  bool r = ComThreadKill(*grip_);
  pool_ = nullptr;
  unloadCompanions();
  tab = *tab_;
  return r;
}

namespace {
template <typename F>
F Bind(HMODULE m, const char* name) {
  return m ? reinterpret_cast<F>(GetProcAddress(m, name)) : nullptr;
}
}  // namespace

bool TetherMan::boot(ManTab& tab, const char* library, short mode) {
  const char* lib = (library && *library) ? library : "Relay";
  using RelayNewFn = RelayMan* (*)(TetherMan*, PRCpuinf*, PREmuinf*, PRReginf*);
  using StsNewFn = StatusMan* (*)(TetherMan*);
  using TraceNewFn = TraceMan* (*)(TetherMan*, PRCpuinf*, PREmuinf*, NotifyFunction);
  auto load = [&](const char* key, auto make) {
    HMODULE m = LoadLibraryA(lib);
    auto* obj = make(m);
    if (obj)
      modules_[key] = m;
    else if (m)
      FreeLibrary(m);
    return obj;
  };
  tab_->relay = load("Relay", [&](HMODULE m) -> RelayMan* {
    auto fn = Bind<RelayNewFn>(m, "RelayNew");
    return fn ? fn(this, &cpuinf_, &emuinf_, &reginf_) : nullptr;
  });
  tab_->status = load("sts", [&](HMODULE m) -> StatusMan* {
    auto fn = Bind<StsNewFn>(m, "StsNew");
    return fn ? fn(this) : nullptr;
  });
  tab_->trace = load("trace", [&](HMODULE m) -> TraceMan* {
    auto fn = Bind<TraceNewFn>(m, "TraceNew");
    return fn ? fn(this, &cpuinf_, &emuinf_, messagePost_) : nullptr;
  });
  bool ok = tab_->relay && tab_->status && tab_->trace;
  if (ok && fminf_[1] != 1) ok = tab_->relay->SetStartMode(mode);
  if (ok) {
    TellBuddyTab(BuddyTab{tab_->trace, tab_->status}, *grip_);
    EnablePollingCheck(fminf_[1] == 3 && fminf_[4] != 0x680 && fminf_[4] != 0x690, *grip_);
    tab = *tab_;
    return true;
  }
  TellBuddyTab(BuddyTab{}, *grip_);
  unloadCompanions();
  tab = *tab_;
  return false;
}

void TetherMan::unloadCompanions() {
  auto drop = [&](const char* key, const char* fnName, void* obj) {
    auto it = modules_.find(key);
    if (!obj || it == modules_.end()) return;
    using DeleteFn = void (*)(void*);
    if (auto fn = Bind<DeleteFn>(it->second, fnName)) fn(obj);
    FreeLibrary(it->second);
    modules_.erase(it);
  };
  drop("sts", "StsDelete", tab_->status);
  tab_->status = nullptr;
  drop("trace", "TraceDelete", tab_->trace);
  tab_->trace = nullptr;
  drop("Relay", "RelayDelete", tab_->relay);
  tab_->relay = nullptr;
}

long TetherMan::command(long, void*, void**) { return -1; }
int TetherMan::getTargetProcessorName(CStringArray&) { return -1; }
int TetherMan::setProcesserName(CString) { return -1; }

// Cards.

Postcard* TetherMan::get(int commandId, unsigned capacity) {
  return pool_ ? pool_->get(commandId, capacity, 0x76543210, this) : nullptr;
}
int TetherMan::send(Postcard* card) { return card ? card->send(*grip_) : -1; }
int TetherMan::sendrecv(Postcard* card) { return send(card); }
int TetherMan::sendCommand(Postcard* card) { return card ? card->sendCommand(*grip_) : -1; }
void TetherMan::post(Postcard* card) {
  if (card) card->post(*grip_);
}
void TetherMan::release(Postcard* card) {
  if (pool_ && card) pool_->release(card);
}

int TetherMan::getValue(int command, long* value) {
  Postcard* card = get(command, 8);
  if (!card) return -1;
  int r = sendCommand(card);
  if (unsigned char* b = card->handoverRecvbuf()) {
    std::uint32_t v = 0;
    std::memcpy(&v, b, 4);
    if (value) *value = static_cast<std::int32_t>(v);
    delete[] b;
  }
  release(card);
  return r;
}

int TetherMan::setValue(int command, long value) {
  Postcard* card = get(command, 12);
  if (!card) return -1;
  card->long2dword_send(static_cast<std::int32_t>(value));
  int r = sendCommand(card);
  release(card);
  return r < 0 ? r : 0;
}

int TetherMan::GetTimeout0(long* v) { return getValue(1, v); }
int TetherMan::SetTimeout0(long v) { return setValue(2, v); }
int TetherMan::GetTimeout1(long* v) { return getValue(3, v); }
int TetherMan::SetTimeout1(long v) { return setValue(4, v); }
int TetherMan::GetTimeout2(long* v) { return getValue(5, v); }
int TetherMan::SetTimeout2(long v) { return setValue(6, v); }
int TetherMan::GetTraceReceiveSize(long* v) { return getValue(17, v); }
int TetherMan::SetTraceReceiveSize(long v) { return setValue(18, v); }
int TetherMan::SetSendRecvBufSize(long v) { return setValue(19, v); }
int TetherMan::setComDisorder_RecoverInterval(unsigned long v) { return setValue(33, static_cast<long>(v)); }

// Width packers.  A held width beyond a 32-bit field (from a pod's reply)
// packs as 5 bytes, which the card refuses: no row reads or writes more.

namespace {
int FieldWidth(std::int32_t w) { return w >= 0 && w <= 4 ? w : 5; }
}  // namespace

void TetherMan::addr2buf_send(std::uint32_t v, unsigned char* b, int& p) {
  ulong2buf_send(v, b, p, FieldWidth(cpuinf_[5]));
}
void TetherMan::buf2addr_recv(const unsigned char* b, std::uint32_t& v, int& p) {
  buf2ulong_recv(b, v, p, FieldWidth(cpuinf_[5]));
}
void TetherMan::bank2buf_send(std::uint32_t v, unsigned char* b, int& p) {
  ulong2buf_send(v, b, p, FieldWidth(cpuinf_[2]));
}
void TetherMan::buf2bank_recv(const unsigned char* b, std::uint32_t& v, int& p) {
  buf2ulong_recv(b, v, p, FieldWidth(cpuinf_[2]));
}
void TetherMan::regdata2buf_send(std::uint32_t v, unsigned char* b, int& p) {
  ulong2buf_send(v, b, p, FieldWidth(cpuinf_[8]));
}
void TetherMan::buf2regdata_recv(const unsigned char* b, std::uint32_t& v, int& p) {
  buf2ulong_recv(b, v, p, FieldWidth(cpuinf_[8]));
}
void TetherMan::io2buf_send(std::uint32_t v, unsigned char* b, int& p) {
  ulong2buf_send(v, b, p, FieldWidth(cpuinf_[11]));
}
void TetherMan::buf2io_recv(const unsigned char* b, std::uint32_t& v, int& p) {
  buf2ulong_recv(b, v, p, FieldWidth(cpuinf_[11]));
}
void TetherMan::databus2buf_send(std::uint32_t v, unsigned char* b, int& p) {
  ulong2buf_send(v, b, p, FieldWidth(cpuinf_[14]));
}
void TetherMan::buf2databus_recv(const unsigned char* b, std::uint32_t& v, int& p) {
  buf2ulong_recv(b, v, p, FieldWidth(cpuinf_[14]));
}
void TetherMan::statusbus2buf_send(std::uint32_t v, unsigned char* b, int& p) {
  ulong2buf_send(v, b, p, FieldWidth(cpuinf_[12]));
}
void TetherMan::buf2statusbus_recv(const unsigned char* b, std::uint32_t& v, int& p) {
  buf2ulong_recv(b, v, p, FieldWidth(cpuinf_[12]));
}
void TetherMan::ude_status2buf_send(std::uint32_t v, unsigned char* b, int& p) { ulong2buf_send(v, b, p, 4); }
void TetherMan::buf2timer_recv(const unsigned char* b, std::uint32_t& v, int& p) { buf2ulong_recv(b, v, p, 4); }
void TetherMan::buf2ude_status_recv(const unsigned char* b, std::uint32_t& v, int& p) { buf2timer_recv(b, v, p); }
void TetherMan::buf2execpc_recv(const unsigned char* b, std::uint32_t& v, int& p) {
  buf2ulong_recv(b, v, p, FieldWidth(emuinf_[8]));
}
void TetherMan::extbus2buf_send(std::uint32_t v, unsigned char* b, int& p) {
  ulong2buf_send(v, b, p, FieldWidth(emuinf_[20]));
}
void TetherMan::buf2extbus_recv(const unsigned char* b, std::uint32_t& v, int& p) {
  buf2ulong_recv(b, v, p, FieldWidth(emuinf_[20]));
}
void TetherMan::buf2other_recv(const unsigned char* b, std::uint32_t& v, int& p) {
  buf2ulong_recv(b, v, p, FieldWidth(emuinf_[7]));
}
void TetherMan::fmaddr2buf_send(std::uint32_t v, unsigned char* b, int& p) {
  ulong2buf_send(v, b, p, FieldWidth(fminf_[9]));
}

// Event records.

void TetherMan::event2buf_send(const PRevent& e, unsigned char* b, int& p) {
  int2byte_send(e.v0, b, p);
  int2byte_send(e.v1, b, p);
  int2word_send(e.v2, b, p);
  for (auto a : e.addr) addr2buf_send(a, b, p);
  for (auto d : e.data) databus2buf_send(d, b, p);
  for (auto s : e.status) ude_status2buf_send(s, b, p);
  for (auto x : e.extbus) extbus2buf_send(x, b, p);
}

void TetherMan::eventex2buf_send(const PReventex& e, unsigned char* b, int& p) {
  int2word_send(e.count, b, p);
  for (int i = 0; i < e.count; ++i) {
    bank2buf_send(e.pairs[i].bank, b, p);
    int2word_send(e.pairs[i].value, b, p);
  }
  int2word_send(e.tail, b, p);
  int2word_send(0, b, p);
}

namespace {

// Members 0 to 8 of a Quor event record; with extra, its byte between
// members 5 and 6.
void SendEventTx(TetherMan& man, PReventtx_t* e, const int* extra, unsigned char* b, int& p) {
  int2byte_send(e->m[0], b, p);
  int2byte_send(e->m[1], b, p);
  for (int i = 2; i <= 4; ++i) man.addr2buf_send(static_cast<std::uint32_t>(e->m[i]), b, p);
  int2byte_send(e->m[5], b, p);
  if (extra) int2byte_send(*extra, b, p);
  for (int i = 6; i <= 8; ++i) man.databus2buf_send(static_cast<std::uint32_t>(e->m[i]), b, p);
}

}  // namespace

void TetherMan::eventtx2buf_send(PReventtx_t* e, unsigned char* b, int& p) { SendEventTx(*this, e, nullptr, b, p); }

void TetherMan::eventtxnew2buf_send(PReventtx_t* e, int extra, unsigned char* b, int& p) {
  SendEventTx(*this, e, &extra, b, p);
}

void TetherMan::buf2event_recv(const unsigned char* b, PRevent& e, int& p) {
  e.v0 = static_cast<std::uint8_t>(byte2u_int_recv(b, p));
  e.v1 = static_cast<std::uint8_t>(byte2u_int_recv(b, p));
  e.v2 = word2int_recv(b, p);
  for (auto& a : e.addr) buf2addr_recv(b, a, p);
  for (auto& d : e.data) buf2databus_recv(b, d, p);
  for (auto& s : e.status) buf2timer_recv(b, s, p);
  for (auto& x : e.extbus) buf2extbus_recv(b, x, p);
}

void TetherMan::buf2eventex_recv(const unsigned char* b, PReventex*& e, int& p) {
  if (!e) e = new PReventex{};
  delete[] e->pairs;
  e->pairs = nullptr;
  int count = word2int_recv(b, p);
  e->count = count > 0 ? count : 0;
  if (e->count) e->pairs = new PReventexPair[static_cast<size_t>(e->count)];
  for (int i = 0; i < e->count; ++i) {
    buf2bank_recv(b, e->pairs[i].bank, p);
    e->pairs[i].value = word2int_recv(b, p);
  }
  e->tail = word2int_recv(b, p);
}

void TetherMan::buf2eventtx_recv(const unsigned char* b, PReventtx_t* e, int& p) {
  buf2eventtxnew_recv(b, e, nullptr, p);
}

void TetherMan::buf2eventtxnew_recv(const unsigned char* b, PReventtx_t* e, int* extra, int& p) {
  std::uint32_t v = 0;
  e->m[0] = byte2int_recv(b, p);
  e->m[1] = static_cast<std::int32_t>(byte2u_int_recv(b, p));
  for (int i = 2; i <= 4; ++i) {
    buf2addr_recv(b, v, p);
    e->m[i] = static_cast<std::int32_t>(v);
  }
  e->m[5] = static_cast<std::int32_t>(byte2u_int_recv(b, p));
  if (extra) *extra = byte2int_recv(b, p);
  for (int i = 6; i <= 8; ++i) {
    buf2databus_recv(b, v, p);
    e->m[i] = static_cast<std::int32_t>(v);
  }
}

// Callbacks and switches.

int TetherMan::is_connected() { return connected_; }
bool TetherMan::errorOut(long id, CString& text) {
  if (callback_) callback_(0x2302, static_cast<unsigned>(id), reinterpret_cast<long>(text.GetString()));
  return false;
}
void TetherMan::SetCallBackFunction(NotifyFunction f) { callback_ = f; }
void TetherMan::SetMessagePostFunction(NotifyFunction f) {
  messagePost_ = f;
  writeLog_ = 1;
}
void TetherMan::SetWriteLog(int flag) { writeLog_ = flag; }
void TetherMan::SetResourceMessage(CString& text) { resourceMessage_ = text; }
NotifyFunction TetherMan::GetCallBackFunction() { return callback_; }
NotifyFunction TetherMan::GetWriteLogProc() { return writeLog_ ? callback_ : nullptr; }
NotifyFunction TetherMan::GetMessagePostFunction() { return messagePost_; }
CString& TetherMan::GetResourceMessage() { return resourceMessage_; }
int TetherMan::getbufsiz() { return bufsiz_; }

// Library entry points.

namespace {
TetherMan* g_manager = nullptr;
std::mutex g_managerLock;
}  // namespace

extern "C" TetherMan* TetherNew(const char* name) {
  std::lock_guard<std::mutex> g(g_managerLock);
  if (!g_manager) {
    g_manager = new TetherMan;
    g_manager->setName(CString(name ? name : ""));
  }
  return g_manager;
}

extern "C" void TetherDelete(TetherMan* p) {
  std::lock_guard<std::mutex> g(g_managerLock);
  if (p && p == g_manager) {
    delete g_manager;
    g_manager = nullptr;
  }
}
