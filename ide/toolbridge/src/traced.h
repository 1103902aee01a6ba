// The common steps of the transactions: the start and end traces, and a
// code printed and answered.
#pragma once

#include <cstdint>

#include "logger.h"
#include "transaction.h"

namespace toolbridge {

class Traced : public Transaction {
 protected:
  explicit Traced(const char* cls) : cls_(cls) {}
  void start() {
    if (logger_) logger_->write("%s::execute() start\n", cls_);
  }
  void end() {
    if (logger_) logger_->write("%s::execute() end\n", cls_);
  }
  // Print and answer the code; answer what the send answered.
  int fail(std::uint32_t code, const std::string& detail = "") {
    printError(code, detail);
    return sendError(code);
  }
  const char* cls_;
};

// The requests of tools on memory, registers, symbols, execution,
// breakpoints and I/O notifications (null for any other code).
std::unique_ptr<Transaction> MakeRequest(std::uint32_t command);
// The event-change and I/O-access notifications (null for any other code).
std::unique_ptr<Transaction> MakeNotification(std::uint32_t code, const void* data);

}  // namespace toolbridge
