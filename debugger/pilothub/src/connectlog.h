// The connection log "dbg_connect.log" beside the active profile: lines
// from any thread go through one queue to one writer thread, so each
// thread's lines keep their order; closing waits for the queue.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "win/base.h"

namespace pilothub {

class ConnectLog {
 public:
  ConnectLog() = default;
  ConnectLog(const ConnectLog&) = delete;
  ConnectLog& operator=(const ConnectLog&) = delete;
  ~ConnectLog() { Close(false); }

  // The flags the last opening chose (0 before any).
  ULONG Flags() const { return flags_; }
  bool IsOpen() const;
  // Opens "<folder>dbg_connect.log" unless flag bit 2 is set: bit 0
  // appends, otherwise the file is made anew.  Sets the flags either way.
  void Open(const std::string& folder, ULONG flags);
  // Queues one line: the local time ("%X"), ":", the text and a line end
  // when it has none.  wait: until written; false when that failed (the
  // log is then closed).  Nothing happens while the log is closed.
  bool Write(const std::string& text, bool wait = false);
  // Writes what is queued, a line end unless closing after a failure, and
  // closes the file.
  void Close(bool lineEnd);

 private:
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<std::string> queue_;
  std::thread writer_;
  HANDLE file_{};
  bool open_ = false;
  bool stop_ = false;
  bool failed_ = false;
  unsigned long long queued_ = 0;
  unsigned long long written_ = 0;
  ULONG flags_ = 0;
};

// "%X" of the local time on the layer's clock.
std::string LogTime();

}  // namespace pilothub
