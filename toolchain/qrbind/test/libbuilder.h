// Hand-built libraries for the linker's tests, in the librarian's exact
// layout: header module (MB "LIBRARY", AD, part pointers, format and history
// blocks, module index, ME), then the members byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qrbind_test {

struct LibraryDate {
  std::uint32_t year = 2026, month = 1, day = 2, hour = 3, minute = 4, second = 5;
};

// The NI and NX records of a member's external part, as its index entry
// copies them.
std::string memberNameRecords(std::string_view member);

// A library named baseName (as given to the librarian) of the members in
// order; commandLine is attribute 51's text without the line feed.
std::string buildLibrary(std::string_view baseName, std::string_view commandLine,
                         const std::vector<std::string>& members, const LibraryDate& date = {});

}  // namespace qrbind_test
