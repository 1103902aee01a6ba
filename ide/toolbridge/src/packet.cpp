/*
 * Reads and writes packet words byte by byte, so the host's byte order and alignment do not
 * matter. PacketBuilder starts with a provisional length and gets the true one in finish(), which
 * must come last because it moves the bytes out.
 */
#include "packet.h"

#include <algorithm>

namespace toolbridge {

std::uint32_t PacketView::word(std::size_t offset) const {
  if (!has(offset)) return 0;
  const std::uint8_t* p = data_ + offset;
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::string PacketView::text(std::size_t offset) const {
  // The smaller bound wins: with 30 bytes delivered and a length word of 24, an unterminated text
  // at offset 16 gives 8 characters.
  const std::size_t end = std::min<std::size_t>(size_, length());
  std::string out;
  for (std::size_t i = offset; data_ && i < end && data_[i]; ++i) out.push_back(static_cast<char>(data_[i]));
  return out;
}

void PutWord(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
  // Growth fills any gap with zeros; add() passes the current size as offset and so appends.
  if (bytes.size() < offset + 4) bytes.resize(offset + 4);
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

PacketBuilder::PacketBuilder(std::uint32_t window, std::uint32_t command, std::uint32_t request) {
  bytes_.reserve(32);
  PutWord(bytes_, 0, kHeaderSize);
  PutWord(bytes_, 4, window);
  PutWord(bytes_, 8, command);
  PutWord(bytes_, 12, request);
}

PacketBuilder& PacketBuilder::add(std::uint32_t value) {
  PutWord(bytes_, bytes_.size(), value);
  return *this;
}

PacketBuilder& PacketBuilder::addText(const std::string& text) {
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  bytes_.push_back(0);
  return *this;
}

std::vector<std::uint8_t> PacketBuilder::finish() {
  PutWord(bytes_, 0, static_cast<std::uint32_t>(bytes_.size()));
  return std::move(bytes_);
}

}  // namespace toolbridge
