// Packets from the debug-unit protocol library on arbitrary bytes: the
// debug-unit object's receive function, with status reports on or off by
// the first byte, logging the data bytes.
#include <cstdint>

#include "brix.h"
#include "brixunit.h"

extern "C" BrixLinkManager* TetherNew();

namespace {

long Sink(unsigned code, unsigned, long data) {
  if (code == 0x2303) delete[] reinterpret_cast<char*>(data);
  return 0;
}

brix::CTetherBrix* Object() {
  static brix::CTetherBrix* object = [] {
    TargetConnectInfo info;
    info.connection = "127.0.0.1";
    info.callback = &Sink;
    info.messagePost = &Sink;
    info.flags = 8;
    auto* o = new brix::CTetherBrix(nullptr, TetherNew());
    o->Connect(&info);
    return o;
  }();
  return object;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return 0;
  brix::CTetherBrix* object = Object();
  BrixLinkUnit()->identity[3] = data[0] & 1;
  object->Receive(data + 1, static_cast<int>(size - 1));
  return 0;
}
