#include "qrbind/reader.h"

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
