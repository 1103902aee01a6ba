#include "qrbind/reader.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include "qrbind/run.h"
#include "toolchain/ieee695.h"

namespace qrbind {

bool CarrySink::put(std::uint8_t b) {
  std::FILE* f = run_.temps.carry.file;
  if (!f || putc_unlocked(b, f) == EOF) return false;  // the link's own stream: no lock per byte
  ++length_;
  return true;
}

bool CarrySink::write(const std::uint8_t* bytes, std::size_t n) {
  std::FILE* f = run_.temps.carry.file;
  if (!f || fwrite_unlocked(bytes, 1, n, f) != n) return false;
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
      memory_.emplace(std::string_view(static_cast<const char*>(p), size_));
      return;
    }
  }
  blocks_ = tc::ieee::StdioBlockSource(f);
}

void CarryInput::close() {
  memory_.reset();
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
