// The Relay readers of pod data on arbitrary bytes: the status header, the
// status-data block with a field table read out of the input, and trace
// status and block replies driven through the trace upload machine.  The
// first two bytes pick the widths and the pod kind.
#include <cstdint>
#include <cstring>
#include <vector>

#include "relay.h"
#include "trace.h"
#include "tether/tetherman.h"

namespace relay_fuzz {

class FuzzMan : public TetherMan {
 public:
  FuzzMan(std::uint8_t a, std::uint8_t b) {
    cpuinf_[5] = a & 7;
    cpuinf_[12] = (a >> 3) & 3;
    cpuinf_[14] = (a >> 5) & 7;
    emuinf_[7] = b & 3;
    emuinf_[8] = (b >> 2) & 7;
    emuinf_[20] = (b >> 5) & 1;
    emuinf_[6] = (b >> 6) + 1;
    emuinf_[14] = 64;
    static const int products[] = {0x200, 0x1200, 0x690, 0x690};
    fminf_[4] = products[b >> 6];
    fminf_[1] = (b & 0x40) ? 4 : 3;
    fminf_[2] = (a & 0x80) ? 0x22 : ((a & 0x40) ? 0x23 : 0);
  }
};

// Hands the trace manager a copy of bytes as a reply body of that length.
void Feed(relay::Trace& trace, const std::uint8_t* p, std::size_t n) {
  auto* body = new unsigned char[n ? n : 1];
  if (n) std::memcpy(body, p, n);
  trace.ReceivePacket(body, static_cast<int>(n));
}

}  // namespace relay_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  relay_fuzz::FuzzMan man(data[0], data[1]);
  const std::uint8_t* p = data + 2;
  const std::size_t n = size - 2;

  relay::Status status(&man);
  if (n >= 7) status.UpdateStatus(p);
  const int entries = p[0] & 7;
  if (n > 1 + 4 * static_cast<std::size_t>(entries)) {
    status.SetStatusFormat(1, 0, entries, p + 1);
    const std::size_t rest = n - 1 - 4 * static_cast<std::size_t>(entries);
    status.SetStatusData(static_cast<int>(rest + (p[0] >> 3)), p + 1 + 4 * entries, static_cast<int>(rest));
    long v = 0;
    for (int key = 0; key < 256; ++key) status.GetStatusField(key, v);
  }

  relay::Trace trace(&man, &man.cpuinf(), &man.emuinf(), nullptr);
  trace.ControlTrace(1, 1);  // makes the client (no card to send)
  trace.Dispatch(1, 1);
  // The input cut into replies: a length byte, then that many bytes.
  std::size_t at = 0;
  while (at < n) {
    const std::size_t len = p[at++];
    const std::size_t take = len < n - at ? len : n - at;
    relay_fuzz::Feed(trace, p + at, take);
    at += take;
  }
  for (int i = -1; i <= 64; ++i) trace.GetFrameValue(i);
  return 0;
}
