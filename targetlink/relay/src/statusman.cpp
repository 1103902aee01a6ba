// The kept target status, the status-data block and its named fields.
#include <cstdlib>
#include <cstring>

#include "relay.h"
#include "tether/packers.h"

namespace relay {

void Status::PollStatus() {
  if (Postcard* c = man_->get(0xf1, 8)) man_->post(c);
}

unsigned Status::UpdateStatus(const unsigned char* h) {
  unsigned prev = cpu_;
  cpu_ = word2u_int(h + 2);
  const std::uint32_t product = static_cast<std::uint32_t>(man_->fminf()[4]) & ~0xFFFu;
  standby_ = (product == 0x1000 || product == 0x4000) ? word2u_int(h + 4) : h[5];
  emu_ = h[6];
  return prev;
}

int Status::setData(int length, const unsigned char* data) {
  if (length <= 0 || !data) return -1;
  std::lock_guard<std::mutex> g(lock_);
  data_.assign(data, data + length);
  haveData_ = true;
  return 0;
}

void Status::SetStatusData(int count, const unsigned char* data, int available) {
  // The pod's count never reaches past the bytes that came.
  setData(count < available ? count : available, data);
}

int Status::GetStatusField(int key, long& value) {
  std::lock_guard<std::mutex> g(lock_);
  if (!haveData_) return -1;
  if (key == 255) {
    value = extra_;
    return 0;
  }
  for (size_t e = 0; e + 4 <= table_.size(); e += 4) {
    if (table_[e] != static_cast<unsigned char>(key)) continue;
    const size_t byteOffset = table_[e + 1];
    const unsigned bitOffset = table_[e + 2], bits = table_[e + 3];
    // A field past the block's end has no value.
    if (bits == 0 || bits > 32 || (byteOffset * 8 + bitOffset + bits + 7) / 8 > data_.size()) return -1;
    unsigned long v = 0;
    size_t pos = byteOffset * 8 + bitOffset;
    for (unsigned i = 0; i < bits; ++i, ++pos)
      if (data_[pos / 8] & (1u << (pos % 8))) v |= 1ul << i;
    value = static_cast<long>(v);
    return 0;
  }
  return -1;
}

int Status::ReadStatusData(int* length, char** data) {
  if (data && !length) return -1;
  Postcard* c = man_->get(0x13, 8);
  if (!c) return -1;
  int r = man_->sendrecv(c);
  if (r >= 0) {
    int n = static_cast<int>(c->word2u_int_recv());
    std::vector<unsigned char> bytes(static_cast<size_t>(n));
    c->buf2data_recv(bytes.data(), n);
    r = c->readErr() < 0 ? c->readErr() : 0;
    if (r == 0) {
      if (length) *length = n;
      if (data) {
        if (char* grown = static_cast<char*>(std::realloc(*data, n > 0 ? static_cast<size_t>(n) : 1))) {
          *data = grown;
          std::memcpy(grown, bytes.data(), bytes.size());
        } else {
          r = -1;
        }
      }
    }
  }
  man_->release(c);
  return r;
}

void Status::NoteReceived(DWORD tick, int commandId) { tick_ = commandId == 0x13 ? static_cast<long>(tick) : -1; }

bool Status::IsStatusLate(DWORD now) {
  return interval_ != 0 && tick_ != -1 &&
         static_cast<DWORD>(now - static_cast<DWORD>(tick_)) > 5u * static_cast<unsigned>(interval_);
}

void Status::SendStatusControl(int first, int second) {
  Postcard* c = man_->get(0x133, 10);
  if (!c) return;
  c->int2byte_send(first);
  c->int2byte_send(second);
  man_->send(c);
  man_->release(c);
}

bool Status::SetExtraStatus(int value) {
  bool changed = value != extra_;
  extra_ = value;
  return changed;
}

void Status::PollStatusData() {
  if (Postcard* c = man_->get(0x13, 8)) man_->post(c);
}

int Status::SetStatusFormat(int flags, int interval, int count, const unsigned char* entries) {
  if (flags != 0 && (count < 0 || count > 0xFFFF || (count > 0 && !entries))) return -1;
  interval_ = interval & 0xFFFF;
  if (flags != 0) {
    std::lock_guard<std::mutex> g(lock_);
    table_.assign(entries, entries + 4 * count);
  } else {
    tick_ = -1;
  }
  const int sent = flags != 0 ? count : 0;
  Postcard* c = man_->get(0x1c, static_cast<unsigned>(4 * sent + 14));
  if (!c) return -1;
  c->int2word_send(flags);
  c->int2word_send(interval);
  c->int2word_send(count);
  c->data2buf_send(entries, 4 * sent);
  int r = man_->send(c);
  man_->release(c);
  return r < 0 ? r : 0;
}

int Status::SetPollInterval(long value) {
  Postcard* c = man_->get(32, 8);
  if (!c) return -1;
  c->long2dword_send(static_cast<std::int32_t>(value));
  int r = man_->sendCommand(c);
  man_->release(c);
  return r < 0 ? r : 0;
}

}  // namespace relay
