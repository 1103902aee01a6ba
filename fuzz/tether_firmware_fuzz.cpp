// Firmware images on arbitrary bytes: the image is sent block by block as
// a download sends it, through a manager whose pod answers every block.
// The first byte picks the flash address width (0-4) and the pod buffer
// size; the rest is the image file.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzzworld.h"
#include "tether/tetherman.h"
#include "win/file.h"
#include "win/kobject.h"

namespace tether_firmware_fuzz {

class ImageMan : public TetherMan {
 public:
  ImageMan(int width, int bufsiz) {
    pool_ = &cards_;
    cards_.increase(2);
    fminf_[9] = width;
    bufsiz_ = bufsiz;
  }
  ~ImageMan() override { pool_ = nullptr; }
  int sendrecv(Postcard* c) override {
    if (!c || c->refused()) return -1;
    sent += static_cast<unsigned long>(c->sendbufSize());
    return 0;
  }
  unsigned long sent = 0;

 private:
  Recycler cards_;
};

}  // namespace tether_firmware_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const fuzz::World& w = fuzz::world();
  const std::string path = w.dir + "/image.bin";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  }
  const int width = data[0] % 5;
  const int bufsiz = 12 + width + 4 * (data[0] >> 3);
  tether_firmware_fuzz::ImageMan man(width, bufsiz);
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, HANDLE());
  if (f == INVALID_HANDLE_VALUE) return 0;
  const unsigned total = static_cast<unsigned>(size - 1);
  unsigned long address = 0x1000;
  int more = 1;
  // Every block carries part of the image: the blocks end with it.
  for (unsigned blocks = 0; more > 0; ++blocks) {
    if (blocks > total + 1) __builtin_trap();
    const int r = man.firmDownloadFunc(&f, &address, &more, static_cast<unsigned>(total - (address - 0x1000)));
    if (r < 0) break;
  }
  if (address - 0x1000 > total) __builtin_trap();
  CloseHandle(f);
  return 0;
}
