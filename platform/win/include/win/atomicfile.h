// Whole-file writes that never leave a half-written file: the bytes go to
// a temporary file beside the target, which is then renamed over it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zw {

// Writes bytes to nativePath atomically, keeping the target's permission
// bits when it exists.  Answers false (with errno set) on failure, leaving
// the old file as it was and no temporary file behind.
bool WriteFileAtomic(const std::string& nativePath, std::string_view bytes);

// The most ReadWholeFile reads.
inline constexpr std::size_t kWholeFileLimit = std::size_t{1} << 30;
// Reads a whole regular file of at most kWholeFileLimit bytes
// (ReadRegularFile); false when it cannot be opened or read.
bool ReadWholeFile(const std::string& nativePath, std::string& bytes);
// Reads a whole file that is a regular file; false with errno set when it cannot be opened or read,
// EINVAL when it is no regular file (a device, a FIFO, a folder: never waited on), EFBIG when it holds
// more than maxBytes.
bool ReadRegularFile(const std::string& nativePath, std::string& bytes, std::size_t maxBytes);
// Reads from an open descriptor to its end (appending); false with errno
// set on a read error.  The descriptor stays open.
bool ReadAllFromFd(int fd, std::string& bytes);

// Text-mode conversions: "\n" -> "\r\n" on write (a "\r\n" already present
// stays), and "\r\n" -> "\n" on read (a lone "\r" stays).
std::string ToCrLf(std::string_view text);
std::string FromCrLf(std::string_view text);

}  // namespace zw
