// The window broker's wire decoder on arbitrary bytes, read as a broker
// reads a connection: frame after frame until one is incomplete or bad.
// Each decoded frame encodes back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "broker_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  for (;;) {
    zui::wire::Frame f;
    std::size_t used = 0;
    if (zui::wire::Decode(in, &f, &used) != zui::wire::Decoded::Ok) break;
    if (used == 0 || used > in.size()) std::abort();
    if (zui::wire::Encode(f) != in.substr(0, used)) std::abort();
    in.remove_prefix(used);
  }
  return 0;
}
