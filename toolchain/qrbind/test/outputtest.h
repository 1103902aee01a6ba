// Helpers for the tests of the output module: modules with load data and
// debug blocks, byte strings written as hex, and a reader of the parts of
// a written module.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "passtest.h"

namespace qrbind_test {

// "E0 05 44" as bytes.
std::string hexBytes(const std::string& hex);
// Bytes as "E0 05 44".
std::string showHex(const std::string& bytes);
// Whether needle (hex) occurs in haystack, and where (npos when not).
std::size_t findHex(const std::string& haystack, const std::string& hex, std::size_t from = 0);

struct DataSection {
  std::string name;
  std::string letters;  // ST letters, e.g. "CP"
  std::string bytes;    // load data (its size is the section's)
  std::uint32_t alignment = 0;
  std::string loadRecords = {};  // raw data-part records after the ASP; replaces the LD of bytes when set
};

struct DataModuleSpec {
  std::string name = "m";
  std::string processor = "DVorn";
  std::vector<DataSection> sections;
  // Publics at (section 1, offset).
  std::vector<std::pair<std::string, std::uint32_t>> publics;
  std::vector<std::string> externals;
  bool orderL = true;                      // AD byte order L (else none: M)
  std::function<void(RelBuilder&)> debug;  // debug-part records (part 4)
  std::string start = {};                  // start-address expression bytes (ASG), if any
};

std::string dataModule(const DataModuleSpec& spec);

// The eight part pointers of a written module.
std::vector<std::uint32_t> partPointers(const std::string& module);
// Load image of the data part: address -> byte (LD, RE and ASP records).
std::map<std::uint32_t, std::uint8_t> loadImage(const std::string& module);

class OutputTest : public PassTest {
 protected:
  using LinkerTest::link;
  using PassTest::link;
  void SetUp() override;
  std::string read(const std::string& rel);
  bool exists(const std::string& rel);
};

}  // namespace qrbind_test
