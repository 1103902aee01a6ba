// Instruction selection: the instruction list and its makers, operands and
// registers, and the handlers of the operators.
#pragma once

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <vector>

#include "gen.h"

namespace qrgen {

// Register codes.
constexpr int kRegA = 1, kRegWA = 32, kRegXWA = 48, kRegXBC = 49, kRegXDE = 50, kRegXHL = 51, kRegXIX = 52,
              kRegXIY = 53, kRegXIZ = 54, kRegXSP = 55;
constexpr std::uint16_t kNoVar = 0xFFFF;

// Operand slots.
constexpr int kRe = 0, kA1 = 1, kA2 = 2;

// Instruction codes.
constexpr std::uint16_t kCdLd = 0x0200, kCdLdc = 0x0201, kCdLdaPlain = 0x0002, kCdLda = 0x0202, kCdLdar = 0x0203,
                        kCdLdi = 0x0204, kCdLdir = 0x0E05, kCdLddr = 0x0E07, kCdAdd = 0x0208, kCdSub = 0x020A,
                        kCdMuls = 0x020C, kCdMul = 0x028D, kCdDivs = 0x020E, kCdDiv = 0x028F, kCdAnd = 0x0294,
                        kCdOr = 0x0295, kCdXor = 0x0296, kCdCp = 0x0220, kCdEx = 0x0221, kCdInc = 0x0222,
                        kCdDec = 0x0223, kCdLdf = 0x0124, kCdNeg = 0x0127, kCdCpl = 0x0128, kCdExts = 0x0129,
                        kCdExtz = 0x012A, kCdScc = 0x012B, kCdEi = 0x013E, kCdScf = 0x003C, kCdRcf = 0x003D,
                        kCdDi = 0x003F, kCdPush = 0x0925, kCdPop = 0x0526, kCdLink = 0x2A40, kCdUnlk = 0x2541,
                        kCdRet = 0x2442, kCdRetd = 0x2555, kCdReti = 0x2456, kCdCal = 0x115A, kCdCall = 0x115B,
                        kCdJ = 0x2159, kCdJeq = 0x4161, kCdJne = 0x4162, kCdLabel = 0x0071, kCdText = 0x0072,
                        kCdEntry = 0x0073, kCdBegin = 0x0074, kCdEnd = 0x0075, kCdJp = 0x2158, kCdJz = 0x415F,
                        kCdJlt = 0x4163, kCdJult = 0x4167, kCdJm = 0x416E, kCdJgt = 0x4166, kCdJle = 0x4165,
                        kCdJugt = 0x41EA, kCdJule = 0x41E9, kCdSla = 0x0210, kCdSra = 0x0212, kCdSll = 0x0291,
                        kCdSrl = 0x0293, kCdSet = 0x0217, kCdRes = 0x0218, kCdLdcf = 0x0219, kCdStcf = 0x021E,
                        kCdBit = 0x021F, kCdSccC = 0x0136, kCdChg = 0x021D;

// Operand kinds.
constexpr std::uint16_t kOkReg = 10, kOkRegInd = 138, kOkFlag = 11, kOkCtrl = 12, kOkLabel = 20, kOkText = 21,
                        kOkSpecial = 22, kOkNum = 0x0821, kOkSymAddr = 0x1021, kOkSym = 0x1082, kOkStatAddr = 0x2021,
                        kOkStat = 0x2082, kOkAbs = 0x0882, kOkSymOff = 0x1882, kOkStatOff = 0x2882, kOkRegDisp = 0x0887,
                        kOkIzDisp = 0x0888, kOkSpDisp = 0x0889, kOkPostInc = 143, kOkPreDec = 144, kOkRegReg = 145,
                        kOkIndexed = 146, kOkFimm = 67, kOkFimmSingle = 68;
// Register plus register written as an address (a jump's target).
constexpr std::uint16_t kOkRegRegAddr = 17;

inline int Form(const AsmOperand& o) { return o.kind & 0x1F; }
inline bool IsRegOp(const AsmOperand& o) { return o.kind == kOkReg; }
inline bool IsImmOp(const AsmOperand& o) { return o.kind == kOkNum; }
inline bool IsMemOp(const AsmOperand& o) { return (o.kind & 0x80) != 0; }
inline bool IsLongSize(int size) { return (size & 3) == 3; }
inline bool IsUnsignedSize(int size) { return (size & 8) != 0; }

// Operands.
AsmOperand RegOp(int reg, std::uint16_t var = kNoVar);
AsmOperand NumOp(std::int32_t value, int size);
AsmOperand LabelOp(int label);
AsmOperand TextOp(const char* text);
// (XSP+d), (XIZ+d) or (XSP)/(XIZ) for d 0, of the given size.
AsmOperand FrameOp(Gen& g, std::int32_t d, int size);

// Registers.
int RegBytes(int r);
int RegSizeCode(int r);
int WidenReg(int r);
bool IsExtendReg(int r);
bool IsLowReg(bool byteFlag, int r);
int GetLowReg(Gen& g, int r);
int GetHighReg(Gen& g, int r);
int GetSizeReg(Gen& g, int r, int size);
int GetTypeSize(Gen& g, int size);
int MakeAsmSize(Gen& g, const Leaf& l);
void MakeLeaf(Gen& g, int slot, const Code* c);
// Moves a memory operand by amount bytes; answers kOkRegReg, the operand
// unchanged, for register plus register, else 0.
int IncOffset(Gen& g, bool up, std::int32_t amount, AsmOperand& o);
bool SameLeaf(const Leaf& a, const Leaf& b);
// Whether the leaf is a volatile object (itself, or through its pointer or memory form's base).
bool VolatilePlace(const Leaf& l);
std::uint32_t GetOperandRegs(const AsmOperand& o);
// The number of leaves from the code on (it included) that name the variable.
int LeavesNaming(const Code* from, const Sym* s);
// The operand of a leaf of another code, the current slots kept.
AsmOperand OperandOfCode(Gen& g, int slot, const Code* c);
// Takes a code that selection has not reached out of the list.
void DropCode(Gen& g, Code* c);
// Reports 754 with the text after a dump of the current code.
[[noreturn]] void MakeError(Gen& g, const char* text);

// The instruction list.
AsmCode* NewAsm(Gen& g, std::uint16_t code);
void LinkAsm(Gen& g, AsmCode* a);
// Makes one instruction, runs the load filters and links it.
void Emit(Gen& g, std::uint16_t code, const AsmOperand* o1 = nullptr, const AsmOperand* o2 = nullptr);
void EmitLabel(Gen& g, int label, int value = 0);
void PendVar(Gen& g, std::uint16_t var);
void PushPos(Gen& g, Pos*& chain, int kind, std::int32_t value);

// A sequence told in program order; made (linked last first) on done().
class Seq {
 public:
  explicit Seq(Gen& g) : g_(g), unwinding_(std::uncaught_exceptions()) {}
  Seq(const Seq&) = delete;
  Seq& operator=(const Seq&) = delete;
  // A run stopped inside the handler makes nothing.
  ~Seq() noexcept(false) {
    if (std::uncaught_exceptions() == unwinding_) done();
  }
  Seq& add(std::uint16_t code) { return push(code, nullptr, nullptr); }
  Seq& add(std::uint16_t code, const AsmOperand& o1) { return push(code, &o1, nullptr); }
  Seq& add(std::uint16_t code, const AsmOperand& o1, const AsmOperand& o2) { return push(code, &o1, &o2); }
  // Adds a register by amount (inc, dec, lda or add/sub).
  Seq& adjust(std::int32_t amount, int reg, std::uint16_t var = kNoVar);
  Seq& label(int n, int value = 0);
  // Position entries hung on the instruction that comes next in program order.
  Seq& mark(int kind, std::int32_t value);
  bool empty() const { return items_.empty(); }
  void done();

 private:
  struct Item {
    std::uint16_t code;
    bool hasOp1, hasOp2;
    AsmOperand op1, op2;
    int label, value;
    int markKind;
    std::int32_t markValue;
  };
  Seq& push(std::uint16_t code, const AsmOperand* o1, const AsmOperand* o2);
  Gen& g_;
  int unwinding_;
  std::vector<Item> items_;
};

// Adds the instruction with operand n (1 or 2) moved by amount bytes; a
// register plus register operand has its base register moved around it.
void IncOffsetLink(Gen& g, Seq& s, bool up, std::int32_t amount, int n, std::uint16_t code, AsmOperand op1,
                   AsmOperand op2);

// The assembler-level optimiser, run once over the finished list.
void AsmOpt(Gen& g);

// Driver and frame.
void AsmCodeSwitch(Gen& g);
void AsmMarksOnly(Gen& g);
void SetParaReg(Gen& g, Sym* p, int index);
void CalcFrameLayout(Gen& g);

// Entry and exit.
void SetEntryExit(Gen& g);
void ChkReturnValue(Gen& g);
void SetCurOffset(Gen& g);
void AsmBegin(Gen& g);
void AsmEnd(Gen& g);
void AsmLab(Gen& g);
void MakeDebug(Gen& g, int op);
void AsmBase(Gen& g, int op);
// Program-order next code that is not a position code.
const Code* NextCode(const Code* c);

// Handlers.
void AsmAss(Gen& g);
void MakeAss(Gen& g);
void AsmPin(Gen& g, int op);
void AsmAri(Gen& g, int op);
void AsmIncDec(Gen& g, int op);
void AsmLogic(Gen& g, int op);
void AsmUop(Gen& g, int op);
void AsmAddr(Gen& g);
void AsmEx(Gen& g);
void MakeOpType1(Gen& g, int op);
void AsmBra(Gen& g, int op);
void AsmBool(Gen& g, int op);
void AsmJrb(Gen& g, int op);
void AsmJmp(Gen& g);
void AsmFlag(Gen& g);
void MakeCmp(Gen& g);
void AsmConv(Gen& g);
void AsmCcall(Gen& g, int op);
void AsmAcall(Gen& g, int op);
void AsmCarg(Gen& g, int op);
void AsmAarg(Gen& g, int op);
void AsmLdir(Gen& g, int op);
void AsmLddr(Gen& g);
void AsmShift(Gen& g, int op);
void AsmBit(Gen& g, int op);
void AsmBfext(Gen& g);
void AsmBfins(Gen& g);
void MakeLdir(Gen& g, int op, std::int32_t a);
void AsmAricall(Gen& g);
void AsmFcall(Gen& g, int op);
void AsmFass(Gen& g);
void AsmFcarg(Gen& g);
void AsmHigh(Gen& g, int op);
void AsmForce(Gen& g);
void AsmSwitch(Gen& g, int op);
void MakeBit(Gen& g, Seq& s, std::uint16_t code, const AsmOperand& slotOp, std::int32_t n);

}  // namespace qrgen
