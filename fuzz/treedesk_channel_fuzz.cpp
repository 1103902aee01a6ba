// The listener's handling of a channel block on arbitrary bytes: the first
// byte picks "Control" or "Update", the rest fills the block (unterminated
// paths and texts included), then the channel's handler runs as the
// listener would run it and the update queue is drained.
#include <cstdint>
#include <cstring>

#include "filechange.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > treedesk::kChannelBlockSize + 1) return 0;
  static treedesk::CEventServer server;
  static auto* control = new treedesk::CControlEventItem();
  static auto* update = new treedesk::CBufferUpdateEventItem();
  treedesk::CEventItem* item = (data[0] & 1) ? static_cast<treedesk::CEventItem*>(update) : control;
  if (!item->block) return 0;
  std::memset(item->block, 0x41, treedesk::kChannelBlockSize);
  std::memcpy(item->block, data + 1, size - 1);
  item->OnSignal(&server);
  server.DropWatches();
  server.stopFlag = 0;
  treedesk::BufferUpdate entry;
  while (treedesk::PopBufferUpdate(entry)) {
  }
  return 0;
}
