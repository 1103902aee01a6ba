// Reading a whole file (a Windows or native path) into memory.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace tc {

// The file's bytes; empty when it cannot be opened or read, with errno
// telling why.
std::optional<std::string> read_whole_file(const std::string& path);
// What remains of an open stream from its current position.
std::string read_rest(std::FILE* f);
// The whole text of each stream (read from its start), joined in order;
// the streams are closed.
std::string take_streams(std::FILE* first, std::FILE* second);

}  // namespace tc
