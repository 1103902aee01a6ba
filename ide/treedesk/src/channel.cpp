#include "channel.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "win/kernel.h"
#include "win/mapping.h"

namespace treedesk {

namespace {

std::string ChannelObjectName(const char* format, const std::string& channel) {
  char buf[300];
  std::snprintf(buf, sizeof buf, format, channel.c_str(), static_cast<int>(GetCurrentProcessId()));
  return buf;
}

// Senders of one channel take turns: the block holds one command, whichever
// object of the process opened the channel.
std::mutex& ChannelSendLock(const std::string& channel) {
  static std::mutex guard;
  static std::map<std::string, std::unique_ptr<std::mutex>> locks;
  std::lock_guard<std::mutex> hold(guard);
  auto& slot = locks[channel];
  if (!slot) slot = std::make_unique<std::mutex>();
  return *slot;
}

void PutU32(unsigned char* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::string BoundedText(const unsigned char* p, size_t size) {
  const void* end = std::memchr(p, 0, size);
  size_t n = end ? static_cast<size_t>(static_cast<const unsigned char*>(end) - p) : size;
  return std::string(reinterpret_cast<const char*>(p), n);
}

}  // namespace

CEventItem::CEventItem(const std::string& channel) : name(channel) {
  if (name.empty()) return;
  requestName = ChannelObjectName("%s-Event-%d", name);
  ackName = ChannelObjectName("%s-Ack-%d", name);
  mappingName = ChannelObjectName("%s-Memory-%d", name);
  HANDLE h = CreateEventA(nullptr, FALSE, FALSE, requestName.c_str());
  if (!h) return;
  requestEvent = h;
  h = CreateEventA(nullptr, FALSE, FALSE, ackName.c_str());
  if (!h) return;
  ackEvent = h;
  h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kChannelBlockSize, mappingName.c_str());
  if (!h) return;
  mapping = h;
  block = static_cast<unsigned char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, kChannelBlockSize));
}

CEventItem::~CEventItem() {
  if (block) UnmapViewOfFile(block);
  if (mapping != INVALID_HANDLE_VALUE) CloseHandle(mapping);
  if (ackEvent != INVALID_HANDLE_VALUE) CloseHandle(ackEvent);
  if (requestEvent != INVALID_HANDLE_VALUE) CloseHandle(requestEvent);
}

int CEventItem::OnSignal(CEventServer*) {
  SetEvent(ackEvent);
  return 1;
}

int CEventItem::Send(DWORD command, const char* path, DWORD) {
  std::string text = path ? path : "";
  return Exchange(command, command == kControlWatch ? &text : nullptr, nullptr);
}

int CEventItem::SendNotice(DWORD command, const std::string& path, const std::string& data) {
  return Exchange(command, &path, &data);
}

int CEventItem::Exchange(DWORD command, const std::string* path, const std::string* data) {
  if (!block || requestEvent == INVALID_HANDLE_VALUE) return 0;
  // Nothing is written beyond the fields: a text that does not fit with its
  // NUL is refused rather than cut (a cut path would name another file).
  if (path && path->size() >= kChannelPathSize) return 0;
  if (data && data->size() >= kChannelDataSize) return 0;
  std::lock_guard<std::mutex> turn(ChannelSendLock(name));
  if (path) {
    std::memset(block + kChannelPathOffset, 0, kChannelPathSize);
    std::memcpy(block + kChannelPathOffset, path->data(), path->size());
  }
  if (data) {
    std::memcpy(block + kChannelDataOffset, data->data(), data->size());
    block[kChannelDataOffset + data->size()] = 0;
  }
  PutU32(block, command);
  SetEvent(requestEvent);
  return WaitForSingleObject(ackEvent, ackTimeout) == WAIT_OBJECT_0 ? 1 : 0;
}

DWORD CEventItem::Command() const {
  if (!block) return 0;
  return DWORD(block[0]) | DWORD(block[1]) << 8 | DWORD(block[2]) << 16 | DWORD(block[3]) << 24;
}

void CEventItem::ClearCommand() {
  if (block) PutU32(block, 0);
}

std::string CEventItem::Path() const {
  return block ? BoundedText(block + kChannelPathOffset, kChannelPathSize) : std::string();
}

std::string CEventItem::Data() const {
  return block ? BoundedText(block + kChannelDataOffset, kChannelDataSize) : std::string();
}

void CEventItem::Acknowledge() {
  ClearCommand();
  SetEvent(ackEvent);
}

}  // namespace treedesk
