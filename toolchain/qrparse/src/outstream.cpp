#include "outstream.h"

namespace qrparse {

// Text mode: each "\n" goes out as CR LF.
void FileStream::put(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() + 16);
  for (char c : bytes) {
    if (c == '\n') text.push_back('\r');
    text.push_back(c);
  }
  file_.write(text);
}

}  // namespace qrparse
