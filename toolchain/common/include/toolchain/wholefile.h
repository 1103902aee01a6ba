// Reading a whole file (a Windows or native path) into memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace tc {

// The most an input file of a toolchain program may hold.
inline constexpr std::size_t kMaxInputBytes = std::size_t{1} << 30;

// The file's bytes; empty when it cannot be opened or read, with errno
// telling why: EINVAL for no regular file (a device, FIFO or folder, never
// waited on), EFBIG for one over kMaxInputBytes.
std::optional<std::string> read_whole_file(const std::string& path);
// An input file (a native path) opened for reading ("rb") with the same
// checks, so that a FIFO without a writer or /dev/zero is refused at once;
// null with errno set.  With size, the file's size as the open found it.
std::FILE* open_input(const std::string& native, std::uint64_t* size = nullptr);
// What remains of an open stream from its current position.
std::string read_rest(std::FILE* f);
// The whole text of each stream (read from its start), joined in order;
// the streams are closed.
std::string take_streams(std::FILE* first, std::FILE* second);

}  // namespace tc
