// The byte packers of the pod protocol: big-endian fields without padding.
// The _recv and _send forms move pos by the bytes they handle.
#pragma once

#include <cstdint>

unsigned word2int(const unsigned char* b);
unsigned word2u_int(const unsigned char* b);
std::int32_t dword2long(const unsigned char* b);
std::uint32_t dword2ulong(const unsigned char* b);
void int2word(int value, unsigned char* b);
void u_int2word(unsigned value, unsigned char* b);
void long2dword(std::int32_t value, unsigned char* b);
void ulong2dword(std::uint32_t value, unsigned char* b);

int byte2int_recv(const unsigned char* buf, int& pos);
unsigned byte2u_int_recv(const unsigned char* buf, int& pos);
int word2int_recv(const unsigned char* buf, int& pos);
unsigned word2u_int_recv(const unsigned char* buf, int& pos);
std::int32_t dword2long_recv(const unsigned char* buf, int& pos);
std::uint32_t dword2ulong_recv(const unsigned char* buf, int& pos);
void buf2data_recv(const unsigned char* buf, void* dest, int count, int& pos);
void buf2string_recv(const unsigned char* buf, char* dest, int count, int& pos);
void buf2ulong_recv(const unsigned char* buf, std::uint32_t& value, int& pos, int width);
void buf2ushort_recv(const unsigned char* buf, std::uint16_t& value, int& pos, int width);
void buf2ulonglong_recv(const unsigned char* buf, std::uint64_t& value, int& pos, int width);

void int2byte_send(int value, unsigned char* buf, int& pos);
void int2word_send(int value, unsigned char* buf, int& pos);
void u_int2word_send(unsigned value, unsigned char* buf, int& pos);
void long2dword_send(std::int32_t value, unsigned char* buf, int& pos);
void ulong2dword_send(std::uint32_t value, unsigned char* buf, int& pos);
void data2buf_send(const void* src, unsigned char* buf, int count, int& pos);
void string2buf_send(const char* src, unsigned char* buf, int count, int& pos);
void ulong2buf_send(std::uint64_t value, unsigned char* buf, int& pos, int width);
