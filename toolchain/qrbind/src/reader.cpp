#include "qrbind/reader.h"

#include <sys/mman.h>
#include <sys/stat.h>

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
  std::memcpy(held_ + heldSize_, bytes, n);
  heldSize_ += n;
  length_ += static_cast<std::uint32_t>(n);
  return true;
}

std::optional<std::string_view> CarrySink::held() const {
  if (!held_) return std::nullopt;
  return std::string_view(held_, heldSize_);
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
