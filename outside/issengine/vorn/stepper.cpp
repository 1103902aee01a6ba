// The Vorn interpreter: decodes through vorncode (cached per address) and
// executes on the core's register buffer, memory through the bus.
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>

#include "issengine/issengine.h"
#include "vorncode/decode.h"
#include "vornsim.h"

namespace iss::vornsim {
namespace {

using vorn::Instruction;
using vorn::MemKind;
using vorn::Operand;

constexpr Address kCachePageBits = 12;
constexpr Address kCachePageSize = 1u << kCachePageBits;
constexpr int kSnapshotSize = 116;  // PC through F'
constexpr std::uint32_t kAccessCycles = kCyclesPerAccess;

constexpr std::uint32_t SizeMask(int size) { return size >= 4 ? 0xFFFFFFFFu : (1u << (8 * size)) - 1; }
std::uint32_t SignBit(int size) { return 1u << (8 * size - 1); }
std::int64_t Signed(std::uint32_t v, int size) {
  v &= SizeMask(size);
  return (v & SignBit(size)) ? std::int64_t(v) - (std::int64_t(1) << (8 * size)) : std::int64_t(v);
}
bool EvenParity(std::uint32_t v) { return (__builtin_popcount(v) & 1) == 0; }

// A little-endian value of 1, 2 or 4 bytes in memory: a relaxed atomic
// access of the whole value where it is aligned, else of each byte, as
// the memory map does.
static_assert(std::endian::native == std::endian::little, "registers and memory words are little-endian");
using AliasWord = std::uint32_t __attribute__((may_alias));
using AliasHalf = std::uint16_t __attribute__((may_alias));
bool Aligned(const std::uint8_t* p, int size) {
  return (reinterpret_cast<std::uintptr_t>(p) & static_cast<std::uintptr_t>(size - 1)) == 0;
}
std::uint32_t LoadBytes(const std::uint8_t* p, int size) {
  switch (size) {
    case 1:
      return GetByte(p);
    case 2:
      if (Aligned(p, 2)) return __atomic_load_n(reinterpret_cast<const AliasHalf*>(p), __ATOMIC_RELAXED);
      return GetByte(p) | std::uint32_t(GetByte(p + 1)) << 8;
    case 4:
      if (Aligned(p, 4)) return __atomic_load_n(reinterpret_cast<const AliasWord*>(p), __ATOMIC_RELAXED);
      return GetByte(p) | std::uint32_t(GetByte(p + 1)) << 8 | std::uint32_t(GetByte(p + 2)) << 16 |
             std::uint32_t(GetByte(p + 3)) << 24;
    default: {
      std::uint32_t v = 0;
      for (int i = size; i-- > 0;) v = v << 8 | GetByte(p + i);
      return v;
    }
  }
}
void StoreBytes(std::uint8_t* p, std::uint32_t v, int size) {
  switch (size) {
    case 1:
      SetByte(p, static_cast<std::uint8_t>(v));
      return;
    case 2:
      if (Aligned(p, 2)) {
        __atomic_store_n(reinterpret_cast<AliasHalf*>(p), static_cast<std::uint16_t>(v), __ATOMIC_RELAXED);
        return;
      }
      SetByte(p, static_cast<std::uint8_t>(v));
      SetByte(p + 1, static_cast<std::uint8_t>(v >> 8));
      return;
    case 4:
      if (Aligned(p, 4)) {
        __atomic_store_n(reinterpret_cast<AliasWord*>(p), v, __ATOMIC_RELAXED);
        return;
      }
      SetByte(p, static_cast<std::uint8_t>(v));
      SetByte(p + 1, static_cast<std::uint8_t>(v >> 8));
      SetByte(p + 2, static_cast<std::uint8_t>(v >> 16));
      SetByte(p + 3, static_cast<std::uint8_t>(v >> 24));
      return;
    default:
      for (int i = 0; i < size; ++i, v >>= 8) SetByte(p + i, static_cast<std::uint8_t>(v));
  }
}

// Where a full register code lives in the register buffer: a fixed
// offset, or one in the current bank (bank 4: the bank, bank + 4 ≡ bank)
// or in the previous one (bank 3: the bank - 1).
struct RegisterRule {
  std::uint8_t base;
  std::uint8_t bank;  // 0 fixed; 4 current bank; 3 previous bank
};
constexpr std::array<RegisterRule, 256> MakeRegisterRules() {
  std::array<RegisterRule, 256> rules{};
  for (int code = 0; code < 256; ++code) {
    RegisterRule r{static_cast<std::uint8_t>(kOffBanks + (code & 0x0F)), 0};
    if (code < 0x80)
      r.base = static_cast<std::uint8_t>(kOffBanks + (code & 0x3F));
    else if (code >= 0xD0 && code < 0xE0)
      r.bank = 3;
    else if (code >= 0xE0 && code < 0xF0)
      r.bank = 4;
    else if (code >= 0xF0 && code < 0xFC)
      r.base = static_cast<std::uint8_t>(kOffXIX + (code - 0xF0));
    else if (code >= 0xFC)
      r.base = static_cast<std::uint8_t>(kOffXSP + (code - 0xFC));
    rules[static_cast<std::size_t>(code)] = r;
  }
  return rules;
}
constexpr std::array<RegisterRule, 256> kRegisterRules = MakeRegisterRules();

// Where an operand lives once its address is computed.
struct Loc {
  enum Kind : std::uint8_t { kNone, kReg, kMem, kImm, kControl } kind = kNone;
  int offset = 0;  // register buffer or control file
  Address address = 0;
  std::uint32_t value = 0;
  int size = 0;
};

// An operand as the quick steps take it, worked out at decode.
struct QuickOperand {
  enum Kind : std::uint8_t {
    kNone,
    kReg,     // the register of full code `code`
    kImm,     // value
    kAbs,     // memory at value
    kInd,     // memory at the long register `code` plus delta
    kAuto,    // memory at the long register `code`, which moves by delta
    kAutoPre  // the same, moved first
  } kind = kNone;
  std::uint8_t size = 0;  // of the register, the value or the access
  std::uint8_t code = 0;
  // Where register `code` lives: base plus the quiet run's bank offset
  // of its rule (0 fixed, 1 previous bank, 2 current bank).
  std::uint8_t base = 0, bank = 0;
  std::int32_t delta = 0;
  std::uint32_t value = 0;
  bool memory() const { return kind >= kAbs; }
};

// What a quick step does; kNone leaves the instruction to Step.
enum class QuickOp : std::uint8_t {
  kNone,
  kLoad,  // LD
  kAlu,   // ADD ADC SUB SBC CP AND OR XOR
  kIncDec,
  kExtend,
  kPush,
  kPop,
  kJump,  // JP JR JRL to a fixed target
  kCall,  // CALL to a fixed target, CALR
  kReturn,
  kDjnz,
  kNop
};

class VornStepper;
struct QuickPlan;
// A quick step's answer: where the program goes on and the cycles the
// instruction took; 0 cycles: nothing done, Step takes the instruction.
// (Two 64-bit halves come back in two registers as they are.)
struct QuickResult {
  std::uint64_t next;
  std::uint64_t cycles;
};
using QuickHandler = QuickResult (*)(VornStepper&, const QuickPlan&, Address pc);
// The handler of instructions Step takes.
QuickResult NoQuickStep(VornStepper&, const QuickPlan&, Address) { return {0, 0}; }

struct QuickPlan {
  QuickHandler handler = &NoQuickStep;  // chosen at decode for the form
  QuickOp op = QuickOp::kNone;
  std::int8_t condition = -1;  // -1 always
  std::uint8_t cycles = 0;     // the bytes' cycles
  std::uint8_t length = 0;     // the instruction's
  std::uint8_t mnemonic = 0;
  std::uint8_t size = 0;  // the instruction's operand size
  QuickOperand a, b;      // target and source (LD, ALU), or the one operand
  Address target = 0;     // jumps, calls, DJNZ (kAddressMask + 1: none)
};

// The flags a quick step left to work out: the arguments of the flag
// function it stands for, called when something reads F.
struct PendingFlags {
  enum Kind : std::uint8_t { kNone, kAdd, kSub, kLogic } kind = kNone;
  std::uint8_t size = 0;
  bool keepCarry = false;
  std::uint32_t a = 0, b = 0, carry = 0;  // kLogic: the result in a, the half flag in carry
};

struct alignas(128) CacheEntry {
  // The area generation in which the instruction was found runnable and
  // inside memory from its first byte to its last; 0 not yet or not valid.
  std::uint32_t ready = 0;
  QuickPlan quick;
  bool valid = false;
  bool decoded = false;       // false: the bytes form no instruction
  bool touchesMemory = true;  // may load or store (and so fault); false: registers only
  Instruction ins;
};

// The span of addresses around the last one looked up that share its area.
struct AreaCache {
  Address first = 1, last = 0;
  MemoryArea* area = nullptr;
  std::uint32_t generation = 0;
};
using CachePage = std::array<CacheEntry, kCachePageSize>;

// A page of plain memory: its bytes and whether a program may store to it.
struct PlainPage {
  std::uint8_t* bytes = nullptr;
  std::uint32_t generation = 0;       // the area generation it was found in; 0 none
  std::uint32_t writeGeneration = 0;  // the same while it is writable
  bool writable = false;
};

class VornStepper final : public IStepper, public StoreObserver {
 public:
  explicit VornStepper(InstanceInfo& in)
      : in_(in), tables_(vorn::DeviceTables(in.cpuType == 0 ? 0 : 2)), r_(in.registerMap->buffer()) {
    for (int i = 0; i < tables_.controlCount; ++i) {
      const vorn::ControlRegister& c = tables_.control[i];
      if (std::strcmp(c.name, "INTNEST") == 0) intNestCode_ = c.code;
      if (std::strcmp(c.name, "XNSP") == 0 || std::strcmp(c.name, "NSP") == 0) nspCode_ = c.code;
    }
    if (in.memoryMap) in.memoryMap->setStoreObserver(this);
  }
  ~VornStepper() override {
    if (in_.memoryMap && in_.memoryMap->storeObserver() == this) in_.memoryMap->setStoreObserver(nullptr);
  }

  void reset(InstanceInfo& in) override;
  bool ready(InstanceInfo& in) override;
  std::uint32_t step(InstanceInfo& in) override { return Step(in, false); }
  std::uint64_t runQuiet(InstanceInfo& in, const QuietRun& run) override;
  template <bool Quick>
  std::uint64_t QuietSteps(InstanceInfo& in, const QuietRun& run, std::uint32_t generation);
  bool acceptInterrupt(InstanceInfo& in, Address vector, int level) override;
  Address getPC() const override { return Reg(kOffPC, 4); }
  void setPC(Address pc) override { SetReg(kOffPC, 4, pc & kAddressMask); }
  void onStore(Address address, int size) override;

 private:
  // ------------------------------------------------------------ registers
  // Sizes 1, 2 and 4 take a fixed-size copy.
  std::uint32_t Reg(int off, int size) const {
    std::uint32_t v = 0;
    switch (size) {
      case 1:
        return r_[off];
      case 2:
        std::memcpy(&v, r_ + off, 2);
        return v;
      case 4:
        std::memcpy(&v, r_ + off, 4);
        return v;
      default:
        std::memcpy(&v, r_ + off, static_cast<std::size_t>(std::min(size, 4)));
        return v;
    }
  }
  void SetReg(int off, int size, std::uint32_t v) {
    switch (size) {
      case 1:
        r_[off] = static_cast<std::uint8_t>(v);
        return;
      case 2:
        std::memcpy(r_ + off, &v, 2);
        return;
      case 4:
        std::memcpy(r_ + off, &v, 4);
        return;
      default:
        std::memcpy(r_ + off, &v, static_cast<std::size_t>(std::min(size, 4)));
        return;
    }
  }
  std::uint8_t& F() { return r_[kOffSR]; }
  std::uint16_t SR() const { return static_cast<std::uint16_t>(Reg(kOffSR, 2)); }
  int Bank() const { return (r_[kOffSR + 1] & 3); }
  void SetBank(int b) { r_[kOffSR + 1] = static_cast<std::uint8_t>((r_[kOffSR + 1] & ~3) | (b & 3)); }
  int IFF() const { return (r_[kOffSR + 1] >> 4) & 7; }
  void SetIFF(int v) { r_[kOffSR + 1] = static_cast<std::uint8_t>((r_[kOffSR + 1] & 0x8F) | ((v & 7) << 4)); }
  bool Flag(std::uint8_t f) const { return (r_[kOffSR] & f) != 0; }
  void SetFlag(std::uint8_t f, bool on) {
    r_[kOffSR] = static_cast<std::uint8_t>(on ? r_[kOffSR] | f : r_[kOffSR] & ~f);
  }

  // Buffer offset of a full register code: banks 0-3 (codes of banks 4-7
  // name banks 0-3), the previous and current bank, XIX..XSP.
  int OffsetOf(int code) const {
    const RegisterRule rule = kRegisterRules[code & 0xFF];
    return rule.base + (rule.bank ? 16 * ((Bank() + rule.bank) & 3) : 0);
  }
  // Full code of a 3-bit register: W A B C D E H L; WA..HL, IX..SP.
  static int ShortCode(int size, int r) {
    if (size == 1) return 0xE0 + 4 * (r >> 1) + ((r & 1) ? 0 : 1);
    return r < 4 ? 0xE0 + 4 * r : 0xF0 + 4 * (r - 4);
  }
  int RegOffset(const Operand& op, int size) const { return OffsetOf(op.extended ? op.reg : ShortCode(size, op.reg)); }
  std::uint32_t Long(int shortCode) const { return Reg(OffsetOf(ShortCode(4, shortCode)), 4); }
  std::uint32_t BC() const { return Reg(OffsetOf(0xE4), 2); }
  void SetBC(std::uint32_t v) { SetReg(OffsetOf(0xE4), 2, v); }

  // --------------------------------------------------------------- memory
  MemoryArea* AreaAt(Address a, AreaCache& c) {
    std::uint32_t g = in_.memoryMap->areaGeneration();
    if (c.generation != g || a - c.first > c.last - c.first) {
      c.area = in_.memoryMap->findArea(a, c.first, c.last);
      c.generation = g;
    }
    return c.area;
  }
  bool Mapped(Address a) { return AreaAt(a, dataArea_) != nullptr; }
  bool FetchMapped(Address a) { return AreaAt(a, fetchArea_) != nullptr; }
  void Fault(std::uint32_t kind, Address a) {
    if (fault_) return;
    fault_ = true;
    faultKind_ = kind;
    faultAddress_ = a;
  }
  std::uint32_t Load(Address a, int size) {
    a &= kAddressMask;
    if (fault_) return 0;
    if (const std::uint8_t* p = fastMemory_ ? PlainBytes(a, size, false) : nullptr) {
      cycles_ += kCyclesPerAccess;
      return LoadBytes(p, size);
    }
    MemoryArea* area = AreaAt(a, dataArea_);
    if (!area || !Mapped(a + size - 1)) {
      Fault(kKindDataError, a);
      return 0;
    }
    cycles_ += kCyclesPerAccess;
    if (Direct() && area->getAttribute() != 2 && (size == 1 || size == 2 || size == 4)) {
      if (const std::uint8_t* p = fastMemory_ ? DataBytes(a, size) : nullptr) return LoadBytes(p, size);
      return in_.bus->readDirect(a, size);
    }
    return in_.bus->read(a, size, area);
  }
  void Store(Address a, std::uint32_t v, int size) {
    a &= kAddressMask;
    if (fault_) return;
    if (std::uint8_t* p = fastMemory_ ? PlainBytes(a, size, true) : nullptr) {
      cycles_ += kCyclesPerAccess;
      StoreBytes(p, v, size);
      Stored(a, v, size);
      return;
    }
    MemoryArea* first = AreaAt(a, dataArea_);
    MemoryArea* last = AreaAt(a + size - 1, dataArea_);
    if (!first || !last || first->getAttribute() == 1 || last->getAttribute() == 1) {
      Fault(kKindDataError, a);
      return;
    }
    cycles_ += kCyclesPerAccess;
    if (std::uint8_t* p = fastMemory_ && first->getAttribute() != 2 ? DataBytes(a, size) : nullptr) {
      StoreBytes(p, v, size);
      onStore(a, size);
    } else if (Direct() && first->getAttribute() != 2 && (size == 1 || size == 2 || size == 4))
      in_.bus->writeDirect(a, v & SizeMask(size), size);
    else
      in_.bus->write(a, v & SizeMask(size), size, first);
    if (kConsolePort - a < static_cast<Address>(size))
      Console(static_cast<std::uint8_t>(v >> (8 * (kConsolePort - a))));
  }
  // During a quiet run: the bytes of an access of 1, 2 or 4 bytes inside
  // one page that exists already; null otherwise (the bus takes it).
  std::uint8_t* DataBytes(Address a, int size) {
    if ((a & (kCachePageSize - 1)) + static_cast<Address>(size) > kCachePageSize ||
        (size != 1 && size != 2 && size != 4))
      return nullptr;
    const Address page = a >> kCachePageBits;
    DataPage& slot = dataPages_[page & (kDataPages - 1)];
    if (slot.page != page || !slot.bytes) {
      std::uint8_t* bytes = in_.memoryMap->programPage(a);
      if (!bytes) return nullptr;
      slot.page = page;
      slot.bytes = bytes;
    }
    return slot.bytes + (a & (kCachePageSize - 1));
  }
  // During a quiet run: the bytes of an access of 1, 2 or 4 bytes inside
  // one page that lies wholly in one RAM area (or ROM, for a load) and
  // exists already; null otherwise.
  std::uint8_t* PlainBytes(Address a, int size, bool write) {
    const Address offset = a & (kCachePageSize - 1);
    if (offset + static_cast<Address>(size) > kCachePageSize) return nullptr;
    PlainPage& e = plainPages_[a >> kCachePageBits];
    if (e.generation != plainGeneration_ && !FillPlain(e, a - offset)) return nullptr;
    return write && !e.writable ? nullptr : e.bytes + offset;
  }
  // Out of the quiet loop's code (as the decode-page lookup), which
  // takes them at a new page.
  __attribute__((noinline)) bool FillPlain(PlainPage& e, Address start) {
    Address first = 0, last = 0;
    const MemoryArea* area = in_.memoryMap->findArea(start, first, last);
    if (!area || area->getAttribute() == 2 || first > start || last < start + (kCachePageSize - 1)) return false;
    std::uint8_t* bytes = in_.memoryMap->programPage(start);
    if (!bytes) return false;
    e.bytes = bytes;
    // The console port's page is written through Store, which prints.
    e.writable = area->getAttribute() != 1 && start != (kConsolePort & ~(kCachePageSize - 1));
    e.generation = plainGeneration_;
    e.writeGeneration = e.writable ? plainGeneration_ : 0;
    return true;
  }
  void Push(std::uint32_t v, int size) {
    std::uint32_t sp = Reg(kOffXSP, 4) - size;
    SetReg(kOffXSP, 4, sp);
    Store(sp, v, size);
  }
  std::uint32_t Pop(int size) {
    std::uint32_t sp = Reg(kOffXSP, 4);
    std::uint32_t v = Load(sp, size);
    SetReg(kOffXSP, 4, sp + size);
    return v;
  }

  // ------------------------------------------------------------- console
  void Console(std::uint8_t byte) {
    if (byte == '\n') {
      FlushConsole();
      return;
    }
    line_.push_back(static_cast<char>(byte));
    if (static_cast<int>(line_.size()) >= kConsoleLineLength) FlushConsole();
  }
  void FlushConsole() {
    std::string text;
    text.swap(line_);
    if (in_.output) in_.output->writeMessage(kOutputConsole, text.c_str());
  }
  void FlushPartialLine() {
    if (!line_.empty()) FlushConsole();
  }

  // -------------------------------------------------------------- operands
  Address EffectiveAddress(const Operand& op, int size) { return AddressSum(op, size) & kAddressMask; }
  // The 32-bit sum of the address operand; the bus takes its low 24 bits.
  Address AddressSum(const Operand& op, int size);
  Loc Resolve(const Operand& op, int size);
  std::uint32_t Read(const Loc& l);
  void Write(const Loc& l, std::uint32_t v);

  // ---------------------------------------------------------------- flags
  bool Condition(int cc) const;
  bool ConditionOf(const Instruction& ins) const {
    for (int i = 0; i < ins.operandCount; ++i)
      if (ins.operands[i].form == 54) return Condition(static_cast<int>(ins.operands[i].value));
    return true;
  }
  std::uint32_t AddFlags(std::uint32_t a, std::uint32_t b, std::uint32_t carry, int size, bool keepCarry = false);
  std::uint32_t SubFlags(std::uint32_t a, std::uint32_t b, std::uint32_t borrow, int size, bool keepCarry = false);
  void LogicFlags(std::uint32_t r, int size, bool half);
  void SZ(std::uint32_t r, int size) { SetFlags(kFlagS | kFlagZ, SZBits(r, size)); }
  static std::uint8_t SZBits(std::uint32_t r, int size) {
    r &= SizeMask(size);
    return static_cast<std::uint8_t>(((r & SignBit(size)) ? kFlagS : 0) | (r == 0 ? kFlagZ : 0));
  }
  // The flags under mask take bits, in one store.
  void SetFlags(std::uint8_t mask, std::uint8_t bits) {
    r_[kOffSR] = static_cast<std::uint8_t>((r_[kOffSR] & ~mask) | bits);
  }

  // ------------------------------------------------------------ execution
  CacheEntry& Slot(Address pc);
  // The decoded instruction at pc when it is known runnable in this area
  // generation (current_ set); false leaves it to ready().
  bool Cached(Address pc);
  __attribute__((noinline)) bool Cached(Address pc, std::uint32_t generation);
  // Kept out of the quiet loop, which takes it only where a quick step
  // cannot go.
  __attribute__((noinline)) std::uint32_t Step(InstanceInfo& in, bool quiet);
  void Decode(CacheEntry& e, Address pc);
  // A quiet run's step of an instruction with a plan whose accesses all go
  // to plain memory, for forms without a handler of their own.
  static QuickResult QuickStep(VornStepper& s, const QuickPlan& q, Address pc);
  std::uint32_t QuickAny(const QuickPlan& q, Address pc, Address& next);
  static QuickHandler HandlerOf(const QuickPlan& p);

  // ------------------------------------------------ handlers of the forms
  template <int Size>
  std::uint32_t RegN(int off) const {
    std::uint32_t v = 0;
    std::memcpy(&v, r_ + off, Size);
    return v;
  }
  template <int Size>
  void SetRegN(int off, std::uint32_t v) {
    std::memcpy(r_ + off, &v, Size);
  }
  int QuickOffset(const QuickOperand& o) const { return o.base + banks_[o.bank]; }
  // PlainBytes for a fixed size and direction, of pages found already
  // (Step's accesses find them).
  template <int Size, bool Write>
  std::uint8_t* Plain(Address a) const {
    const Address offset = a & (kCachePageSize - 1);
    if (Size > 1 && offset > kCachePageSize - static_cast<Address>(Size)) return nullptr;
    const PlainPage& e = plainPageTable_[a >> kCachePageBits];
    if ((Write ? e.writeGeneration : e.generation) != plainGeneration_) return nullptr;
    return e.bytes + offset;
  }
  // A quick store's end: only pages that may hold an instruction over
  // the store ask onStore, out of line (the handlers keep no registers
  // for it); answers the step's result.
  QuickResult QuickStored(Address a, int size, QuickResult result) {
    if (codeNear_[a >> kCachePageBits]) return StoredNearCode(a, size, result);
    return result;
  }
  __attribute__((noinline)) QuickResult StoredNearCode(Address a, int size, QuickResult result) {
    onStore(a, size);
    return result;
  }
  // The bytes of a memory operand of kind Kind, moving its base register
  // when it has them; null (nothing changed) where a quick step cannot go.
  template <int Kind, int Size, bool Write>
  std::uint8_t* QuickMemory(const QuickOperand& m, Address& address);
  template <int Kind, int Size>
  std::uint32_t QuickGet(const QuickOperand& o, const std::uint8_t* bytes) const;
  // An ALU mnemonic's result; its flags are left pending.
  template <int Mnemonic, int Size>
  std::uint32_t LazyAlu(std::uint32_t a, std::uint32_t b);
  void Pend(PendingFlags::Kind kind, int size, bool keepCarry, std::uint32_t a, std::uint32_t b, std::uint32_t carry) {
    pending_.kind = kind;
    pending_.size = static_cast<std::uint8_t>(size);
    pending_.keepCarry = keepCarry;
    pending_.a = a;
    pending_.b = b;
    pending_.carry = carry;
  }
  // F as the pending flags leave it; before anything reads or writes F.
  void Settle() {
    if (pending_.kind != PendingFlags::kNone) SettleNow();
  }
  __attribute__((noinline)) void SettleNow();
  template <int Mnemonic, int Dst, int Src, int Size>
  static QuickResult QuickTwo(VornStepper& s, const QuickPlan& q, Address pc);
  template <bool Inc, int Size>
  static QuickResult QuickIncDec(VornStepper& s, const QuickPlan& q, Address pc);
  template <bool Signed, int Size>
  static QuickResult QuickExtend(VornStepper& s, const QuickPlan& q, Address pc);
  template <int Size>
  static QuickResult QuickPushReg(VornStepper& s, const QuickPlan& q, Address pc);
  template <int Size>
  static QuickResult QuickPopReg(VornStepper& s, const QuickPlan& q, Address pc);
  template <bool Conditional>
  static QuickResult QuickJump(VornStepper& s, const QuickPlan& q, Address pc);
  template <bool Conditional>
  static QuickResult QuickCall(VornStepper& s, const QuickPlan& q, Address pc);
  template <bool Conditional>
  static QuickResult QuickReturn(VornStepper& s, const QuickPlan& q, Address pc);
  template <int Size, bool Jumps>
  static QuickResult QuickDjnz(VornStepper& s, const QuickPlan& q, Address pc);
  static QuickResult QuickNop(VornStepper& s, const QuickPlan& q, Address pc);
  // The handler of a load or ALU form by its target's and source's kinds.
  template <int Mnemonic, int Dst, int Src>
  static QuickHandler TwoSized(int size);
  template <int Mnemonic, int Dst>
  static QuickHandler TwoSource(int src, int size);
  template <int Mnemonic>
  static QuickHandler TwoTarget(int dst, int src, int size);
  // The memory operand's address and the base register's new value (when
  // the operand moves it); the bytes, or null where a quick step cannot go.
  std::uint8_t* QuickBytes(const QuickOperand& op, bool write, Address& address, int& baseOffset,
                           std::uint32_t& baseValue);
  // Whether decoded instructions may lie in the cache page.
  bool MayHoldCode(Address page) const {
    return page < kLowPages ? ((codePages_[page >> 6] >> (page & 63)) & 1) != 0 : highPages_;
  }
  void Execute(const Instruction& ins, Address pc, Address next);
  void Arithmetic(const Instruction& ins);
  std::uint32_t AluResult(int mnemonic, std::uint32_t a, std::uint32_t b, int size);
  static QuickOperand QuickOf(const Operand& op, int size);
  static QuickPlan PlanOf(const Instruction& ins);
  bool QuickPush(std::uint32_t v, int size, std::uint32_t& cycles);
  bool QuickPop(int size, std::uint32_t& v, std::uint32_t& cycles);
  std::uint32_t QuickRead(const QuickOperand& op, const std::uint8_t* bytes, std::uint32_t& cycles) const;
  void QuickWrite(const QuickOperand& op, std::uint8_t* bytes, Address address, std::uint32_t v, std::uint32_t& cycles);
  // A program store's last part: the decode cache and the console port.
  void Stored(Address a, std::uint32_t v, int size) {
    onStore(a, size);
    if (kConsolePort - a < static_cast<Address>(size))
      Console(static_cast<std::uint8_t>(v >> (8 * (kConsolePort - a))));
  }
  void MulDiv(const Instruction& ins);
  void Shift(const Instruction& ins);
  void BitOp(const Instruction& ins);
  void CarryBitOp(const Instruction& ins);
  void BlockMove(const Instruction& ins);
  void BlockCompare(const Instruction& ins);
  void Enter(Address vector, int level, Address returnPc);
  void Stop(std::uint32_t kind, std::uint32_t a, const char* text);
  int ControlOffset(int code, int size, bool& inBuffer) const;
  bool readControl(const char* name, std::uint32_t& value) const override;
  bool writeControl(const char* name, std::uint32_t value) override;
  const vorn::ControlRegister* ControlByName(const char* name) const;

  InstanceInfo& in_;
  const vorn::TableSet& tables_;
  std::uint8_t* r_;
  int intNestCode_ = -1, nspCode_ = -1;
  std::array<std::uint8_t, 128> control_{};
  std::unordered_map<Address, std::unique_ptr<CachePage>> cache_;
  static constexpr Address kLowPages = 4096;  // the 24-bit address space
  std::array<std::uint64_t, kLowPages / 64> codePages_{};
  bool highPages_ = false;
  AreaCache dataArea_, fetchArea_;
  // Whether this instruction's accesses go straight to memory: asked at its
  // first access.
  enum class DirectAccess : std::uint8_t { kUnknown, kYes, kNo } direct_ = DirectAccess::kUnknown;
  bool Direct() {
    if (direct_ == DirectAccess::kUnknown) direct_ = in_.bus->unobserved() ? DirectAccess::kYes : DirectAccess::kNo;
    return direct_ == DirectAccess::kYes;
  }
  // A quiet run's accesses go to the pages themselves.
  bool fastMemory_ = false;
  // Pages the accesses went to, by the page number's low bits.
  struct DataPage {
    Address page = 0xFFFFFFFFu;
    std::uint8_t* bytes = nullptr;
  };
  // The 24-bit space's pages for PlainBytes, valid in plainGeneration_.
  std::unique_ptr<PlainPage[]> plainPages_{new PlainPage[kLowPages]};
  PlainPage* const plainPageTable_ = plainPages_.get();
  // Pages (of the 24-bit space) with decoded instructions in them or in
  // the page before.
  std::array<std::uint8_t, kLowPages> codeNear_{};
  std::uint32_t plainGeneration_ = 0;
  // During a quiet run: the registers' bank offsets by a quick operand's
  // bank (0 fixed, 1 previous bank, 2 current bank).
  int banks_[3] = {0, 0, 0};
  PendingFlags pending_;
  static constexpr Address kDataPages = 8;
  std::array<DataPage, kDataPages> dataPages_{};
  Address lastPage_ = 0xFFFFFFFFu;
  CachePage* lastPagePtr_ = nullptr;
  const CacheEntry* current_ = nullptr;
  Address currentPc_ = 0xFFFFFFFFu;
  std::uint32_t cycles_ = 0;
  bool fault_ = false;
  std::uint32_t faultKind_ = 0;
  Address faultAddress_ = 0;
  std::uint32_t divideKind_ = 0;
  Address next_ = 0;  // where the current instruction continues
  std::string line_;
};

// ================================================================= reset

void VornStepper::reset(InstanceInfo& in) {
  std::memset(r_, 0, 212);
  control_.fill(0);
  SetReg(kOffSR, 2, kResetSR);
  if (in.memoryAreaList) SetReg(kOffXSP, 4, StackTop(*in.memoryAreaList));
  std::uint8_t v[4] = {};
  if (in.memoryMap) in.memoryMap->readInstruction(kResetVectorAddress, v, kResetVectorSize);
  setPC((v[0] | v[1] << 8 | v[2] << 16 | std::uint32_t(v[3]) << 24) & kAddressMask);
  line_.clear();
  cache_.clear();
  codePages_.fill(0);
  codeNear_.fill(0);
  highPages_ = false;
  lastPage_ = 0xFFFFFFFFu;
  lastPagePtr_ = nullptr;
  dataPages_.fill(DataPage{});
  current_ = nullptr;
  currentPc_ = 0xFFFFFFFFu;
  pending_ = PendingFlags{};
}

// ========================================================== decode cache

void VornStepper::onStore(Address address, int size) {
  currentPc_ = 0xFFFFFFFFu;
  if (cache_.empty() || size <= 0) return;
  // An instruction starting up to 6 bytes before the store may cover it.
  Address from = address >= vorn::kMaxInstructionLength - 1 ? address - (vorn::kMaxInstructionLength - 1) : 0;
  Address to = address + static_cast<Address>(size - 1);
  if (to < address) to = 0xFFFFFFFFu;
  for (Address page = from >> kCachePageBits;; ++page) {
    auto it = MayHoldCode(page) ? cache_.find(page) : cache_.end();
    if (it != cache_.end()) {
      Address first = std::max(from, page << kCachePageBits);
      Address last = std::min(to, (page << kCachePageBits) | (kCachePageSize - 1));
      for (Address a = first;; ++a) {
        CacheEntry& e = (*it->second)[a & (kCachePageSize - 1)];
        e.valid = false;
        e.ready = 0;
        if (a == last) break;
      }
    }
    if (page == to >> kCachePageBits) break;
  }
}

CacheEntry& VornStepper::Slot(Address pc) {
  Address page = pc >> kCachePageBits;
  if (page != lastPage_ || !lastPagePtr_) {
    auto& slot = cache_[page];
    if (!slot) slot = std::make_unique<CachePage>();
    if (page < kLowPages) {
      codePages_[page >> 6] |= std::uint64_t(1) << (page & 63);
      codeNear_[page] = 1;
      if (page + 1 < kLowPages) codeNear_[page + 1] = 1;
    } else {
      highPages_ = true;
    }
    lastPage_ = page;
    lastPagePtr_ = slot.get();
  }
  return (*lastPagePtr_)[pc & (kCachePageSize - 1)];
}

// DJNZ's counter (null: B) and target (null: none), the last of each form.
void DjnzOperands(const Instruction& ins, const Operand*& reg, const Operand*& target) {
  for (int i = 0; i < ins.operandCount; ++i) {
    if (ins.operands[i].form == 58) reg = &ins.operands[i];
    if (ins.operands[i].form == 15) target = &ins.operands[i];
  }
}

// Whether an instruction may reach memory: a memory operand, or a
// mnemonic that loads or stores by itself (stack, block, return, swap).
bool TouchesMemory(const Instruction& ins) {
  switch (ins.mnemonic) {
    case 2:  // PUSH, POP
    case 3:
    case vorn::kLDI:
    case vorn::kLDIR:
    case vorn::kLDD:
    case vorn::kLDDR:
    case vorn::kCPI:
    case vorn::kCPIR:
    case vorn::kCPD:
    case vorn::kCPDR:
    case vorn::kSWI:
    case 60:  // LINK, UNLK
    case 61:
    case 74:  // RLD, RRD
    case 75:
    case vorn::kCALL:
    case vorn::kCALR:
    case vorn::kRET:
    case 83:  // RETD, RETI
    case 84:
    case vorn::kLDX:
      return true;
    default:
      break;
  }
  for (int i = 0; i < ins.operandCount && i < 2; ++i) {
    const int form = ins.operands[i].form;
    if (form == 20 || form == 21 || form == 59 || form == 60 || form == 43 || form == 44 || (form >= 35 && form <= 42))
      return true;
  }
  return false;
}

void VornStepper::Decode(CacheEntry& e, Address pc) {
  std::uint8_t code[vorn::kMaxInstructionLength];
  in_.memoryMap->readInstruction(pc, code, vorn::kMaxInstructionLength);
  e.decoded = vorn::Decode(tables_, 1, pc, code, e.ins);
  e.touchesMemory = !e.decoded || TouchesMemory(e.ins);
  e.quick = e.decoded ? PlanOf(e.ins) : QuickPlan{};
  e.valid = true;
  e.ready = 0;
}

// ============================================================ the stops

void VornStepper::Stop(std::uint32_t kind, std::uint32_t a, const char* text) {
  FlushPartialLine();
  if (in_.messageLog) in_.messageLog->write(kind, a, 0, 0);
  if (text && in_.output) in_.output->writeMessage(kOutputStop, text);
  if (in_.execution) in_.execution->requestBreak(kind == kKindHalt ? StopReason::kHalt : StopReason::kFault);
}

bool VornStepper::Cached(Address pc) { return Cached(pc, in_.memoryMap->areaGeneration()); }

bool VornStepper::Cached(Address pc, std::uint32_t generation) {
  const Address page = pc >> kCachePageBits;
  if (page != lastPage_ || !lastPagePtr_) {
    auto it = cache_.find(page);
    if (it == cache_.end()) return false;
    lastPage_ = page;
    lastPagePtr_ = it->second.get();
  }
  CacheEntry& e = (*lastPagePtr_)[pc & (kCachePageSize - 1)];
  if (e.ready != generation) return false;  // 0 once not valid
  current_ = &e;
  currentPc_ = pc;
  return true;
}

bool VornStepper::ready(InstanceInfo& in) {
  (void)in;
  Address pc = getPC();
  const std::uint32_t generation = in_.memoryMap->areaGeneration();
  if (Cached(pc)) return true;
  char text[96];
  if (!FetchMapped(pc)) {
    std::snprintf(text, sizeof text, "Fetch outside memory at 0x%06X", pc);
    Stop(kKindFetchError, pc, text);
    return false;
  }
  CacheEntry& e = Slot(pc);
  if (!e.valid) Decode(e, pc);
  int m = e.decoded ? e.ins.mnemonic : 0;
  if (!e.decoded || m == 27 || m == 86 || m == 53 || m == 54) {
    std::uint8_t code[4] = {};
    in_.memoryMap->readInstruction(pc, code, 4);
    std::uint32_t word = code[0] | code[1] << 8 | code[2] << 16 | std::uint32_t(code[3]) << 24;
    std::snprintf(text, sizeof text, "Reserved instruction %02X at 0x%06X", code[0], pc);
    Stop(kKindReserved, word, text);
    return false;
  }
  if (!FetchMapped(pc + e.ins.length - 1)) {
    std::snprintf(text, sizeof text, "Fetch outside memory at 0x%06X", pc + e.ins.length - 1);
    Stop(kKindFetchError, pc + e.ins.length - 1, text);
    return false;
  }
  e.ready = generation;
  current_ = &e;
  currentPc_ = pc;
  return true;
}

// The hot path: everything it calls is compiled into it.  A quiet step
// (runQuiet) has nothing counting or watching its accesses.
__attribute__((flatten)) std::uint32_t VornStepper::Step(InstanceInfo& in, bool quiet) {
  Settle();
  Address pc = getPC();
  if (currentPc_ != pc || !current_ || !current_->valid) {
    if (!ready(in)) return 0;
  }
  currentPc_ = 0xFFFFFFFFu;
  const Instruction& ins = current_->ins;
  if (!quiet && in.memoryAccessCounter && !in.memoryAccessCounter->empty())
    in.memoryAccessCounter->count(pc, 1, MemoryAccessCounter::kFetch);
  // Registers come back when an access faults; an instruction without
  // accesses cannot.
  const bool undo = current_->touchesMemory;
  std::uint8_t snapshot[kSnapshotSize];
  if (undo) std::memcpy(snapshot, r_, kSnapshotSize);
  cycles_ = static_cast<std::uint32_t>(ins.length) * kCyclesPerByte;
  fault_ = false;
  divideKind_ = 0;
  direct_ = quiet ? DirectAccess::kYes : DirectAccess::kUnknown;
  Address next = (pc + ins.length) & kAddressMask;
  next_ = next;
  Execute(ins, pc, next);  // the PC names the instruction until it is done
  if (fault_) {
    if (undo) std::memcpy(r_, snapshot, kSnapshotSize);
    char text[96];
    std::snprintf(text, sizeof text, "Data access refused at 0x%06X", faultAddress_);
    Stop(faultKind_, faultAddress_, text);
  } else {
    if (divideKind_ && in.messageLog) in.messageLog->write(divideKind_, 0, 0, 0);
    setPC(next_);
  }
  return cycles_ + in.bus->takeWaits();
}

// Nothing counts, traces, watches or logs the instructions (the run loop
// asked); the accesses skip the bus when it adds no waits.
std::uint64_t VornStepper::runQuiet(InstanceInfo& in, const QuietRun& run) {
  // Areas are made and deleted only between the loop's batches.
  const std::uint32_t generation = in.memoryMap->areaGeneration();
  fastMemory_ = in.bus->waitFree() && in.memoryMap->storeObserver() == this && !in.memoryMap->isBigEndian();
  if (plainGeneration_ != generation) dataPages_.fill(DataPage{});  // a mapping table may have come
  plainGeneration_ = generation;
  const std::uint64_t n = fastMemory_ ? QuietSteps<true>(in, run, generation) : QuietSteps<false>(in, run, generation);
  fastMemory_ = false;
  return n;
}

template <bool Quick>
__attribute__((flatten)) std::uint64_t VornStepper::QuietSteps(InstanceInfo& in, const QuietRun& run,
                                                               std::uint32_t generation) {
  std::uint64_t n = 0;
  // What the loop needs, in locals: the registers' stores may alias
  // anything, so members and the run's fields would be read again.
  BreakPointList* const breaks = in.breakPointList->getCount() != 0 ? in.breakPointList : nullptr;
  const std::atomic<bool>* const stop = run.stop;
  const InterruptController* const interrupts = run.interrupts;
  TimerController* const timer = run.timer;
  ExecuteCycle* const executeCycle = in.executeCycle;
  LAPTimer* const lapTimer = in.lapTimer;
  const Configuration* const configuration = in.configuration;
  const TraceManager* const trace = in.traceManager;
  // What ends the batch before the next instruction: a stop, a pending
  // interrupt, the log or the trace switched on.  A quick step changes
  // none of them, so they are asked at the start and after each other
  // step or timer advance; what the front switches from its thread is
  // seen there or at the next batch (the run loop's short hold of the
  // lock).
  auto held = [&]() {
    return stop->load() || (interrupts && interrupts->anyPending()) || configuration->getLogger() ||
           trace->isRecording();
  };
  // Instructions and cycles not yet added to the counters: a quick step
  // reads neither of them, and they are added before any other step.
  std::uint64_t added = 0;  // n when they were last added
  std::uint64_t spent = 0;
  // The PC and the decode page it lies in, kept here (PC goes back to the
  // registers before any other step and at the end).
  Address pc = getPC();
  banks_[1] = 16 * ((Bank() + 3) & 3);
  banks_[2] = 16 * Bank();
  bool timed = timer && !timer->idle();
  Address pageStart = 0x80000000u;  // no 24-bit PC lies within a page of it
  const CacheEntry* entries = nullptr;
  const std::uint64_t count = held() ? 0 : run.count;
  for (; n < count; ++n) {
    if (breaks && (n != 0 || !run.first) && breaks->findAt(pc)) break;
    const CacheEntry* e = nullptr;
    const Address offset = pc - pageStart;
    if (offset >= kCachePageSize || (e = entries + offset)->ready != generation) {
      if (!Cached(pc, generation)) break;
      e = current_;
      pageStart = lastPage_ << kCachePageBits;
      entries = lastPagePtr_->data();
    }
    std::uint32_t cycles = 0;
    if constexpr (Quick) {
      const QuickResult done = e->quick.handler(*this, e->quick, pc);
      cycles = static_cast<std::uint32_t>(done.cycles);
      if (cycles) {
        pc = static_cast<Address>(done.next);
        spent += cycles;
        if (timed) {
          timer->advance(cycles);
          if (held()) {
            ++n;
            break;
          }
        }
        continue;
      }
    }
    if (n != added) {
      executeCycle->addRun(static_cast<std::uint32_t>(n - added), spent);
      lapTimer->add(spent);
      added = n;
      spent = 0;
    }
    setPC(pc);
    current_ = e;
    currentPc_ = pc;
    cycles = Step(in, true);
    pc = getPC();
    banks_[1] = 16 * ((Bank() + 3) & 3);
    banks_[2] = 16 * Bank();
    timed = timer && !timer->idle();
    spent += cycles;
    if (timed) timer->advance(cycles);
    if (held()) {
      ++n;
      break;
    }
  }
  if (n != added) {
    executeCycle->addRun(static_cast<std::uint32_t>(n - added), spent);
    lapTimer->add(spent);
  }
  Settle();
  setPC(pc);
  currentPc_ = 0xFFFFFFFFu;
  return n;
}

// ============================================================ quick steps

// The operand as Resolve takes it; kNone where Resolve does more (control
// registers, F, SR, indexed addresses).
QuickOperand VornStepper::QuickOf(const Operand& op, int size) {
  QuickOperand q;
  q.size = static_cast<std::uint8_t>(size);
  auto memory = [&q](QuickOperand::Kind kind, int code, std::int32_t delta) {
    q.kind = kind;
    q.code = static_cast<std::uint8_t>(code);
    q.delta = delta;
    return q;
  };
  switch (op.form) {
    case 51:
    case 55:
    case 58: {
      const int regSize = op.regSize ? op.regSize : size;
      q.kind = QuickOperand::kReg;
      q.size = static_cast<std::uint8_t>(regSize);
      q.code = static_cast<std::uint8_t>(op.extended ? op.reg : ShortCode(regSize, op.reg));
      return q;
    }
    case 3:
    case 7:
      q.kind = QuickOperand::kReg;
      q.code = 0xE0;
      return q;
    case 20:
    case 21:
      q.kind = QuickOperand::kAbs;
      q.value = op.value & kAddressMask;
      return q;
    case 59:
    case 60:
      switch (op.mem) {
        case MemKind::Reg:
          return memory(QuickOperand::kInd, ShortCode(4, op.base), 0);
        case MemKind::RegDisp8:
          return memory(QuickOperand::kInd, ShortCode(4, op.base), op.disp);
        case MemKind::Abs8:
        case MemKind::Abs16:
        case MemKind::Abs24:
          q.kind = QuickOperand::kAbs;
          q.value = op.value & kAddressMask;
          return q;
        case MemKind::ExtReg:
          return memory(QuickOperand::kInd, op.base, 0);
        case MemKind::ExtRegDisp16:
          return memory(QuickOperand::kInd, op.base, op.disp);
        case MemKind::PreDec:
          return memory(QuickOperand::kAutoPre, op.base, -(std::int32_t(1) << op.step));
        case MemKind::PostInc:
          return memory(QuickOperand::kAuto, op.base, std::int32_t(1) << op.step);
        default:
          return QuickOperand{};
      }
    case 43:
    case 44:
      return memory(QuickOperand::kAuto, ShortCode(4, op.reg), op.form == 43 ? size : -size);
    case 0:
    case 1:
    case 4:
    case 5:
    case 6:
      return QuickOperand{};
    default:
      if (op.form >= 35 && op.form <= 42) {
        static const int kCodes[4] = {0xE8, 0xEC, 0xF0, 0xF4};  // XDE, XHL, XIX, XIY
        return memory(QuickOperand::kAuto, kCodes[(op.form - 35) & 3], op.form <= 38 ? size : -size);
      }
      q.kind = QuickOperand::kImm;
      q.value = op.value;
      return q;
  }
}

QuickPlan VornStepper::PlanOf(const Instruction& ins) {
  static_assert(kCyclesPerByte > 0, "a quick step's cycles are never 0");
  QuickPlan p;
  const int size = ins.size;
  const Operand& o0 = ins.operands[0];
  const Operand& o1 = ins.operands[1];
  auto sized = [](const QuickOperand& q) { return q.size == 1 || q.size == 2 || q.size == 4; };
  auto isReg = [&](const QuickOperand& q) { return q.kind == QuickOperand::kReg && sized(q); };
  for (int i = 0; i < ins.operandCount && i < 2; ++i)
    if (ins.operands[i].form == 54) {
      p.condition = static_cast<std::int8_t>(ins.operands[i].value & 15);
      break;
    }
  const Operand& target = o0.form == 54 ? o1 : o0;
  const bool alu = (ins.mnemonic >= 16 && ins.mnemonic <= 20) || (ins.mnemonic >= 32 && ins.mnemonic <= 34);
  switch (alu ? int(vorn::kLD) : int(ins.mnemonic)) {
    case vorn::kLD:  // and ADD ADC SUB SBC CP AND OR XOR
      p.a = QuickOf(o0, size);
      p.b = QuickOf(o1, size);
      if (!sized(p.a) || !sized(p.b) || (p.a.kind != QuickOperand::kReg && !p.a.memory()) ||
          p.b.kind == QuickOperand::kNone || (p.a.memory() && p.b.memory()))
        return QuickPlan{};
      p.op = alu ? QuickOp::kAlu : QuickOp::kLoad;
      break;
    case vorn::kINC:
    case vorn::kDEC:
      p.a = QuickOf(o1, size);
      if (!isReg(p.a)) return QuickPlan{};
      p.b.value = o0.value;
      p.op = QuickOp::kIncDec;
      break;
    case 24:
    case 25:
      p.a = QuickOf(o0, size);
      if (!isReg(p.a) || p.a.size == 1) return QuickPlan{};
      p.op = QuickOp::kExtend;
      break;
    case 2:
    case 3:
      p.a = QuickOf(o0, size);
      if (!isReg(p.a)) return QuickPlan{};
      p.op = ins.mnemonic == 2 ? QuickOp::kPush : QuickOp::kPop;
      break;
    case vorn::kJP:
    case vorn::kCALL:
    case vorn::kJR:
    case vorn::kJRL:
      if (target.form == 0 || target.form == 54 || target.form == 60) return QuickPlan{};
      p.target = target.value & kAddressMask;
      p.op = ins.mnemonic == vorn::kCALL ? QuickOp::kCall : QuickOp::kJump;
      break;
    case vorn::kCALR:
      p.condition = -1;
      p.target = o0.value & kAddressMask;
      p.op = QuickOp::kCall;
      break;
    case vorn::kRET:
      p.op = QuickOp::kReturn;
      break;
    case vorn::kDJNZ: {
      const Operand* reg = nullptr;
      const Operand* to = nullptr;
      DjnzOperands(ins, reg, to);
      if (reg) {
        p.a = QuickOf(*reg, size);
      } else {
        p.a.kind = QuickOperand::kReg;
        p.a.size = 1;
        p.a.code = 0xE5;  // B
      }
      if (!isReg(p.a)) return QuickPlan{};
      p.target = to ? to->value & kAddressMask : kAddressMask + 1;
      p.op = QuickOp::kDjnz;
      break;
    }
    case 52:
      p.op = QuickOp::kNop;
      break;
    default:
      return QuickPlan{};
  }
  p.cycles = static_cast<std::uint8_t>(ins.length * kCyclesPerByte);
  p.length = static_cast<std::uint8_t>(ins.length);
  p.mnemonic = static_cast<std::uint8_t>(ins.mnemonic);
  p.size = static_cast<std::uint8_t>(ins.size);
  for (QuickOperand* o : {&p.a, &p.b}) {
    const RegisterRule rule = kRegisterRules[o->code];
    o->base = rule.base;
    o->bank = static_cast<std::uint8_t>(rule.bank == 0 ? 0 : rule.bank == 3 ? 1 : 2);
    // A quick step leaves SR (and so the bank) alone.
    const bool holdsRegister = o->kind == QuickOperand::kReg || o->kind >= QuickOperand::kInd;
    const int width = o->kind == QuickOperand::kReg ? o->size : 4;
    if (holdsRegister && rule.bank == 0 && rule.base < kOffSR + 2 && rule.base + width > kOffSR) return QuickPlan{};
  }
  p.handler = HandlerOf(p);
  return p;
}

std::uint8_t* VornStepper::QuickBytes(const QuickOperand& op, bool write, Address& address, int& baseOffset,
                                      std::uint32_t& baseValue) {
  baseOffset = -1;
  switch (op.kind) {
    case QuickOperand::kAbs:
      address = op.value;
      break;
    case QuickOperand::kInd:
      address = (Reg(QuickOffset(op), 4) + static_cast<std::uint32_t>(op.delta)) & kAddressMask;
      break;
    case QuickOperand::kAuto:
    case QuickOperand::kAutoPre: {
      baseOffset = QuickOffset(op);
      const std::uint32_t old = Reg(baseOffset, 4), moved = old + static_cast<std::uint32_t>(op.delta);
      address = (op.kind == QuickOperand::kAuto ? old : moved) & kAddressMask;
      baseValue = moved;
      break;
    }
    default:
      return nullptr;
  }
  return PlainBytes(address, op.size, write);
}

std::uint32_t VornStepper::QuickRead(const QuickOperand& op, const std::uint8_t* bytes, std::uint32_t& cycles) const {
  if (op.kind == QuickOperand::kReg) return Reg(QuickOffset(op), op.size);
  if (op.kind == QuickOperand::kImm) return op.value & SizeMask(op.size);
  cycles += kCyclesPerAccess;
  return LoadBytes(bytes, op.size);
}

void VornStepper::QuickWrite(const QuickOperand& op, std::uint8_t* bytes, Address address, std::uint32_t v,
                             std::uint32_t& cycles) {
  if (op.kind == QuickOperand::kReg) {
    SetReg(QuickOffset(op), op.size, v);
    return;
  }
  cycles += kCyclesPerAccess;
  StoreBytes(bytes, v, op.size);
  onStore(address, op.size);  // plain pages hold no console port
}

bool VornStepper::QuickPush(std::uint32_t v, int size, std::uint32_t& cycles) {
  const std::uint32_t sp = Reg(kOffXSP, 4) - static_cast<std::uint32_t>(size);
  const Address a = sp & kAddressMask;
  std::uint8_t* p = PlainBytes(a, size, true);
  if (!p) return false;
  SetReg(kOffXSP, 4, sp);
  cycles += kCyclesPerAccess;
  StoreBytes(p, v, size);
  onStore(a, size);
  return true;
}

bool VornStepper::QuickPop(int size, std::uint32_t& v, std::uint32_t& cycles) {
  const std::uint32_t sp = Reg(kOffXSP, 4);
  const std::uint8_t* p = PlainBytes(sp & kAddressMask, size, false);
  if (!p) return false;
  cycles += kCyclesPerAccess;
  v = LoadBytes(p, size);
  SetReg(kOffXSP, 4, sp + static_cast<std::uint32_t>(size));
  return true;
}

std::uint32_t VornStepper::QuickAny(const QuickPlan& q, Address pc, Address& next) {
  Settle();  // its flags are worked out at once
  next = (pc + q.length) & kAddressMask;
  std::uint32_t cycles = q.cycles;
  switch (q.op) {
    case QuickOp::kLoad:
    case QuickOp::kAlu: {
      const bool cp = q.mnemonic == 20;
      const QuickOperand* m = q.a.memory() ? &q.a : q.b.memory() ? &q.b : nullptr;
      std::uint8_t* bytes = nullptr;
      Address address = 0;
      if (m) {
        int baseOffset = -1;
        std::uint32_t baseValue = 0;
        bytes = QuickBytes(*m, m == &q.a && !cp, address, baseOffset, baseValue);
        if (!bytes) return 0;
        if (baseOffset >= 0) SetReg(baseOffset, 4, baseValue);
      }
      if (q.op == QuickOp::kLoad) {
        QuickWrite(q.a, bytes, address, QuickRead(q.b, bytes, cycles), cycles);
        break;
      }
      const std::uint32_t a = QuickRead(q.a, bytes, cycles), b = QuickRead(q.b, bytes, cycles);
      const std::uint32_t r = AluResult(q.mnemonic, a, b, q.size);
      if (!cp) QuickWrite(q.a, bytes, address, r, cycles);
      break;
    }
    case QuickOp::kIncDec: {
      const int off = QuickOffset(q.a);
      std::uint32_t v = Reg(off, q.a.size);
      const bool inc = q.mnemonic == vorn::kINC;
      if (q.a.size == 1)
        v = inc ? AddFlags(v, q.b.value, 0, 1, true) : SubFlags(v, q.b.value, 0, 1, true);
      else
        v = inc ? v + q.b.value : v - q.b.value;
      SetReg(off, q.a.size, v);
      break;
    }
    case QuickOp::kExtend: {
      const int off = QuickOffset(q.a), half = q.a.size / 2;
      std::uint32_t v = Reg(off, q.a.size) & SizeMask(half);
      if (q.mnemonic == 25) v = static_cast<std::uint32_t>(Signed(v, half));
      SetReg(off, q.a.size, v);
      break;
    }
    case QuickOp::kPush:
      if (!QuickPush(Reg(QuickOffset(q.a), q.a.size), q.a.size, cycles)) return 0;
      break;
    case QuickOp::kPop: {
      const int off = QuickOffset(q.a);
      std::uint32_t v = 0;
      if (!QuickPop(q.a.size, v, cycles)) return 0;
      SetReg(off, q.a.size, v);
      break;
    }
    case QuickOp::kJump:
      if (q.condition < 0 || Condition(q.condition)) next = q.target;
      break;
    case QuickOp::kCall:
      if (q.condition < 0 || Condition(q.condition)) {
        if (!QuickPush(next, 4, cycles)) return 0;
        next = q.target;
      }
      break;
    case QuickOp::kReturn:
      if (q.condition < 0 || Condition(q.condition)) {
        std::uint32_t v = 0;
        if (!QuickPop(4, v, cycles)) return 0;
        next = v & kAddressMask;
      }
      break;
    case QuickOp::kDjnz: {
      const int off = QuickOffset(q.a);
      const std::uint32_t v = (Reg(off, q.a.size) - 1) & SizeMask(q.a.size);
      SetReg(off, q.a.size, v);
      if (v != 0 && q.target <= kAddressMask) next = q.target;
      break;
    }
    case QuickOp::kNop:
    case QuickOp::kNone:
      break;
  }
  return cycles;  // a wait-free bus (see runQuiet) collects no waits
}

QuickResult VornStepper::QuickStep(VornStepper& s, const QuickPlan& q, Address pc) {
  Address next = 0;
  const std::uint32_t cycles = s.QuickAny(q, pc, next);
  return {next, cycles};
}

// ============================================== the forms' own handlers

void VornStepper::SettleNow() {
  const PendingFlags p = pending_;
  pending_.kind = PendingFlags::kNone;
  switch (p.kind) {
    case PendingFlags::kAdd:
      AddFlags(p.a, p.b, p.carry, p.size, p.keepCarry);
      break;
    case PendingFlags::kSub:
      SubFlags(p.a, p.b, p.carry, p.size, p.keepCarry);
      break;
    case PendingFlags::kLogic:
      LogicFlags(p.a, p.size, p.carry != 0);
      break;
    case PendingFlags::kNone:
      break;
  }
}

template <int Kind, int Size, bool Write>
std::uint8_t* VornStepper::QuickMemory(const QuickOperand& m, Address& address) {
  if constexpr (Kind == QuickOperand::kAbs) {
    address = m.value;
    return Plain<Size, Write>(address);
  } else if constexpr (Kind == QuickOperand::kInd) {
    address = (RegN<4>(QuickOffset(m)) + static_cast<std::uint32_t>(m.delta)) & kAddressMask;
    return Plain<Size, Write>(address);
  } else {
    const int off = QuickOffset(m);
    const std::uint32_t old = RegN<4>(off), moved = old + static_cast<std::uint32_t>(m.delta);
    address = (Kind == QuickOperand::kAuto ? old : moved) & kAddressMask;
    std::uint8_t* bytes = Plain<Size, Write>(address);
    if (bytes) SetRegN<4>(off, moved);
    return bytes;
  }
}

template <int Kind, int Size>
std::uint32_t VornStepper::QuickGet(const QuickOperand& o, const std::uint8_t* bytes) const {
  if constexpr (Kind == QuickOperand::kReg)
    return RegN<Size>(QuickOffset(o));
  else if constexpr (Kind == QuickOperand::kImm)
    return o.value & SizeMask(Size);
  else
    return LoadBytes(bytes, Size);
}

template <int Mnemonic, int Size>
std::uint32_t VornStepper::LazyAlu(std::uint32_t a, std::uint32_t b) {
  constexpr std::uint32_t m = SizeMask(Size);
  if constexpr (Mnemonic == 16 || Mnemonic == 17) {  // ADD, ADC
    std::uint32_t carry = 0;
    if constexpr (Mnemonic == 17) {
      Settle();
      carry = Flag(kFlagC) ? 1 : 0;
    }
    Pend(PendingFlags::kAdd, Size, false, a, b, carry);
    return (a + b + carry) & m;
  } else if constexpr (Mnemonic >= 18 && Mnemonic <= 20) {  // SUB, SBC, CP
    std::uint32_t borrow = 0;
    if constexpr (Mnemonic == 19) {
      Settle();
      borrow = Flag(kFlagC) ? 1 : 0;
    }
    Pend(PendingFlags::kSub, Size, false, a, b, borrow);
    return (a - b - borrow) & m;
  } else {  // AND, OR, XOR
    const std::uint32_t r = Mnemonic == 32 ? a & b : Mnemonic == 33 ? a | b : a ^ b;
    Pend(PendingFlags::kLogic, Size, false, r, 0, Mnemonic == 32 ? 1 : 0);
    return r;
  }
}

template <int Mnemonic, int Dst, int Src, int Size>
QuickResult VornStepper::QuickTwo(VornStepper& s, const QuickPlan& q, Address pc) {
  constexpr bool memDst = Dst >= QuickOperand::kAbs, memSrc = Src >= QuickOperand::kAbs;
  constexpr bool load = Mnemonic == vorn::kLD, compare = Mnemonic == 20;
  std::uint8_t* bytes = nullptr;
  Address address = 0;
  if constexpr (memDst) bytes = s.QuickMemory<Dst, Size, !compare>(q.a, address);
  if constexpr (memSrc) bytes = s.QuickMemory<Src, Size, false>(q.b, address);
  if constexpr (memDst || memSrc)
    if (!bytes) return {0, 0};
  std::uint32_t r = 0;
  if constexpr (load) {
    r = s.QuickGet<Src, Size>(q.b, bytes);
  } else {
    const std::uint32_t a = s.QuickGet<Dst, Size>(q.a, bytes), b = s.QuickGet<Src, Size>(q.b, bytes);
    r = s.LazyAlu<Mnemonic, Size>(a, b);
  }
  constexpr std::uint32_t accesses = (memDst ? (load || compare ? 1 : 2) : 0) + (memSrc ? 1 : 0);
  const QuickResult result{(pc + q.length) & kAddressMask, q.cycles + accesses * kAccessCycles};
  if constexpr (!compare && memDst) {
    StoreBytes(bytes, r, Size);
    return s.QuickStored(address, Size, result);  // plain pages hold no console port
  } else if constexpr (!compare) {
    s.SetRegN<Size>(s.QuickOffset(q.a), r);
  }
  return result;
}

template <bool Inc, int Size>
QuickResult VornStepper::QuickIncDec(VornStepper& s, const QuickPlan& q, Address pc) {
  const int off = s.QuickOffset(q.a);
  std::uint32_t v = s.RegN<Size>(off);
  const std::uint32_t n = q.b.value;
  if constexpr (Size == 1) {
    s.Settle();  // C stays as it is
    s.Pend(Inc ? PendingFlags::kAdd : PendingFlags::kSub, 1, true, v, n, 0);
    v = Inc ? v + (n & 0xFF) : v - (n & 0xFF);
  } else {
    v = Inc ? v + n : v - n;
  }
  s.SetRegN<Size>(off, v);
  return {(pc + q.length) & kAddressMask, q.cycles};
}

template <bool Signed, int Size>
QuickResult VornStepper::QuickExtend(VornStepper& s, const QuickPlan& q, Address pc) {
  constexpr int half = Size / 2;
  const int off = s.QuickOffset(q.a);
  std::uint32_t v = s.RegN<Size>(off) & SizeMask(half);
  if constexpr (Signed) v = static_cast<std::uint32_t>(iss::vornsim::Signed(v, half));
  s.SetRegN<Size>(off, v);
  return {(pc + q.length) & kAddressMask, q.cycles};
}

template <int Size>
QuickResult VornStepper::QuickPushReg(VornStepper& s, const QuickPlan& q, Address pc) {
  const std::uint32_t v = s.RegN<Size>(s.QuickOffset(q.a));
  const std::uint32_t sp = s.RegN<4>(kOffXSP) - static_cast<std::uint32_t>(Size);
  const Address a = sp & kAddressMask;
  std::uint8_t* p = s.Plain<Size, true>(a);
  if (!p) return {0, 0};
  s.SetRegN<4>(kOffXSP, sp);
  StoreBytes(p, v, Size);
  return s.QuickStored(a, Size, {(pc + q.length) & kAddressMask, q.cycles + kAccessCycles});
}

template <int Size>
QuickResult VornStepper::QuickPopReg(VornStepper& s, const QuickPlan& q, Address pc) {
  const std::uint32_t sp = s.RegN<4>(kOffXSP);
  const std::uint8_t* p = s.Plain<Size, false>(sp & kAddressMask);
  if (!p) return {0, 0};
  const std::uint32_t v = LoadBytes(p, Size);
  s.SetRegN<4>(kOffXSP, sp + static_cast<std::uint32_t>(Size));
  s.SetRegN<Size>(s.QuickOffset(q.a), v);
  return {(pc + q.length) & kAddressMask, q.cycles + kAccessCycles};
}

template <bool Conditional>
QuickResult VornStepper::QuickJump(VornStepper& s, const QuickPlan& q, Address pc) {
  if constexpr (Conditional) {
    s.Settle();
    if (!s.Condition(q.condition)) return {(pc + q.length) & kAddressMask, q.cycles};
  }
  return {q.target, q.cycles};
}

template <bool Conditional>
QuickResult VornStepper::QuickCall(VornStepper& s, const QuickPlan& q, Address pc) {
  const Address next = (pc + q.length) & kAddressMask;
  if constexpr (Conditional) {
    s.Settle();
    if (!s.Condition(q.condition)) return {next, q.cycles};
  }
  const std::uint32_t sp = s.RegN<4>(kOffXSP) - 4;
  const Address a = sp & kAddressMask;
  std::uint8_t* p = s.Plain<4, true>(a);
  if (!p) return {0, 0};
  s.SetRegN<4>(kOffXSP, sp);
  StoreBytes(p, next, 4);
  return s.QuickStored(a, 4, {q.target, q.cycles + kAccessCycles});
}

template <bool Conditional>
QuickResult VornStepper::QuickReturn(VornStepper& s, const QuickPlan& q, Address pc) {
  if constexpr (Conditional) {
    s.Settle();
    if (!s.Condition(q.condition)) return {(pc + q.length) & kAddressMask, q.cycles};
  }
  const std::uint32_t sp = s.RegN<4>(kOffXSP);
  const std::uint8_t* p = s.Plain<4, false>(sp & kAddressMask);
  if (!p) return {0, 0};
  const std::uint32_t to = LoadBytes(p, 4);
  s.SetRegN<4>(kOffXSP, sp + 4);
  return {to & kAddressMask, q.cycles + kAccessCycles};
}

template <int Size, bool Jumps>
QuickResult VornStepper::QuickDjnz(VornStepper& s, const QuickPlan& q, Address pc) {
  const int off = s.QuickOffset(q.a);
  const std::uint32_t v = (s.RegN<Size>(off) - 1) & SizeMask(Size);
  s.SetRegN<Size>(off, v);
  return {Jumps && v != 0 ? q.target : (pc + q.length) & kAddressMask, q.cycles};
}

QuickResult VornStepper::QuickNop(VornStepper& s, const QuickPlan& q, Address pc) {
  (void)s;
  return {(pc + q.length) & kAddressMask, q.cycles};
}

template <int Mnemonic, int Dst, int Src>
QuickHandler VornStepper::TwoSized(int size) {
  return size == 1   ? &QuickTwo<Mnemonic, Dst, Src, 1>
         : size == 2 ? &QuickTwo<Mnemonic, Dst, Src, 2>
         : size == 4 ? &QuickTwo<Mnemonic, Dst, Src, 4>
                     : nullptr;
}

template <int Mnemonic, int Dst>
QuickHandler VornStepper::TwoSource(int src, int size) {
  switch (src) {
    case QuickOperand::kReg:
      return TwoSized<Mnemonic, Dst, QuickOperand::kReg>(size);
    case QuickOperand::kImm:
      return TwoSized<Mnemonic, Dst, QuickOperand::kImm>(size);
    default:
      break;
  }
  if constexpr (Dst == QuickOperand::kReg) {
    switch (src) {
      case QuickOperand::kAbs:
        return TwoSized<Mnemonic, Dst, QuickOperand::kAbs>(size);
      case QuickOperand::kInd:
        return TwoSized<Mnemonic, Dst, QuickOperand::kInd>(size);
      case QuickOperand::kAuto:
        return TwoSized<Mnemonic, Dst, QuickOperand::kAuto>(size);
      case QuickOperand::kAutoPre:
        return TwoSized<Mnemonic, Dst, QuickOperand::kAutoPre>(size);
      default:
        break;
    }
  }
  return nullptr;
}

template <int Mnemonic>
QuickHandler VornStepper::TwoTarget(int dst, int src, int size) {
  switch (dst) {
    case QuickOperand::kReg:
      return TwoSource<Mnemonic, QuickOperand::kReg>(src, size);
    case QuickOperand::kAbs:
      return TwoSource<Mnemonic, QuickOperand::kAbs>(src, size);
    case QuickOperand::kInd:
      return TwoSource<Mnemonic, QuickOperand::kInd>(src, size);
    case QuickOperand::kAuto:
      return TwoSource<Mnemonic, QuickOperand::kAuto>(src, size);
    case QuickOperand::kAutoPre:
      return TwoSource<Mnemonic, QuickOperand::kAutoPre>(src, size);
    default:
      return nullptr;
  }
}

// The form's own handler; the general quick step where there is none.
QuickHandler VornStepper::HandlerOf(const QuickPlan& p) {
  using Chooser = QuickHandler (*)(int dst, int src, int size);
  static constexpr std::pair<int, Chooser> kTwoTargets[] = {{vorn::kLD, &TwoTarget<vorn::kLD>},
                                                            {16, &TwoTarget<16>},
                                                            {17, &TwoTarget<17>},
                                                            {18, &TwoTarget<18>},
                                                            {19, &TwoTarget<19>},
                                                            {20, &TwoTarget<20>},
                                                            {32, &TwoTarget<32>},
                                                            {33, &TwoTarget<33>},
                                                            {34, &TwoTarget<34>}};
  const int size = p.a.size;
  auto sized = [size](QuickHandler one, QuickHandler two, QuickHandler four) {
    return size == 1 ? one : size == 2 ? two : size == 4 ? four : nullptr;
  };
  QuickHandler h = nullptr;
  switch (p.op) {
    case QuickOp::kLoad:
    case QuickOp::kAlu:
      if (p.a.size != p.size || p.b.size != p.size) break;
      for (const auto& [mnemonic, choose] : kTwoTargets)
        if (mnemonic == p.mnemonic) h = choose(p.a.kind, p.b.kind, p.size);
      break;
    case QuickOp::kIncDec:
      h = p.mnemonic == vorn::kINC ? sized(&QuickIncDec<true, 1>, &QuickIncDec<true, 2>, &QuickIncDec<true, 4>)
                                   : sized(&QuickIncDec<false, 1>, &QuickIncDec<false, 2>, &QuickIncDec<false, 4>);
      break;
    case QuickOp::kExtend:
      h = p.mnemonic == 25 ? sized(nullptr, &QuickExtend<true, 2>, &QuickExtend<true, 4>)
                           : sized(nullptr, &QuickExtend<false, 2>, &QuickExtend<false, 4>);
      break;
    case QuickOp::kPush:
      h = sized(&QuickPushReg<1>, &QuickPushReg<2>, &QuickPushReg<4>);
      break;
    case QuickOp::kPop:
      h = sized(&QuickPopReg<1>, &QuickPopReg<2>, &QuickPopReg<4>);
      break;
    case QuickOp::kJump:
      h = p.condition < 0 ? &QuickJump<false> : &QuickJump<true>;
      break;
    case QuickOp::kCall:
      h = p.condition < 0 ? &QuickCall<false> : &QuickCall<true>;
      break;
    case QuickOp::kReturn:
      h = p.condition < 0 ? &QuickReturn<false> : &QuickReturn<true>;
      break;
    case QuickOp::kDjnz:
      h = p.target <= kAddressMask ? sized(&QuickDjnz<1, true>, &QuickDjnz<2, true>, &QuickDjnz<4, true>)
                                   : sized(&QuickDjnz<1, false>, &QuickDjnz<2, false>, &QuickDjnz<4, false>);
      break;
    case QuickOp::kNop:
      h = &QuickNop;
      break;
    case QuickOp::kNone:
      return &NoQuickStep;
  }
  return h ? h : &QuickStep;
}

// ============================================================ interrupts

void VornStepper::Enter(Address vector, int level, Address returnPc) {
  std::uint16_t sr = SR();
  Push(returnPc, 4);
  Push(sr, 2);
  SetIFF(level + 1 > 7 ? 7 : level + 1);
  if (intNestCode_ >= 0) SetReg(kOffINTNEST, 2, Reg(kOffINTNEST, 2) + 1);
  std::uint8_t v[4] = {};
  in_.memoryMap->readInstruction(vector & kAddressMask, v, 4);
  next_ = static_cast<Address>(v[0] | v[1] << 8 | v[2] << 16);
}

bool VornStepper::acceptInterrupt(InstanceInfo& in, Address vector, int level) {
  (void)in;
  if (level < 7 && (level < 1 || level < IFF())) return false;
  fault_ = false;
  cycles_ = 0;
  direct_ = DirectAccess::kUnknown;
  std::uint8_t snapshot[kSnapshotSize];
  std::memcpy(snapshot, r_, kSnapshotSize);
  Enter(vector, level, getPC());
  if (fault_) {
    std::memcpy(r_, snapshot, kSnapshotSize);
    Stop(faultKind_, faultAddress_, "Interrupt entry refused: stack outside memory");
    return false;
  }
  setPC(next_);
  currentPc_ = 0xFFFFFFFFu;
  return true;
}

// ============================================================== operands

Address VornStepper::AddressSum(const Operand& op, int size) {
  (void)size;
  std::uint32_t a = 0;
  switch (op.mem) {
    case MemKind::Reg:
      a = Long(op.base);
      break;
    case MemKind::RegDisp8:
      a = Long(op.base) + static_cast<std::uint32_t>(op.disp);
      break;
    case MemKind::Abs8:
    case MemKind::Abs16:
    case MemKind::Abs24:
      a = op.value;
      break;
    case MemKind::ExtReg:
      a = Reg(OffsetOf(op.base), 4);
      break;
    case MemKind::ExtRegDisp16:
      a = Reg(OffsetOf(op.base), 4) + static_cast<std::uint32_t>(op.disp);
      break;
    case MemKind::ExtRegIndex8:
      a = Reg(OffsetOf(op.base), 4) + static_cast<std::uint32_t>(Signed(Reg(OffsetOf(op.index), 1), 1));
      break;
    case MemKind::ExtRegIndex16:
      a = Reg(OffsetOf(op.base), 4) + static_cast<std::uint32_t>(Signed(Reg(OffsetOf(op.index), 2), 2));
      break;
    case MemKind::PreDec: {
      int off = OffsetOf(op.base);
      a = Reg(off, 4) - (1u << op.step);
      SetReg(off, 4, a);
      break;
    }
    case MemKind::PostInc: {
      int off = OffsetOf(op.base);
      a = Reg(off, 4);
      SetReg(off, 4, a + (1u << op.step));
      break;
    }
    case MemKind::None:
      break;
  }
  return a;
}

int VornStepper::ControlOffset(int code, int size, bool& inBuffer) const {
  inBuffer = true;
  if (code == intNestCode_) return kOffINTNEST;
  if (code == nspCode_) return kOffXNSP;
  inBuffer = false;
  return code + size <= static_cast<int>(control_.size()) ? code : 0;
}

const vorn::ControlRegister* VornStepper::ControlByName(const char* name) const {
  for (int i = 0; name && i < tables_.controlCount; ++i)
    if (std::strcmp(tables_.control[i].name, name) == 0) return &tables_.control[i];
  return nullptr;
}

bool VornStepper::readControl(const char* name, std::uint32_t& value) const {
  const vorn::ControlRegister* c = ControlByName(name);
  if (!c) return false;
  bool inBuffer = false;
  int offset = ControlOffset(c->code, c->size, inBuffer);
  value = 0;
  std::memcpy(&value, (inBuffer ? r_ : control_.data()) + offset, c->size > 4 ? 4 : c->size);
  return true;
}

bool VornStepper::writeControl(const char* name, std::uint32_t value) {
  const vorn::ControlRegister* c = ControlByName(name);
  if (!c) return false;
  bool inBuffer = false;
  int offset = ControlOffset(c->code, c->size, inBuffer);
  std::memcpy((inBuffer ? r_ : control_.data()) + offset, &value, c->size > 4 ? 4 : c->size);
  return true;
}

Loc RegisterLoc(int offset, int size) {
  Loc l;
  l.kind = Loc::kReg;
  l.offset = offset;
  l.size = size;
  return l;
}

Loc VornStepper::Resolve(const Operand& op, int size) {
  Loc l;
  l.size = size;
  switch (op.form) {
    case 51:
    case 55:
    case 58: {
      int regSize = op.regSize ? op.regSize : size;
      return RegisterLoc(RegOffset(op, regSize), regSize);
    }
    case 3:  // A (or WA for the word block compares)
    case 7:
      return RegisterLoc(OffsetOf(0xE0), size);
    case 4:
      return RegisterLoc(kOffSR, 1);  // F
    case 5:
      return RegisterLoc(kOffFPrime, 1);  // F'
    case 6:
      return RegisterLoc(kOffSR, 2);  // SR
    case 20:
    case 21:
      l.kind = Loc::kMem;
      l.address = op.value & kAddressMask;
      break;
    case 59:
    case 60:
      l.kind = Loc::kMem;
      l.address = EffectiveAddress(op, size);
      break;
    case 1: {
      bool inBuffer = false;
      l.size = op.regSize;
      l.offset = ControlOffset(op.reg, l.size, inBuffer);
      l.kind = inBuffer ? Loc::kReg : Loc::kControl;
      if (inBuffer && l.offset == kOffINTNEST) l.size = 2;
      break;
    }
    case 43:
    case 44: {
      int off = OffsetOf(ShortCode(4, op.reg));
      l.kind = Loc::kMem;
      l.address = Reg(off, 4) & kAddressMask;
      SetReg(off, 4, Reg(off, 4) + (op.form == 43 ? size : -size));
      break;
    }
    case 0:
      break;
    default:
      if (op.form >= 35 && op.form <= 42) {
        static const int kCodes[4] = {0xE8, 0xEC, 0xF0, 0xF4};  // XDE, XHL, XIX, XIY
        int off = OffsetOf(kCodes[(op.form - 35) & 3]);
        l.kind = Loc::kMem;
        l.address = Reg(off, 4) & kAddressMask;
        SetReg(off, 4, Reg(off, 4) + (op.form <= 38 ? size : -size));
        break;
      }
      l.kind = Loc::kImm;
      l.value = op.value;
      break;
  }
  return l;
}

std::uint32_t VornStepper::Read(const Loc& l) {
  switch (l.kind) {
    case Loc::kReg:
      return Reg(l.offset, l.size);
    case Loc::kMem:
      return Load(l.address, l.size);
    case Loc::kImm:
      return l.value & SizeMask(l.size);
    case Loc::kControl: {
      std::uint32_t v = 0;
      std::memcpy(&v, control_.data() + l.offset, l.size);
      return v;
    }
    case Loc::kNone:
      break;
  }
  return 0;
}

void VornStepper::Write(const Loc& l, std::uint32_t v) {
  switch (l.kind) {
    case Loc::kReg:
      SetReg(l.offset, l.size, v);
      break;
    case Loc::kMem:
      Store(l.address, v, l.size);
      break;
    case Loc::kControl:
      std::memcpy(control_.data() + l.offset, &v, l.size);
      break;
    case Loc::kImm:
    case Loc::kNone:
      break;
  }
}

// ================================================================= flags

bool VornStepper::Condition(int cc) const {
  bool s = Flag(kFlagS), z = Flag(kFlagZ), v = Flag(kFlagV), c = Flag(kFlagC);
  bool r = false;
  switch (cc & 7) {
    case 0:
      r = false;
      break;  // F
    case 1:
      r = s != v;
      break;  // LT
    case 2:
      r = z || s != v;
      break;  // LE
    case 3:
      r = c || z;
      break;  // ULE
    case 4:
      r = v;
      break;  // OV
    case 5:
      r = s;
      break;  // MI
    case 6:
      r = z;
      break;  // Z
    case 7:
      r = c;
      break;  // C
  }
  return (cc & 8) ? !r : r;
}

std::uint32_t VornStepper::AddFlags(std::uint32_t a, std::uint32_t b, std::uint32_t carry, int size, bool keepCarry) {
  std::uint32_t m = SizeMask(size);
  a &= m, b &= m;
  std::uint64_t wide = std::uint64_t(a) + b + carry;
  std::uint32_t r = static_cast<std::uint32_t>(wide) & m;
  std::uint8_t bits = SZBits(r, size);
  if ((a ^ b ^ r) & 0x10) bits |= kFlagH;
  if ((a ^ r) & (b ^ r) & SignBit(size)) bits |= kFlagV;
  if (!keepCarry && (wide >> (8 * size)) != 0) bits |= kFlagC;
  SetFlags(kFlagS | kFlagZ | kFlagH | kFlagV | kFlagN | (keepCarry ? 0 : kFlagC), bits);
  return r;
}

std::uint32_t VornStepper::SubFlags(std::uint32_t a, std::uint32_t b, std::uint32_t borrow, int size, bool keepCarry) {
  std::uint32_t m = SizeMask(size);
  a &= m, b &= m;
  std::uint32_t r = (a - b - borrow) & m;
  std::uint8_t bits = static_cast<std::uint8_t>(SZBits(r, size) | kFlagN);
  if ((a ^ b ^ r) & 0x10) bits |= kFlagH;
  if ((a ^ b) & (a ^ r) & SignBit(size)) bits |= kFlagV;
  if (!keepCarry && std::uint64_t(a) < std::uint64_t(b) + borrow) bits |= kFlagC;
  SetFlags(kFlagS | kFlagZ | kFlagH | kFlagV | kFlagN | (keepCarry ? 0 : kFlagC), bits);
  return r;
}

void VornStepper::LogicFlags(std::uint32_t r, int size, bool half) {
  std::uint8_t bits = SZBits(r, size);
  if (half) bits |= kFlagH;
  if (EvenParity(r & SizeMask(size))) bits |= kFlagV;
  SetFlags(kFlagS | kFlagZ | kFlagH | kFlagV | kFlagN | kFlagC, bits);
}

// ============================================================= execution

void VornStepper::Arithmetic(const Instruction& ins) {
  int size = ins.size;
  Loc dst = Resolve(ins.operands[0], size);
  Loc src = Resolve(ins.operands[1], size);
  std::uint32_t a = Read(dst), b = Read(src);
  if (ins.mnemonic == 20) {
    SubFlags(a, b, 0, size);
    return;
  }
  Write(dst, AluResult(ins.mnemonic, a, b, size));
}

// ADD ADC SUB SBC CP AND OR XOR: the result and the flags.
std::uint32_t VornStepper::AluResult(int mnemonic, std::uint32_t a, std::uint32_t b, int size) {
  std::uint32_t r = 0;
  switch (mnemonic) {
    case 16:
      r = AddFlags(a, b, 0, size);
      break;
    case 17:
      r = AddFlags(a, b, Flag(kFlagC), size);
      break;
    case 18:
      r = SubFlags(a, b, 0, size);
      break;
    case 19:
      r = SubFlags(a, b, Flag(kFlagC), size);
      break;
    case 20:
      r = SubFlags(a, b, 0, size);
      break;
    case 32:
      r = a & b;
      LogicFlags(r, size, true);
      break;
    case 33:
      r = a | b;
      LogicFlags(r, size, false);
      break;
    case 34:
      r = a ^ b;
      LogicFlags(r, size, false);
      break;
  }
  return r;
}

// The double register of a multiply or divide and its low part.
void VornStepper::MulDiv(const Instruction& ins) {
  int size = ins.size, dsize = 2 * size;
  const Operand& t = ins.operands[0];
  int off = t.extended ? OffsetOf(t.reg & ~(dsize - 1))
                       : (size == 1 ? OffsetOf(ShortCode(2, t.reg >> 1)) : OffsetOf(ShortCode(4, t.reg)));
  Loc src = Resolve(ins.operands[1], size);
  std::uint32_t divisor = Read(src) & SizeMask(size);
  if (fault_) return;
  bool isSigned = ins.mnemonic == vorn::kMULS || ins.mnemonic == vorn::kDIVS;
  if (ins.mnemonic == vorn::kMUL || ins.mnemonic == vorn::kMULS) {
    std::uint32_t low = Reg(off, size);
    std::uint32_t r = isSigned ? static_cast<std::uint32_t>(Signed(low, size) * Signed(divisor, size)) : low * divisor;
    SetReg(off, dsize, r);
    return;
  }
  std::uint32_t dividend = Reg(off, dsize);
  if (divisor == 0) {
    SetFlag(kFlagV, true);
    divideKind_ = kKindDivideByZero;
    return;
  }
  std::int64_t q = 0, rem = 0;
  bool overflow = false;
  if (isSigned) {
    std::int64_t a = Signed(dividend, dsize), d = Signed(divisor, size);
    q = a / d;
    rem = a % d;
    overflow = q < -(std::int64_t(1) << (8 * size - 1)) || q >= (std::int64_t(1) << (8 * size - 1));
  } else {
    q = dividend / divisor;
    rem = dividend % divisor;
    overflow = q > SizeMask(size);
  }
  if (overflow) {
    SetFlag(kFlagV, true);
    divideKind_ = kKindOverflow;
    return;
  }
  SetFlag(kFlagV, false);
  std::uint32_t m = SizeMask(size);
  SetReg(off, dsize, (static_cast<std::uint32_t>(q) & m) | (static_cast<std::uint32_t>(rem) & m) << (8 * size));
}

void VornStepper::Shift(const Instruction& ins) {
  int size = ins.size;
  int count = 1;
  Loc target;
  if (ins.operandCount == 2) {
    std::uint32_t n = ins.operands[0].form == 3 ? Reg(OffsetOf(0xE0), 1) : ins.operands[0].value;
    count = static_cast<int>(n & 15);
    if (count == 0) count = 16;
    target = Resolve(ins.operands[1], size);
  } else {
    target = Resolve(ins.operands[0], size);
  }
  std::uint32_t v = Read(target), m = SizeMask(size), sign = SignBit(size);
  bool c = Flag(kFlagC);
  for (int i = 0; i < count; ++i) {
    bool top = (v & sign) != 0, bottom = (v & 1) != 0;
    switch (ins.mnemonic) {
      case 66:
        v = (v << 1) | (top ? 1 : 0);
        c = top;
        break;  // RLC
      case 67:
        v = (v >> 1) | (bottom ? sign : 0);
        c = bottom;
        break;  // RRC
      case 68:
        v = (v << 1) | (c ? 1 : 0);
        c = top;
        break;  // RL
      case 69:
        v = (v >> 1) | (c ? sign : 0);
        c = bottom;
        break;  // RR
      case 70:
      case 72:
        v <<= 1;
        c = top;
        break;  // SLA, SLL
      case 71:
        v = (v >> 1) | (v & sign);
        c = bottom;
        break;  // SRA
      case 73:
        v >>= 1;
        c = bottom;
        break;  // SRL
    }
    v &= m;
  }
  SZ(v, size);
  SetFlag(kFlagH, false);
  SetFlag(kFlagV, EvenParity(v));
  SetFlag(kFlagN, false);
  SetFlag(kFlagC, c);
  Write(target, v);
}

// BIT, RES, SET, CHG, TSET: the number first, the target second.
void VornStepper::BitOp(const Instruction& ins) {
  Loc target = Resolve(ins.operands[1], ins.size);
  int width = 8 * target.size;
  int bit = static_cast<int>(ins.operands[0].value) % width;
  std::uint32_t v = Read(target), mask = 1u << bit;
  if (ins.mnemonic == 45 || ins.mnemonic == 49) {
    SetFlag(kFlagZ, (v & mask) == 0);
    SetFlag(kFlagH, true);
    SetFlag(kFlagN, false);
    if (ins.mnemonic == 45) return;
  }
  if (ins.mnemonic == 46)
    v &= ~mask;
  else if (ins.mnemonic == 48)
    v ^= mask;
  else
    v |= mask;
  Write(target, v);
}

// LDCF, STCF, ANDCF, ORCF, XORCF: a bit number in A past the operand's
// width changes nothing.
void VornStepper::CarryBitOp(const Instruction& ins) {
  Loc target = Resolve(ins.operands[1], ins.size);
  int width = 8 * target.size;
  int bit = 0;
  if (ins.operands[0].form == 3) {
    bit = static_cast<int>(Reg(OffsetOf(0xE0), 1) & (target.kind == Loc::kMem ? 7 : 15));
    if (bit >= width) return;
  } else {
    bit = static_cast<int>(ins.operands[0].value) % width;
  }
  std::uint32_t v = Read(target), mask = 1u << bit;
  bool b = (v & mask) != 0, c = Flag(kFlagC);
  switch (ins.mnemonic) {
    case 36:
      SetFlag(kFlagC, b);
      break;
    case 37:
      Write(target, c ? v | mask : v & ~mask);
      break;
    case 38:
      SetFlag(kFlagC, c && b);
      break;
    case 39:
      SetFlag(kFlagC, c || b);
      break;
    case 40:
      SetFlag(kFlagC, c != b);
      break;
  }
}

// LDI, LDIR, LDD, LDDR: (destination), (source); BC counts.
void VornStepper::BlockMove(const Instruction& ins) {
  int size = ins.size;
  bool repeat = ins.mnemonic == vorn::kLDIR || ins.mnemonic == vorn::kLDDR;
  bool down = ins.mnemonic == vorn::kLDD || ins.mnemonic == vorn::kLDDR;
  Operand dst = ins.operands[0], src = ins.operands[1];
  if (dst.form < 35 || dst.form > 42) dst.form = down ? 39 : 35;
  if (src.form < 35 || src.form > 42) src.form = down ? 40 : 36;
  do {
    Loc d = Resolve(dst, size), s = Resolve(src, size);
    Write(d, Read(s));
    SetBC((BC() - 1) & 0xFFFF);
  } while (repeat && BC() != 0 && !fault_);
  SetFlag(kFlagH, false);
  SetFlag(kFlagN, false);
  SetFlag(kFlagV, BC() != 0);
}

// CPI, CPIR, CPD, CPDR: A or WA with (R+) or (R-); C is kept.
void VornStepper::BlockCompare(const Instruction& ins) {
  int size = ins.size;
  bool repeat = ins.mnemonic == vorn::kCPIR || ins.mnemonic == vorn::kCPDR;
  std::uint32_t a = Reg(OffsetOf(0xE0), size);
  do {
    Loc s = Resolve(ins.operands[1], size);
    SubFlags(a, Read(s), 0, size, true);
    SetBC((BC() - 1) & 0xFFFF);
  } while (repeat && BC() != 0 && !Flag(kFlagZ) && !fault_);
  SetFlag(kFlagV, BC() != 0);
}

void VornStepper::Execute(const Instruction& ins, Address pc, Address next) {
  (void)pc;
  const int size = ins.size;
  const Operand& o0 = ins.operands[0];
  const Operand& o1 = ins.operands[1];
  switch (ins.mnemonic) {
    case vorn::kLD:
    case vorn::kLDX: {
      Loc dst = Resolve(o0, size);
      Loc src = Resolve(o1, size);
      Write(dst, Read(src));
      return;
    }
    case 2: {  // PUSH
      Loc src = Resolve(o0, size);
      std::uint32_t v = Read(src);
      Push(v, src.size);
      return;
    }
    case 3: {  // POP
      Loc dst = Resolve(o0, size);
      std::uint32_t v = Pop(dst.size);
      Write(dst, v);
      return;
    }
    case vorn::kLDA: {
      Loc dst = Resolve(o0, size);
      // LDA loads the whole 32-bit sum: code computes long values with it.
      SetReg(dst.offset, dst.size, AddressSum(o1, size));
      return;
    }
    case vorn::kLDAR: {
      Loc dst = Resolve(o0, size);
      SetReg(dst.offset, dst.size, o1.value);
      return;
    }
    case 6: {  // EX
      Loc a = Resolve(o0, size), b = Resolve(o1, size);
      std::uint32_t va = Read(a), vb = Read(b);
      Write(a, vb);
      Write(b, va);
      return;
    }
    case 7: {  // MIRR
      Loc t = Resolve(o0, size);
      std::uint32_t v = Read(t), r = 0;
      for (int i = 0; i < 16; ++i)
        if (v & (1u << i)) r |= 1u << (15 - i);
      Write(t, r);
      return;
    }
    case vorn::kLDI:
    case vorn::kLDIR:
    case vorn::kLDD:
    case vorn::kLDDR:
      BlockMove(ins);
      return;
    case vorn::kCPI:
    case vorn::kCPIR:
    case vorn::kCPD:
    case vorn::kCPDR:
      BlockCompare(ins);
      return;
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 32:
    case 33:
    case 34:
      Arithmetic(ins);
      return;
    case vorn::kINC:
    case vorn::kDEC: {
      Loc t = Resolve(o1, size);
      std::uint32_t v = Read(t), n = o0.value;
      if (t.size == 1) {
        v = ins.mnemonic == vorn::kINC ? AddFlags(v, n, 0, 1, true) : SubFlags(v, n, 0, 1, true);
      } else {
        v = ins.mnemonic == vorn::kINC ? v + n : v - n;
      }
      Write(t, v);
      return;
    }
    case 23: {  // NEG
      Loc t = Resolve(o0, size);
      Write(t, SubFlags(0, Read(t), 0, t.size));
      return;
    }
    case 24:
    case 25: {  // EXTZ, EXTS
      Loc t = Resolve(o0, size);
      int half = t.size / 2;
      std::uint32_t v = Read(t) & SizeMask(half);
      if (ins.mnemonic == 25) v = static_cast<std::uint32_t>(Signed(v, half));
      Write(t, v);
      return;
    }
    case 26: {  // DAA
      Loc t = Resolve(o0, size);
      std::uint32_t a = Read(t);
      bool n = Flag(kFlagN), h = Flag(kFlagH), c = Flag(kFlagC);
      std::uint32_t corr = 0;
      bool carry = c;
      if (h || (a & 0x0F) > 9) corr |= 0x06;
      if (c || a > 0x99) {
        corr |= 0x60;
        carry = true;
      }
      std::uint32_t r = (n ? a - corr : a + corr) & 0xFF;
      SetFlag(kFlagH, n ? (h && (a & 0x0F) < 6) : (a & 0x0F) > 9);
      SZ(r, 1);
      SetFlag(kFlagV, EvenParity(r));
      SetFlag(kFlagC, carry);
      Write(t, r);
      return;
    }
    case vorn::kMUL:
    case vorn::kMULS:
    case vorn::kDIV:
    case vorn::kDIVS:
      MulDiv(ins);
      return;
    case vorn::kCPL: {
      Loc t = Resolve(o0, size);
      Write(t, ~Read(t));
      SetFlag(kFlagH, true);
      SetFlag(kFlagN, true);
      return;
    }
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
      CarryBitOp(ins);
      return;
    case 41:  // RCF
      SetFlag(kFlagC, false);
      SetFlag(kFlagH, false);
      SetFlag(kFlagN, false);
      return;
    case 42:  // SCF
      SetFlag(kFlagC, true);
      SetFlag(kFlagH, false);
      SetFlag(kFlagN, false);
      return;
    case 43:  // CCF
      SetFlag(kFlagH, Flag(kFlagC));
      SetFlag(kFlagC, !Flag(kFlagC));
      SetFlag(kFlagN, false);
      return;
    case 44:  // ZCF
      SetFlag(kFlagC, !Flag(kFlagZ));
      SetFlag(kFlagN, false);
      return;
    case 45:
    case 46:
    case 47:
    case 48:
    case 49:
      BitOp(ins);
      return;
    case 50:
    case 51: {  // BS1F, BS1B A,r
      std::uint32_t v = Read(Resolve(o1, size)) & 0xFFFF;
      if (v == 0) {
        SetFlag(kFlagV, true);
        return;
      }
      SetFlag(kFlagV, false);
      int bit = ins.mnemonic == 50 ? __builtin_ctz(v) : 31 - __builtin_clz(v);
      SetReg(OffsetOf(0xE0), 1, static_cast<std::uint32_t>(bit));
      return;
    }
    case 52:  // NOP
      return;
    case vorn::kEI:
      SetIFF(ins.operandCount ? static_cast<int>(o0.value) : 0);
      return;
    case vorn::kDI:
      SetIFF(7);
      return;
    case vorn::kSWI: {
      int n = ins.operandCount ? static_cast<int>(o0.value) : 0;
      Enter(kVectorBase + 4u * static_cast<Address>(n), 7, next);
      return;
    }
    case 58:  // HALT: the record names the HALT, the run goes past it
      Stop(kKindHalt, 0, nullptr);
      return;
    case vorn::kLDC: {
      Loc dst = Resolve(o0, size), src = Resolve(o1, size);
      Write(dst, Read(src));
      return;
    }
    case 60: {  // LINK r,d16
      Loc t = Resolve(o0, size);
      Push(Read(t), 4);
      std::uint32_t sp = Reg(kOffXSP, 4);
      Write(t, sp);
      SetReg(kOffXSP, 4, sp + o1.value);
      return;
    }
    case 61: {  // UNLK r
      Loc t = Resolve(o0, size);
      SetReg(kOffXSP, 4, Read(t));
      Write(t, Pop(4));
      return;
    }
    case 62:
      SetBank(static_cast<int>(o0.value));
      return;  // LDF
    case 63:
      SetBank(Bank() + 1);
      return;  // INCF
    case 64:
      SetBank(Bank() - 1);
      return;   // DECF
    case 65: {  // SCC cc,r
      bool c = ConditionOf(ins);
      const Operand& reg = o0.form == 54 ? o1 : o0;
      Write(Resolve(reg, size), c ? 1 : 0);
      return;
    }
    case 66:
    case 67:
    case 68:
    case 69:
    case 70:
    case 71:
    case 72:
    case 73:
      Shift(ins);
      return;
    case 74:
    case 75: {  // RLD, RRD [A,](mem)
      const Operand& memOp = o0.form == 59 ? o0 : o1;
      Loc m = Resolve(memOp, 1);
      std::uint32_t mv = Read(m), a = Reg(OffsetOf(0xE0), 1), nm = 0, na = 0;
      if (ins.mnemonic == 74) {
        nm = ((mv << 4) | (a & 0x0F)) & 0xFF;
        na = (a & 0xF0) | (mv >> 4);
      } else {
        nm = ((a & 0x0F) << 4) | (mv >> 4);
        na = (a & 0xF0) | (mv & 0x0F);
      }
      Write(m, nm);
      if (fault_) return;
      SetReg(OffsetOf(0xE0), 1, na);
      SZ(na, 1);
      SetFlag(kFlagH, false);
      SetFlag(kFlagV, EvenParity(na));
      SetFlag(kFlagN, false);
      return;
    }
    case vorn::kJP:
    case vorn::kCALL: {
      const Operand& target = o0.form == 54 ? o1 : o0;
      Address to = target.form == 60 ? EffectiveAddress(target, size) : target.value & kAddressMask;
      if (!ConditionOf(ins)) return;
      if (ins.mnemonic == vorn::kCALL) Push(next, 4);
      next_ = to;
      return;
    }
    case vorn::kJRL:
    case vorn::kJR: {
      const Operand& target = o0.form == 54 ? o1 : o0;
      if (ConditionOf(ins)) next_ = target.value & kAddressMask;
      return;
    }
    case vorn::kCALR:
      Push(next, 4);
      next_ = o0.value & kAddressMask;
      return;
    case vorn::kDJNZ: {
      const Operand* reg = nullptr;
      const Operand* target = nullptr;
      DjnzOperands(ins, reg, target);
      Loc t;
      if (reg) {
        t = Resolve(*reg, size);
      } else {
        t.kind = Loc::kReg;
        t.size = 1;
        t.offset = OffsetOf(0xE5);  // B
      }
      std::uint32_t v = (Read(t) - 1) & SizeMask(t.size);
      Write(t, v);
      if (v != 0 && target) next_ = target->value & kAddressMask;
      return;
    }
    case vorn::kRET:
      if (ConditionOf(ins)) next_ = Pop(4) & kAddressMask;
      return;
    case 83: {  // RETD d16
      Address to = Pop(4);
      SetReg(kOffXSP, 4, Reg(kOffXSP, 4) + o0.value);
      next_ = to;
      return;
    }
    case 84: {  // RETI
      std::uint32_t sr = Pop(2);
      Address to = Pop(4);
      SetReg(kOffSR, 2, sr);
      if (intNestCode_ >= 0) SetReg(kOffINTNEST, 2, Reg(kOffINTNEST, 2) - 1);
      next_ = to;
      return;
    }
    case 87:
    case 88:
    case 89:
    case 90:
    case 91:
    case 92: {  // MINCk, MDECk #num,r
      static const std::uint32_t kSteps[6] = {1, 2, 4, 1, 2, 4};
      std::uint32_t k = kSteps[ins.mnemonic - 87], num = o0.value;
      Loc t = Resolve(o1, size);
      std::uint32_t v = Read(t);
      if (ins.mnemonic <= 89)
        v = (v % num == num - k) ? v - (num - k) : v + k;
      else
        v = (v % num == 0) ? v + (num - k) : v - k;
      Write(t, v);
      return;
    }
    default:
      return;
  }
}

}  // namespace
}  // namespace iss::vornsim

namespace iss {
std::unique_ptr<IStepper> MakeVornStepper(InstanceInfo& instance) {
  return std::make_unique<vornsim::VornStepper>(instance);
}
}  // namespace iss
