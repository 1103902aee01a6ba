// Connecting, closing, the status check and the emergency.
#include <cstring>

#include "tether/tetherman.h"
#include "win/kernel.h"

namespace {
const std::int32_t kDummyFminf[18] = {0, 3, 2, 0x10, 0x200, 0x4C0911, 0x34, 1024, 0x4C09, 3, 1, 512, 3, 4, 1, 0, 1, 1};
}  // namespace

void TetherMan::readFminf(Postcard* c) {
  PRFminf f = fminf_;
  f[0] = c->byte2int_recv();
  f[1] = c->byte2int_recv();
  f[2] = c->byte2int_recv();
  unsigned v3 = c->byte2u_int_recv();
  f[3] = static_cast<signed char>(v3);
  f[4] = c->word2int_recv();
  f[5] = c->dword2long_recv();
  char skip[3];
  c->buf2data_recv(skip, 3);
  f[6] = c->word2int_recv();
  f[7] = c->dword2long_recv();
  f[8] = static_cast<std::int32_t>(c->word2u_int_recv());
  f[9] = c->byte2int_recv();
  f[10] = c->byte2int_recv();
  f[11] = c->dword2long_recv();
  f[12] = (f[6] >> 4) & 0xF;
  f[13] = f[6] & 0xF;
  f[14] = (v3 >> 4) & 0xF;
  f[15] = v3 & 0xF;
  f[16] = (f[5] >> 4) & 0xF;
  f[17] = f[5] & 0xF;
  if (c->overrun()) return;
  // A flash address wider than 4 bytes or a negative buffer size is refused.
  if (f[9] < 0 || f[9] > 4 || f[7] < 0) {
    c->setErr(-160);
    return;
  }
  fminf_ = f;
}

int TetherMan::connect(int* a, long* b, PRFminf* info) { return connectWith(0x08, a, b, info); }

int TetherMan::connectUSB(int* a, long* b, PRFminf* info) { return connectWith(0x301, a, b, info); }

int TetherMan::connectWith(int id, int* a, long* b, PRFminf* info) {
  Sleep(1000);
  if (dummy_) {
    std::memcpy(fminf_.m, kDummyFminf, sizeof kDummyFminf);
    if (info) *info = fminf_;
    return 0;
  }
  Postcard* card = get(id, 8);
  if (!card) return -1;
  if (id == 0x301) card->long2dword_send(static_cast<std::int32_t>(static_cast<std::uint32_t>(mainWindow_)));
  int r = sendrecv(card);
  if (r >= 0) {
    int va = card->byte2int_recv();
    long vb = card->dword2long_recv();
    readFminf(card);
    r = card->readErr();
    if (r >= 0) {
      if (a) *a = va;
      if (b) *b = vb;
      if (info) *info = fminf_;
      bufsiz_ = fminf_[7];
    }
  }
  connected_ = r >= 0 ? 1 : 0;
  release(card);
  return r;
}

int TetherMan::connectTopdown(int n, unsigned char* block, int* a, long* b, PRFminf* info, PRFpgainf* fpga) {
  if (n < 0 || n > 0xFFFF - 10 || (n > 0 && !block)) return -1;
  Postcard* card = get(0x0c, static_cast<unsigned>(n) + 10);
  if (!card) return -1;
  card->int2word_send(n);
  card->data2buf_send(block, n);
  int r = sendrecv(card);
  if (r < 0 && r != -5) {
    connected_ = 0;
    release(card);
    return r;
  }
  int va = card->byte2int_recv();
  long vb = card->dword2long_recv();
  readFminf(card);
  char skip;
  card->buf2data_recv(&skip, 1);
  PRFpgainf fp{};
  fp.kind = card->byte2int_recv();
  fp.version = static_cast<std::uint8_t>(card->byte2u_int_recv());
  if (card->readErr() < 0 && card->readErr() != -5) {
    r = card->readErr();
    connected_ = 0;
    release(card);
    return r;
  }
  connected_ = 1;
  if (a) *a = va;
  if (b) *b = vb;
  if (info) *info = fminf_;
  if (fpga) *fpga = fp;
  bufsiz_ = fminf_[7];
  release(card);
  SetSendRecvBufSize(bufsiz_);
  return r;
}

int TetherMan::close() {
  if (dummy_) return 0;
  Postcard* card = get(0x09, 8);
  if (!card) return -1;
  int r = sendrecv(card);
  release(card);
  return r;
}

int TetherMan::check(unsigned long* a, unsigned long* b, int* c) {
  if (dummy_) return 0;
  Postcard* card = get(0xf1, 8);
  if (!card) return -1;
  int r = sendrecv(card);
  if (r < 0) {
    release(card);
    return r;
  }
  std::uint32_t va = 0, vb = 0;
  card->buf2addr_recv(va);
  card->buf2addr_recv(vb);
  int vc = card->word2int_recv();
  r = card->readErr();
  release(card);
  if (r < 0) return r;
  if (a) *a = va;
  if (b) *b = vb;
  if (c) *c = vc;
  return 0;
}

void TetherMan::checkEx() {
  if (dummy_) return;
  if (Postcard* card = get(0xf1, 8)) post(card);
}

void TetherMan::RecvEmergency() {
  if (!tab_->status) return;
  std::lock_guard<std::mutex> g(lock_);
  tab_->status->SetCpuStatus(0x8000);
  if (messagePost_) messagePost_(0x2200, 0, 0);
}
