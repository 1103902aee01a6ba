// One exchange with a pod: the request packet, the attached reply and the
// event that hands the card back; and the pool the cards come from.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <list>
#include <mutex>

#include "tether/records.h"
#include "ui/types.h"
#include "win/base.h"

class TetherMan;
struct ThreadGrip;

using ReceiveFilter = int (*)(const unsigned char* body, int length, void* argument);

class Postcard {
 public:
  Postcard();
  ~Postcard();
  Postcard(const Postcard&) = delete;
  Postcard& operator=(const Postcard& other);

  static Postcard* setup(Postcard* card, unsigned capacity, int commandId);
  void cleanup();
  void writeSendComID2buf();
  int writeSendsize2buf(int size);
  int writeChecksum(int from, int count, int at);

  int send(ThreadGrip& grip);
  int sendCommand(ThreadGrip& grip);
  void post(ThreadGrip& grip);

  void setErr(int id) { err_ = static_cast<std::int16_t>(id); }
  int readErr() const { return err_; }
  BOOL SetEvent();
  BOOL ResetEvent();
  DWORD WaitEvent(DWORD milliseconds);
  void setSendTime(DWORD ticks) { sendTime_ = ticks; }
  DWORD readSendTime() const { return sendTime_; }

  void chargeRecvbuf(unsigned char* buffer, unsigned size);
  unsigned char* handoverRecvbuf();

  void setReceiveFilter(ReceiveFilter filter, void* argument) {
    filter_ = filter;
    filterArg_ = argument;
  }
  ReceiveFilter getReceiveFilter() const { return filter_; }
  // The least data a successful reply of this request carries: a reply of its
  // command with less (a stale one of an earlier request) is refused.
  void expectReplyData(unsigned atLeast) { replyAtLeast_ = atLeast; }
  unsigned expectedReplyData() const { return replyAtLeast_; }
  void* getReceiveFilterArg() const { return filterArg_; }
  void set_tag(std::uint32_t tag, TetherMan* owner) {
    tag_ = tag;
    owner_ = owner;
  }
  std::uint32_t tag() const { return tag_; }
  TetherMan* GetTetherMan() const { return owner_; }
  void setWindow(HWND hwnd) { window_ = hwnd; }
  HWND hWnd() const { return window_; }
  bool asynchronous() const { return async_; }
  int commandid() const { return commandId_; }
  unsigned char* sendbuf() const { return send_; }
  int sendbufSize() const { return writePos_; }
  unsigned sendCapacity() const { return capacity_; }
  unsigned char* getRecvbuf() const { return recv_; }
  unsigned getRecvsize() const { return recvSize_; }
  // Zeroes the request data and the reply body (secrets do not outlive use).
  void wipe();

  // Packing on the card's own buffers.  Writes past the capacity and reads
  // past the reply's data are refused: the card then answers -1 when sent,
  // or its error id becomes -160 and the reads give 0.
  void int2byte_send(int v);
  void int2word_send(int v);
  void long2dword_send(std::int32_t v);
  void data2buf_send(const void* bytes, int n);
  int byte2int_recv();
  unsigned byte2u_int_recv();
  int word2int_recv();
  unsigned word2u_int_recv();
  std::int32_t dword2long_recv();
  void buf2data_recv(void* dest, int n);
  void buf2string_recv(char* dest, int n);
  void buf2ulong_recv(std::uint32_t& value, int width);
  std::int32_t dword2long_comRecv();
  int word2int_comRecv();
  void buf2data_comRecv(void* dest, int n);

  void addr2buf_send(std::uint32_t v);
  void bank2buf_send(std::uint32_t v);
  void regdata2buf_send(std::uint32_t v);
  void io2buf_send(std::uint32_t v);
  void databus2buf_send(std::uint32_t v);
  void statusbus2buf_send(std::uint32_t v);
  void ude_status2buf_send(std::uint32_t v);
  void extbus2buf_send(std::uint32_t v);
  void fmaddr2buf_send(std::uint32_t v);
  void buf2addr_recv(std::uint32_t& v);
  void buf2bank_recv(std::uint32_t& v);
  void buf2regdata_recv(std::uint32_t& v);
  void buf2io_recv(std::uint32_t& v);
  void buf2databus_recv(std::uint32_t& v);
  void buf2statusbus_recv(std::uint32_t& v);
  void buf2ude_status_recv(std::uint32_t& v);
  void buf2execpc_recv(std::uint32_t& v);
  void buf2extbus_recv(std::uint32_t& v);
  void buf2other_recv(std::uint32_t& v);
  void buf2timer_recv(std::uint32_t& v);
  void event2buf_send(const PRevent& e);
  void eventex2buf_send(const PReventex& e);
  void eventtx2buf_send(PReventtx_t* e);
  void eventtxnew2buf_send(PReventtx_t* e, int extra);
  void buf2event_recv(PRevent& e);
  void buf2eventex_recv(PReventex*& e);
  void buf2eventtx_recv(PReventtx_t* e);
  void buf2eventtxnew_recv(PReventtx_t* e, int* extra);

  // True once a write went past the capacity or a width was refused.
  bool refused() const { return refused_; }
  // True once a read went past the reply's data.
  bool overrun() const { return overrun_; }
  int readPos() const { return readPos_; }
  // True when at least n reply bytes are left to read; otherwise the card
  // counts as short (-160), as a read past the data makes it.
  bool holds(long long n);
  // For the communication thread: a card it sends on its own account, and
  // where the reply's data ends (the trailer follows).
  void markPosted() {
    async_ = true;
    err_ = -1;
  }
  void setDataEnd(unsigned end) { dataEnd_ = end < recvSize_ ? end : recvSize_; }
  void startReading() { readPos_ = 2; }

 private:
  int post(ThreadGrip& grip, LPARAM kind, bool wait);
  bool room(int n);
  bool avail(int n);
  // Packs a width field through the owner; refuses widths outside 0..4.
  void sendWidth(void (TetherMan::*fn)(std::uint32_t, unsigned char*, int&), std::uint32_t v);
  void recvWidth(void (TetherMan::*fn)(const unsigned char*, std::uint32_t&, int&), std::uint32_t& v);
  void sendEvent(int bytes, const unsigned char* scratch);
  // Whether the owner's widths of these fields fit 32-bit values.
  bool widthsFit(std::initializer_list<void (TetherMan::*)(const unsigned char*, std::uint32_t&, int&)> fns);

  HWND window_{};
  bool async_ = false;
  unsigned char* send_ = nullptr;
  unsigned char* recv_ = nullptr;
  unsigned capacity_ = 0;
  unsigned recvSize_ = 0;
  unsigned dataEnd_ = 0;
  int writePos_ = 0;
  int readPos_ = 0;
  int cmdReadPos_ = 0;
  int commandId_ = 0;
  std::int16_t err_ = 0;
  DWORD sendTime_ = 0;
  ReceiveFilter filter_ = nullptr;
  void* filterArg_ = nullptr;
  HANDLE event_{};
  TetherMan* owner_ = nullptr;
  std::uint32_t tag_ = 0;
  unsigned replyAtLeast_ = 0;
  bool refused_ = false;
  bool overrun_ = false;
};

// The pool of cards of one communication thread.
class Recycler {
 public:
  Recycler() = default;
  ~Recycler();
  Recycler(const Recycler&) = delete;
  Recycler& operator=(const Recycler&) = delete;

  int increase(int n);
  Postcard* get(int commandId, unsigned capacity, std::uint32_t tag, TetherMan* owner);
  void release(Postcard* card);
  bool is_empty();

 private:
  Postcard* get_card();

  std::mutex lock_;
  std::list<Postcard*> free_;
  std::list<Postcard*> all_;
};
