#include "connectlog.h"

#include <cstdio>

#include "win/clock.h"
#include "win/file.h"
#include "win/kobject.h"

namespace pilothub {

std::string LogTime() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", t.wHour % 100u, t.wMinute % 100u, t.wSecond % 100u);
  return text;
}

bool ConnectLog::IsOpen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return open_ && !stop_;
}

void ConnectLog::Open(const std::string& folder, ULONG flags) {
  Close(false);
  std::lock_guard<std::mutex> lock(mutex_);
  flags_ = flags;
  if (flags & 4) return;
  const std::string path = folder + "dbg_connect.log";
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            (flags & 1) ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  if (flags & 1) SetFilePointer(file, 0, nullptr, FILE_END);
  file_ = file;
  open_ = true;
  stop_ = false;
  failed_ = false;
  writer_ = std::thread([this] { Run(); });
}

bool ConnectLog::Write(const std::string& text, bool wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!open_ || stop_) return !wait;
  std::string line = LogTime() + ":" + text;
  if (line.empty() || line.back() != '\n') line += "\r\n";
  queue_.push_back(std::move(line));
  const unsigned long long ticket = ++queued_;
  wake_.notify_one();
  if (!wait) return true;
  done_.wait(lock, [&] { return written_ >= ticket || !open_; });
  return written_ >= ticket && !failed_;
}

void ConnectLog::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
    if (queue_.empty() && stop_) break;
    std::string line = std::move(queue_.front());
    queue_.pop_front();
    const HANDLE file = file_;
    lock.unlock();
    DWORD count = 0;
    const bool ok =
        WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &count, nullptr) && count == line.size();
    lock.lock();
    if (!ok) {
      // A failed write ends the log.
      failed_ = true;
      stop_ = true;
      queue_.clear();
    } else {
      ++written_;
    }
    done_.notify_all();
  }
}

void ConnectLog::Close(bool lineEnd) {
  std::thread writer;
  HANDLE file{};
  bool failed = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_) return;
    stop_ = true;
    wake_.notify_one();
    writer = std::move(writer_);
  }
  if (writer.joinable()) writer.join();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    file = file_;
    failed = failed_;
    file_ = HANDLE{};
    open_ = false;
    written_ = queued_;
    done_.notify_all();
  }
  if (lineEnd && !failed) {
    DWORD count = 0;
    WriteFile(file, "\r\n", 2, &count, nullptr);
  }
  CloseHandle(file);
}

}  // namespace pilothub
