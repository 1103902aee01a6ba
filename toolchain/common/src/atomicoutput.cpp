#include "toolchain/atomicoutput.h"

#include <algorithm>

#include "toolchain/crashcleanup.h"
#include "toolchain/interrupt.h"
#include "win/error.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/kobject.h"
#include "win/pathmap.h"

namespace tc {

namespace {
constexpr std::size_t kFlushSize = 64 * 1024;

std::string folderOf(const std::string& path) {
  std::size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos) {
    if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2) + ".";
    return ".";
  }
  if (cut == 0) return path.substr(0, 1);
  if (cut == 2 && path[1] == ':') return path.substr(0, 3);
  return path.substr(0, cut);
}
}  // namespace

AtomicOutput::~AtomicOutput() { discard(); }

bool AtomicOutput::diskFull() const { return error_ == ERROR_DISK_FULL || error_ == ERROR_HANDLE_DISK_FULL; }

bool AtomicOutput::open(const std::string& target, const std::string& prefix) {
  discard();
  DWORD attributes = GetFileAttributesA(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
    return false;
  // Made and registered with the ending signals held back: one between the two would leave the file.
  InterruptHold hold;
  if (!zw::CreateWorkFile(folderOf(target), prefix, ".tmp", &temp_, &handle_)) {
    handle_ = nullptr;
    temp_.clear();
    return false;
  }
  target_ = target;
  failed_ = false;
  error_ = 0;
  crashSlot_ = AddCrashFile(zw::ToNative(temp_).c_str());
  return true;
}

bool AtomicOutput::openTemporary(const std::string& dir, const std::string& prefix) {
  discard();
  // Not a work file: a committed temporary stays for whoever reads it next, so none is swept away.
  InterruptHold hold;
  if (!zw::CreateUniqueFile(dir, prefix, "", &temp_, &handle_)) {
    handle_ = nullptr;
    temp_.clear();
    return false;
  }
  target_.clear();
  failed_ = false;
  error_ = 0;
  crashSlot_ = AddCrashFile(zw::ToNative(temp_).c_str());
  return true;
}

void AtomicOutput::write(std::string_view bytes) {
  if (!handle_) return;
  if (bytes.size() >= kFlushSize) {
    // A large piece goes to the file as it is, after what is buffered, instead of through a copy.
    flush();
    writeOut(bytes);
    return;
  }
  buffer_.append(bytes);
  if (buffer_.size() >= kFlushSize) flush();
}

void AtomicOutput::writeOut(std::string_view bytes) {
  std::size_t done = 0;
  while (!failed_ && done < bytes.size()) {
    DWORD written = 0;
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    if (!WriteFile(handle_, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
      failed_ = true;
      if (!error_) error_ = GetLastError();
    }
    done += written;
  }
}

bool AtomicOutput::flush() {
  writeOut(buffer_);
  buffer_.clear();
  return !failed_;
}

bool AtomicOutput::commit() {
  if (!handle_) return false;
  bool ok = flush();
  if (ok && !FlushFileBuffers(handle_)) {
    ok = false;
    if (!error_) error_ = GetLastError();
  }
  // A replaced target keeps its permissions; a new one gets those of any new file (the work file is private).
  if (ok && !target_.empty()) zw::GiveOutputPermissions(target_, handle_);
  // Renamed while still open: the handle keeps the work file's lock, so another run's sweep of stale
  // temporaries cannot take it between the close and the rename.
  bool renamed = false;
  if (ok && !target_.empty()) {
    renamed = ok = MoveFileExA(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING);
    if (!ok && !error_) error_ = GetLastError();
  }
  ok = CloseHandle(handle_) && ok;
  handle_ = nullptr;
  if (target_.empty()) return ok;
  if (!renamed) DeleteFileA(temp_.c_str());
  temp_.clear();
  DropCrashFile(crashSlot_);
  crashSlot_ = -1;
  return ok;
}

void AtomicOutput::discard() {
  if (handle_) {
    CloseHandle(handle_);
    handle_ = nullptr;
  }
  if (!temp_.empty()) DeleteFileA(temp_.c_str());
  temp_.clear();
  buffer_.clear();
  DropCrashFile(crashSlot_);
  crashSlot_ = -1;
}

}  // namespace tc
