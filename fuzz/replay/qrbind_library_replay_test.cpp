// Replays inputs of the library fuzz target: the committed library, its
// corpus and awkward headers must be read to a message or the end, without
// a crash or a runaway allocation.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int ReplayLibrary(const std::string& input) {
  return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

std::string LibraryHead(const std::string& rest) { return std::string("\xE0\x07LIBRARY\x01x", 11) + rest; }

TEST(QrbindLibraryFuzzReplay, AwkwardLibrariesAreRead) {
  const std::string inputs[] = {
      "",
      std::string("\xE0", 1),
      LibraryHead(""),
      // A member part pointer far beyond the header: room for a huge table.
      LibraryHead(std::string("\xE2\xD7\x02\x84\xFF\xFF\xFF\xFF\xF8", 9)),
      // A part pointer number beyond the table.
      LibraryHead(std::string("\xE2\xD7\x02\x84\x00\x00\x01\x00\xE2\xD7\x84\xFF\xFF\xFF\xFF\x00\xF8", 17)),
      // An index entry that points back at the header and a member offset
      // past the end of the file.
      LibraryHead(std::string("\xE2\xD7\x02\x84\x00\x00\x00\x30\xF8", 9)),
      LibraryHead(std::string("\xE2\xD7\x02\x84\x00\x00\x00\x18\xF8\x14\x84\x00\x00\x00\x13\x00\x84\x7F\xFF\xFF"
                              "\xFF\x84\x00\x00\x00\x01\xE8\x20\x05"
                              "alpha\xF9\xE1",
                              37)),
  };
  for (const std::string& input : inputs) EXPECT_EQ(0, ReplayLibrary(input)) << input.size();

  for (const auto& entry : std::filesystem::directory_iterator(QRBIND_LIBRARY_CORPUS)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(0, ReplayLibrary(bytes.str())) << entry.path();
  }
}

}  // namespace
