// Temporary files kept in memory: ten slots, each a chain of fixed-size
// chunks, addressed by slot index (descriptor form) or by a small stream
// record (stream form).  Failures come back only as return values.  A
// closed file keeps its chunks until its name is removed, so reopening the
// slot reuses them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tc {

class MemFiles {
 public:
  static constexpr int kSlots = 10;
  static constexpr std::size_t kChunkSize = 153600;

  struct Stream {
    int slot = -1;
  };

  MemFiles() = default;
  MemFiles(const MemFiles&) = delete;
  MemFiles& operator=(const MemFiles&) = delete;

  // The first free slot, truncated, position 0; -1 when all are in use or
  // no chunk can be had.
  int open(const std::string& name);
  // 0, or 1 for a handle that is not an open slot.
  int close(int handle);
  // Releases the chunks of the slot holding exactly this name; 1 when one
  // held it, 0 otherwise.
  int remove(const std::string& name);
  // Bytes read (0 at the end), -1 for a bad handle.
  long read(int handle, void* buffer, std::size_t count);
  // count, or -1 for a bad handle or when no memory is left.
  long write(int handle, const void* buffer, std::size_t count);
  // origin 0 start, 1 position, 2 last byte.  The new position, or -1 (and
  // no move) when it would fall before 0 or beyond the size.
  long seek(int handle, long offset, int origin);

  // Stream forms: null when no slot is free.
  Stream* streamOpen(const std::string& name);
  // 0, or 1 when the stream's slot was not open; the record is freed.
  int streamClose(Stream* stream);
  // count when at least one byte was read, else 0.
  std::size_t streamRead(void* buffer, std::size_t size, std::size_t count, Stream* stream);
  // count, or 0 on failure.
  std::size_t streamWrite(const void* buffer, std::size_t size, std::size_t count, Stream* stream);
  // 0 or -1.
  int streamSeek(Stream* stream, long offset, int origin);
  // Overwrites the byte at the position, or appends at the end; answers c.
  int putChar(int c, Stream* stream);

  // Size of an open or closed file, -1 for a bad handle.
  long size(int handle) const;
  // Chunks a slot holds (closed slots keep theirs until removed).
  std::size_t chunkCount(int slot) const;

 private:
  struct Slot {
    std::string name;
    bool inUse = false;
    std::vector<std::unique_ptr<std::uint8_t[]>> chunks;
    long position = 0;
    long lastByte = -1;
  };
  bool valid(int handle) const { return handle >= 0 && handle < kSlots && slots_[handle].inUse; }
  static bool addChunk(Slot& slot);

  Slot slots_[kSlots];
  std::vector<std::unique_ptr<Stream>> streams_;
};

}  // namespace tc
