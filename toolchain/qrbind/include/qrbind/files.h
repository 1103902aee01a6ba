// Opening files by Windows or native name through the layer's path mapping.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace qrbind {

// A C stream on the file; null when it cannot be opened (a folder never
// opens for reading).
std::FILE* openFile(const std::string& path, const char* mode);
// openFile for reading, with the file's size as the open found it.
std::FILE* openInput(const std::string& path, std::uint64_t* size);
// With a mode beginning "w": may the file be written; otherwise: does it
// exist and can it be read.
bool fileAccess(const std::string& path, const char* mode);
// The native name of a path.
std::string nativeName(const std::string& path);

// A buffer for a stream that takes much: kStreamBuffer bytes a write.
constexpr std::size_t kStreamBuffer = 64 * 1024;
struct StreamBuffer {
  char bytes[kStreamBuffer];
};
// Gives the newly opened stream the buffer (which must outlive it).
void useStreamBuffer(std::FILE* f, std::unique_ptr<StreamBuffer>& buffer);

}  // namespace qrbind
