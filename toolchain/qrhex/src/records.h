// HEX and S-record lines of one output form.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hexrun.h"

namespace qrhex {

class RecordWriter {
 public:
  RecordWriter(Form form, Messages& messages) : form_(form), messages_(messages) {}
  Form form() const { return form_; }
  std::uint32_t highest() const;

  // Comment items at the head of a freshly opened file; readFile answers a
  // comment file's bytes.
  void writeComments(HexFile& f, const std::vector<Comment>& items,
                     const std::function<std::optional<std::string>(const std::string&)>& readFile);
  void putLoadByte(HexFile& f, std::uint32_t address, std::uint8_t value);
  void flush(HexFile& f);
  // Answers the bytes written (for the report).
  std::uint32_t writePadding(HexFile& f, std::uint32_t start, std::uint32_t length, std::uint8_t fill);
  void writeStart(HexFile& f, std::uint32_t start);
  void writeEnd(HexFile& f);

 private:
  void dataRecord(HexFile& f, std::uint32_t address, const std::uint8_t* data, int n);
  void pageFor(HexFile& f, std::uint32_t address);
  std::string termination() const;

  Form form_;
  Messages& messages_;
  std::optional<std::uint32_t> start_;
};

// "XX" digits of a byte, upper case.
void putHex(std::string& out, std::uint32_t value, int digits);

}  // namespace qrhex
