#include "toolchain/memfiles.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tc {

bool MemFiles::addChunk(Slot& slot) {
  std::unique_ptr<std::uint8_t[]> chunk(new (std::nothrow) std::uint8_t[kChunkSize]);
  if (!chunk) return false;
  slot.chunks.push_back(std::move(chunk));
  return true;
}

int MemFiles::open(const std::string& name) {
  for (int i = 0; i < kSlots; ++i) {
    Slot& s = slots_[i];
    if (s.inUse) continue;
    if (s.chunks.empty() && !addChunk(s)) return -1;
    s.inUse = true;
    s.position = 0;
    s.lastByte = -1;
    s.name = name;
    return i;
  }
  return -1;
}

int MemFiles::close(int handle) {
  if (!valid(handle)) return 1;
  slots_[handle].inUse = false;
  return 0;
}

int MemFiles::remove(const std::string& name) {
  for (Slot& s : slots_) {
    if (s.name != name || s.chunks.empty()) continue;
    s.chunks.clear();
    s.inUse = false;
    s.lastByte = -1;
    s.position = 0;
    return 1;
  }
  return 0;
}

long MemFiles::read(int handle, void* buffer, std::size_t count) {
  if (!valid(handle)) return -1;
  Slot& s = slots_[handle];
  if (s.position > s.lastByte) return 0;
  std::size_t left = static_cast<std::size_t>(s.lastByte - s.position + 1);
  count = std::min(count, left);
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    std::size_t p = static_cast<std::size_t>(s.position) + done;
    std::size_t chunk = p / kChunkSize, at = p % kChunkSize;
    if (chunk >= s.chunks.size()) return -1;
    std::size_t n = std::min(count - done, kChunkSize - at);
    std::memcpy(out + done, s.chunks[chunk].get() + at, n);
    done += n;
  }
  s.position += static_cast<long>(count);
  return static_cast<long>(count);
}

long MemFiles::write(int handle, const void* buffer, std::size_t count) {
  if (!valid(handle)) return -1;
  Slot& s = slots_[handle];
  std::size_t end = static_cast<std::size_t>(s.position) + count;
  if (end > static_cast<std::size_t>(0x7FFFFFFF)) return -1;
  while (s.chunks.size() * kChunkSize < end)
    if (!addChunk(s)) return -1;
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    std::size_t p = static_cast<std::size_t>(s.position) + done;
    std::size_t chunk = p / kChunkSize, at = p % kChunkSize;
    std::size_t n = std::min(count - done, kChunkSize - at);
    std::memcpy(s.chunks[chunk].get() + at, in + done, n);
    done += n;
  }
  s.position = static_cast<long>(end);
  s.lastByte = std::max(s.lastByte, static_cast<long>(end) - 1);
  return static_cast<long>(count);
}

long MemFiles::seek(int handle, long offset, int origin) {
  if (!valid(handle)) return -1;
  Slot& s = slots_[handle];
  long base = origin == 0 ? 0 : origin == 1 ? s.position : s.lastByte;
  long target = base + offset;
  if (target < 0 || target > s.lastByte + 1) return -1;
  s.position = target;
  return target;
}

MemFiles::Stream* MemFiles::streamOpen(const std::string& name) {
  int slot = open(name);
  if (slot < 0) return nullptr;
  streams_.push_back(std::make_unique<Stream>());
  streams_.back()->slot = slot;
  return streams_.back().get();
}

int MemFiles::streamClose(Stream* stream) {
  if (!stream) return 1;
  int rc = close(stream->slot);
  auto it = std::find_if(streams_.begin(), streams_.end(), [&](const auto& p) { return p.get() == stream; });
  if (it != streams_.end()) streams_.erase(it);
  return rc;
}

std::size_t MemFiles::streamRead(void* buffer, std::size_t size, std::size_t count, Stream* stream) {
  if (!stream) return 0;
  long n = read(stream->slot, buffer, size * count);
  return n > 0 ? count : 0;
}

std::size_t MemFiles::streamWrite(const void* buffer, std::size_t size, std::size_t count, Stream* stream) {
  if (!stream) return 0;
  return write(stream->slot, buffer, size * count) < 0 ? 0 : count;
}

int MemFiles::streamSeek(Stream* stream, long offset, int origin) {
  if (!stream) return -1;
  return seek(stream->slot, offset, origin) < 0 ? -1 : 0;
}

int MemFiles::putChar(int c, Stream* stream) {
  if (!stream || !valid(stream->slot)) return -1;
  Slot& s = slots_[stream->slot];
  std::uint8_t b = static_cast<std::uint8_t>(c);
  if (s.position > s.lastByte) return write(stream->slot, &b, 1) < 0 ? -1 : c;
  std::size_t p = static_cast<std::size_t>(s.position);
  s.chunks[p / kChunkSize][p % kChunkSize] = b;
  ++s.position;
  return c;
}

long MemFiles::size(int handle) const {
  if (handle < 0 || handle >= kSlots) return -1;
  return slots_[handle].lastByte + 1;
}

std::size_t MemFiles::chunkCount(int slot) const { return slot >= 0 && slot < kSlots ? slots_[slot].chunks.size() : 0; }

}  // namespace tc
