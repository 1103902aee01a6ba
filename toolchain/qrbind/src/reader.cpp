#include "qrbind/reader.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "qrbind/run.h"
#include "toolchain/hugeheap.h"
#include "toolchain/ieee695.h"

namespace qrbind {

CarrySink::~CarrySink() {
  if (held_) ::munmap(held_, kHeldLimit);
}

// Reserves the range at the first byte; false (the file from then on)
// where the ways are the general ones, huge pages are not offered or the
// range cannot be had.
bool CarrySink::holds() {
  if (held_) return true;
  if (spilled_) return false;
  spilled_ = true;
  if (run_.generalWays || !tc::hugeBlocksOffered()) return false;
  void* p = ::mmap(nullptr, kHeldLimit, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return false;
  ::madvise(p, kHeldLimit, MADV_HUGEPAGE);  // advice only: small pages hold as well
  held_ = static_cast<char*>(p);
  spilled_ = false;
  return true;
}

bool CarrySink::hold(const std::uint8_t* bytes, std::size_t n) {
  if (n > heldLimit_ - heldSize_) return false;
  // Bytes read in place at the end (roomAtEnd) are there already; a copy
  // begun later than expected moves them down over bytes already taken.
  if (bytes != reinterpret_cast<std::uint8_t*>(held_ + heldSize_)) std::memmove(held_ + heldSize_, bytes, n);
  heldSize_ += n;
  length_ += static_cast<std::uint32_t>(n);
  return true;
}

std::optional<std::string_view> CarrySink::held() const {
  if (!held_) return std::nullopt;
  return std::string_view(held_, heldSize_);
}

std::uint8_t* CarrySink::roomAtEnd(std::size_t n) {
  if (!run_.temps.carry.file || !holds() || n > heldLimit_ - heldSize_) return nullptr;
  return reinterpret_cast<std::uint8_t*>(held_ + heldSize_);
}

bool CarrySink::spill() {
  if (!held_) return true;
  std::FILE* f = run_.temps.carry.file;
  if (!f || (heldSize_ && fwrite_unlocked(held_, 1, heldSize_, f) != heldSize_)) return false;
  ::munmap(held_, kHeldLimit);
  held_ = nullptr;
  heldSize_ = 0;
  spilled_ = true;
  return true;
}

bool CarrySink::put(std::uint8_t b) {
  std::FILE* f = run_.temps.carry.file;
  if (!f) return false;
  if (holds()) {
    if (heldSize_ < heldLimit_) {
      held_[heldSize_++] = static_cast<char>(b);
      ++length_;
      return true;
    }
    if (!spill()) return false;
  }
  if (putc_unlocked(b, f) == EOF) return false;  // the link's own stream: no lock per byte
  ++length_;
  return true;
}

bool CarrySink::write(const std::uint8_t* bytes, std::size_t n) {
  std::FILE* f = run_.temps.carry.file;
  if (!f) return false;
  if (holds()) {
    if (hold(bytes, n)) return true;
    if (!spill()) return false;
  }
  if (fwrite_unlocked(bytes, 1, n, f) != n) return false;
  length_ += static_cast<std::uint32_t>(n);
  return true;
}

void CarryInput::open(std::FILE* f, bool stream) {
  close();
  f_ = f;
  struct stat st;
  if (!stream && f && ::fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fileno(f), 0);
    if (p != MAP_FAILED) {
      mapped_ = p;
      size_ = static_cast<std::size_t>(st.st_size);
      whole_ = std::string_view(static_cast<const char*>(p), size_);
      memory_.emplace(whole_);
      return;
    }
  }
  blocks_ = tc::ieee::StdioBlockSource(f);
}

void CarryInput::openHeld(std::string_view bytes) {
  close();
  whole_ = bytes;
  memory_.emplace(bytes);
}

void CarryInput::close() {
  memory_.reset();
  whole_ = {};
  if (mapped_) ::munmap(mapped_, size_);
  mapped_ = nullptr;
  size_ = 0;
  blocks_ = tc::ieee::StdioBlockSource(nullptr);
  f_ = nullptr;
}

tc::ieee::ByteSource* CarryInput::source() {
  if (memory_) return &*memory_;
  return &blocks_;
}

bool CarryInput::moveTo(std::uint32_t offset) {
  if (memory_) {
    memory_->moveTo(offset);
    return true;
  }
  return f_ && std::fseek(f_, static_cast<long>(offset), SEEK_SET) == 0;
}

void ModuleFileSource::reopen(std::FILE* f, std::uint64_t size) {
  fd_ = f ? fileno(f) : -1;
  size_ = size;
  position_ = 0;
  restart();
}

std::uint64_t ModuleFileSource::copyStart() const {
  for (int part : {4, 5}) {
    const std::uint32_t at = run_.reading.m.partOffset[part];
    if (at != kNoOffset && at != 0) return at;
  }
  return 0;
}

int ModuleFileSource::get() {
  if (next_ != end_) return *next_++;
  if (fd_ < 0) return -1;
  const std::uint64_t left = position_ < size_ ? size_ - position_ : 0;
  std::uint8_t* to = nullptr;
  std::size_t want = 0;
  if (position_ != 0 && left != 0 && (run_.reader.copying() || position_ == copyStart()))
    if ((to = run_.reader.carry().roomAtEnd(static_cast<std::size_t>(left)))) want = static_cast<std::size_t>(left);
  if (!to) {
    if (!block_) block_ = std::make_unique_for_overwrite<std::uint8_t[]>(tc::ieee::StdioBlockSource::kBlockSize);
    to = block_.get();
    // Past the size the open found, a block: the end, or bytes the file
    // has gained since.
    want = tc::ieee::StdioBlockSource::kBlockSize;
    const std::uint64_t start = copyStart();
    if (left != 0 && position_ == 0)
      want = static_cast<std::size_t>(std::min<std::uint64_t>(left, kHeadRead));
    else if (left != 0 && !run_.reader.copying() && start > position_)
      want = static_cast<std::size_t>(std::min<std::uint64_t>(start - position_, want));
  }
  std::size_t got = 0;
  while (got < want) {
    const ssize_t n = ::read(fd_, to + got, want - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got == 0) return -1;
  position_ += got;
  next_ = to;
  end_ = to + got;
  return *next_++;
}

LinkReader::LinkReader(LinkRun& run) : run_(run), carry_(run) { setSink(&carry_); }

void LinkReader::beginCopy(std::uint8_t code) {
  if (!carry().put(code)) run_.reporter.fatal(23, "Temporary");
  setCopying(true);
}

void LinkReader::fail(tc::ieee::ReadFailure failure) {
  if (failure == tc::ieee::ReadFailure::CopyFailed) run_.reporter.fatal(23, "Temporary");
  run_.reporter.position = offset();
  run_.reporter.fatal(120, inputName_.c_str());
}

std::uint32_t loadChunkOffset(std::uint32_t carryLength, std::uint32_t sectionIndex) {
  std::uint32_t recordSoFar = sectionIndex < 0x80 ? 2 : 1 + tc::ieee::numberSize(sectionIndex);
  return carryLength - recordSoFar;
}

}  // namespace qrbind
