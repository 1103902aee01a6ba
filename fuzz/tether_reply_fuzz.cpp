// The pod reply readers on arbitrary bytes: the stream cutter of the TCP
// and serial channels, then every reply body read as the connect, check,
// event and error-text replies are read.  The first byte picks the widths.
#include <cstdint>
#include <cstring>

#include "cutter.h"
#include "tether/postcard.h"
#include "tether/tetherman.h"

namespace tether_fuzz {

class FuzzMan : public TetherMan {
 public:
  explicit FuzzMan(std::uint8_t widths) {
    cpuinf_[5] = widths & 7;
    cpuinf_[14] = (widths >> 3) & 7;
    cpuinf_[2] = (widths >> 6) & 3;
    emuinf_[20] = widths & 3;
  }
  void readAll(Postcard* c) {
    c->startReading();
    readFminf(c);
    std::uint32_t v = 0;
    c->buf2addr_recv(v);
    c->buf2databus_recv(v);
    PRevent e{};
    c->buf2event_recv(e);
    PReventex* ex = nullptr;
    c->buf2eventex_recv(ex);
    if (ex) {
      delete[] ex->pairs;
      delete ex;
    }
    PReventtx_t tx{};
    int extra = 0;
    c->buf2eventtxnew_recv(&tx, &extra);
    int n = static_cast<int>(c->byte2u_int_recv());
    char text[257];
    c->buf2string_recv(text, n);
  }
};

}  // namespace tether_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  tether_fuzz::FuzzMan man(data[0]);
  Recycler pool;
  pool.increase(1);
  tether::StreamCutter cutter((data[1] & 1) != 0);
  cutter.feed(data + 2, size - 2, [&](unsigned char* body, int length, int trailer) {
    Postcard* c = pool.get(0x08, 8, 0, &man);
    if (!c) {
      delete[] body;
      return;
    }
    c->chargeRecvbuf(body, static_cast<unsigned>(length));
    c->setDataEnd(static_cast<unsigned>(trailer));
    c->setErr(0);
    man.readAll(c);
    pool.release(c);
  });
  return 0;
}
