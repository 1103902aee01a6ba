// The Vorn interpreter: decodes through vorncode (cached per address) and
// executes on the core's register buffer, memory through the bus.
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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
// access of the whole value where it is aligned, else of each half where
// those are, else of each byte; so each byte is read and written whole,
// as the memory map does.
static_assert(std::endian::native == std::endian::little, "registers and memory words are little-endian");
using AliasWord = std::uint32_t __attribute__((may_alias));
using AliasHalf = std::uint16_t __attribute__((may_alias));
bool Aligned(const std::uint8_t* p, int size) {
  return (reinterpret_cast<std::uintptr_t>(p) & static_cast<std::uintptr_t>(size - 1)) == 0;
}
// Always inlined: the quick steps call them with a fixed size.
__attribute__((always_inline)) inline std::uint32_t LoadBytes(const std::uint8_t* p, int size) {
  switch (size) {
    case 1:
      return GetByte(p);
    case 2:
      if (Aligned(p, 2)) return __atomic_load_n(reinterpret_cast<const AliasHalf*>(p), __ATOMIC_RELAXED);
      return GetByte(p) | std::uint32_t(GetByte(p + 1)) << 8;
    case 4:
      if (Aligned(p, 4)) return __atomic_load_n(reinterpret_cast<const AliasWord*>(p), __ATOMIC_RELAXED);
      if (Aligned(p, 2))
        return __atomic_load_n(reinterpret_cast<const AliasHalf*>(p), __ATOMIC_RELAXED) |
               std::uint32_t(__atomic_load_n(reinterpret_cast<const AliasHalf*>(p + 2), __ATOMIC_RELAXED)) << 16;
      return GetByte(p) | std::uint32_t(GetByte(p + 1)) << 8 | std::uint32_t(GetByte(p + 2)) << 16 |
             std::uint32_t(GetByte(p + 3)) << 24;
    default: {
      std::uint32_t v = 0;
      for (int i = size; i-- > 0;) v = v << 8 | GetByte(p + i);
      return v;
    }
  }
}
__attribute__((always_inline)) inline void StoreBytes(std::uint8_t* p, std::uint32_t v, int size) {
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
      if (Aligned(p, 2)) {
        __atomic_store_n(reinterpret_cast<AliasHalf*>(p), static_cast<std::uint16_t>(v), __ATOMIC_RELAXED);
        __atomic_store_n(reinterpret_cast<AliasHalf*>(p + 2), static_cast<std::uint16_t>(v >> 16), __ATOMIC_RELAXED);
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
    kReg,      // the register of full code `code`
    kImm,      // value
    kAbs,      // memory at value
    kInd,      // memory at the long register `code` plus delta
    kAuto,     // memory at the long register `code`, which moves by delta
    kAutoPre,  // the same, moved first
    kIndex8,   // memory at the long register `code` plus the byte register `index`, sign-extended
    kIndex16   // the same with the word register `index`
  } kind = kNone;
  std::uint8_t size = 0;  // of the register, the value or the access
  std::uint8_t code = 0;
  std::uint8_t index = 0;  // the index register's code
  // Where registers `code` and `index` live in the register buffer in the
  // bank the plan was made for (a quick step leaves the bank alone).
  std::uint8_t off = 0, indexOff = 0;
  std::uint32_t value = 0;  // the number, the address, or a memory operand's delta
  std::int32_t delta() const { return static_cast<std::int32_t>(value); }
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
  kNop,
  kShift  // RLC RRC RL RR SLA SRA SLL SRL of a register by a fixed count (in b.value)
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
using QuickHandler = QuickResult (*)(VornStepper&, const QuickPlan&);
// Set in a quick step's next when a store of it is still to be told to
// onStore (see VornStepper::QuickStored).
constexpr std::uint64_t kStoredNearCode = std::uint64_t(1) << 63;
// The handler of instructions Step takes.
QuickResult NoQuickStep(VornStepper&, const QuickPlan&) { return {0, 0}; }

// A chain's account in one word: the cycles it took in the low bits, and
// above them its instructions counted up from 2^24 minus those it may take,
// so that adding an instruction's cost (one count and its cycles) carries
// out at the last one.
constexpr int kChainCountShift = 40;
constexpr std::uint64_t kChainUnit = std::uint64_t(1) << kChainCountShift;
constexpr std::uint64_t kChainCycles = kChainUnit - 1;
constexpr std::uint64_t ChainAccount(std::uint64_t allowed) { return (std::uint64_t(0) - allowed) << kChainCountShift; }
constexpr std::uint64_t ChainLeft(std::uint64_t account) {
  return (std::uint64_t(0) - (account >> kChainCountShift)) & ((std::uint64_t(1) << (64 - kChainCountShift)) - 1);
}

// A quick step in a chain: it does its instruction, then goes on to the
// next one's step itself (a jump, where the compiler makes tail calls) or
// hands back to the quiet loop.  An entry's address follows from its
// place in the chain's page; the steps that may go on to kNowhere leave
// the address they go to in the stepper first.
struct CacheEntry;
using ChainStep = void (*)(VornStepper& s, const CacheEntry* e, std::uint64_t account);
// The chain step of instructions Step takes: back to the loop.
void ChainToStep(VornStepper& s, const CacheEntry* e, std::uint64_t account);
// The chain step of an entry not placed for the chain: back to the loop,
// which finds it.
void ChainToLoop(VornStepper& s, const CacheEntry* e, std::uint64_t account);
// The chain step of an instruction whose next one lies in another page:
// its handler through the plan, then on as after a jump.
void ChainAcross(VornStepper& s, const CacheEntry* e, std::uint64_t account);

// A form's handlers: for one quick step, and for a chain of them.
struct QuickForm {
  QuickHandler quick = nullptr;
  ChainStep chained = nullptr;
  explicit operator bool() const { return quick != nullptr; }
};

struct QuickPlan {
  QuickHandler handler = &NoQuickStep;  // chosen at decode for the form
  ChainStep chained = &ChainToStep;     // the same in a chain
  // kChainUnit plus the bytes' cycles: a handler answers it with its
  // accesses' cycles added (the low 32 bits the cycles alone).
  std::uint64_t cost = 0;
  // The cost for handlers that may fail: it is below 2^63, so the
  // compiler knows that their answer with it is not 0.
  std::uint64_t Cost() const {
    if (cost >> 63) __builtin_unreachable();
    return cost;
  }
  QuickOp op = QuickOp::kNone;
  std::int8_t condition = -1;  // -1 always
  std::uint8_t length = 0;     // the instruction's
  std::uint8_t mnemonic = 0;
  std::uint8_t size = 0;  // the instruction's operand size
  std::int8_t bank = -1;  // the bank its registers are placed for
  // A compare that may run with a conditional jump after it as one chain
  // step: its row of VornStepper::Fusions (1-12); 0 none.
  std::uint8_t fusion = 0;
  // A form that may run with the next instruction's as one chain step:
  // its row of VornStepper::Pairs (1-kPairForms); 0 none.
  std::uint8_t pair = 0;
  QuickOperand a, b;   // target and source (LD, ALU), or the one operand
  Address target = 0;  // jumps, calls, DJNZ (kAddressMask + 1: none)
  Address next = 0;    // the address after the instruction
  // The entry of next when it lies in the same page (a page's entries stay
  // where they are); kNowhere otherwise.
  const CacheEntry* nextEntry = nullptr;
  // A jump or call to an entry of its own page (its chain step
  // JumpInPageStep or CallInPageStep): the bytes from its entry to the
  // target's, kept in b's unused value.
  std::ptrdiff_t TargetBytes() const { return static_cast<std::int32_t>(b.value); }
};

// The flags a quick step left to work out: the arguments of the flag
// function it stands for, called when something reads F.
// The operands are kept shifted up to bit 31 (the carry with them), so the
// flags of every size come out of the same 32-bit arithmetic; each field
// is written and read whole.
struct PendingFlags {
  enum Kind : std::uint8_t { kNone, kAdd, kSub, kLogic };
  // kind, size << 8, keepCarry << 16, carry << 32 (kLogic: the half flag
  // in bit 0 and C in bit 1 of it)
  std::uint64_t head = 0;
  // The operands (kLogic: the result first), apart so that the compiler
  // does not pack their two stores into one through a vector register.
  std::uint32_t first = 0, unused = 0, second = 0;
  Kind kind() const { return static_cast<Kind>(head & 0xFF); }
  int size() const { return static_cast<int>((head >> 8) & 0xFF); }
  bool keepCarry() const { return ((head >> 16) & 1) != 0; }
  std::uint32_t carry() const { return static_cast<std::uint32_t>(head >> 32); }
  std::uint32_t a() const { return first; }
  std::uint32_t b() const { return second; }
};

struct alignas(128) CacheEntry {
  mutable QuickPlan quick;  // placed again when the bank changes
  // The step a chain takes here: the plan's own while the entry is placed
  // (ready in the chain's generation, its registers in the chain's bank),
  // ChainToLoop otherwise.
  mutable ChainStep run = &ChainToLoop;
  // The area generation in which the instruction was found runnable and
  // inside memory from its first byte to its last; 0 not yet or not valid.
  std::uint32_t ready = 0;
  bool valid = false;
  bool decoded = false;         // false: the bytes form no instruction
  bool touchesMemory = true;    // may load or store (and so fault); false: registers only
  mutable bool listed = false;  // in the stepper's list of placed entries
  Instruction ins;
};

static_assert(sizeof(CacheEntry) == 128, "an entry is one step of a page's table");
// The entry no chain goes on to (its tag is none).
const CacheEntry kNowhere;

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
  std::uint32_t generation = 0;  // the area generation it was found in; 0 none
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
  int OffsetOf(int code) const { return OffsetIn(code, Bank()); }
  static int OffsetIn(int code, int bank) {
    const RegisterRule rule = kRegisterRules[code & 0xFF];
    return rule.base + (rule.bank ? 16 * ((bank + rule.bank) & 3) : 0);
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
      const std::uint32_t v = LoadBytes(p, size);
      if (traced_) Traced(16, a, v, size);
      return v;
    }
    MemoryArea* area = AreaAt(a, dataArea_);
    if (!area || !Mapped(a + size - 1)) {
      Fault(kKindDataError, a);
      return 0;
    }
    cycles_ += kCyclesPerAccess;
    if (Direct() && area->getAttribute() != 2 && (size == 1 || size == 2 || size == 4)) {
      const std::uint8_t* p = fastMemory_ ? DataBytes(a, size) : nullptr;
      const std::uint32_t v = p ? LoadBytes(p, size) : in_.bus->readDirect(a, size);
      if (traced_) Traced(16, a, v, size);
      return v;
    }
    return in_.bus->read(a, size, area);
  }
  void Store(Address a, std::uint32_t v, int size) {
    a &= kAddressMask;
    if (fault_) return;
    if (std::uint8_t* p = fastMemory_ ? PlainBytes(a, size, true) : nullptr) {
      cycles_ += kCyclesPerAccess;
      StoreBytes(p, v, size);
      if (traced_) Traced(17, a, v & SizeMask(size), size);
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
      if (traced_) Traced(17, a, v & SizeMask(size), size);
    } else if (Direct() && first->getAttribute() != 2 && (size == 1 || size == 2 || size == 4)) {
      in_.bus->writeDirect(a, v & SizeMask(size), size);
      if (traced_) Traced(17, a, v & SizeMask(size), size);
    } else {
      in_.bus->write(a, v & SizeMask(size), size, first);
    }
    if (kConsolePort - a < static_cast<Address>(size))
      Console(static_cast<std::uint8_t>(v >> (8 * (kConsolePort - a))));
  }
  // A quiet run's frame of an access that skipped the bus, as the bus
  // records it: the count and PC of the instruction.
  __attribute__((noinline)) void Traced(std::uint32_t type, Address a, std::uint32_t v, int size) {
    if (traced_->record(type, a, v, size, in_.executeCycle->getExecuteCount(), getPC()) && traced_->getFullBreak())
      in_.execution->requestBreak(StopReason::kTraceFull);
  }
  // A quiet run's frames go to a block of the trace's slots taken at once
  // (see TraceManager::openFrames), each at the cost of a store; where the
  // trace takes none now, to the sink, which nothing reads.  The block is
  // given back before anything else records (Step, the bus) and at the
  // batch's end.
  void OpenFrames() {
    frameAt_ = traced_->openFrames(frameEnd_);
    framesOpen_ = frameAt_ != nullptr;
    if (!framesOpen_) {
      frameAt_ = frameSink_.data();
      frameEnd_ = frameAt_ + frameSink_.size();
    }
  }
  // A trace that breaks when full asks for the stop as it fills.
  void CloseFrames() {
    if (framesOpen_ && traced_->closeFrames(frameAt_) && traced_->getFullBreak()) {
      in_.execution->requestBreak(StopReason::kTraceFull);
      framesFull_ = true;
    }
    framesOpen_ = false;
  }
  void Frame(std::uint32_t type, Address a, std::uint32_t v, int size, std::uint32_t stamp, Address pc) {
    TraceInfo* f = frameAt_;
    *f = TraceInfo{type, a, v, stamp, pc, static_cast<std::uint8_t>(size), false};
    frameAt_ = ++f;
    if (f == frameEnd_) FramesFilled();
  }
  // The block is written to its end: the ring wraps or fills there.
  __attribute__((noinline)) void FramesFilled() {
    CloseFrames();
    OpenFrames();
  }
  // The frame of a recording quick step's access (Rec), with the count and
  // PC of its instruction, which the recording chain keeps (the counters
  // and the PC lag behind); the other form writes none and tests nothing.
  template <bool Rec>
  void DataFrame(std::uint32_t type, Address a, std::uint32_t v, int size) {
    if constexpr (Rec) QuickFrameOf(type, a, v, size);
  }
  void QuickFrameOf(std::uint32_t type, Address a, std::uint32_t v, int size) {
    Frame(type, a, v, size, static_cast<std::uint32_t>(quickFrame_), static_cast<Address>(quickFrame_ >> 32));
  }
  // The same out of line, for QuickAny.
  __attribute__((noinline)) void QuickFrame(std::uint32_t type, Address a, std::uint32_t v, int size) {
    QuickFrameOf(type, a, v, size);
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
    const Address page = start >> kCachePageBits;
    plainRead_[page] = bytes;
    plainWrite_[page] = e.writable ? bytes : nullptr;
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
  // Condition cc of flags S, Z, V and C.
  static bool Test(int cc, bool s, bool z, bool v, bool c);
  // Condition cc as F will be once the pending flags are worked out,
  // without working them out (the next instruction may leave them unread).
  bool Holds(int cc) const { return pending_.kind() == PendingFlags::kNone ? Condition(cc) : PendingCondition(cc); }
  bool PendingCondition(int cc) const;
  // RLC RRC RL RR SLA SRA SLL SRL: the value shifted count times; F takes
  // all six flags (RL and RR first read C).
  std::uint32_t ShiftResult(int mnemonic, std::uint32_t v, int size, int count);
  // SLA SRA SLL SRL (70-73) by count at once: the value (of size) and the
  // last bit out in c.
  static std::uint32_t StraightShift(int mnemonic, std::uint32_t v, int size, int count, bool& c);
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
  // With lookAhead, the next instruction in the page of a compare or of a
  // form that runs in pairs is decoded too, so the two may be placed to run
  // as one step.
  void Decode(CacheEntry& e, Address pc, bool lookAhead = true);
  // A quiet run's step of an instruction with a plan whose accesses all go
  // to plain memory, for forms without a handler of their own.
  template <bool Rec>
  static QuickResult QuickStep(VornStepper& s, const QuickPlan& q);
  template <bool Rec>
  std::uint32_t QuickAny(const QuickPlan& q, Address& next);
  static QuickForm HandlerOf(const QuickPlan& p);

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
  static int QuickOffset(const QuickOperand& o) { return o.off; }
  // A generation and a bank as one tag (0 none); none past 2^30 generations.
  static std::uint32_t ChainTag(std::uint32_t generation, int bank) {
    return generation < (1u << 30) ? generation | static_cast<std::uint32_t>(bank) << 30 : 0;
  }
  // The entry's plan with its registers in bank, placed for the chains of
  // the present tag (see Unplace); a compare's jump with it when the jump
  // is ready in the generation.
  void Place(const CacheEntry& e, int bank, std::uint32_t generation) {
    QuickPlan& q = e.quick;
    PlaceOperands(q, bank);
    if (q.pair) {
      // The next instruction's plan is read as this entry's step runs: it
      // stays placed while this entry is (a store over it unplaces this
      // one too, see onStore).
      const CacheEntry& f = *q.nextEntry;
      const bool pairs = f.valid && f.decoded && f.quick.pair && Readied(f, q.next, generation);
      if (pairs) PlaceOperands(f.quick, bank);
      q.chained = Pairs()[q.pair - 1][pairs ? f.quick.pair : 0];
    }
    if (q.fusion) {
      const CacheEntry& j = *q.nextEntry;
      const bool jump = j.valid && j.decoded && j.quick.op == QuickOp::kJump && j.quick.condition >= 0;
      if (jump && j.ready == generation && (j.run != j.quick.chained || j.quick.bank != bank))
        Place(j, bank, generation);
      q.chained = Fusions()[q.fusion - 1][jump ? j.quick.condition & 15 : 16];
    }
    e.run = q.chained;
    if (!e.listed) {
      e.listed = true;
      placed_.push_back(&e);
    }
  }
  // The plan's registers where they live in bank.
  static void PlaceOperands(QuickPlan& q, int bank) {
    if (q.bank == bank) return;
    for (QuickOperand* o : {&q.a, &q.b}) {
      o->off = static_cast<std::uint8_t>(OffsetIn(o->code, bank));
      o->indexOff = static_cast<std::uint8_t>(OffsetIn(o->index, bank));
    }
    q.bank = static_cast<std::int8_t>(bank);
  }
  // Whether the decoded instruction at pc is ready in the generation, as
  // ready() finds it (from its first byte to its last in memory); marks it.
  bool Readied(const CacheEntry& e, Address pc, std::uint32_t generation) {
    if (e.ready == generation) return true;
    if (!FetchMapped(pc) || !FetchMapped(pc + e.ins.length - 1)) return false;
    const_cast<CacheEntry&>(e).ready = generation;
    return true;
  }
  // What the entries are placed for: chains that do not record, that
  // record, that record with data frames.
  enum class PlacedFor : std::uint8_t { kQuiet, kTraced, kData };
  // A new tag (a generation or bank), or chains that record or not (with
  // or without data frames), unplaces every entry placed before.
  void Unplace(std::uint32_t tag, PlacedFor traced) {
    for (const CacheEntry* e : placed_) {
      e->run = &ChainToLoop;
      e->listed = false;
    }
    placed_.clear();
    placedTag_ = tag;
    placedFor_ = traced;
  }
  // The entry's plan with its registers in bank, placed for the recording
  // chains of the present tag: each instruction alone, its handler in the
  // step that records (see Form; with the accesses' frames where data),
  // ChainToStep where it has none.
  void PlaceTraced(const CacheEntry& e, int bank, bool data, std::uint32_t generation) {
    PlaceOperands(e.quick, bank);
    {
      std::lock_guard<std::mutex> hold(TracedStepsLock());
      const auto& steps = TracedSteps();
      const auto found = steps.find(e.quick.handler);
      e.run = found == steps.end() ? &ChainToStep : data ? found->second.data : found->second.plain;
    }
    if (const QuickPlan& q = e.quick; q.fusion) {
      // A compare with the conditional jump after it (which TracedCompareJump
      // finds placed or not as it runs).
      const CacheEntry& j = *q.nextEntry;
      if (j.valid && j.decoded && j.quick.op == QuickOp::kJump && j.quick.condition >= 0)
        e.run = (data ? TracedFusions<true>() : TracedFusions<false>())[q.fusion - 1][j.quick.condition & 15];
    }
    if (const QuickPlan& q = e.quick; q.pair && data) {
      // Two forms that run in pairs, the second placed with the first (as
      // in Place).
      const CacheEntry& f = *q.nextEntry;
      if (f.valid && f.decoded && f.quick.pair && Readied(f, q.next, generation)) {
        PlaceOperands(f.quick, bank);
        e.run = TracedPairs()[q.pair - 1][f.quick.pair - 1];
      }
    }
    if (!e.listed) {
      e.listed = true;
      placed_.push_back(&e);
    }
  }
  // The sign-extended index register of an indexed operand.
  std::uint32_t IndexOf(const QuickOperand& o) const {
    const int off = o.indexOff;
    return o.kind == QuickOperand::kIndex8 ? static_cast<std::uint32_t>(static_cast<std::int8_t>(RegN<1>(off)))
                                           : static_cast<std::uint32_t>(static_cast<std::int16_t>(RegN<2>(off)));
  }
  // PlainBytes for a fixed size and direction, of pages found already
  // (Step's accesses find them).
  template <int Size, bool Write>
  std::uint8_t* Plain(Address a) const {
    const Address offset = a & (kCachePageSize - 1);
    if (Size > 1 && offset > kCachePageSize - static_cast<Address>(Size)) return nullptr;
    std::uint8_t* const bytes = (Write ? plainWrite_ : plainRead_)[a >> kCachePageBits];
    return bytes ? bytes + offset : nullptr;
  }
  // Plain for an address made from the long register at buffer offset
  // base: the page that register's accesses went to last is kept with its
  // bytes, so that an access in it takes no look-up in the tables.  Only
  // writable pages are kept (their bytes are the same for a load); the
  // slots go with the tables' entries (see runQuiet).
  template <int Size, bool Write>
  std::uint8_t* PlainAt(int base, Address a) {
    const Address offset = a & (kCachePageSize - 1);
    if (Size > 1 && offset > kCachePageSize - static_cast<Address>(Size)) return nullptr;
    const unsigned slot = static_cast<std::uint8_t>(base);
    const Address page = a >> kCachePageBits;
    if (hotPage_[slot] == page) [[likely]]
      return hotBytes_[slot] + offset;
    std::uint8_t* const bytes = plainWrite_[page];
    if (bytes) {
      hotPage_[slot] = page;
      hotBytes_[slot] = bytes;
      return bytes + offset;
    }
    if constexpr (Write) return nullptr;
    std::uint8_t* const read = plainRead_[page];
    return read ? read + offset : nullptr;
  }
  // A quick store's end: only pages that may hold an instruction over
  // the store ask onStore, once the handler is back (its code then keeps
  // no registers for the call): the store is kept and the answer's next
  // marked with kStoredNearCode.
  QuickResult QuickStored(Address a, int size, QuickResult result) {
    if (codeNear_[a >> kCachePageBits]) {
      nearStore_ = a;
      nearStoreSize_ = size;
      result.next |= kStoredNearCode;
    }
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
  template <int Size>
  void Pend(PendingFlags::Kind kind, bool keepCarry, std::uint32_t a, std::uint32_t b, std::uint32_t carry) {
    constexpr int up = 32 - 8 * Size;
    pending_.head = kind | Size << 8 | (keepCarry ? 1 << 16 : 0) |
                    std::uint64_t(kind == PendingFlags::kLogic ? carry : carry << up) << 32;
    pending_.first = a << up;
    pending_.second = b << up;
  }
  // S, Z, V and C as the pending flags will set them.
  struct ConditionFlags {
    bool s, z, v, c;
  };
  ConditionFlags PendingBits() const {
    const PendingFlags& p = pending_;
    const std::uint32_t a = p.a(), b = p.b(), carry = p.carry();
    std::uint32_t r = a;
    bool v = false, c = false;
    if (p.kind() == PendingFlags::kAdd) {
      const std::uint64_t wide = std::uint64_t(a) + b + carry;
      r = static_cast<std::uint32_t>(wide);
      v = ((a ^ r) & (b ^ r)) >> 31;
      c = p.keepCarry() ? Flag(kFlagC) : (wide >> 32) != 0;
    } else if (p.kind() == PendingFlags::kSub) {
      r = a - b - carry;
      v = ((a ^ b) & (a ^ r)) >> 31;
      c = p.keepCarry() ? Flag(kFlagC) : std::uint64_t(a) < std::uint64_t(b) + carry;
    } else {
      v = EvenParity(r);
      c = (carry & 2) != 0;
    }
    return {(r >> 31) != 0, r == 0, v, c};
  }
  // Condition Cc (a constant) of F as the pending flags will leave it.
  template <int Cc>
  bool HoldsCc() const {
    if (pending_.kind() == PendingFlags::kNone) return Condition(Cc);
    const ConditionFlags f = PendingBits();
    return Test(Cc, f.s, f.z, f.v, f.c);
  }
  // F as the pending flags leave it; before anything reads or writes F.
  void Settle() {
    if (pending_.kind() != PendingFlags::kNone) SettleNow();
  }
  __attribute__((noinline)) void SettleNow();
  // The handlers that reach memory come in two forms: Rec writes the
  // accesses' frames (the recording chains'), the other does not.
  template <int Mnemonic, int Dst, int Src, int Size, bool Rec = false>
  static QuickResult QuickTwo(VornStepper& s, const QuickPlan& q);
  template <bool Inc, int Size>
  static QuickResult QuickIncDec(VornStepper& s, const QuickPlan& q);
  template <bool Signed, int Size>
  static QuickResult QuickExtend(VornStepper& s, const QuickPlan& q);
  template <int Size, bool Rec = false>
  static QuickResult QuickPushReg(VornStepper& s, const QuickPlan& q);
  template <int Kind, int Size, bool Rec = false>
  static QuickResult QuickPushValue(VornStepper& s, const QuickPlan& q);
  template <int Mnemonic, int Size>
  static QuickResult QuickShift(VornStepper& s, const QuickPlan& q);
  template <int Size, bool Rec = false>
  static QuickResult QuickPopReg(VornStepper& s, const QuickPlan& q);
  // Jumps, calls and returns under condition Cc (-1 always).
  template <int Cc>
  static QuickResult QuickJump(VornStepper& s, const QuickPlan& q);
  template <int Cc, bool Rec = false>
  static QuickResult QuickCall(VornStepper& s, const QuickPlan& q);
  template <int Cc, bool Rec = false>
  static QuickResult QuickReturn(VornStepper& s, const QuickPlan& q);
  template <template <int> class Flow, int... Cc>
  static QuickForm FlowOf(int condition, std::integer_sequence<int, Cc...>);
  // The flow handlers by condition, for FlowOf.
  template <int Cc>
  struct JumpFlow {
    static constexpr QuickHandler kHandler = &QuickJump<Cc>;
    static constexpr QuickHandler kRecorder = kHandler;
    static constexpr bool kFails = false;
  };
  template <int Cc>
  struct CallFlow {
    static constexpr QuickHandler kHandler = &QuickCall<Cc>;
    static constexpr QuickHandler kRecorder = &QuickCall<Cc, true>;
    static constexpr bool kFails = true;
  };
  template <int Cc>
  struct ReturnFlow {
    static constexpr QuickHandler kHandler = &QuickReturn<Cc>;
    static constexpr QuickHandler kRecorder = &QuickReturn<Cc, true>;
    static constexpr bool kFails = true;
  };
  template <int Size, bool Jumps>
  static QuickResult QuickDjnz(VornStepper& s, const QuickPlan& q);
  static QuickResult QuickNop(VornStepper& s, const QuickPlan& q);
  // The handler of a load or ALU form by its target's and source's kinds.
  template <int Mnemonic, int Dst, int Src>
  static QuickForm TwoSized(int size);
  template <int Mnemonic, int Dst>
  static QuickForm TwoSource(int src, int size);
  template <int Mnemonic>
  static QuickForm TwoTarget(int dst, int src, int size);
  template <int Kind>
  static QuickForm PushSized(int size);
  template <int Mnemonic>
  static QuickForm ShiftSized(int size);
  static QuickForm ShiftOf(int mnemonic, int size);
  static QuickForm PushOf(int kind, int size);

 public:
  // ----------------------------------------------------------- chains
  // A handler with its chain step: the handler compiled into it.
  // Flows: the instruction may go on elsewhere than at the next address;
  // Fails: its handler may leave it to Step (it reaches memory); HR: the
  // handler's form that writes its accesses' frames (H where it has none).
  template <QuickHandler H, bool Flows = false, bool Fails = true, QuickHandler HR = H>
  static QuickForm Form() {
    static const bool known = [] {
      std::lock_guard<std::mutex> hold(TracedStepsLock());
      TracedSteps().emplace(H, TracedForms{&ChainedTraced<H, false, Flows>, &ChainedTraced<HR, true, Flows>});
      return true;
    }();
    (void)known;
    return {H, &Chained<H, Flows, Fails>};
  }
  // The recording chain steps of each handler a form has given (without
  // and with the accesses' frames), under its lock.
  struct TracedForms {
    ChainStep plain, data;
  };
  static std::unordered_map<QuickHandler, TracedForms>& TracedSteps() {
    static std::unordered_map<QuickHandler, TracedForms> steps;
    return steps;
  }
  static std::mutex& TracedStepsLock() {
    static std::mutex lock;
    return lock;
  }
  // A chain step that records: hands back before a possible break point,
  // writes the instruction's frame and has the handler write its
  // accesses' (Data: H is a recording form), goes on to the entry at the
  // address the handler answers (Flows, as Form's) or to the next one;
  // after a frame that asked for the stop it hands back.
  template <QuickHandler H, bool Data, bool Flows>
  __attribute__((flatten)) static void ChainedTraced(VornStepper& s, const CacheEntry* e, std::uint64_t account) {
    Address next = 0;
    if (!s.TracedOne<H, Data>(e, account, next)) return;
    const CacheEntry* then = Flows ? s.ChainEntryAt(next) : e->quick.nextEntry;
    return then->run(s, then, account);
  }
  // A recording step's instruction: false when the chain handed back,
  // else the account with it and where it goes on.
  template <QuickHandler H, bool Data>
  bool TracedOne(const CacheEntry* e, std::uint64_t& account, Address& next) {
    const Address pc = PcOf(e);
    if ((chainBreakBits_[(pc >> 6) & 15] >> (pc & 63)) & 1) {
      chainBreak_ = true;
      LeaveChain(pc, account, false);
      return false;
    }
    // (The account counts its instructions up from chainBase_, whose low
    // bits are 0, and chainStamp_ takes that start off.)
    const std::uint32_t stamp = chainStamp_ + static_cast<std::uint32_t>(account >> kChainCountShift);
    if (executionFramed_) Frame(128, pc, 0, 0, stamp, pc);
    if constexpr (Data) quickFrame_ = stamp | std::uint64_t(pc) << 32;
    QuickResult done = H(*this, e->quick);
    if (!done.cycles) {
      chainFramed_ = true;
      LeaveChain(pc, account, true);
      return false;
    }
    AfterQuick(done);
    next = static_cast<Address>(done.next);
    chainPc_ = next;
    if (__builtin_add_overflow(account, done.cycles, &account) || framesFull_) {
      LeaveChain(next, account, false);
      return false;
    }
    return true;
  }
  template <QuickHandler H, bool Flows, bool Fails>
  __attribute__((flatten)) static void Chained(VornStepper& s, const CacheEntry* e, std::uint64_t account);
  // Chained's way on after a store QuickStored marked.
  template <bool Flows>
  __attribute__((noinline)) static void ChainNearCode(VornStepper& s, const CacheEntry* e, std::uint64_t account,
                                                      QuickResult done) {
    s.AfterQuick(done);
    const Address next = static_cast<Address>(done.next);
    if constexpr (Flows) {
      s.chainPc_ = next;
      return ChainOn(s, s.ChainEntryAt(next), account, done.cycles, next);
    } else {
      const CacheEntry* then = e->quick.nextEntry;
      if (!__builtin_add_overflow(account, done.cycles, &account)) return then->run(s, then, account);
      s.LeaveChainBefore(then, account);
    }
  }
  // A compare of a register with a register, number or memory, or of
  // memory with a number (Dst, Src), and the jump on condition Cc after
  // it, as one chain step; alone when the jump is not that one, not
  // runnable, its target in another page, the chain may take one
  // instruction only, or the memory is not a plain page's.
  template <int Dst, int Src, int Size, int Cc>
  __attribute__((flatten)) static void CompareJump(VornStepper& s, const CacheEntry* e, std::uint64_t account);
  // A jump whose next instruction and target lie in its page, on condition
  // Cc (-1 always): on to either entry without looking either up.
  template <int Cc>
  __attribute__((flatten)) static void JumpInPageStep(VornStepper& s, const CacheEntry* e, std::uint64_t account);
  static ChainStep JumpInPage(int condition);
  // A call without a condition whose next instruction and target lie in
  // its page: the push, then on to the target's entry without looking it
  // up; Step takes it where the stack is not a plain page's.
  __attribute__((flatten)) static void CallInPageStep(VornStepper& s, const CacheEntry* e, std::uint64_t account);
  // CallInPageStep's way on after a push near code: onStore first.
  __attribute__((noinline)) static void CallNearCode(VornStepper& s, const CacheEntry* then, std::uint64_t account,
                                                     std::uint64_t cost, Address pushed) {
    s.onStore(pushed, 4);
    if (!__builtin_add_overflow(account, cost, &account)) return then->run(s, then, account);
    s.LeaveChainBefore(then, account);
  }
  using FusionRow = std::array<ChainStep, 17>;  // by the jump's condition; 16 the compare alone
  // The compare alone: the chain step TwoSized gives it.
  template <int Dst, int Src, int Size>
  static constexpr ChainStep CompareAlone() {
    constexpr bool fails = Dst >= QuickOperand::kAbs || Src >= QuickOperand::kAbs;
    return &Chained<&QuickTwo<20, Dst, Src, Size>, false, fails>;
  }
  template <int Dst, int Src, int Size, int... Cc>
  static constexpr FusionRow CompareJumps(std::integer_sequence<int, Cc...>) {
    return {&CompareJump<Dst, Src, Size, Cc>..., CompareAlone<Dst, Src, Size>()};
  }
  // The rows by the compare's operands (register and register, register
  // and number, register and memory, memory and number), each by size.
  static constexpr int kFusionRows = 12;
  static int FusionRowOf(int dst, int src, int size) {
    const int operands = dst == QuickOperand::kReg ? (src == QuickOperand::kReg   ? 0
                                                      : src == QuickOperand::kImm ? 1
                                                                                  : 2)
                                                   : 3;
    return 1 + 3 * operands + (size == 1 ? 0 : size == 2 ? 1 : 2);
  }
  static const std::array<FusionRow, kFusionRows>& Fusions() {
    constexpr auto kCc = std::make_integer_sequence<int, 16>();
    constexpr int kReg = QuickOperand::kReg, kImm = QuickOperand::kImm, kInd = QuickOperand::kInd;
    static constexpr std::array<FusionRow, kFusionRows> kRows = {
        CompareJumps<kReg, kReg, 1>(kCc), CompareJumps<kReg, kReg, 2>(kCc), CompareJumps<kReg, kReg, 4>(kCc),
        CompareJumps<kReg, kImm, 1>(kCc), CompareJumps<kReg, kImm, 2>(kCc), CompareJumps<kReg, kImm, 4>(kCc),
        CompareJumps<kReg, kInd, 1>(kCc), CompareJumps<kReg, kInd, 2>(kCc), CompareJumps<kReg, kInd, 4>(kCc),
        CompareJumps<kInd, kImm, 1>(kCc), CompareJumps<kInd, kImm, 2>(kCc), CompareJumps<kInd, kImm, 4>(kCc)};
    return kRows;
  }
  // A compare and the conditional jump after it as one recording step:
  // each instruction as its own step records it (the jump's break point
  // and frames included), without the way from one step to the next;
  // the compare alone while the jump is not placed for this chain.
  template <int Dst, int Src, int Size, int Cc, bool Data>
  __attribute__((flatten)) static void TracedCompareJump(VornStepper& s, const CacheEntry* e, std::uint64_t account) {
    constexpr QuickHandler kCompare = &QuickTwo<20, Dst, Src, Size, Data>;
    constexpr QuickHandler kJump = &QuickJump<Cc>;
    const CacheEntry* j = e->quick.nextEntry;
    if (j->run != &ChainedTraced<kJump, Data, true>) return ChainedTraced<kCompare, Data, false>(s, e, account);
    Address next = 0;
    if (!s.TracedOne<kCompare, Data>(e, account, next) || !s.TracedOne<kJump, Data>(j, account, next)) return;
    const CacheEntry* then = s.ChainEntryAt(next);
    return then->run(s, then, account);
  }
  using TracedFusionRow = std::array<ChainStep, 16>;  // by the jump's condition
  template <int Dst, int Src, int Size, bool Data, int... Cc>
  static constexpr TracedFusionRow TracedCompareJumps(std::integer_sequence<int, Cc...>) {
    return {&TracedCompareJump<Dst, Src, Size, Cc, Data>...};
  }
  // The rows of Fusions' compares (see FusionRowOf), without the accesses'
  // frames and with them.
  template <bool Data>
  static const std::array<TracedFusionRow, kFusionRows>& TracedFusions() {
    constexpr auto kCc = std::make_integer_sequence<int, 16>();
    constexpr int kReg = QuickOperand::kReg, kImm = QuickOperand::kImm, kInd = QuickOperand::kInd;
    static constexpr std::array<TracedFusionRow, kFusionRows> kRows = {
        TracedCompareJumps<kReg, kReg, 1, Data>(kCc), TracedCompareJumps<kReg, kReg, 2, Data>(kCc),
        TracedCompareJumps<kReg, kReg, 4, Data>(kCc), TracedCompareJumps<kReg, kImm, 1, Data>(kCc),
        TracedCompareJumps<kReg, kImm, 2, Data>(kCc), TracedCompareJumps<kReg, kImm, 4, Data>(kCc),
        TracedCompareJumps<kReg, kInd, 1, Data>(kCc), TracedCompareJumps<kReg, kInd, 2, Data>(kCc),
        TracedCompareJumps<kReg, kInd, 4, Data>(kCc), TracedCompareJumps<kInd, kImm, 1, Data>(kCc),
        TracedCompareJumps<kInd, kImm, 2, Data>(kCc), TracedCompareJumps<kInd, kImm, 4, Data>(kCc)};
    return kRows;
  }
  // Two instructions in a row, each of a form of PairForms, as one chain
  // step: what Chained<H1> and then Chained<H2> do, without the dispatch
  // between them.
  template <QuickHandler H1, bool F1, QuickHandler H2, bool F2>
  __attribute__((flatten)) static void Paired(VornStepper& s, const CacheEntry* e, std::uint64_t account);
  struct PairForm {
    QuickHandler handler;
    bool fails;             // as Form's
    QuickHandler recorder;  // the handler's recording form (see Form)
  };
  template <int Mnemonic, int Dst, int Src, int Size>
  static constexpr PairForm Two() {
    return {&QuickTwo<Mnemonic, Dst, Src, Size>, Dst >= QuickOperand::kAbs || Src >= QuickOperand::kAbs,
            &QuickTwo<Mnemonic, Dst, Src, Size, true>};
  }
  static constexpr int kPairForms = 26;
  // The forms that run in pairs: those compiled code runs most often one
  // after another.
  static constexpr std::array<PairForm, kPairForms> PairForms() {
    constexpr int kReg = QuickOperand::kReg, kImm = QuickOperand::kImm, kInd = QuickOperand::kInd;
    constexpr int kAbs = QuickOperand::kAbs, kIndex16 = QuickOperand::kIndex16;
    return {{Two<vorn::kLD, kReg, kReg, 1>(),
             Two<vorn::kLD, kReg, kReg, 2>(),
             Two<vorn::kLD, kReg, kReg, 4>(),
             Two<vorn::kLD, kReg, kImm, 1>(),
             Two<vorn::kLD, kReg, kImm, 2>(),
             Two<vorn::kLD, kReg, kImm, 4>(),
             Two<16, kReg, kReg, 2>(),
             Two<16, kReg, kReg, 4>(),
             Two<16, kReg, kImm, 4>(),
             Two<32, kReg, kImm, 4>(),
             {&QuickExtend<true, 4>, false, &QuickExtend<true, 4>},
             {&QuickExtend<false, 4>, false, &QuickExtend<false, 4>},
             {&QuickIncDec<true, 2>, false, &QuickIncDec<true, 2>},
             {&QuickIncDec<true, 4>, false, &QuickIncDec<true, 4>},
             {&QuickShift<71, 2>, false, &QuickShift<71, 2>},
             Two<vorn::kLD, kReg, kInd, 2>(),
             Two<vorn::kLD, kReg, kInd, 4>(),
             Two<vorn::kLD, kInd, kReg, 2>(),
             Two<vorn::kLD, kInd, kReg, 4>(),
             Two<vorn::kLD, kIndex16, kImm, 1>(),
             Two<34, kReg, kInd, 2>(),
             Two<16, kInd, kReg, 4>(),
             Two<16, kAbs, kReg, 4>(),
             {&QuickPushReg<2>, true, &QuickPushReg<2, true>},
             {&QuickPushReg<4>, true, &QuickPushReg<4, true>},
             {&QuickPushValue<kInd, 2>, true, &QuickPushValue<kInd, 2, true>}}};
  }
  // The row of a form of PairForms (1-kPairForms), 0 none.
  static int PairRowOf(const QuickForm& form) {
    static constexpr std::array<PairForm, kPairForms> kForms = PairForms();
    for (int i = 0; i < kPairForms; ++i)
      if (kForms[i].handler == form.quick) return Pairs()[i][0] == form.chained ? i + 1 : 0;
    return 0;
  }
  using PairRow = std::array<ChainStep, kPairForms + 1>;  // by the next form's row; 0 alone
  template <int I, int... J>
  static constexpr PairRow PairRowFor(std::integer_sequence<int, J...>) {
    constexpr PairForm first = PairForms()[I];
    return {&Chained<first.handler, false, first.fails>,
            &Paired<first.handler, first.fails, PairForms()[J].handler, PairForms()[J].fails>...};
  }
  template <int... I>
  static constexpr std::array<PairRow, kPairForms> PairRows(std::integer_sequence<int, I...>) {
    return {PairRowFor<I>(std::make_integer_sequence<int, kPairForms>())...};
  }
  static const std::array<PairRow, kPairForms>& Pairs() {
    static constexpr std::array<PairRow, kPairForms> kRows = PairRows(std::make_integer_sequence<int, kPairForms>());
    return kRows;
  }
  // Two instructions of PairForms' forms in a row as one recording step
  // with the accesses' frames: each as its own step records it, without
  // the way from one step to the next.
  template <QuickHandler H1, QuickHandler H2>
  __attribute__((flatten)) static void TracedPaired(VornStepper& s, const CacheEntry* e, std::uint64_t account) {
    const CacheEntry* f = e->quick.nextEntry;
    Address next = 0;
    if (!s.TracedOne<H1, true>(e, account, next)) return;
    // A store of the first may have dropped the second's decoded copy.
    if (!f->valid) return f->run(s, f, account);
    if (!s.TracedOne<H2, true>(f, account, next)) return;
    const CacheEntry* then = f->quick.nextEntry;
    return then->run(s, then, account);
  }
  using TracedPairRow = std::array<ChainStep, kPairForms>;  // by the next form's row - 1
  template <int I, int... J>
  static constexpr TracedPairRow TracedPairRowFor(std::integer_sequence<int, J...>) {
    return {&TracedPaired<PairForms()[I].recorder, PairForms()[J].recorder>...};
  }
  template <int... I>
  static constexpr std::array<TracedPairRow, kPairForms> TracedPairRows(std::integer_sequence<int, I...>) {
    return {TracedPairRowFor<I>(std::make_integer_sequence<int, kPairForms>())...};
  }
  static const std::array<TracedPairRow, kPairForms>& TracedPairs() {
    static constexpr std::array<TracedPairRow, kPairForms> kRows =
        TracedPairRows(std::make_integer_sequence<int, kPairForms>());
    return kRows;
  }
  // A handler's answer with the store it marked told: next is the address.
  void AfterQuick(QuickResult& done) {
    if (done.next & kStoredNearCode) {
      onStore(nearStore_, nearStoreSize_);
      done.next &= ~kStoredNearCode;
    }
  }
  // The address of an entry of the chain's page.
  Address PcOf(const CacheEntry* e) const { return chainStart_ + static_cast<Address>(e - chainEntries_); }
  // The entry of the chain's page at a, or kNowhere.
  const CacheEntry* ChainEntryAt(Address a) const {
    const Address offset = a - chainStart_;
    return offset < kCachePageSize ? chainEntries_ + offset : &kNowhere;
  }
  // The address a chain step that may go on to kNowhere goes to.
  Address ChainPc() const { return chainPc_; }
  void SetChainPc(Address pc) { chainPc_ = pc; }
  // Goes on to then's step, which is at next.
  static void ChainOn(VornStepper& s, const CacheEntry* then, std::uint64_t account, std::uint64_t cost, Address next) {
    if (!__builtin_add_overflow(account, cost, &account)) return then->run(s, then, account);
    s.LeaveChain(next, account, false);
  }
  // Hands back before the entry of the chain's page.
  __attribute__((noinline)) void LeaveChainBefore(const CacheEntry* e, std::uint64_t account) {
    LeaveChain(PcOf(e), account, false);
  }
  // Hands back: step set when the instruction at pc needs Step.
  __attribute__((noinline)) void LeaveChain(Address pc, std::uint64_t account, bool step) {
    chainPc_ = pc;
    chainAccount_ = account;
    chainStep_ = step;
  }

 private:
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
  template <bool Rec>
  bool QuickPush(std::uint32_t v, int size, std::uint32_t& cycles);
  template <bool Rec>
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
  // The trace a quiet run records in, null when it records none.
  TraceManager* traced_ = nullptr;
  // The recording quick steps write the frames of their accesses with this
  // count (the low half) and PC (the high half), written and read whole:
  // the frame's store reads them as one word, which two stores of halves
  // would keep waiting.
  std::uint64_t quickFrame_ = 0;
  // The block a quiet run writes its frames in (see OpenFrames).
  TraceInfo* frameAt_ = nullptr;
  TraceInfo* frameEnd_ = nullptr;
  bool framesOpen_ = false;
  std::array<TraceInfo, 64> frameSink_{};
  // A recording chain: the break points' bits (as the quiet loop's), the
  // count of its first instruction and its first account; a frame asked
  // for the stop (the chain ends after the instruction), execution frames
  // are written, it handed back before a possible break point, and after
  // writing the frame of the instruction Step takes.
  std::array<std::uint64_t, 16> chainBreakBits_{};
  std::uint32_t chainStamp_ = 0;
  std::uint64_t chainBase_ = 0;
  bool framesFull_ = false;
  bool executionFramed_ = false;
  bool chainBreak_ = false;
  bool chainFramed_ = false;
  PlacedFor placedFor_ = PlacedFor::kQuiet;
  // Pages the accesses went to, by the page number's low bits.
  struct DataPage {
    Address page = 0xFFFFFFFFu;
    std::uint8_t* bytes = nullptr;
  };
  // The 24-bit space's pages for PlainBytes, valid in plainGeneration_.
  std::unique_ptr<PlainPage[]> plainPages_{new PlainPage[kLowPages]};
  // The same pages' bytes for the quick steps, null where none was found
  // in plainGeneration_ (or the page takes no program store).
  std::array<std::uint8_t*, kLowPages> plainRead_{}, plainWrite_{};
  // Pages (of the 24-bit space) with decoded instructions in them or in
  // the page before.
  std::array<std::uint8_t, kLowPages> codeNear_{};
  std::uint32_t plainGeneration_ = 0;
  // PlainAt's last writable page of each long register, by its buffer
  // offset, and that page's bytes; a page past the address space where
  // none.
  std::array<Address, 256> hotPage_ = NoHotPages();
  std::array<std::uint8_t*, 256> hotBytes_{};
  static constexpr std::array<Address, 256> NoHotPages() {
    std::array<Address, 256> none{};
    none.fill(0xFFFFFFFFu);
    return none;
  }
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
  // A chain's page (its first address and entries) and the generation its
  // instructions were found ready in; where it handed back.
  Address chainStart_ = 0;
  const CacheEntry* chainEntries_ = nullptr;
  std::vector<const CacheEntry*> placed_;  // entries placed for placedTag_
  std::uint32_t placedTag_ = 0;
  Address chainPc_ = 0;
  std::uint64_t chainAccount_ = 0;
  Address nearStore_ = 0;  // a quick store QuickStored marked
  int nearStoreSize_ = 0;
  bool chainStep_ = false;
};

void ChainToStep(VornStepper& s, const CacheEntry* e, std::uint64_t account) { s.LeaveChain(s.PcOf(e), account, true); }

void ChainToLoop(VornStepper& s, const CacheEntry* e, std::uint64_t account) {
  s.LeaveChain(e == &kNowhere ? s.ChainPc() : s.PcOf(e), account, false);
}

void ChainAcross(VornStepper& s, const CacheEntry* e, std::uint64_t account) {
  const QuickPlan& q = e->quick;
  QuickResult done = q.handler(s, q);
  if (!done.cycles) return s.LeaveChain(s.PcOf(e), account, true);
  s.AfterQuick(done);
  const Address next = static_cast<Address>(done.next);
  s.SetChainPc(next);
  VornStepper::ChainOn(s, s.ChainEntryAt(next), account, done.cycles, next);
}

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
  placed_.clear();  // their pages go now
  placedTag_ = 0;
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
      // The instructions that may run with those as one step (a pair's
      // first one ends where the second starts) are placed anew.
      const Address before =
          std::max(first, (page << kCachePageBits) + vorn::kMaxInstructionLength) - vorn::kMaxInstructionLength;
      for (Address a = before; a < first; ++a) (*it->second)[a & (kCachePageSize - 1)].run = &ChainToLoop;
      for (Address a = first;; ++a) {
        CacheEntry& e = (*it->second)[a & (kCachePageSize - 1)];
        e.valid = false;
        e.ready = 0;
        e.run = &ChainToLoop;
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

void VornStepper::Decode(CacheEntry& e, Address pc, bool lookAhead) {
  std::uint8_t code[vorn::kMaxInstructionLength];
  in_.memoryMap->readInstruction(pc, code, vorn::kMaxInstructionLength);
  e.decoded = vorn::Decode(tables_, 1, pc, code, e.ins);
  e.touchesMemory = !e.decoded || TouchesMemory(e.ins);
  e.quick = e.decoded ? PlanOf(e.ins) : QuickPlan{};
  e.quick.next = (pc + e.ins.length) & kAddressMask;
  // e lies at its address's offset in its page's entries.
  auto inPage = [&](Address a) -> const CacheEntry* {
    return (a >> kCachePageBits) == (pc >> kCachePageBits) ? &e + (static_cast<std::ptrdiff_t>(a) - pc) : &kNowhere;
  };
  e.quick.nextEntry = inPage(e.quick.next);
  // (The calls with a condition take memory operands, and so Step.)
  const bool call = e.quick.op == QuickOp::kCall && e.quick.condition < 0;
  if ((e.quick.op == QuickOp::kJump || call) && e.quick.nextEntry != &kNowhere && inPage(e.quick.target) != &kNowhere) {
    e.quick.b.value = static_cast<std::uint32_t>(static_cast<std::int32_t>(
        (static_cast<std::ptrdiff_t>(e.quick.target) - static_cast<std::ptrdiff_t>(pc)) * sizeof(CacheEntry)));
    e.quick.chained = call ? &CallInPageStep : JumpInPage(e.quick.condition);
  }
  if (e.quick.nextEntry == &kNowhere) {
    // A chain goes on from it as from a jump; no compare runs with a jump
    // in another page.
    if (e.quick.chained != &ChainToStep) e.quick.chained = &ChainAcross;
    e.quick.fusion = 0;
    e.quick.pair = 0;
  }
  e.valid = true;
  e.ready = 0;
  e.run = &ChainToLoop;
  if (lookAhead && (e.quick.fusion || e.quick.pair) && e.quick.nextEntry != &kNowhere) {
    auto& next = const_cast<CacheEntry&>(*e.quick.nextEntry);
    if (!next.valid) Decode(next, e.quick.next, false);
  }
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

// Nothing counts, watches or logs the instructions (the run loop asked);
// the accesses skip the bus when it adds no waits, and a trace that
// records gets the frames the loop and the bus would have written.
std::uint64_t VornStepper::runQuiet(InstanceInfo& in, const QuietRun& run) {
  // Areas are made and deleted only between the loop's batches.
  const std::uint32_t generation = in.memoryMap->areaGeneration();
  fastMemory_ = in.bus->waitFree() && in.memoryMap->storeObserver() == this && !in.memoryMap->isBigEndian();
  if (plainGeneration_ != generation) {  // a mapping table may have come
    dataPages_.fill(DataPage{});
    plainRead_.fill(nullptr);
    plainWrite_.fill(nullptr);
    hotPage_ = NoHotPages();
  }
  plainGeneration_ = generation;
  traced_ = run.trace;
  const std::uint64_t n = fastMemory_ ? QuietSteps<true>(in, run, generation) : QuietSteps<false>(in, run, generation);
  fastMemory_ = false;
  traced_ = nullptr;
  return n;
}

template <bool Quick>
__attribute__((flatten)) std::uint64_t VornStepper::QuietSteps(InstanceInfo& in, const QuietRun& run,
                                                               std::uint32_t generation) {
  std::uint64_t n = 0;
  // What the loop needs, in locals: the registers' stores may alias
  // anything, so members and the run's fields would be read again.
  BreakPointList* const breaks = in.breakPointList->getCount() != 0 ? in.breakPointList : nullptr;
  // A few break points' addresses in a local table (the list changes only
  // between the loop's batches), more asked of the list, behind a bit per
  // address's low ten bits that passes most instructions at once.
  constexpr int kNearBreaks = 8;
  std::array<Address, kNearBreaks> nearBreaks;
  std::array<std::uint64_t, 16> breakBits{};
  const int breakCount = breaks ? breaks->getCount() : 0;
  const bool listed = breakCount <= kNearBreaks;
  for (int i = 0; breaks && i < breakCount; ++i) {
    const Address at = breaks->get(i)->getAddress();
    if (listed) nearBreaks[i] = at;
    breakBits[(at >> 6) & 15] |= std::uint64_t(1) << (at & 63);
  }
  auto breakAt = [&](Address at) {
    if (!((breakBits[(at >> 6) & 15] >> (at & 63)) & 1)) return false;
    if (!listed) return breaks->findAt(at) != nullptr;
    for (int i = 0; i < breakCount; ++i)
      if (nearBreaks[i] == at) return true;
    return false;
  };
  const std::atomic<bool>* const stop = run.stop;
  const InterruptController* const interrupts = run.interrupts;
  TimerController* const timer = run.timer;
  ExecuteCycle* const executeCycle = in.executeCycle;
  LAPTimer* const lapTimer = in.lapTimer;
  const Configuration* const configuration = in.configuration;
  const TraceManager* const trace = in.traceManager;
  // A recording trace gets a frame of each instruction here, of each
  // access from the quick steps, Load and Store (or the bus); never from a
  // chain.
  TraceManager* const traced = run.trace;
  const bool dataTraced = traced && traced->takes(16);
  const bool executionTraced = traced && traced->takes(128);
  // What ends the batch before the next instruction: a stop, a pending
  // interrupt, the log switched on, the trace switched on or off or to
  // data frames.  A quick step changes none of them, so they are asked at
  // the start and after each other step or timer advance; what the front
  // switches from its thread is seen there or at the next batch (the run
  // loop's short hold of the lock).
  auto held = [&]() {
    return stop->load() || (interrupts && interrupts->anyPending()) || configuration->getLogger() ||
           trace->isRecording() != (traced != nullptr) ||
           (traced && (traced->takes(16) != dataTraced || traced->takes(128) != executionTraced));
  };
  // Instructions and cycles not yet added to the counters: a quick step
  // reads neither of them, and they are added before any other step.
  std::uint64_t added = 0;  // n when they were last added
  std::uint64_t spent = 0;
  std::uint32_t counted = traced ? executeCycle->getExecuteCount() : 0;  // the count then
  // The instruction's frame, with the count the loop would read for it.
  auto frame = [&](Address at) {
    if (executionTraced) Frame(128, at, 0, 0, counted + static_cast<std::uint32_t>(n - added), at);
  };
  framesFull_ = false;
  if (traced) OpenFrames();
  const PlacedFor placing = !traced ? PlacedFor::kQuiet : dataTraced ? PlacedFor::kData : PlacedFor::kTraced;
  // The PC and the decode page it lies in, kept here (PC goes back to the
  // registers before any other step and at the end).
  Address pc = getPC();
  int bank = Bank();
  std::uint32_t tag = ChainTag(generation, bank);
  bool timed = timer && !timer->idle();
  Address pageStart = 0x80000000u;  // no 24-bit PC lies within a page of it
  const CacheEntry* entries = nullptr;
  const std::uint64_t count = held() ? 0 : run.count;
  // A recording chain's break points and frames.
  chainBreakBits_ = breakBits;
  executionFramed_ = executionTraced;
  bool unchained = false;  // the next instruction runs alone
  for (; n < count; ++n) {
    if (breaks && (n != 0 || !run.first) && breakAt(pc)) break;
    const CacheEntry* e = nullptr;
    const Address offset = pc - pageStart;
    if (offset >= kCachePageSize || (e = entries + offset)->ready != generation) {
      if (!Cached(pc, generation)) break;
      e = current_;
      pageStart = lastPage_ << kCachePageBits;
      entries = lastPagePtr_->data();
    }
    std::uint32_t cycles = 0;
    bool framed = false;
    if constexpr (Quick) {
      if (tag != placedTag_ || placing != placedFor_) Unplace(tag, placing);
      if (traced) {
        if (e->run == &ChainToLoop || e->quick.bank != bank) PlaceTraced(*e, bank, dataTraced, generation);
      } else if (e->run != e->quick.chained || e->quick.bank != bank) {
        Place(*e, bank, generation);
      }
      if (!timed && tag && (traced ? !unchained : !breaks)) {
        // A chain of quick steps in this page, at most kChain deep (where
        // the compiler makes no tail calls, each step is a call); Step
        // takes the instruction it hands back at, if it needs one.  A
        // recording chain writes the frames and hands back before a
        // possible break point, whose instruction then runs alone.
        constexpr std::uint64_t kChain = 256;
        chainStart_ = pageStart;
        chainEntries_ = entries;
        const std::uint64_t allowed = std::min(count - n, kChain);
        chainBase_ = ChainAccount(allowed);
        chainStamp_ = counted + static_cast<std::uint32_t>(n - added) -
                      static_cast<std::uint32_t>(chainBase_ >> kChainCountShift);
        chainBreak_ = false;
        e->run(*this, e, chainBase_);
        n += allowed - ChainLeft(chainAccount_);
        pc = chainPc_;
        spent += chainAccount_ & kChainCycles;
        if (!chainStep_) {
          unchained = chainBreak_;
          if (traced && stop->load()) break;  // a frame filled the trace, which breaks when full
          --n;                                // the loop counts on
          continue;
        }
        framed = chainFramed_;
        chainFramed_ = false;
        e = entries + (pc - pageStart);
      } else {
        unchained = false;
        QuickResult done{0, 0};
        if (traced) {
          // Its recording step as a chain of one, past a break point at
          // pc: the frames as a chain writes them.
          chainStart_ = pageStart;
          chainEntries_ = entries;
          chainBase_ = ChainAccount(1);
          chainStamp_ = counted + static_cast<std::uint32_t>(n - added) -
                        static_cast<std::uint32_t>(chainBase_ >> kChainCountShift);
          std::uint64_t& bits = chainBreakBits_[(pc >> 6) & 15];
          const std::uint64_t kept = bits;
          bits &= ~(std::uint64_t(1) << (pc & 63));
          e->run(*this, e, chainBase_);
          bits = kept;
          if (chainStep_) {
            framed = chainFramed_;
            chainFramed_ = false;
          } else {
            done = {chainPc_, chainAccount_ & kChainCycles};
          }
        } else {
          done = e->quick.handler(*this, e->quick);
          AfterQuick(done);
        }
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
          if (traced && stop->load()) {  // a frame filled the trace, which breaks when full
            ++n;
            break;
          }
          continue;
        }
      }
    }
    if (n != added) {
      executeCycle->addRun(static_cast<std::uint32_t>(n - added), spent);
      lapTimer->add(spent);
      added = n;
      spent = 0;
      if (traced) counted = executeCycle->getExecuteCount();
    }
    if (traced) {
      if (!framed) frame(pc);
      CloseFrames();  // Step and the bus record themselves
    }
    setPC(pc);
    current_ = e;
    currentPc_ = pc;
    cycles = Step(in, true);
    if (traced) OpenFrames();
    pc = getPC();
    bank = Bank();
    tag = ChainTag(generation, bank);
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
  if (traced) CloseFrames();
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
    q.value = static_cast<std::uint32_t>(delta);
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
        case MemKind::ExtRegIndex8:
        case MemKind::ExtRegIndex16:
          memory(op.mem == MemKind::ExtRegIndex8 ? QuickOperand::kIndex8 : QuickOperand::kIndex16, op.base, 0);
          q.index = op.index;
          return q;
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
      // A pushed value may come from memory (not through a register it
      // moves) or be a number.
      if (!sized(p.a) || !(p.a.kind == QuickOperand::kReg ||
                           (ins.mnemonic == 2 && (p.a.kind == QuickOperand::kImm || p.a.kind == QuickOperand::kAbs ||
                                                  p.a.kind == QuickOperand::kInd || p.a.kind == QuickOperand::kIndex8 ||
                                                  p.a.kind == QuickOperand::kIndex16))))
        return QuickPlan{};
      p.op = ins.mnemonic == 2 ? QuickOp::kPush : QuickOp::kPop;
      break;
    case 66:  // RLC RRC RL RR SLA SRA SLL SRL by a number
    case 67:
    case 68:
    case 69:
    case 70:
    case 71:
    case 72:
    case 73:
      if (ins.operandCount != 2 || o0.form == 3) return QuickPlan{};
      p.a = QuickOf(o1, size);
      if (!isReg(p.a) || p.a.size != size) return QuickPlan{};
      p.b.value = (o0.value & 15) ? (o0.value & 15) : 16;
      p.op = QuickOp::kShift;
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
  p.cost = kChainUnit + static_cast<std::uint32_t>(ins.length) * kCyclesPerByte;
  p.length = static_cast<std::uint8_t>(ins.length);
  p.mnemonic = static_cast<std::uint8_t>(ins.mnemonic);
  p.size = static_cast<std::uint8_t>(ins.size);
  // A quick step leaves SR (and so the bank) alone, and reads no F it may
  // not have worked out.
  auto clear = [](std::uint8_t code, int width) {
    const RegisterRule rule = kRegisterRules[code];
    return !(rule.bank == 0 && rule.base < kOffSR + 2 && rule.base + width > kOffSR);
  };
  for (QuickOperand* o : {&p.a, &p.b}) {
    const bool holdsRegister = o->kind == QuickOperand::kReg || o->kind >= QuickOperand::kInd;
    const int width = o->kind == QuickOperand::kReg ? o->size : 4;
    if (holdsRegister && !clear(o->code, width)) return QuickPlan{};
    if ((o->kind == QuickOperand::kIndex8 || o->kind == QuickOperand::kIndex16) &&
        !clear(o->index, o->kind == QuickOperand::kIndex8 ? 1 : 2))
      return QuickPlan{};
  }
  const QuickForm form = HandlerOf(p);
  p.handler = form.quick;
  p.chained = form.chained;
  const bool fusable =
      p.a.kind == QuickOperand::kReg
          ? p.b.kind == QuickOperand::kReg || p.b.kind == QuickOperand::kImm || p.b.kind == QuickOperand::kInd
          : p.a.kind == QuickOperand::kInd && p.b.kind == QuickOperand::kImm;
  if (p.op == QuickOp::kAlu && p.mnemonic == 20 && fusable && p.a.size == p.size && p.b.size == p.size && form.quick)
    p.fusion = static_cast<std::uint8_t>(FusionRowOf(p.a.kind, p.b.kind, p.size));
  p.pair = static_cast<std::uint8_t>(PairRowOf(form));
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
      address = (Reg(QuickOffset(op), 4) + static_cast<std::uint32_t>(op.delta())) & kAddressMask;
      break;
    case QuickOperand::kIndex8:
    case QuickOperand::kIndex16:
      address = (Reg(QuickOffset(op), 4) + IndexOf(op)) & kAddressMask;
      break;
    case QuickOperand::kAuto:
    case QuickOperand::kAutoPre: {
      baseOffset = QuickOffset(op);
      const std::uint32_t old = Reg(baseOffset, 4), moved = old + static_cast<std::uint32_t>(op.delta());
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

template <bool Rec>
bool VornStepper::QuickPush(std::uint32_t v, int size, std::uint32_t& cycles) {
  const std::uint32_t sp = Reg(kOffXSP, 4) - static_cast<std::uint32_t>(size);
  const Address a = sp & kAddressMask;
  std::uint8_t* p = PlainBytes(a, size, true);
  if (!p) return false;
  SetReg(kOffXSP, 4, sp);
  cycles += kCyclesPerAccess;
  StoreBytes(p, v, size);
  onStore(a, size);
  if constexpr (Rec) QuickFrame(17, a, v & SizeMask(size), size);
  return true;
}

template <bool Rec>
bool VornStepper::QuickPop(int size, std::uint32_t& v, std::uint32_t& cycles) {
  const std::uint32_t sp = Reg(kOffXSP, 4);
  const std::uint8_t* p = PlainBytes(sp & kAddressMask, size, false);
  if (!p) return false;
  cycles += kCyclesPerAccess;
  v = LoadBytes(p, size);
  if constexpr (Rec) QuickFrame(16, sp & kAddressMask, v, size);
  SetReg(kOffXSP, 4, sp + static_cast<std::uint32_t>(size));
  return true;
}

template <bool Rec>
std::uint32_t VornStepper::QuickAny(const QuickPlan& q, Address& next) {
  Settle();  // its flags are worked out at once
  next = q.next;
  std::uint32_t cycles = static_cast<std::uint32_t>(q.cost);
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
        const std::uint32_t v = QuickRead(q.b, bytes, cycles);
        if (Rec && m == &q.b) QuickFrame(16, address, v, q.b.size);
        QuickWrite(q.a, bytes, address, v, cycles);
        if (Rec && m == &q.a) QuickFrame(17, address, v & SizeMask(q.a.size), q.a.size);
        break;
      }
      const std::uint32_t a = QuickRead(q.a, bytes, cycles);
      if (Rec && m == &q.a) QuickFrame(16, address, a, q.a.size);
      const std::uint32_t b = QuickRead(q.b, bytes, cycles);
      if (Rec && m == &q.b) QuickFrame(16, address, b, q.b.size);
      const std::uint32_t r = AluResult(q.mnemonic, a, b, q.size);
      if (!cp) {
        QuickWrite(q.a, bytes, address, r, cycles);
        if (Rec && m == &q.a) QuickFrame(17, address, r & SizeMask(q.a.size), q.a.size);
      }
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
    case QuickOp::kPush: {
      std::uint32_t v = q.a.value;
      if (q.a.kind == QuickOperand::kReg) {
        v = Reg(QuickOffset(q.a), q.a.size);
      } else if (q.a.memory()) {
        Address address = 0;
        int baseOffset = -1;
        std::uint32_t baseValue = 0;
        const std::uint8_t* bytes = QuickBytes(q.a, false, address, baseOffset, baseValue);
        if (!bytes || !PlainBytes((Reg(kOffXSP, 4) - q.a.size) & kAddressMask, q.a.size, true)) return 0;
        v = QuickRead(q.a, bytes, cycles);
        if constexpr (Rec) QuickFrame(16, address, v, q.a.size);
      }
      if (!QuickPush<Rec>(v, q.a.size, cycles)) return 0;
      break;
    }
    case QuickOp::kShift: {
      const int off = QuickOffset(q.a);
      if (q.mnemonic == 68 || q.mnemonic == 69) Settle();  // RL, RR take C
      pending_.head = 0;                                   // all six flags are the shift's
      SetReg(off, q.a.size, ShiftResult(q.mnemonic, Reg(off, q.a.size), q.a.size, static_cast<int>(q.b.value)));
      break;
    }
    case QuickOp::kPop: {
      const int off = QuickOffset(q.a);
      std::uint32_t v = 0;
      if (!QuickPop<Rec>(q.a.size, v, cycles)) return 0;
      SetReg(off, q.a.size, v);
      break;
    }
    case QuickOp::kJump:
      if (q.condition < 0 || Condition(q.condition)) next = q.target;
      break;
    case QuickOp::kCall:
      if (q.condition < 0 || Condition(q.condition)) {
        if (!QuickPush<Rec>(next, 4, cycles)) return 0;
        next = q.target;
      }
      break;
    case QuickOp::kReturn:
      if (q.condition < 0 || Condition(q.condition)) {
        std::uint32_t v = 0;
        if (!QuickPop<Rec>(4, v, cycles)) return 0;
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

template <bool Rec>
QuickResult VornStepper::QuickStep(VornStepper& s, const QuickPlan& q) {
  Address next = 0;
  const std::uint32_t cycles = s.QuickAny<Rec>(q, next);
  return {next, cycles ? kChainUnit + cycles : 0};
}

// ============================================== the forms' own handlers

void VornStepper::SettleNow() {
  PendingFlags p;  // field by field, as they were written
  p.head = pending_.head;
  p.first = pending_.first;
  p.second = pending_.second;
  pending_.head = 0;
  const int size = p.size(), down = 32 - 8 * size;
  switch (p.kind()) {
    case PendingFlags::kAdd:
      AddFlags(p.a() >> down, p.b() >> down, p.carry() >> down, size, p.keepCarry());
      break;
    case PendingFlags::kSub:
      SubFlags(p.a() >> down, p.b() >> down, p.carry() >> down, size, p.keepCarry());
      break;
    case PendingFlags::kLogic:
      LogicFlags(p.a() >> down, size, (p.carry() & 1) != 0);
      if (p.carry() & 2) F() |= kFlagC;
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
    const int base = QuickOffset(m);
    address = (RegN<4>(base) + static_cast<std::uint32_t>(m.delta())) & kAddressMask;
    return PlainAt<Size, Write>(base, address);
  } else if constexpr (Kind == QuickOperand::kIndex8 || Kind == QuickOperand::kIndex16) {
    const int off = m.indexOff, base = QuickOffset(m);
    const std::uint32_t index = Kind == QuickOperand::kIndex8
                                    ? static_cast<std::uint32_t>(static_cast<std::int8_t>(RegN<1>(off)))
                                    : static_cast<std::uint32_t>(static_cast<std::int16_t>(RegN<2>(off)));
    address = (RegN<4>(base) + index) & kAddressMask;
    return PlainAt<Size, Write>(base, address);
  } else {
    const int off = QuickOffset(m);
    const std::uint32_t old = RegN<4>(off), moved = old + static_cast<std::uint32_t>(m.delta());
    address = (Kind == QuickOperand::kAuto ? old : moved) & kAddressMask;
    std::uint8_t* bytes = PlainAt<Size, Write>(off, address);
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
    Pend<Size>(PendingFlags::kAdd, false, a, b, carry);
    return (a + b + carry) & m;
  } else if constexpr (Mnemonic >= 18 && Mnemonic <= 20) {  // SUB, SBC, CP
    std::uint32_t borrow = 0;
    if constexpr (Mnemonic == 19) {
      Settle();
      borrow = Flag(kFlagC) ? 1 : 0;
    }
    Pend<Size>(PendingFlags::kSub, false, a, b, borrow);
    return (a - b - borrow) & m;
  } else {  // AND, OR, XOR
    const std::uint32_t r = Mnemonic == 32 ? a & b : Mnemonic == 33 ? a | b : a ^ b;
    Pend<Size>(PendingFlags::kLogic, false, r, 0, Mnemonic == 32 ? 1 : 0);
    return r;
  }
}

template <int Mnemonic, int Dst, int Src, int Size, bool Rec>
QuickResult VornStepper::QuickTwo(VornStepper& s, const QuickPlan& q) {
  constexpr bool memDst = Dst >= QuickOperand::kAbs, memSrc = Src >= QuickOperand::kAbs;
  constexpr bool load = Mnemonic == vorn::kLD, compare = Mnemonic == 20;
  std::uint8_t* bytes = nullptr;
  Address address = 0;
  if constexpr (memDst) bytes = s.QuickMemory<Dst, Size, !compare>(q.a, address);
  if constexpr (memSrc) bytes = s.QuickMemory<Src, Size, false>(q.b, address);
  if constexpr (memDst || memSrc)
    if (!bytes) return {0, 0};
  // What the plan says, read before the stores (which may alias it).
  constexpr std::uint32_t accesses = (memDst ? (load || compare ? 1 : 2) : 0) + (memSrc ? 1 : 0);
  const QuickResult result{q.next, q.Cost() + accesses * kAccessCycles};
  const int target = QuickOffset(q.a);
  std::uint32_t r = 0;
  if constexpr (load) {
    r = s.QuickGet<Src, Size>(q.b, bytes);
    if constexpr (memSrc) s.DataFrame<Rec>(16, address, r, Size);
  } else {
    const std::uint32_t a = s.QuickGet<Dst, Size>(q.a, bytes), b = s.QuickGet<Src, Size>(q.b, bytes);
    if constexpr (memDst) s.DataFrame<Rec>(16, address, a, Size);
    if constexpr (memSrc) s.DataFrame<Rec>(16, address, b, Size);
    r = s.LazyAlu<Mnemonic, Size>(a, b);
  }
  if constexpr (!compare && memDst) {
    StoreBytes(bytes, r, Size);
    s.DataFrame<Rec>(17, address, r & SizeMask(Size), Size);
    return s.QuickStored(address, Size, result);  // plain pages hold no console port
  } else if constexpr (!compare) {
    s.SetRegN<Size>(target, r);
  }
  return result;
}

template <bool Inc, int Size>
QuickResult VornStepper::QuickIncDec(VornStepper& s, const QuickPlan& q) {
  const int off = s.QuickOffset(q.a);
  std::uint32_t v = s.RegN<Size>(off);
  const std::uint32_t n = q.b.value;
  if constexpr (Size == 1) {
    s.Settle();  // C stays as it is
    s.Pend<1>(Inc ? PendingFlags::kAdd : PendingFlags::kSub, true, v, n, 0);
    v = Inc ? v + (n & 0xFF) : v - (n & 0xFF);
  } else {
    v = Inc ? v + n : v - n;
  }
  s.SetRegN<Size>(off, v);
  return {q.next, q.cost};
}

template <bool Signed, int Size>
QuickResult VornStepper::QuickExtend(VornStepper& s, const QuickPlan& q) {
  constexpr int half = Size / 2;
  const int off = s.QuickOffset(q.a);
  // The low half alone: a wider load of a register the instruction
  // before wrote in that half waits for the store.
  std::uint32_t v = s.RegN<half>(off);
  if constexpr (Signed) v = static_cast<std::uint32_t>(iss::vornsim::Signed(v, half));
  s.SetRegN<Size>(off, v);
  return {q.next, q.cost};
}

template <int Size, bool Rec>
QuickResult VornStepper::QuickPushReg(VornStepper& s, const QuickPlan& q) {
  const std::uint32_t v = s.RegN<Size>(s.QuickOffset(q.a));
  const std::uint32_t sp = s.RegN<4>(kOffXSP) - static_cast<std::uint32_t>(Size);
  const Address a = sp & kAddressMask;
  std::uint8_t* p = s.PlainAt<Size, true>(kOffXSP, a);
  if (!p) return {0, 0};
  s.SetRegN<4>(kOffXSP, sp);
  StoreBytes(p, v, Size);
  s.DataFrame<Rec>(17, a, v, Size);
  return s.QuickStored(a, Size, {q.next, q.Cost() + kAccessCycles});
}

template <int Kind, int Size, bool Rec>
QuickResult VornStepper::QuickPushValue(VornStepper& s, const QuickPlan& q) {
  std::uint32_t v = q.a.value & SizeMask(Size), accesses = 1;
  Address address = 0;
  if constexpr (Kind != QuickOperand::kImm) {
    const std::uint8_t* bytes = s.QuickMemory<Kind, Size, false>(q.a, address);
    if (!bytes) return {0, 0};
    v = LoadBytes(bytes, Size);
    accesses = 2;
  }
  const std::uint32_t sp = s.RegN<4>(kOffXSP) - static_cast<std::uint32_t>(Size);
  const Address a = sp & kAddressMask;
  std::uint8_t* p = s.PlainAt<Size, true>(kOffXSP, a);
  if (!p) return {0, 0};
  if constexpr (Kind != QuickOperand::kImm) s.DataFrame<Rec>(16, address, v, Size);
  s.SetRegN<4>(kOffXSP, sp);
  StoreBytes(p, v, Size);
  s.DataFrame<Rec>(17, a, v, Size);
  return s.QuickStored(a, Size, {q.next, q.Cost() + accesses * kAccessCycles});
}

template <int Mnemonic, int Size>
QuickResult VornStepper::QuickShift(VornStepper& s, const QuickPlan& q) {
  const int off = s.QuickOffset(q.a);
  if constexpr (Mnemonic >= 70) {
    // SLA SRA SLL SRL: the flags are a logic result's with C, left pending.
    bool c = false;
    const std::uint32_t v = StraightShift(Mnemonic, s.RegN<Size>(off), Size, static_cast<int>(q.b.value), c);
    s.Pend<Size>(PendingFlags::kLogic, false, v, 0, c ? 2 : 0);
    s.SetRegN<Size>(off, v);
  } else {
    if constexpr (Mnemonic == 68 || Mnemonic == 69) s.Settle();  // RL, RR take C
    s.pending_.head = 0;                                         // all six flags are the shift's
    s.SetRegN<Size>(off, s.ShiftResult(Mnemonic, s.RegN<Size>(off), Size, static_cast<int>(q.b.value)));
  }
  return {q.next, q.cost};
}

template <int Size, bool Rec>
QuickResult VornStepper::QuickPopReg(VornStepper& s, const QuickPlan& q) {
  const std::uint32_t sp = s.RegN<4>(kOffXSP);
  const std::uint8_t* p = s.PlainAt<Size, false>(kOffXSP, sp & kAddressMask);
  if (!p) return {0, 0};
  const std::uint32_t v = LoadBytes(p, Size);
  s.DataFrame<Rec>(16, sp & kAddressMask, v, Size);
  s.SetRegN<4>(kOffXSP, sp + static_cast<std::uint32_t>(Size));
  s.SetRegN<Size>(s.QuickOffset(q.a), v);
  return {q.next, q.Cost() + kAccessCycles};
}

template <int Cc>
QuickResult VornStepper::QuickJump(VornStepper& s, const QuickPlan& q) {
  if constexpr (Cc >= 0) {
    if (!s.HoldsCc<Cc>()) return {q.next, q.cost};
  }
  return {q.target, q.cost};
}

template <int Cc, bool Rec>
QuickResult VornStepper::QuickCall(VornStepper& s, const QuickPlan& q) {
  const Address next = q.next;
  if constexpr (Cc >= 0) {
    if (!s.HoldsCc<Cc>()) return {next, q.Cost()};
  }
  const std::uint32_t sp = s.RegN<4>(kOffXSP) - 4;
  const Address a = sp & kAddressMask;
  std::uint8_t* p = s.PlainAt<4, true>(kOffXSP, a);
  if (!p) return {0, 0};
  s.SetRegN<4>(kOffXSP, sp);
  StoreBytes(p, next, 4);
  s.DataFrame<Rec>(17, a, next, 4);
  return s.QuickStored(a, 4, {q.target, q.Cost() + kAccessCycles});
}

template <int Cc, bool Rec>
QuickResult VornStepper::QuickReturn(VornStepper& s, const QuickPlan& q) {
  if constexpr (Cc >= 0) {
    if (!s.HoldsCc<Cc>()) return {q.next, q.Cost()};
  }
  const std::uint32_t sp = s.RegN<4>(kOffXSP);
  const std::uint8_t* p = s.PlainAt<4, false>(kOffXSP, sp & kAddressMask);
  if (!p) return {0, 0};
  const std::uint32_t to = LoadBytes(p, 4);
  s.DataFrame<Rec>(16, sp & kAddressMask, to, 4);
  s.SetRegN<4>(kOffXSP, sp + 4);
  return {to & kAddressMask, q.Cost() + kAccessCycles};
}

template <int Size, bool Jumps>
QuickResult VornStepper::QuickDjnz(VornStepper& s, const QuickPlan& q) {
  const int off = s.QuickOffset(q.a);
  const std::uint32_t v = (s.RegN<Size>(off) - 1) & SizeMask(Size);
  s.SetRegN<Size>(off, v);
  return {Jumps && v != 0 ? q.target : q.next, q.cost};
}

QuickResult VornStepper::QuickNop(VornStepper& s, const QuickPlan& q) {
  (void)s;
  return {q.next, q.cost};
}

template <QuickHandler H, bool Flows, bool Fails>
void VornStepper::Chained(VornStepper& s, const CacheEntry* e, std::uint64_t account) {
  const QuickPlan& q = e->quick;
  const QuickResult done = H(s, q);
  if constexpr (Fails)
    if (!done.cycles) return s.LeaveChain(s.PcOf(e), account, true);
  if (done.next & kStoredNearCode) return ChainNearCode<Flows>(s, e, account, done);
  if constexpr (Flows) {
    const Address next = static_cast<Address>(done.next);
    s.chainPc_ = next;
    return ChainOn(s, s.ChainEntryAt(next), account, done.cycles, next);
  } else {
    // Its next instruction lies in the page (see Decode).
    const CacheEntry* then = q.nextEntry;
    if (!__builtin_add_overflow(account, done.cycles, &account)) return then->run(s, then, account);
    s.LeaveChainBefore(then, account);
  }
}

template <QuickHandler H1, bool F1, QuickHandler H2, bool F2>
void VornStepper::Paired(VornStepper& s, const CacheEntry* e, std::uint64_t account) {
  const QuickPlan& q = e->quick;
  QuickResult done = H1(s, q);
  if constexpr (F1)
    if (!done.cycles) return s.LeaveChain(s.PcOf(e), account, true);
  if (done.next & kStoredNearCode) return ChainNearCode<false>(s, e, account, done);
  const CacheEntry* f = q.nextEntry;
  if (__builtin_add_overflow(account, done.cycles, &account)) return s.LeaveChainBefore(f, account);
  const QuickPlan& fq = f->quick;
  done = H2(s, fq);
  if constexpr (F2)
    if (!done.cycles) return s.LeaveChain(s.PcOf(f), account, true);
  if (done.next & kStoredNearCode) return ChainNearCode<false>(s, f, account, done);
  const CacheEntry* then = fq.nextEntry;
  if (!__builtin_add_overflow(account, done.cycles, &account)) return then->run(s, then, account);
  s.LeaveChainBefore(then, account);
}

template <int Dst, int Src, int Size, int Cc>
void VornStepper::CompareJump(VornStepper& s, const CacheEntry* e, std::uint64_t account) {
  const QuickPlan& q = e->quick;
  const CacheEntry* j = q.nextEntry;
  // Fewer than two instructions left: the count is at 2^24 - 1 or past it.
  constexpr std::uint64_t kLastOne = ChainAccount(1);
  // Its step is that one only while the jump is placed for this chain's
  // tag, with its target and next instruction in this page.
  if (account >= kLastOne || j->run != &JumpInPageStep<Cc>) return CompareAlone<Dst, Src, Size>()(s, e, account);
  constexpr bool memDst = Dst >= QuickOperand::kAbs, memSrc = Src >= QuickOperand::kAbs;
  const std::uint8_t* bytes = nullptr;
  if constexpr (memDst || memSrc) {
    Address address = 0;
    if constexpr (memDst)
      bytes = s.QuickMemory<Dst, Size, false>(q.a, address);
    else
      bytes = s.QuickMemory<Src, Size, false>(q.b, address);
    if (!bytes) return CompareAlone<Dst, Src, Size>()(s, e, account);  // which hands the compare to Step
  }
  const QuickPlan& jq = j->quick;
  const std::uint32_t a = s.QuickGet<Dst, Size>(q.a, bytes), b = s.QuickGet<Src, Size>(q.b, bytes);
  const std::uint64_t cost = q.cost + jq.cost + (memDst || memSrc ? kAccessCycles : 0);
  s.LazyAlu<20, Size>(a, b);  // the flags stay pending as the compare left them
  // The condition of those flags, from the operands shifted up to bit 31.
  constexpr int up = 32 - 8 * Size;
  const std::uint32_t x = a << up, y = b << up, r = x - y;
  const bool taken = Test(Cc, (r >> 31) != 0, r == 0, ((x ^ y) & (x ^ r)) >> 31, x < y);
  const CacheEntry* then =
      taken ? reinterpret_cast<const CacheEntry*>(reinterpret_cast<const char*>(j) + jq.TargetBytes()) : jq.nextEntry;
  if (!__builtin_add_overflow(account, cost, &account)) return then->run(s, then, account);
  s.LeaveChainBefore(then, account);
}

template <int Cc>
void VornStepper::JumpInPageStep(VornStepper& s, const CacheEntry* e, std::uint64_t account) {
  const QuickPlan& q = e->quick;
  bool taken = true;
  if constexpr (Cc >= 0) taken = s.HoldsCc<Cc>();
  const CacheEntry* then =
      taken ? reinterpret_cast<const CacheEntry*>(reinterpret_cast<const char*>(e) + q.TargetBytes()) : q.nextEntry;
  if (!__builtin_add_overflow(account, q.cost, &account)) return then->run(s, then, account);
  s.LeaveChainBefore(then, account);
}

void VornStepper::CallInPageStep(VornStepper& s, const CacheEntry* e, std::uint64_t account) {
  const QuickPlan& q = e->quick;
  const std::uint32_t sp = s.RegN<4>(kOffXSP) - 4;
  const Address a = sp & kAddressMask;
  std::uint8_t* p = s.PlainAt<4, true>(kOffXSP, a);
  if (!p) return s.LeaveChain(s.PcOf(e), account, true);
  s.SetRegN<4>(kOffXSP, sp);
  StoreBytes(p, q.next, 4);
  const CacheEntry* then = reinterpret_cast<const CacheEntry*>(reinterpret_cast<const char*>(e) + q.TargetBytes());
  const std::uint64_t cost = q.cost + kAccessCycles;
  if (s.codeNear_[a >> kCachePageBits]) return CallNearCode(s, then, account, cost, a);
  if (!__builtin_add_overflow(account, cost, &account)) return then->run(s, then, account);
  s.LeaveChainBefore(then, account);
}

ChainStep VornStepper::JumpInPage(int condition) {
  static constexpr ChainStep kSteps[] = {
      &JumpInPageStep<0>,  &JumpInPageStep<1>,  &JumpInPageStep<2>,  &JumpInPageStep<3>,
      &JumpInPageStep<4>,  &JumpInPageStep<5>,  &JumpInPageStep<6>,  &JumpInPageStep<7>,
      &JumpInPageStep<8>,  &JumpInPageStep<9>,  &JumpInPageStep<10>, &JumpInPageStep<11>,
      &JumpInPageStep<12>, &JumpInPageStep<13>, &JumpInPageStep<14>, &JumpInPageStep<15>};
  return condition < 0 ? &JumpInPageStep<-1> : kSteps[condition & 15];
}

template <int Mnemonic, int Dst, int Src>
QuickForm VornStepper::TwoSized(int size) {
  constexpr bool fails = Dst >= QuickOperand::kAbs || Src >= QuickOperand::kAbs;
  return size == 1   ? Form<&QuickTwo<Mnemonic, Dst, Src, 1>, false, fails, &QuickTwo<Mnemonic, Dst, Src, 1, true>>()
         : size == 2 ? Form<&QuickTwo<Mnemonic, Dst, Src, 2>, false, fails, &QuickTwo<Mnemonic, Dst, Src, 2, true>>()
         : size == 4 ? Form<&QuickTwo<Mnemonic, Dst, Src, 4>, false, fails, &QuickTwo<Mnemonic, Dst, Src, 4, true>>()
                     : QuickForm{};
}

template <int Mnemonic, int Dst>
QuickForm VornStepper::TwoSource(int src, int size) {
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
      case QuickOperand::kIndex8:
        return TwoSized<Mnemonic, Dst, QuickOperand::kIndex8>(size);
      case QuickOperand::kIndex16:
        return TwoSized<Mnemonic, Dst, QuickOperand::kIndex16>(size);
      default:
        break;
    }
  }
  return QuickForm{};
}

template <int Mnemonic>
QuickForm VornStepper::TwoTarget(int dst, int src, int size) {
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
    case QuickOperand::kIndex8:
      return TwoSource<Mnemonic, QuickOperand::kIndex8>(src, size);
    case QuickOperand::kIndex16:
      return TwoSource<Mnemonic, QuickOperand::kIndex16>(src, size);
    default:
      return QuickForm{};
  }
}

template <int Kind>
QuickForm VornStepper::PushSized(int size) {
  return size == 1   ? Form<&QuickPushValue<Kind, 1>, false, true, &QuickPushValue<Kind, 1, true>>()
         : size == 2 ? Form<&QuickPushValue<Kind, 2>, false, true, &QuickPushValue<Kind, 2, true>>()
         : size == 4 ? Form<&QuickPushValue<Kind, 4>, false, true, &QuickPushValue<Kind, 4, true>>()
                     : QuickForm{};
}

template <int Mnemonic>
QuickForm VornStepper::ShiftSized(int size) {
  return size == 1   ? Form<&QuickShift<Mnemonic, 1>, false, false>()
         : size == 2 ? Form<&QuickShift<Mnemonic, 2>, false, false>()
         : size == 4 ? Form<&QuickShift<Mnemonic, 4>, false, false>()
                     : QuickForm{};
}

QuickForm VornStepper::PushOf(int kind, int size) {
  using Chooser = QuickForm (*)(int size);
  static constexpr std::pair<int, Chooser> kPushes[] = {{QuickOperand::kImm, &PushSized<QuickOperand::kImm>},
                                                        {QuickOperand::kAbs, &PushSized<QuickOperand::kAbs>},
                                                        {QuickOperand::kInd, &PushSized<QuickOperand::kInd>},
                                                        {QuickOperand::kIndex8, &PushSized<QuickOperand::kIndex8>},
                                                        {QuickOperand::kIndex16, &PushSized<QuickOperand::kIndex16>}};
  for (const auto& [k, choose] : kPushes)
    if (k == kind) return choose(size);
  return QuickForm{};
}

QuickForm VornStepper::ShiftOf(int mnemonic, int size) {
  using Chooser = QuickForm (*)(int size);
  static constexpr Chooser kShifts[] = {&ShiftSized<66>, &ShiftSized<67>, &ShiftSized<68>, &ShiftSized<69>,
                                        &ShiftSized<70>, &ShiftSized<71>, &ShiftSized<72>, &ShiftSized<73>};
  return mnemonic >= 66 && mnemonic <= 73 ? kShifts[mnemonic - 66](size) : QuickForm{};
}

template <template <int> class Flow, int... Cc>
QuickForm VornStepper::FlowOf(int condition, std::integer_sequence<int, Cc...>) {
  static const QuickForm kForms[] = {Form<Flow<Cc>::kHandler, true, Flow<Cc>::kFails, Flow<Cc>::kRecorder>()...};
  return condition < 0 ? Form<Flow<-1>::kHandler, true, Flow<-1>::kFails, Flow<-1>::kRecorder>()
                       : kForms[condition & 15];
}

// The form's own handler; the general quick step where there is none.
QuickForm VornStepper::HandlerOf(const QuickPlan& p) {
  using Chooser = QuickForm (*)(int dst, int src, int size);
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
  auto sized = [size](QuickForm one, QuickForm two, QuickForm four) {
    return size == 1 ? one : size == 2 ? two : size == 4 ? four : QuickForm{};
  };
  QuickForm h;
  switch (p.op) {
    case QuickOp::kLoad:
    case QuickOp::kAlu:
      if (p.a.size != p.size || p.b.size != p.size) break;
      for (const auto& [mnemonic, choose] : kTwoTargets)
        if (mnemonic == p.mnemonic) h = choose(p.a.kind, p.b.kind, p.size);
      break;
    case QuickOp::kIncDec:
      h = p.mnemonic == vorn::kINC
              ? sized(Form<&QuickIncDec<true, 1>, false, false>(), Form<&QuickIncDec<true, 2>, false, false>(),
                      Form<&QuickIncDec<true, 4>, false, false>())
              : sized(Form<&QuickIncDec<false, 1>, false, false>(), Form<&QuickIncDec<false, 2>, false, false>(),
                      Form<&QuickIncDec<false, 4>, false, false>());
      break;
    case QuickOp::kExtend:
      h = p.mnemonic == 25 ? sized(QuickForm{}, Form<&QuickExtend<true, 2>, false, false>(),
                                   Form<&QuickExtend<true, 4>, false, false>())
                           : sized(QuickForm{}, Form<&QuickExtend<false, 2>, false, false>(),
                                   Form<&QuickExtend<false, 4>, false, false>());
      break;
    case QuickOp::kPush:
      h = p.a.kind == QuickOperand::kReg ? sized(Form<&QuickPushReg<1>, false, true, &QuickPushReg<1, true>>(),
                                                 Form<&QuickPushReg<2>, false, true, &QuickPushReg<2, true>>(),
                                                 Form<&QuickPushReg<4>, false, true, &QuickPushReg<4, true>>())
                                         : PushOf(p.a.kind, size);
      break;
    case QuickOp::kShift:
      h = ShiftOf(p.mnemonic, size);
      break;
    case QuickOp::kPop:
      h = sized(Form<&QuickPopReg<1>, false, true, &QuickPopReg<1, true>>(),
                Form<&QuickPopReg<2>, false, true, &QuickPopReg<2, true>>(),
                Form<&QuickPopReg<4>, false, true, &QuickPopReg<4, true>>());
      break;
    case QuickOp::kJump:
      h = FlowOf<JumpFlow>(p.condition, std::make_integer_sequence<int, 16>());
      break;
    case QuickOp::kCall:
      h = FlowOf<CallFlow>(p.condition, std::make_integer_sequence<int, 16>());
      break;
    case QuickOp::kReturn:
      h = FlowOf<ReturnFlow>(p.condition, std::make_integer_sequence<int, 16>());
      break;
    case QuickOp::kDjnz:
      h = p.target <= kAddressMask
              ? sized(Form<&QuickDjnz<1, true>, true, false>(), Form<&QuickDjnz<2, true>, true, false>(),
                      Form<&QuickDjnz<4, true>, true, false>())
              : sized(Form<&QuickDjnz<1, false>, false, false>(), Form<&QuickDjnz<2, false>, false, false>(),
                      Form<&QuickDjnz<4, false>, false, false>());
      break;
    case QuickOp::kNop:
      h = Form<&QuickNop, false, false>();
      break;
    case QuickOp::kNone:
      return Form<&NoQuickStep>();
  }
  return h ? h : Form<&QuickStep<false>, true, true, &QuickStep<true>>();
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

bool VornStepper::Condition(int cc) const { return Test(cc, Flag(kFlagS), Flag(kFlagZ), Flag(kFlagV), Flag(kFlagC)); }

bool VornStepper::PendingCondition(int cc) const {
  const ConditionFlags f = PendingBits();
  return Test(cc, f.s, f.z, f.v, f.c);
}

bool VornStepper::Test(int cc, bool s, bool z, bool v, bool c) {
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
  Write(target, ShiftResult(ins.mnemonic, Read(target), size, count));
}

std::uint32_t VornStepper::StraightShift(int mnemonic, std::uint32_t v, int size, int count, bool& c) {
  const int width = 8 * size;
  const std::uint64_t wide = v & SizeMask(size);
  switch (mnemonic) {
    case 71: {  // SRA
      const std::int64_t extended = static_cast<std::int64_t>(Signed(v, size));
      c = ((extended >> (count - 1)) & 1) != 0;
      return static_cast<std::uint32_t>(extended >> count) & SizeMask(size);
    }
    case 73:  // SRL
      c = ((wide >> (count - 1)) & 1) != 0;
      return static_cast<std::uint32_t>(wide >> count);
    default:  // SLA, SLL
      c = count <= width && ((wide >> (width - count)) & 1) != 0;
      return static_cast<std::uint32_t>(wide << count) & SizeMask(size);
  }
}

std::uint32_t VornStepper::ShiftResult(int mnemonic, std::uint32_t v, int size, int count) {
  const std::uint32_t m = SizeMask(size), sign = SignBit(size);
  bool c = Flag(kFlagC);
  // The shifts at once (count is 1-16; past the width everything is gone,
  // or the sign for SRA); the rotations one place at a time.
  if (mnemonic >= 70 && mnemonic <= 73) {
    v = StraightShift(mnemonic, v, size, count, c);
    count = 0;
  }
  v &= m;
  for (int i = 0; i < count; ++i) {
    bool top = (v & sign) != 0, bottom = (v & 1) != 0;
    switch (mnemonic) {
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
  SetFlags(kFlagS | kFlagZ | kFlagH | kFlagV | kFlagN | kFlagC,
           static_cast<std::uint8_t>(SZBits(v, size) | (EvenParity(v) ? kFlagV : 0) | (c ? kFlagC : 0)));
  return v;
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
