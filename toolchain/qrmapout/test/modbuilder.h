// Small linked modules with debug blocks for the lister's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qrmapout_test {

class ModuleBuilder {
 public:
  std::string processor = "DVorn";
  std::string name = "prog";
  std::uint32_t tool = 413;  // attribute 54

  // An absolute code section (letters A S P) with its load data.
  void section(const std::string& sectionName, std::uint32_t address, std::uint32_t size,
               const std::string& data = std::string(), const std::string& kind = "P");
  void publicSymbol(const std::string& symbol, std::uint32_t section, std::uint32_t offset, int ati = 3);
  void external(const std::string& symbol, int sizeCode);

  // Debug records, appended in order.
  void sourceBlock(const std::string& file, int hour = 6, int month = 7);
  void toolBlock(const std::string& file);
  void moduleBlock(const std::string& file);
  void endBlock();
  // A line record: line at section + offset (a plain address when plain).
  void line(long number, std::uint32_t section, std::uint32_t offset, bool plain = false);
  // A local name of a module or tool block; attribute 8 keeps it out.
  void local(const std::string& symbol, std::uint32_t section, std::uint32_t offset, int attribute = 3);
  void rawDebug(const std::string& bytes) { debug_ += bytes; }

  std::string build() const;

 private:
  std::string sections_, externals_, debug_, data_;
  std::uint32_t sectionCount_ = 0;
  std::uint32_t nameIndex_ = 0x100;
  std::uint32_t externalIndex_ = 0x22;
};

// count bytes first, first+1, ...
std::string ramp(std::size_t count, std::uint8_t first = 0);

}  // namespace qrmapout_test
