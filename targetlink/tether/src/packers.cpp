#include "tether/packers.h"

#include <cstring>

unsigned word2int(const unsigned char* b) { return (unsigned(b[0]) << 8) | b[1]; }
unsigned word2u_int(const unsigned char* b) { return word2int(b); }
std::uint32_t dword2ulong(const unsigned char* b) {
  return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
}
std::int32_t dword2long(const unsigned char* b) { return static_cast<std::int32_t>(dword2ulong(b)); }
void u_int2word(unsigned value, unsigned char* b) {
  b[0] = static_cast<unsigned char>(value >> 8);
  b[1] = static_cast<unsigned char>(value);
}
void int2word(int value, unsigned char* b) { u_int2word(static_cast<unsigned>(value), b); }
void ulong2dword(std::uint32_t value, unsigned char* b) {
  b[0] = static_cast<unsigned char>(value >> 24);
  b[1] = static_cast<unsigned char>(value >> 16);
  b[2] = static_cast<unsigned char>(value >> 8);
  b[3] = static_cast<unsigned char>(value);
}
void long2dword(std::int32_t value, unsigned char* b) { ulong2dword(static_cast<std::uint32_t>(value), b); }

int byte2int_recv(const unsigned char* buf, int& pos) { return static_cast<signed char>(buf[pos++]); }
unsigned byte2u_int_recv(const unsigned char* buf, int& pos) { return buf[pos++]; }
int word2int_recv(const unsigned char* buf, int& pos) {
  int v = static_cast<std::int16_t>(word2int(buf + pos));
  pos += 2;
  return v;
}
unsigned word2u_int_recv(const unsigned char* buf, int& pos) {
  unsigned v = word2int(buf + pos);
  pos += 2;
  return v;
}
std::int32_t dword2long_recv(const unsigned char* buf, int& pos) {
  std::int32_t v = dword2long(buf + pos);
  pos += 4;
  return v;
}
std::uint32_t dword2ulong_recv(const unsigned char* buf, int& pos) {
  std::uint32_t v = dword2ulong(buf + pos);
  pos += 4;
  return v;
}
void buf2data_recv(const unsigned char* buf, void* dest, int count, int& pos) {
  if (count > 0) std::memcpy(dest, buf + pos, static_cast<size_t>(count));
  pos += count;
}
void buf2string_recv(const unsigned char* buf, char* dest, int count, int& pos) {
  buf2data_recv(buf, dest, count, pos);
  dest[count > 0 ? count : 0] = 0;
}

namespace {
template <typename T>
void ReadWidth(const unsigned char* buf, T& value, int& pos, int width) {
  T v = 0;
  for (int i = 0; i < width; ++i) v = static_cast<T>((v << 8) | buf[pos + i]);
  value = v;
  pos += width;
}
}  // namespace

void buf2ulong_recv(const unsigned char* buf, std::uint32_t& value, int& pos, int width) {
  ReadWidth(buf, value, pos, width);
}
void buf2ushort_recv(const unsigned char* buf, std::uint16_t& value, int& pos, int width) {
  ReadWidth(buf, value, pos, width);
}
void buf2ulonglong_recv(const unsigned char* buf, std::uint64_t& value, int& pos, int width) {
  ReadWidth(buf, value, pos, width);
}

void int2byte_send(int value, unsigned char* buf, int& pos) { buf[pos++] = static_cast<unsigned char>(value); }
void u_int2word_send(unsigned value, unsigned char* buf, int& pos) {
  u_int2word(value, buf + pos);
  pos += 2;
}
void int2word_send(int value, unsigned char* buf, int& pos) { u_int2word_send(static_cast<unsigned>(value), buf, pos); }
void ulong2dword_send(std::uint32_t value, unsigned char* buf, int& pos) {
  ulong2dword(value, buf + pos);
  pos += 4;
}
void long2dword_send(std::int32_t value, unsigned char* buf, int& pos) {
  ulong2dword_send(static_cast<std::uint32_t>(value), buf, pos);
}
void data2buf_send(const void* src, unsigned char* buf, int count, int& pos) {
  if (count > 0) std::memcpy(buf + pos, src, static_cast<size_t>(count));
  pos += count;
}
void string2buf_send(const char* src, unsigned char* buf, int count, int& pos) { data2buf_send(src, buf, count, pos); }
void ulong2buf_send(std::uint64_t value, unsigned char* buf, int& pos, int width) {
  if (width <= 0) return;
  pos += width;
  for (int i = 1; i <= width; ++i) {
    buf[pos - i] = static_cast<unsigned char>(value);
    value >>= 8;
  }
}
