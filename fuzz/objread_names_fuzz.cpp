// The object reader's decoder of encoded C++ names and its path
// normalisation on arbitrary text (both come from object files).
#include <cstdint>
#include <string>

#include "objread/decode.h"
#include "objread/readutil.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string name = text.substr(0, text.find('\0'));
  CString out;
  objread::DecodeName(name.c_str(), out);
  objread::NormalizePath(name.c_str(), out);
  objread::GetField(name.c_str(), '\\', 1, out);
  return 0;
}
