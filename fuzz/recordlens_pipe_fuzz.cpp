// The log viewer's pipe thread on arbitrary bytes as the simulator's command
// stream: the loop reads no byte past a RegVar whose length disagrees with
// its names, ends with 0 or 1, and leaves the database consistent.  Each
// input has a viewer of its own.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzzworld.h"
#include "rlapp.h"
#include "ui/msgbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)fuzz::world();
  // A viewer of each input's own: what one stream registered (variables,
  // counter areas, messages) never carries over into the next.
  recordlens::CRecordLensApp app;
  std::size_t at = 0;
  const int result = app.pipeLoop([&](std::uint8_t& b) {
    if (at >= size) return false;
    b = data[at++];
    return true;
  });
  if (result != 0 && result != 1) std::abort();
  if (at > size) std::abort();
  // A stream that starts with a RegVar whose length disagrees with its
  // names ends after its 11-byte head.
  if (size >= 11 && data[0] == 16) {
    const std::uint32_t field = data[1] | data[2] << 8 | data[3] << 16 | static_cast<std::uint32_t>(data[4]) << 24;
    if ((field != 6u + data[7] + data[8] + data[9] || data[10] != 0) && (at != 11 || result != 1)) std::abort();
  }
  for (const auto& [number, area] : app.db.accessAreas())
    if (area.head.area != number) std::abort();
  app.db.releaseLog();
  zui::ClearMessageBoxes();
  return 0;
}
