#include "output.h"

#include <cstdarg>

#include "textformat.h"
#include "toolchain/names.h"

namespace qrgen {

void Output::put(std::string_view bytes) {
  if (named_)
    file_.write(bytes);
  else
    std::fwrite(bytes.data(), 1, bytes.size(), std_);
}

void Output::write(std::string_view text) {
  std::string out;
  tc::append_crlf(out, text);
  put(out);
}

void Output::raw(std::string_view bytes) { put(bytes); }

void Output::printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VFormat(format, args);
  va_end(args);
  write(text);
}

bool Output::failed() const { return named_ ? file_.failed() : std::ferror(std_) != 0; }

bool Output::commit() {
  if (named_) return file_.commit();
  return std::fflush(std_) == 0 && !std::ferror(std_);
}

void Output::discard() {
  if (named_)
    file_.discard();
  else
    std::fflush(std_);
}

}  // namespace qrgen
