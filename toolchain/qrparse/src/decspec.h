// Declaration specifiers being read (a stack of one entry per nesting of
// declarations inside declarations), and the block and parameter depths.
#pragma once

#include <array>
#include <cstdint>

namespace qrparse {

struct Front;
struct Type;

// Type keyword bits as TYPESPEC carries them; kTypeNamed marks a typedef
// or tag type.
enum TypeBit : std::uint16_t {
  kBitVoid = 1,
  kBitChar = 2,
  kBitShort = 4,
  kBitInt = 8,
  kBitLong = 16,
  kBitFloat = 32,
  kBitDouble = 64,
  kBitSigned = 128,
  kBitUnsigned = 256,
  kTypeNamed = 0x200,
};

// Storage-class bits as STORAGE carries them.
enum ClassBit : std::uint8_t {
  kStoreTypedef = 1,
  kStoreExtern = 2,
  kStoreStatic = 4,
  kStoreAuto = 8,
  kStoreRegister = 16,
  kStoreInline = 32,
};

class DecSpecs {
 public:
  static constexpr int kStack = 20;
  static constexpr int kMaxBlockDepth = 16;

  explicit DecSpecs(Front& f) : f_(f) {}

  void pushDec();
  void popDec();
  void clearDec();
  void setDecClass(unsigned bit);
  void setDecType(unsigned bit);
  // A typedef name, struct, union or enum type was given.
  void setDecTypedef(Type* type = nullptr);
  // const (1) or volatile (2).
  void setQualifier(unsigned q);
  // __io(address) was given.
  void setIoClass(std::uint32_t address);
  bool hasIo() const { return stack_[depth_].hasIo; }
  std::uint32_t& ioAddress() { return stack_[depth_].io; }

  // The standard type index of the current type bits; bitField while a
  // bit-field member is declared (plain int unsigned under -Xub).
  int getBaseType(bool bitField = false) const;

  void openBlock();
  void closeBlock();

  std::uint16_t typeBits() const { return stack_[depth_].type; }
  std::uint8_t storage() const { return stack_[depth_].cls; }
  Type* named() const { return stack_[depth_].named; }
  std::uint8_t qualifiers() const { return stack_[depth_].quals; }
  int depth() const { return depth_; }
  int blockDepth() const { return blockDepth_; }
  int paramDepth = 0;

 private:
  struct Entry {
    std::uint16_t type;
    std::uint8_t cls;
    bool present;
    std::uint8_t quals;
    Type* named;
    bool hasIo;
    std::uint32_t io;
  };
  void errTypeComb(unsigned t);

  Front& f_;
  std::array<Entry, kStack + 1> stack_{};
  int depth_ = 0;
  int blockDepth_ = 0;
};

}  // namespace qrparse
