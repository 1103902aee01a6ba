#include "relbuilder.h"

#include <stdexcept>

#include "toolchain/ieee695.h"

namespace qrbind_test {

namespace ieee = tc::ieee;

RelBuilder::RelBuilder(std::string_view processor, std::string_view module, bool partPointers, bool byteOrder)
    : pointers_(partPointers) {
  byte(ieee::kMB).name(processor).name(module);
  if (!partPointers) return;
  byte(ieee::kAD).number(8).number(4);
  if (byteOrder) byte(ieee::letter('L'));
  for (int n = 0; n < 8; ++n) {
    byte(ieee::kAS).byte(ieee::kASW).number(static_cast<std::uint32_t>(n));
    pointerAt_[n] = bytes_.size();
    ieee::putLongNumber(bytes_, 0);
  }
}

RelBuilder& RelBuilder::byte(std::uint8_t b) {
  ieee::putByte(bytes_, b);
  return *this;
}
RelBuilder& RelBuilder::number(std::uint32_t v) {
  ieee::putNumber(bytes_, v);
  return *this;
}
RelBuilder& RelBuilder::name(std::string_view n) {
  if (!ieee::putName(bytes_, n)) throw std::length_error("name too long");
  return *this;
}
RelBuilder& RelBuilder::letters(std::string_view upperLetters) {
  for (char c : upperLetters) byte(ieee::letter(c));
  return *this;
}

RelBuilder& RelBuilder::part(int n) {
  if (!pointers_ || n < 0 || n > 7) throw std::logic_error("no such part pointer");
  ieee::patchLongNumber(bytes_, pointerAt_[n], static_cast<std::uint32_t>(bytes_.size()));
  return *this;
}

RelBuilder& RelBuilder::adExtension(std::uint32_t formatType) {
  part(0);
  byte(ieee::kNN).number(0x20).name("");
  byte(ieee::kAT).byte(ieee::kATN).number(0x20).number(0).number(37).number(4).number(0);
  byte(ieee::kAT).byte(ieee::kATN).number(0x20).number(0).number(38).number(formatType);
  byte(ieee::kAT).byte(ieee::kATN).number(0x20).number(0).number(39).number(2);
  return *this;
}

RelBuilder& RelBuilder::environment() {
  part(1);
  byte(ieee::kNN).number(0x21).name("");
  byte(ieee::kAT).byte(ieee::kATN).number(0x21).number(0).number(50);
  for (std::uint32_t v : {2000u, 1u, 1u, 0u, 0u, 0u}) number(v);
  byte(ieee::kAT).byte(ieee::kATN).number(0x21).number(0).number(53).number(2);
  return *this;
}

RelBuilder& RelBuilder::st(std::uint32_t index, std::string_view typeLetters, std::string_view sectionName) {
  byte(ieee::kST).number(index).letters(typeLetters).name(sectionName);
  return *this;
}
RelBuilder& RelBuilder::sa(std::uint32_t index, std::uint32_t alignment) {
  byte(ieee::kSA).number(index).number(alignment);
  return *this;
}
RelBuilder& RelBuilder::ass(std::uint32_t index, std::uint32_t size) {
  byte(ieee::kAS).byte(ieee::kASS).number(index).number(size);
  return *this;
}
RelBuilder& RelBuilder::asl(std::uint32_t index, std::uint32_t address) {
  byte(ieee::kAS).byte(ieee::kASL).number(index).number(address);
  return *this;
}
RelBuilder& RelBuilder::ni(std::uint32_t index, std::string_view symbol) {
  byte(ieee::kNI).number(index).name(symbol);
  return *this;
}
RelBuilder& RelBuilder::asiNumber(std::uint32_t index, std::uint32_t value) {
  byte(ieee::kAS).byte(ieee::kASI).number(index).number(value);
  return *this;
}
RelBuilder& RelBuilder::asiSection(std::uint32_t index, std::uint32_t section, std::uint32_t offset) {
  byte(ieee::kAS).byte(ieee::kASI).number(index).byte(ieee::letter('R')).number(section).number(offset).byte(0xA5);
  return *this;
}
RelBuilder& RelBuilder::nx(std::uint32_t index, std::string_view symbol) {
  byte(ieee::kNX).number(index).name(symbol);
  return *this;
}
RelBuilder& RelBuilder::atx(std::uint32_t index, std::uint8_t sizeCode) {
  byte(ieee::kAT).byte(ieee::kATX).number(index).number(15).byte(ieee::kEmptyNumber).number(sizeCode);
  return *this;
}
RelBuilder& RelBuilder::wx(std::uint32_t index, std::uint32_t size) {
  byte(ieee::kWX).number(index).number(size);
  return *this;
}
RelBuilder& RelBuilder::sb(std::uint32_t section) {
  byte(ieee::kSB).number(section);
  return *this;
}
RelBuilder& RelBuilder::ld(std::string_view data) {
  for (std::size_t at = 0; at < data.size(); at += 127) {
    std::string_view piece = data.substr(at, 127);
    byte(ieee::kLD).number(static_cast<std::uint32_t>(piece.size()));
    bytes_.append(piece);
  }
  return *this;
}
RelBuilder& RelBuilder::asg(std::uint32_t start) {
  if (pointers_ && !trailer_) part(6);
  trailer_ = true;
  byte(ieee::kAS).byte(ieee::kASG).byte(0xBE).number(start).byte(0xBF);
  return *this;
}
RelBuilder& RelBuilder::asgExpression(std::string_view expression) {
  if (pointers_ && !trailer_) part(6);
  trailer_ = true;
  byte(ieee::kAS).byte(ieee::kASG).byte(0xBE);
  bytes_.append(expression);
  byte(0xBF);
  return *this;
}
RelBuilder& RelBuilder::bb(std::uint8_t type, std::uint32_t size) {
  byte(ieee::kBB).byte(type).number(size);
  return *this;
}
RelBuilder& RelBuilder::be() {
  byte(ieee::kBE);
  return *this;
}
RelBuilder& RelBuilder::nn(std::uint32_t index, std::string_view nameText) {
  byte(ieee::kNN).number(index).name(nameText);
  return *this;
}
RelBuilder& RelBuilder::asnSection(std::uint32_t index, std::uint32_t section, std::uint32_t offset) {
  byte(ieee::kAS).byte(ieee::kASN).number(index).byte(ieee::letter('R')).number(section).number(offset).byte(0xA5);
  return *this;
}
RelBuilder& RelBuilder::me() {
  if (pointers_) {
    // Without a trailer the trailer part begins at ME.
    if (!trailer_) part(6);
    part(7);
  }
  byte(ieee::kME);
  return *this;
}

std::string RelBuilder::finish() { return bytes_; }

}  // namespace qrbind_test
