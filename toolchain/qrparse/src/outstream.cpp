#include "outstream.h"

#include "toolchain/names.h"

namespace qrparse {

// Text mode: each "\n" goes out as CR LF.
void FileStream::put(std::string_view bytes) {
  std::string text;
  tc::append_crlf(text, bytes);
  file_.write(text);
}

}  // namespace qrparse
