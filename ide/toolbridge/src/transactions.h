// The transactions by command code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "transaction.h"

namespace toolbridge {

// A header failure or an unknown code: printed and answered.
class TransactionRecvError : public Transaction {
 public:
  explicit TransactionRecvError(std::uint32_t code) : code_(code) {}
  int execute() override;

 private:
  std::uint32_t code_;
};

// The received packet's transaction with its validator.
std::unique_ptr<Transaction> MakeReceived(std::uint32_t command);
// An IDE-side transaction (without its validator).
std::unique_ptr<Transaction> MakeSent(std::uint32_t code, const void* data);

// A module's version record.
class FileVersion {
 public:
  ~FileVersion() { close(); }
  // name: a loaded module's name, or a file.
  bool open(const std::string& name);
  std::string getValue(const std::string& key) const;
  // ProductName, CompanyName, LegalCopyright, ProductVersion, FileVersion.
  std::string getVersionText() const;
  void close();

 private:
  std::unique_ptr<std::uint8_t[]> block_;
  const std::uint16_t* translation_ = nullptr;
};

// The host program's module name for the version request ("Zelt.EXE");
// tests name another.
void SetHostModuleForTests(const std::string& name);

}  // namespace toolbridge
