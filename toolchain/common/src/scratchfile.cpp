#include "toolchain/scratchfile.h"

#include <optional>

#include "toolchain/interrupt.h"
#include "toolchain/uniquefile.h"

namespace tc {

bool ScratchFile::create(const std::string& folder, const std::string& prefix, bool disk) {
  if (!disk) {
    name_ = folder + prefix + "XXXXXX";
    handle_ = layer_->open(name_);
    return handle_ >= 0;
  }
  // No interrupt between the file's creation and its registration.
  std::optional<InterruptHold> hold;
  if (interruptSlot_ >= 0) hold.emplace();
  fp_ = open_unique_file(folder, prefix, name_, nativeName_);
  if (!fp_) return false;
  if (interruptSlot_ >= 0) SetInterruptFile(interruptSlot_, nativeName_.c_str());
  return true;
}

long ScratchFile::read(void* data, std::size_t n) {
  if (fp_) {
    std::size_t got = std::fread(data, 1, n, fp_);
    return std::ferror(fp_) ? -1 : static_cast<long>(got);
  }
  return layer_->read(handle_, data, n);
}

bool ScratchFile::write(const void* data, std::size_t n) {
  if (fp_) return std::fwrite(data, 1, n, fp_) == n;
  return layer_->write(handle_, data, n) == static_cast<long>(n);
}

bool ScratchFile::seek(long pos) {
  if (fp_) return std::fflush(fp_) == 0 && std::fseek(fp_, pos, SEEK_SET) == 0;
  return layer_->seek(handle_, pos, 0) >= 0;
}

bool ScratchFile::closeAndRemove() {
  bool ok = true;
  if (fp_) {
    ok = std::fclose(fp_) == 0;
    fp_ = nullptr;
  }
  if (!nativeName_.empty()) {
    std::remove(nativeName_.c_str());
    if (interruptSlot_ >= 0) SetInterruptFile(interruptSlot_, nullptr);
    nativeName_.clear();
  }
  if (handle_ >= 0) {
    ok = layer_->close(handle_) == 0 && ok;
    layer_->remove(name_);
    handle_ = -1;
  }
  return ok;
}

}  // namespace tc
