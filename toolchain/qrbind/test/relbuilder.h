// Hand-built relocatable modules and libraries for the linker's tests,
// record by record, through the shared IEEE-695 encoders.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qrbind_test {

class RelBuilder {
 public:
  // MB with the processor tag and module name.  With partPointers, AD (with
  // the byte-order letter L unless byteOrder is false) and ASW0 to ASW7
  // follow; the pointers are filled in by finish().
  explicit RelBuilder(std::string_view processor, std::string_view module = "m", bool partPointers = true,
                      bool byteOrder = true);

  // Raw pieces.
  RelBuilder& byte(std::uint8_t b);
  RelBuilder& number(std::uint32_t v);
  RelBuilder& name(std::string_view n);
  RelBuilder& letters(std::string_view upperLetters);

  // Part n begins here (its ASW pointer will hold this offset).
  RelBuilder& part(int n);
  // The usual AD extension (part 0) and environment (part 1) contents.
  RelBuilder& adExtension(std::uint32_t formatType = 2);
  RelBuilder& environment();

  RelBuilder& st(std::uint32_t index, std::string_view typeLetters, std::string_view sectionName);
  RelBuilder& sa(std::uint32_t index, std::uint32_t alignment);
  RelBuilder& ass(std::uint32_t index, std::uint32_t size);
  RelBuilder& asl(std::uint32_t index, std::uint32_t address);
  RelBuilder& ni(std::uint32_t index, std::string_view symbol);
  RelBuilder& asiNumber(std::uint32_t index, std::uint32_t value);
  RelBuilder& asiSection(std::uint32_t index, std::uint32_t section, std::uint32_t offset);
  RelBuilder& nx(std::uint32_t index, std::string_view symbol);
  RelBuilder& atx(std::uint32_t index, std::uint8_t sizeCode);
  RelBuilder& wx(std::uint32_t index, std::uint32_t size);
  RelBuilder& sb(std::uint32_t section);
  RelBuilder& ld(std::string_view data);
  RelBuilder& asg(std::uint32_t start);
  // An ASG record around the given expression bytes.
  RelBuilder& asgExpression(std::string_view expression);
  // Debug-part records: BB with its type and size (the fields that follow
  // are the caller's), BE, NN, and ASN with "R section, offset, +".
  RelBuilder& bb(std::uint8_t type, std::uint32_t size = 0);
  RelBuilder& be();
  RelBuilder& nn(std::uint32_t index, std::string_view nameText);
  RelBuilder& asnSection(std::uint32_t index, std::uint32_t section, std::uint32_t offset);
  RelBuilder& me();

  std::size_t offset() const { return bytes_.size(); }
  // The module with its part pointers filled in.
  std::string finish();

 private:
  std::string bytes_;
  std::size_t pointerAt_[8] = {};
  bool pointers_;
  bool trailer_ = false;  // ASG written: part 6 has begun
};

}  // namespace qrbind_test
