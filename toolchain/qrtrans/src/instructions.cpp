// Instruction encoding: the code table, the operand-form selectors, the
// branch-form choice of J and CAL, and the emitters.
#include "instructions.h"

#include <algorithm>
#include <vector>

#include "assembler.h"
#include "encoder.h"
#include "expr.h"
#include "objwriter.h"

namespace qrtrans {

namespace {

// One encoding of an instruction. emitter picks the case of Emitter::emit that lays out the bytes,
// and sizeRule goes to the encoder to form the size bits. length counts opcode bytes, not the
// whole instruction: most emitter cases write b1 when it is 2 or more, and templateLength reports
// it for a line in error.
struct InstrTemplate {
  std::uint8_t b0, b1, emitter, sizeRule, length;
};

// A mnemonic's row. group selects the case of Selector::run, and the templates are indexed by the
// variant that case picks, so the order of the templates and the numbers given to pick must change
// together. For group 9, variant 2 is register from memory, so the third template must encode
// that.
struct OpcodeEntry {
  int group;
  std::vector<InstrTemplate> templates;
};

// The row of a code is found as code - 1000, so the rows must stay in code order without gaps; the
// number after a row is its code. The table is built at the first call and lives on, which lets
// NamedDataAccess keep a pointer to one of its templates.
const std::vector<OpcodeEntry>& opcodeTable() {
  static const std::vector<OpcodeEntry> table = {
      {17, {{0x01, 0x00, 0, 0, 1}}},                                                                       // 1000
      {17, {{0x04, 0x00, 0, 0, 1}}},                                                                       // 1001
      {17, {{0x06, 0x07, 0, 0, 2}}},                                                                       // 1002
      {17, {{0x05, 0x00, 0, 0, 1}}},                                                                       // 1003
      {20, {{0x06, 0x00, 0, 0, 2}, {0x06, 0x00, 2, 0, 1}}},                                                // 1004
      {21, {{0xC0, 0x2E, 9, 3, 2}, {0xC0, 0x2F, 6, 3, 2}}},                                                // 1005
      {31, {{0x07, 0x00, 0, 0, 1}}},                                                                       // 1006
      {1, {{0x02, 0x00, 0, 0, 1}}},                                                                        // 1007
      {2, {{0x03, 0x00, 0, 0, 1}}},                                                                        // 1008
      {17, {{0x0D, 0x00, 0, 0, 1}}},                                                                       // 1009
      {17, {{0x0C, 0x00, 0, 0, 1}}},                                                                       // 1010
      {17, {{0x00, 0x00, 0, 0, 1}}},                                                                       // 1011
      {17, {{0x10, 0x00, 0, 0, 1}, {0x11, 0x00, 0, 0, 1}, {0x12, 0x00, 0, 0, 1}, {0x13, 0x00, 0, 0, 1}}},  // 1012
      {17, {{0x10, 0x00, 0, 0, 1}, {0x11, 0x00, 0, 0, 1}, {0x12, 0x00, 0, 0, 1}, {0x13, 0x00, 0, 0, 1}}},  // 1013
      {17, {{0x10, 0x00, 0, 0, 1}, {0x11, 0x00, 0, 0, 1}, {0x12, 0x00, 0, 0, 1}, {0x13, 0x00, 0, 0, 1}}},  // 1014
      {17, {{0x10, 0x00, 0, 0, 1}, {0x11, 0x00, 0, 0, 1}, {0x12, 0x00, 0, 0, 1}, {0x13, 0x00, 0, 0, 1}}},  // 1015
      {6, {{0xC0, 0x10, 2, 0, 2}}},                                                                        // 1016
      {6, {{0xC0, 0x13, 3, 3, 2}}},                                                                        // 1017
      {6, {{0xC0, 0x12, 3, 3, 2}}},                                                                        // 1018
      {6, {{0xD0, 0x16, 2, 0, 2}}},                                                                        // 1019
      {6, {{0xC0, 0x07, 3, 2, 2}}},                                                                        // 1020
      {6, {{0xC0, 0x14, 3, 3, 2}}},                                                                        // 1021
      {6, {{0xE0, 0x0D, 2, 0, 2}}},                                                                        // 1022
      {13, {{0xD0, 0x19, 2, 0, 2}}},                                                                       // 1023
      {20, {{0xFF, 0x00, 0, 0, 1}, {0xF8, 0x00, 2, 0, 1}}},                                                // 1024
      {24, {{0x17, 0x00, 2, 0, 1}}},                                                                       // 1025
      {31, {{0x0F, 0x00, 2, 0, 1}}},                                                                       // 1026
      {2,
       {{0x19, 0x00, 0, 0, 1},
        {0x15, 0x00, 0, 0, 1},
        {0x48, 0x00, 3, 1, 1},
        {0xC0, 0x05, 3, 3, 2},
        {0xB0, 0x04, 4, 2, 2}}},  // 1027
      {1,
       {{0x18, 0x00, 0, 0, 1},
        {0x14, 0x00, 0, 0, 1},
        {0x28, 0x00, 3, 1, 1},
        {0xC0, 0x04, 3, 3, 2},
        {0x09, 0x00, 3, 2, 1},
        {0x80, 0x04, 3, 2, 2}}},                             // 1028
      {31, {{0x0E, 0x00, 0, 0, 1}, {0xB0, 0xF0, 2, 0, 2}}},  // 1029
      {0,
       {{0xC0, 0x88, 9, 3, 2},
        {0xC0, 0x98, 6, 3, 2},
        {0xC0, 0xA8, 6, 3, 2},
        {0x00, 0x00, 6, 4, 1},
        {0xC0, 0x03, 6, 3, 2},
        {0x80, 0x20, 9, 3, 2},
        {0xB0, 0x40, 7, 3, 2},
        {0x08, 0x00, 6, 2, 1},
        {0xB0, 0x00, 7, 2, 2},
        {0x80, 0x19, 9, 3, 2},
        {0xB0, 0x14, 7, 2, 2}}},                                                   // 1030
      {3, {{0xB0, 0x20, 10, 1, 2}}},                                               // 1031
      {5, {{0x16, 0x00, 0, 0, 1}, {0xC0, 0xB8, 9, 3, 2}, {0x80, 0x30, 6, 3, 2}}},  // 1032
      {7, {{0x83, 0x12, 1, 2, 2}, {0x85, 0x12, 1, 2, 2}}},                         // 1033
      {7, {{0x83, 0x13, 1, 2, 2}, {0x85, 0x13, 1, 2, 2}}},                         // 1034
      {7, {{0x83, 0x10, 1, 2, 2}, {0x85, 0x10, 1, 2, 2}}},                         // 1035
      {7, {{0x83, 0x11, 1, 2, 2}, {0x85, 0x11, 1, 2, 2}}},                         // 1036
      {8, {{0x80, 0x16, 1, 2, 2}, {0x80, 0x16, 9, 2, 2}}},                         // 1037
      {8, {{0x80, 0x17, 1, 2, 2}, {0x80, 0x17, 9, 2, 2}}},                         // 1038
      {8, {{0x80, 0x14, 1, 2, 2}, {0x80, 0x14, 9, 2, 2}}},                         // 1039
      {8, {{0x80, 0x15, 1, 2, 2}, {0x80, 0x15, 9, 2, 2}}},                         // 1040
      {9,
       {{0xC0, 0x90, 9, 3, 2},
        {0xC0, 0xC9, 6, 3, 2},
        {0x80, 0x90, 9, 3, 2},
        {0x80, 0x98, 6, 3, 2},
        {0x80, 0x39, 6, 2, 2}}},  // 1041
      {9,
       {{0xC0, 0x80, 9, 3, 2},
        {0xC0, 0xC8, 6, 3, 2},
        {0x80, 0x80, 9, 3, 2},
        {0x80, 0x88, 6, 3, 2},
        {0x80, 0x38, 6, 2, 2}}},  // 1042
      {9,
       {{0xC0, 0xA0, 9, 3, 2},
        {0xC0, 0xCA, 6, 3, 2},
        {0x80, 0xA0, 9, 3, 2},
        {0x80, 0xA8, 6, 3, 2},
        {0x80, 0x3A, 6, 2, 2}}},  // 1043
      {9,
       {{0xC0, 0xB0, 9, 3, 2},
        {0xC0, 0xCB, 6, 3, 2},
        {0x80, 0xB0, 9, 3, 2},
        {0x80, 0xB8, 6, 3, 2},
        {0x80, 0x3B, 6, 2, 2}}},                                                    // 1044
      {11, {{0xC0, 0x60, 9, 3, 2}, {0x80, 0x60, 9, 2, 2}}},                         // 1045
      {11, {{0xC0, 0x68, 9, 3, 2}, {0x80, 0x68, 9, 2, 2}}},                         // 1046
      {12, {{0xC0, 0x50, 9, 2, 2}, {0xC0, 0x0A, 6, 2, 2}, {0x80, 0x50, 9, 2, 2}}},  // 1047
      {12, {{0xC0, 0x58, 9, 2, 2}, {0xC0, 0x0B, 6, 2, 2}, {0x80, 0x58, 9, 2, 2}}},  // 1048
      {12, {{0xC0, 0x40, 9, 2, 2}, {0xC0, 0x08, 6, 2, 2}, {0x80, 0x40, 9, 2, 2}}},  // 1049
      {12, {{0xC0, 0x48, 9, 2, 2}, {0xC0, 0x09, 6, 2, 2}, {0x80, 0x48, 9, 2, 2}}},  // 1050
      {14, {{0xD0, 0x38, 8, 0, 2}, {0xD0, 0x39, 8, 0, 2}, {0xD0, 0x3A, 8, 0, 2}}},  // 1051
      {14, {{0xD0, 0x38, 8, 0, 2}, {0xD0, 0x39, 8, 0, 2}, {0xD0, 0x3A, 8, 0, 2}}},  // 1052
      {14, {{0xD0, 0x38, 8, 0, 2}, {0xD0, 0x39, 8, 0, 2}, {0xD0, 0x3A, 8, 0, 2}}},  // 1053
      {15, {{0xD0, 0x3C, 8, 0, 2}, {0xD0, 0x3D, 8, 0, 2}, {0xD0, 0x3E, 8, 0, 2}}},  // 1054
      {15, {{0xD0, 0x3C, 8, 0, 2}, {0xD0, 0x3D, 8, 0, 2}, {0xD0, 0x3E, 8, 0, 2}}},  // 1055
      {15, {{0xD0, 0x3C, 8, 0, 2}, {0xD0, 0x3D, 8, 0, 2}, {0xD0, 0x3E, 8, 0, 2}}},  // 1056
      {9,
       {{0xC0, 0xC0, 9, 3, 2},
        {0xC0, 0xCC, 6, 3, 2},
        {0x80, 0xC0, 9, 3, 2},
        {0x80, 0xC8, 6, 3, 2},
        {0x80, 0x3C, 6, 2, 2}}},  // 1057
      {9,
       {{0xC0, 0xE0, 9, 3, 2},
        {0xC0, 0xCE, 6, 3, 2},
        {0x80, 0xE0, 9, 3, 2},
        {0x80, 0xE8, 6, 3, 2},
        {0x80, 0x3E, 6, 2, 2}}},  // 1058
      {9,
       {{0xC0, 0xD0, 9, 3, 2},
        {0xC0, 0xCD, 6, 3, 2},
        {0x80, 0xD0, 9, 3, 2},
        {0x80, 0xD8, 6, 3, 2},
        {0x80, 0x3D, 6, 2, 2}}},                                                                           // 1059
      {16, {{0xC0, 0x20, 9, 2, 2}, {0xC0, 0x28, 9, 2, 2}, {0xB0, 0x80, 8, 0, 2}, {0xB0, 0x28, 8, 0, 2}}},  // 1060
      {16, {{0xC0, 0x23, 9, 2, 2}, {0xC0, 0x2B, 9, 2, 2}, {0xB0, 0x98, 8, 0, 2}, {0xB0, 0x2B, 8, 0, 2}}},  // 1061
      {16, {{0xC0, 0x21, 9, 2, 2}, {0xC0, 0x29, 9, 2, 2}, {0xB0, 0x88, 8, 0, 2}, {0xB0, 0x29, 8, 0, 2}}},  // 1062
      {16, {{0xC0, 0x24, 9, 2, 2}, {0xC0, 0x2C, 9, 2, 2}, {0xB0, 0xA0, 8, 0, 2}, {0xB0, 0x2C, 8, 0, 2}}},  // 1063
      {16, {{0xC0, 0x22, 9, 2, 2}, {0xC0, 0x2A, 9, 2, 2}, {0xB0, 0x90, 8, 0, 2}, {0xB0, 0x2A, 8, 0, 2}}},  // 1064
      {18, {{0xC0, 0x33, 9, 2, 2}, {0xB0, 0xC8, 8, 0, 2}}},                                                // 1065
      {18, {{0xC0, 0x32, 9, 2, 2}, {0xB0, 0xC0, 8, 0, 2}}},                                                // 1066
      {18, {{0xC0, 0x30, 9, 2, 2}, {0xB0, 0xB0, 8, 0, 2}}},                                                // 1067
      {18, {{0xC0, 0x31, 9, 2, 2}, {0xB0, 0xB8, 8, 0, 2}}},                                                // 1068
      {18, {{0xC0, 0x34, 9, 3, 2}, {0xB0, 0xA8, 9, 3, 2}}},                                                // 1069
      {19, {{0xD0, 0x0E, 8, 0, 2}, {0xD0, 0x0F, 8, 0, 2}}},                                                // 1070
      {19, {{0xD0, 0x0E, 8, 0, 2}, {0xD0, 0x0F, 8, 0, 2}}},                                                // 1071
      {22, {{0xF7, 0x00, 5, 0, 2}}},                                                                       // 1072
      {23, {{0xE0, 0x0C, 5, 0, 2}}},                                                                       // 1073
      {25, {{0xC0, 0x70, 9, 2, 2}}},                                                                       // 1074
      {26, {{0xC0, 0xEA, 9, 3, 2}, {0xC0, 0xFA, 9, 3, 2}, {0x80, 0x7A, 3, 2, 2}}},                         // 1075
      {26, {{0xC0, 0xE8, 9, 3, 2}, {0xC0, 0xF8, 9, 3, 2}, {0x80, 0x78, 3, 2, 2}}},                         // 1076
      {26, {{0xC0, 0xEB, 9, 3, 2}, {0xC0, 0xFB, 9, 3, 2}, {0x80, 0x7B, 3, 2, 2}}},                         // 1077
      {26, {{0xC0, 0xE9, 9, 3, 2}, {0xC0, 0xF9, 9, 3, 2}, {0x80, 0x79, 3, 3, 2}}},                         // 1078
      {26, {{0xC0, 0xEC, 9, 3, 2}, {0xC0, 0xFC, 9, 3, 2}, {0x80, 0x7C, 3, 2, 2}}},                         // 1079
      {26, {{0xC0, 0xED, 9, 3, 2}, {0xC0, 0xFD, 9, 3, 2}, {0x80, 0x7D, 3, 2, 2}}},                         // 1080
      {26, {{0xC0, 0xEE, 9, 3, 2}, {0xC0, 0xFE, 9, 3, 2}, {0x80, 0x7E, 3, 2, 2}}},                         // 1081
      {26, {{0xC0, 0xEF, 9, 3, 2}, {0xC0, 0xFF, 9, 3, 2}, {0x80, 0x7F, 3, 2, 2}}},                         // 1082
      {27, {{0x80, 0x06, 2, 0, 2}, {0x80, 0x06, 8, 0, 2}}},                                                // 1083
      {27, {{0x80, 0x07, 2, 0, 2}, {0x80, 0x07, 8, 0, 2}}},                                                // 1084
      {29, {{0x1C, 0x00, 2, 0, 1}, {0x1D, 0x00, 2, 0, 1}, {0xB0, 0xE8, 2, 0, 2}, {0xB0, 0xE0, 8, 0, 2}}},  // 1085
      {28, {{0x1A, 0x00, 2, 0, 1}, {0x1B, 0x00, 2, 0, 1}, {0xB0, 0xD8, 2, 0, 2}, {0xB0, 0xD0, 8, 0, 2}}},  // 1086
      {10,
       {{0xC0, 0xF0, 9, 3, 2},
        {0xC0, 0xD8, 6, 2, 2},
        {0xC0, 0xCF, 6, 3, 2},
        {0x80, 0xF0, 9, 3, 2},
        {0x80, 0xF8, 6, 3, 2},
        {0x80, 0x3F, 6, 2, 2}}},                             // 1087
      {6, {{0xC0, 0x06, 3, 2, 2}}},                          // 1088
      {4, {{0xF3, 0x13, 10, 1, 3}}},                         // 1089
      {28, {{0x68, 0x00, 2, 0, 1}, {0x60, 0x00, 5, 0, 1}}},  // 1090
      {28, {{0x78, 0x00, 2, 0, 1}, {0x70, 0x00, 5, 0, 1}}},  // 1091
      {30, {{0xCA, 0x1C, 3, 2, 2}, {0xC0, 0x1C, 6, 2, 2}}},  // 1092
      {29, {{0x1E, 0x00, 2, 0, 1}}},                         // 1093
      {33,
       {{0x68, 0x00, 2, 0, 1},
        {0x1A, 0x00, 2, 0, 1},
        {0x78, 0x00, 2, 0, 1},
        {0x1B, 0x00, 2, 0, 1},
        {0x60, 0x00, 5, 0, 1},
        {0x70, 0x00, 5, 0, 1},
        {0xB0, 0xD0, 8, 0, 2},
        {0xB0, 0xD0, 8, 0, 2}}},  // 1094
      {33,
       {{0x1E, 0x00, 2, 0, 1},
        {0x1C, 0x00, 2, 0, 1},
        {0x1E, 0x00, 2, 0, 1},
        {0x1D, 0x00, 2, 0, 1},
        {0xB0, 0xE0, 8, 0, 2},
        {0xB0, 0xE0, 8, 0, 2}}},      // 1095
      {17, {{0x04, 0x00, 0, 0, 1}}},  // 1096
      {32, {}},                       // 1097
  };
  return table;
}

// Codes the selectors and emitters treat by themselves. kJpic has a row without templates: in pass
// 2 encodeInstruction replaces it by 1090 or 1091, and the bytes come from those rows.
constexpr int kLd = 1030, kCp = 1087, kJp = 1086, kCall = 1085, kJpic = 1097, kCpl = 1088, kRet = 1029, kRetd = 1026,
              kPush = 1028, kPop = 1027, kLda = 1031;
constexpr int kRegA = 73, kRegF = 262, kRegFp = 263, kRegSr = 264;

// Width in bits from the register number. The order of the tests matters: the numbers from 262 up
// that are 8 or 16 bits wide are caught by name before the rest falls through to 32. So 73 gives
// 8, 184 gives 16, 225 gives 32, 264 gives 16 and 274 gives 32. A negative number, which stands
// for no register, gives 8, so callers test for a register first.
int registerBits(int r) {
  if (r <= 147 || r == 262 || r == 263 || (r >= 266 && r <= 269)) return 8;
  if (r <= 224 || r == 264 || r == 265 || (r >= 270 && r <= 273)) return 16;
  return 32;
}

// Registers that isGen refuses although registerBits gives them a width, so that they do not slip
// into the ordinary register forms. The set must stay in step with channel in
// Selector::controlRegister, which splits it in two.
bool isControlRegister(int r) {
  return (r >= 96 && r <= 99) || (r >= 196 && r <= 200) || (r >= 229 && r <= 237) || r >= 265;
}

// Registers that draw warning 600 in minimum mode; those of the next function draw 601 in maximum
// mode. Both are used by checkInstruction for warnings alone, and the encoding goes on.
bool minimumModeRegister(int r) { return (r >= 100 && r <= 147) || (r >= 201 && r <= 224) || (r >= 238 && r <= 261); }
bool upperBankRegister(int r) { return (r >= 32 && r <= 63) || (r >= 164 && r <= 179); }

// Mnemonics whose first operand may be a condition. For these run has the encoder normalize the
// carry operand before a selector looks at the operand modes, as isCond depends on the result.
bool takesCondition(int code) {
  return code == 1074 || code == kRet || code == kJp || code == 1090 || code == 1091 || code == kCall ||
         code == kMnemonicJ || code == kMnemonicCal || code == kJpic;
}

// One selection run over a statement.
class Selector {
 public:
  // Holds references only. A run leaves its result in the statement: the variant, the size classes
  // of the first two operands, and for a few instructions a new mnemonic or operand size.
  Selector(Assembler& a, Statement& st, OperandEncoder& enc) : a_(a), st_(st), enc_(enc) {}

  void run();

 private:
  int count() const { return static_cast<int>(st_.operands.size()); }
  // Does not check k: the predicates below call has first, and the selectors that use op directly
  // have checked the count before.
  const Operand& op(int k) const { return st_.operands[static_cast<std::size_t>(k)]; }
  bool has(int k) const { return k < count(); }
  bool isReg(int k) const { return has(k) && op(k).mode == kModeRegister; }
  bool isShort(int k) const { return isReg(k) && enc_.isShortFieldRegister(k, true); }
  // A register that a prefix byte can name: the flag registers, SR and the control registers have
  // encodings of their own and are kept out.
  bool isGen(int k) const {
    return isReg(k) && op(k).reg1 != kRegF && op(k).reg1 != kRegFp && op(k).reg1 != kRegSr &&
           !isControlRegister(op(k).reg1);
  }
  bool isGen1632(int k) const { return isGen(k) && registerBits(op(k).reg1) >= 16; }
  // Destinations multiply can hold in the short pair field. Registers 188 to 191 pass the
  // encoder's index test but are taken out here, and go through the longer form of an immediate
  // only.
  bool isPair(int k) const {
    return isReg(k) && enc_.isIndexCapableRegister(k) && !(op(k).reg1 >= 188 && op(k).reg1 <= 191);
  }
  bool isRegister(int k, int r) const { return isReg(k) && op(k).reg1 == r; }
  bool isCond(int k) const { return has(k) && op(k).mode == kModeCondition; }
  bool isImm(int k) const { return has(k) && op(k).mode == kModeValue; }
  // In pass 1 an immediate is taken to fit n bits, as its value may depend on names not yet
  // defined. A form chosen that way is provisional, which is why encodeInstruction runs the
  // selector again in pass 2 for LD, CP and the jumps.
  bool isImmN(int k, int n) { return isImm(k) && (a_.passNumber == 1 || enc_.isImmediateOfWidth(k, n)); }
  bool isDir(int k, int n) { return has(k) && op(k).mode == kModeAddress && enc_.isShortAddress(k, n, true); }
  bool isMem(int k) { return has(k) && enc_.isMemoryOperand(k, 0); }
  bool isAddr(int k) { return has(k) && enc_.isMemoryOperand(k, 1); }
  // Pass 1 insists on a plain value as the target of a relative branch. The later passes accept
  // the operand by its presence, relying on pass 1 to have refused the others.
  bool isRel(int k) const { return has(k) && (a_.passNumber != 1 || op(k).mode == kModeValue); }
  int size() const { return st_.opSize; }

  // Records the choice: v indexes the templates of the row, c0 and c1 tell the encoder how to
  // write each operand. Class 16 means that the operand adds no bytes, as when the opcode already
  // implies it, and Emitter::place then skips it.
  void pick(int v, int c0 = 16, int c1 = 16) {
    st_.variant = v;
    if (has(0)) st_.operands[0].sizeClass = c0;
    if (has(1)) st_.operands[1].sizeClass = c1;
  }
  // Reporting does not leave the selector, so a caller has to return after it or a second error
  // may follow.
  void mismatch() { a_.reportError(230); }
  void wrongCount() { a_.reportError(231); }
  bool needCount(int n) {
    if (count() == n) return true;
    wrongCount();
    return false;
  }
  // Stores the form even when ok is false: for a line in error templateLength takes the length
  // from the template of the stored variant, so the form still gives the line its size.
  void pickIf(bool ok, int v, int c0 = 16, int c1 = 16) {
    pick(v, c0, c1);
    if (!ok) mismatch();
  }

  void load();
  void pushPop(bool push);
  void unary();
  void blockTransfer();
  void blockCompare();
  void arithmetic();
  void compare();
  void multiply();
  void carryFlag();
  void controlRegister();
  void shift();
  void branch();
  void call();

  Assembler& a_;
  Statement& st_;
  OperandEncoder& enc_;
};

// LD. The forms are tried from the tightest to the most general, and the first that fits wins, so
// the order decides the length. A wrong count is reported in pass 1 and passed over silently when
// pass 2 selects again.
void Selector::load() {
  if (a_.passNumber == 1 && !needCount(2)) return;
  if (count() != 2) return;
  if (isShort(0)) {
    if (isGen(1)) return pick(0, 2, 1);
    if (isImmN(1, 3)) {
      // A byte load takes the 3-bit form only when the value is written
      // with a width of at most 3 bits.
      const int width = fieldWidthOf(a_, a_.exprOf(op(1)));
      // Variant 2 puts the value into the opcode byte, variant 3 writes it after a one-byte
      // opcode. For words and longs the value's size has already settled it; for bytes a value
      // written without a width, or wider than 3 bits, takes variant 3.
      return size() != 8 || (width >= 1 && width <= 3) ? pick(2, 1, 7) : pick(3, 2, 6);
    }
    if (isImm(1)) return pick(3, 2, 6);
    if (isMem(1)) return pick(5, 2, 5);
  } else if (isGen(0)) {
    // A general register outside the short fields goes into the prefix byte, and the other
    // register must then be the one in the short field: the classes are 1 and 2 here where variant
    // 0 has 2 and 1.
    if (isShort(1)) return pick(1, 1, 2);
    if (isImmN(1, 3)) return pick(2, 1, 7);
    if (isImm(1)) return pick(4, 1, 6);
  } else if (!isReg(0)) {
    // A register that is neither short nor general gets no form and ends in the mismatch below.
    bool mem0 = isMem(0);
    // The form decides; a long size then refuses it with its variant set.
    if (isDir(0, 8) && isImm(1)) return pickIf(size() != 32, 7, 9, 6);
    // Between two memory operands one is written as a plain address, class 10, after the second
    // opcode byte, and the other goes into the prefix, class 5. Variant 10 has the source as the
    // plain address, variant 9 the destination.
    if (mem0 && isDir(0, 8) && isDir(1, 16)) return pickIf(size() != 32, 10, 5, 10);
    if (mem0 && isDir(0, 16)) {
      if (isMem(1) && !isReg(1)) return pickIf(size() != 32, 9, 10, 5);
      if (isShort(1)) return pick(6, 5, 2);
      if (isImm(1)) return pickIf(size() != 32, 8, 5, 6);
    } else if (mem0) {
      if (isImm(1)) return pickIf(size() != 32, 8, 5, 6);
      if (isDir(1, 16)) return pickIf(size() != 32, 10, 5, 10);
      if (isShort(1)) return pick(6, 5, 2);
      // Reached when neither address passed the 16-bit test: the same two variants are chosen by
      // the 24-bit one. It stays behind the register and immediate sources, which have forms of
      // their own.
      if (isDir(0, 24) && isMem(1)) return pickIf(size() != 32, 9, 10, 5);
      if (isDir(1, 24)) return pickIf(size() != 32, 10, 5, 10);
    }
  }
  mismatch();
}

// PUSH and POP share the tests but not the templates, so the variant numbers must be read against
// the row of each.
void Selector::pushPop(bool push) {
  if (!needCount(1)) return;
  if (isRegister(0, kRegSr)) {
    // SR has one-byte codes of its own, so the mnemonic is replaced. checkInstruction tests for
    // the system instructions 1000 to 1008 after the selection, and so catches a PUSH or POP of SR
    // too.
    st_.mnemonic = push ? 1007 : 1008;
    return pickIf(size() == 16, 0, 16);
  }
  if (isRegister(0, kRegF)) return pickIf(size() == 8, 0, 16);
  if (isRegister(0, kRegA)) return pickIf(size() == 8, 1, 16);
  // A word or long register of the short fields fits into a one-byte opcode, variant 2; bytes and
  // the other registers need a prefix, variant 3.
  if (isReg(0)) return isShort(0) && size() != 8 ? pick(2, 2) : pick(3, 1);
  if (push && isImm(0)) return pickIf(size() != 32, 4, 6);
  // The row of PUSH has an immediate template at 4 that POP lacks, which moves its memory form to
  // 5.
  if (isMem(0)) return pickIf(size() != 32, push ? 5 : 4, 5);
  mismatch();
}

// CPL with two operands is a long compare: it becomes CP with size 32 for good, so the later
// passes find it as CP. Both registers, where there are registers, must be 32 bits wide.
void Selector::unary() {
  int code = st_.mnemonic;
  if (code == kCpl && count() == 2) {
    st_.mnemonic = kCp;
    st_.opSize = 32;
    bool ok = (!isReg(0) || registerBits(op(0).reg1) == 32) && (!isReg(1) || registerBits(op(1).reg1) == 32);
    if (!ok) return mismatch();
    return compare();
  }
  if (!needCount(1)) return;
  // The sizes each instruction refuses. What is left is bytes alone for 1016, words alone for
  // 1019, longs alone for 1022, bytes and words for 1020 and CPL, words and longs for 1017, 1018
  // and 1021.
  bool bad = (size() == 16 && (code == 1016 || code == 1022)) ||
             (size() == 32 && (code == 1016 || code == 1019 || code == 1020 || code == kCpl)) ||
             (size() == 8 && (code == 1017 || code == 1018 || code == 1019 || code == 1021 || code == 1022));
  if (bad) return mismatch();
  if (isGen(0)) return pick(0, 1);
  mismatch();
}

// Block loads name their two pointers in the first opcode byte, so the operands are checked but
// written with class 16. Without operands variant 0 is taken, the same encoding as with the first
// pointer pair.
void Selector::blockTransfer() {
  if (size() == 32) return mismatch();
  if (count() == 0) return pick(0);
  if (count() != 2) return wrongCount();
  int kind = 0;
  bool minimum = a_.cpuMode == kStmtMinimum;
  auto pairIs = [&](int r0, int r1) { return op(0).reg1 == r0 && op(1).reg1 == r1; };
  // Both pointers must move the same way; a mixed pair leaves kind at 0 and ends in the mismatch.
  bool inc = op(0).mode == kModePostIncMem && op(1).mode == kModePostIncMem;
  bool dec = op(0).mode == kModePostDecMem && op(1).mode == kModePostDecMem;
  if (inc || dec) {
    if (pairIs(260, 261) || (minimum && pairIs(186, 187)))
      kind = 1;
    else if (pairIs(225, 226) || (minimum && pairIs(188, 189)))
      kind = 2;
    // kind is 1 or 2 for the pair of pointers, plus 2 when they count down. For 1035 with 260 and
    // 261 counting up it is 1 and gives variant 0; for 1033 with 225 and 226 counting down it is 2
    // + 2 = 4 and gives variant 1.
    if (kind && dec) kind += 2;
  }
  int code = st_.mnemonic;
  bool forward = code == 1035 || code == 1036;
  if (forward && (kind == 1 || kind == 2)) return pick(kind - 1, 16, 16);
  if (!forward && (kind == 3 || kind == 4)) return pick(kind - 3, 16, 16);
  mismatch();
}

// Block compares take A or register 184 against a moving pointer. Without operands variant 0 is
// taken, where the emitter puts 3 into the register field; with operands variant 1 has the
// pointer's own code there.
void Selector::blockCompare() {
  if (size() == 32) return mismatch();
  if (count() == 0) return pickIf(size() != 16, 0);
  if (count() != 2) return wrongCount();
  int source = 0;
  int r1 = op(1).reg1;
  // In MAXIMUM mode the source pointer is a 32-bit register.
  bool excluded =
      registerBits(r1) == 8 || (r1 >= 188 && r1 <= 191) || (a_.cpuMode != kStmtMinimum && registerBits(r1) == 16);
  if (!excluded && (isRegister(0, kRegA) || isRegister(0, 184)) && enc_.isShortFieldRegister(1, false)) {
    // source stays 0 when an operand is refused or the pointer does not move, and 0 matches
    // neither direction below, so one comparison covers all the errors.
    if (op(1).mode == kModePostIncMem) source = 1;
    if (op(1).mode == kModePostDecMem) source = 2;
  }
  int code = st_.mnemonic;
  bool forward = code == 1039 || code == 1040;
  pickIf(source == (forward ? 1 : 2), 1, 2, 2);
}

// The variants are 0 register with register, 1 register with immediate, 2 register with memory, 3
// memory with register, 4 memory with immediate. namedDataAccess counts on the numbers 2 and 3 and
// on the classes 2 and 5.
void Selector::arithmetic() {
  if (!needCount(2)) return;
  if (isShort(0)) {
    if (isGen(1)) return pick(0, 2, 1);
    if (isMem(1)) return pick(2, 2, 5);
    if (isImm(1)) return pick(1, 1, 6);
  } else if (isGen(0)) {
    if (isImm(1)) return pick(1, 1, 6);
  } else if (isMem(0)) {
    if (isShort(1)) return pick(3, 5, 2);
    if (isImm(1)) return pickIf(size() != 32, 4, 5, 6);
  }
  mismatch();
}

// CP follows arithmetic but has a 3-bit immediate form as well, except for longs, which moves the
// later variants up by one. In pass 1 each immediate passes the 3-bit test, and pass 2 corrects
// the form once the values are known.
void Selector::compare() {
  if (a_.passNumber == 1 && !needCount(2)) return;
  if (count() != 2) return;
  if (isShort(0)) {
    if (isGen(1)) return pick(0, 2, 1);
    if (isImmN(1, 3) && size() != 32) return pick(1, 1, 7);
    if (isImm(1)) return pick(2, 1, 6);
    if (isMem(1)) return pick(3, 2, 5);
  } else if (isGen(0)) {
    if (isImmN(1, 3) && size() != 32) return pick(1, 1, 7);
    if (isImm(1)) return pick(2, 1, 6);
  } else if (isMem(0)) {
    if (isShort(1)) return pick(4, 5, 2);
    // An immediate compared with memory has a class fixed by the operand size, 9 for a byte and 10
    // for a word, rather than class 6 as with registers.
    if (isImm(1) && size() != 32) return pick(5, 5, size() == 8 ? 9 : 10);
  }
  mismatch();
}

// The operand size is that of the source: checkInstruction has set it to half the destination's
// width. So 32 cannot occur in a valid line, and a 32-bit destination needs a 16-bit source
// register, a 16-bit destination an 8-bit one.
void Selector::multiply() {
  if (!needCount(2)) return;
  if (size() == 32) return mismatch();
  int bits0 = isReg(0) ? registerBits(op(0).reg1) : 0;
  if (isReg(1)) {
    int bits1 = registerBits(op(1).reg1);
    if ((bits0 == 32 && bits1 != 16) || (bits0 == 16 && bits1 != 8)) return mismatch();
  }
  if (bits0 != 16 && bits0 != 32) return mismatch();
  // The pair field of the opcode holds only some registers. The others can be named by the prefix
  // byte of the immediate form, so for them a register or memory source is refused.
  if (isPair(0)) {
    if (isGen(1)) return pick(0, 4, 1);
    if (isMem(1)) return pick(2, 4, 5);
    if (isImmN(1, 16)) return pick(1, 3, 6);
  } else if (isGen1632(0)) {
    if (isImm(1)) return pick(1, 3, 6);
  }
  mismatch();
}

// The bit number is operand 0, an immediate or A; A is implied by the opcode and gets class 16.
// With a register the number takes class 8, with memory class 7, which lies in the opcode byte and
// allows bits of a byte, so memory requires size 8.
void Selector::carryFlag() {
  if (!needCount(2)) return;
  if (isImm(0) && isGen(1)) return pickIf(size() != 32, 0, 8, 1);
  if (isImm(0) && isMem(1)) return pickIf(size() == 8, 2, 7, 5);
  if (isRegister(0, kRegA)) {
    if (isGen(1)) return pickIf(size() != 32, 1, 16, 1);
    if (isMem(1)) return pickIf(size() == 8, 3, 16, 5);
  }
  mismatch();
}

void Selector::controlRegister() {
  if (!needCount(2)) return;
  // Sorts the control registers into the two sets that differ by core, 0 for no control register.
  // The ranges cover what isControlRegister accepts up to 281.
  auto channel = [](int r) {
    if ((r >= 96 && r <= 99) || (r >= 196 && r <= 199) || (r >= 229 && r <= 236) || r == 200 || r == 237 || r == 265)
      return 1;
    if (r >= 266 && r <= 281) return 2;
    return 0;
  };
  bool variantB = a_.settings.core == Core::B;
  // Set 2 exists on core B only, and registers 200 and 237 of set 1 are missing there. The check
  // follows pick, so the form is stored even when it reports error 302.
  auto check = [&](int r) {
    int c = channel(r);
    if ((c == 1 && variantB && (r == 200 || r == 237)) || (c == 2 && !variantB)) a_.reportError(302);
  };
  if (isReg(0) && channel(op(0).reg1) && isGen(1)) {
    pick(0, 15, 1);
    return check(op(0).reg1);
  }
  if (isGen(0) && isReg(1) && channel(op(1).reg1)) {
    pick(1, 1, 15);
    return check(op(1).reg1);
  }
  mismatch();
}

// The count of a register shift is an immediate or A. A single operand is the memory form, which
// has no count to write.
void Selector::shift() {
  if (count() == 2) {
    if (isImm(0) && isGen(1)) return pick(0, 8, 1);
    if (isRegister(0, kRegA) && isGen(1)) return pick(1, 16, 1);
    return mismatch();
  }
  if (count() == 1) {
    if (isMem(0)) return pickIf(size() != 32, 2, 5);
    return mismatch();
  }
  wrongCount();
}

// JP, JR and JRL. With JP the narrower address is tried first, and in pass 1 an immediate is taken
// as 16 bits whatever its value; the form with 24 bits appears in pass 2. The relative forms
// differ in the class of the target: 12 for JR, 13 for JRL.
void Selector::branch() {
  int code = st_.mnemonic;
  int n = count();
  if (n == 0) return wrongCount();
  if (n == 1) {
    if (code == kJp) {
      if (isImm(0) && (a_.passNumber == 1 || enc_.isImmediateOfWidth(0, 16))) return pick(0, 10);
      // In minimum mode pass 2 does not take the 24-bit form as long as the line has no error, so
      // a target beyond 16 bits goes on to the tests below.
      bool minimumRefusal = a_.cpuMode == kStmtMinimum && a_.passNumber == 2 && !a_.lineErrorFlag;
      if (isImm(0) && !minimumRefusal && enc_.isImmediateOfWidth(0, 24)) return pick(1, 11);
      if (isAddr(0)) return pick(2, 5);
    } else if (isRel(0)) {
      return pick(0, code == 1090 ? 12 : 13);
    }
  } else if (n == 2 && isCond(0)) {
    if (code == kJp) {
      // A conditional JP has no form with a plain immediate target: the address is written as a
      // memory operand in the prefix, class 5, and the condition goes into the last byte.
      if (isAddr(1)) return pick(3, 14, 5);
    } else if (isRel(1)) {
      return pick(1, 14, code == 1090 ? 12 : 13);
    }
  } else if (n > 2) {
    return wrongCount();
  }
  mismatch();
}

// CALL and CALR, in parallel with branch: 16 bits before 24, then memory. CALR has one form and
// takes no condition, so two operands with it are a wrong count rather than a mismatch.
void Selector::call() {
  int code = st_.mnemonic;
  int n = count();
  if (n < 1 || n > 2) return wrongCount();
  if (n == 1) {
    if (code == kCall) {
      if (isImm(0) && (a_.passNumber == 1 || enc_.isImmediateOfWidth(0, 16))) return pick(0, 10);
      bool minimumRefusal = a_.cpuMode == kStmtMinimum && a_.passNumber == 2 && !a_.lineErrorFlag;
      if (isImm(0) && !minimumRefusal && enc_.isImmediateOfWidth(0, 24)) return pick(1, 11);
      if (isAddr(0)) return pick(2, 5);
    } else if (isRel(0)) {
      return pick(0, 13);
    }
    return mismatch();
  }
  if (code != kCall) return wrongCount();
  if (isCond(0) && isAddr(1)) return pick(3, 14, 5);
  mismatch();
}

// Picks the form for the mnemonic as it stands, which J and CAL must have had replaced by
// chooseBranchForm. The table is indexed without a check, so the code must be between 1000 and
// 1097. Groups without a case leave the statement as it is.
void Selector::run() {
  int code = st_.mnemonic;
  if (takesCondition(code)) enc_.normalizeCarryOperand();
  const OpcodeEntry& e = opcodeTable()[static_cast<std::size_t>(code - 1000)];
  int n = count();
  switch (e.group) {
    case 0:
      return load();
    case 1:
      return pushPop(true);
    case 2:
      return pushPop(false);
    case 3:
      if (!needCount(2)) return;
      return pickIf(size() != 8 && isShort(0) && isAddr(1), 0, 2, 5);
    case 4:
      if (!needCount(2)) return;
      return pickIf(size() != 8 && isShort(0) && isRel(1), 0, 2, 13);
    case 5:
      if (!needCount(2)) return;
      if (isRegister(0, kRegF) && isRegister(1, kRegFp)) return pickIf(size() == 8, 0);
      if (isShort(0) && isGen(1)) return pickIf(size() != 32, 1, 2, 1);
      if (isMem(0) && isShort(1)) return pickIf(size() != 32, 2, 5, 2);
      return mismatch();
    case 6:
      return unary();
    case 7:
      return blockTransfer();
    case 8:
      return blockCompare();
    case 9:
      return arithmetic();
    case 10:
      return compare();
    case 11:
      if (!needCount(2)) return;
      if (isImm(0) && isGen(1)) return pick(0, 7, 1);
      if (isImm(0) && isMem(1)) return pickIf(size() != 32, 1, 7, 5);
      return mismatch();
    case 12:
      return multiply();
    case 13:
      if (!needCount(1)) return;
      // checkInstruction has set the size to half the register's width, so the 32-bit register
      // wanted here comes with size 16.
      return pickIf(size() == 16 && isGen1632(0) && registerBits(op(0).reg1) == 32, 0, 3);
    case 14:
    case 15: {
      if (!needCount(2)) return;
      // The three codes of a group step by 1, 2 and 4: 1052 has step 1 and unit 2. The step is
      // also the variant.
      int step = (code - (e.group == 14 ? 1051 : 1054));
      int unit = 1 << step;
      bool ok = size() == 16 && isImm(0) && isGen(1);
      // The modulus has to be a power of two above the unit, which can be judged once values are
      // known. One the linker would have to supply is refused in pass 1 already, as the emitter
      // subtracts the unit from it and needs the number.
      if (ok && a_.passNumber != 1) ok = enc_.isPowerOfTwoModulus(unit) && enc_.value(0).value > unit;
      if (ok && (enc_.value(0).kind & (KIND_RELOC | KIND_LOC | KIND_LOCAL))) ok = false;
      return pickIf(ok, step, 6, 1);
    }
    case 16:
      return carryFlag();
    case 17:
      if (!needCount(0)) return;
      // 1012 to 1015 have the same four templates, and the code selects among them: 1014 takes
      // variant 2, byte 0x12. The other codes of the group have one template.
      return pick(code >= 1013 && code <= 1015 ? code - 1012 : 0);
    case 18:
      if (!needCount(2)) return;
      if (isImm(0) && isGen(1)) return pickIf(size() != 32, 0, 8, 1);
      if (isImm(0) && isMem(1)) return pickIf(size() == 8, 1, 7, 5);
      return mismatch();
    case 19:
      if (!needCount(2)) return;
      // The order of the templates is the reverse of the codes: 1070 takes the second, 1071 the
      // first.
      return pickIf(isRegister(0, kRegA) && isGen(1) && size() == 16, code == 1070 ? 1 : 0, 16, 1);
    case 20:
      if (n == 0) return pick(0);
      if (n == 1) return pickIf(isImm(0), 1, 7);
      return wrongCount();
    case 21:
      return controlRegister();
    case 22:
      if (!needCount(2)) return;
      return pickIf(size() == 8 && isDir(0, 8) && isImm(1), 0, 9, 9);
    case 23:
      if (!needCount(2)) return;
      return pickIf(size() == 32 && isGen(0) && isRel(1), 0, 1, 13);
    case 24:
      if (!needCount(1)) return;
      return pickIf(isImm(0), 0, 7);
    case 25:
      if (size() == 32) return mismatch();
      if (!needCount(2)) return;
      return pickIf(isCond(0) && isGen(1), 0, 14, 1);
    case 26:
      return shift();
    case 27:
      if (n == 0) return wrongCount();
      if (size() != 8) return mismatch();
      if (n == 1) return pickIf(isMem(0), 0, 5);
      if (n == 2) return pickIf(isRegister(0, kRegA) && isMem(1), 1, 16, 5);
      return wrongCount();
    case 28:
      return branch();
    case 29:
      return call();
    case 30:
      if (size() == 32) return mismatch();
      // With one operand the register is fixed in the first byte of the template; variant 1 has
      // the named register put there instead.
      if (n == 1) return pickIf(isRel(0), 0, 12);
      if (n == 2) return pickIf(isGen(0) && isRel(1), 1, 1, 12);
      return wrongCount();
    case 31:
      if (n == 0) {
        // RETD cannot do without its operand, while the other two codes of the group have a form
        // with none.
        if (code == kRetd) return wrongCount();
        return pick(0);
      }
      if (n == 1) {
        if (code == kRet) return pickIf(isCond(0), 1, 14);
        if (code == kRetd) return pickIf(isRel(0), 0, 13);
      }
      return wrongCount();
    default:
      return;
  }
}

// Whether a J or CAL to a target of the current section (or an absolute
// target of an absolute section) that the short form does not reach takes
// the relative form with a 16-bit displacement where that reaches: a
// conditional J always; in a large section, or one whose location counter
// is above 0xFFFF, every J and CAL; in an absolute section one whose target
// lies above 0xFFFF.  Anything else takes JP or CALL.
bool longRelativeForm(const Assembler& a, bool jump, bool conditional, bool absoluteTarget, std::uint32_t target) {
  // Without a section there is nothing to measure from, and the caller falls back to JP or CALL.
  const SectionEntry* cur = a.currentSection;
  if (!cur) return false;
  if (absoluteTarget && cur->absolute()) return (jump && conditional) || target > 0xFFFF;
  if (jump && conditional) return true;
  // A section of class 24 counts as large from its start. One of class 16 does not count whatever
  // its location counter, and one of another class does once the counter passes 0xFFFF.
  return cur->sizeClass == 24 || (cur->sizeClass != 16 && cur->location > 0xFFFF);
}

// J and CAL: the real instruction for the target as it stands now.
void chooseBranchForm(Assembler& a, Statement& st, OperandEncoder& enc) {
  // sourceMnemonic keeps the J or CAL that was written while mnemonic is overwritten with each
  // choice, so the choice can be made anew whenever the addresses have moved.
  bool jump = st.sourceMnemonic == kMnemonicJ;
  enc.normalizeCarryOperand();
  int n = static_cast<int>(st.operands.size());
  bool conditional = n == 2 && st.operands[0].mode == kModeCondition;
  int target = conditional ? 1 : 0;
  // A wrong number of operands still gets a real instruction, so that the selector run next has a
  // row to work with and reports the error.
  if (n == 0 || n > 2 || (n == 2 && !conditional)) {
    st.mnemonic = jump ? kJp : kCall;
    return;
  }
  const Operand& t = st.operands[static_cast<std::size_t>(target)];
  // No relative form is considered with the optimization off, for a target that is not a plain
  // value, or for a conditional CAL, as CALR takes no condition.
  if (!a.settings.optimizeBranches || t.mode != kModeValue || (conditional && !jump)) {
    st.mnemonic = jump ? kJp : kCall;
    st.branchForm = jump ? (conditional ? 6 : 1) : (conditional ? 4 : 1);
    return;
  }
  const SectionEntry* cur = a.currentSection;
  const ExprValue& v = enc.value(target);
  bool large = cur && cur->sizeClass > 16;
  // The distance is known when both ends move together: a label of the kinds LOC or LOCAL, or a
  // fixed address seen from an absolute section.
  bool resolvable = (v.kind & (KIND_LOC | KIND_LOCAL)) || (cur && cur->absolute() && !(v.kind & KIND_RELOC));
  // Addresses are not settled in pass 1, so the form is a starting point that the sizing replays
  // revise: JR for J, CALL for CAL.
  if (a.passNumber == 1) {
    st.mnemonic = jump ? 1090 : kCall;
    st.branchForm = 0;
    return;
  }
  std::int64_t here = cur ? cur->location : 0;
  if (resolvable) {
    // Displacements count from the end of the instruction, 2 bytes for JR and 3 for JRL and CALR.
    // At location 0x100 a target of 0x180 gives d2 = 126 and JR reaches it; 0x182 gives d2 = 128,
    // which is too far, and d3 = 127 is tried next. 64 bits keep distant addresses from wrapping
    // into range.
    std::int64_t d2 = static_cast<std::int64_t>(v.value) - (here + 2);
    std::int64_t d3 = static_cast<std::int64_t>(v.value) - (here + 3);
    bool absoluteTarget = cur && cur->absolute() && !(v.kind & KIND_RELOC);
    if (d2 >= -128 && d2 <= 127) {
      st.mnemonic = jump ? 1090 : 1093;
      st.branchForm = jump && conditional ? 4 : 0;
      return;
    }
    // Reach alone is not enough: within a small section an unconditional J or a CAL beyond the
    // short range stays with JP or CALL, whose 16-bit address is no longer than the relative form.
    if (d3 >= -32768 && d3 <= 32767 &&
        longRelativeForm(a, jump, conditional, absoluteTarget, static_cast<std::uint32_t>(v.value))) {
      st.mnemonic = jump ? 1091 : 1093;
      st.branchForm = jump ? (conditional ? 5 : 2) : 0;
      return;
    }
  }
  int width = enc.operandWidth(target, 1);
  // wide is recorded in branchForm; the address form itself is settled by the selector, which
  // tests 16 bits before 24.
  bool wide = resolvable ? (large || static_cast<std::uint32_t>(v.value) > 0xFFFF) : width > 16;
  st.mnemonic = jump ? kJp : kCall;
  st.branchForm = wide ? 3 : 1;
}

// The number of opcode bytes of the chosen template, used to give a line in error a size. A
// variant outside the row falls back to the first template, also a negative one, which the cast
// turns into a huge number.
int templateLength(const Statement& st) {
  const OpcodeEntry& e = opcodeTable()[static_cast<std::size_t>(st.mnemonic - 1000)];
  if (e.templates.empty()) return 0;
  std::size_t v = static_cast<std::size_t>(st.variant) < e.templates.size() ? static_cast<std::size_t>(st.variant) : 0;
  return e.templates[v].length;
}

// Where the linker has to fill in operand k: the byte position in the instruction and the width in
// bytes. A position of -1 means there is nothing to relocate.
struct Fixup {
  int position = -1;
  int width = 0;
  bool relative = false;
  int fieldRange = 0;  // 8 or 16 for a field inside an opcode byte
};

// Assembles the bytes of the chosen template.
class Emitter {
 public:
  // Takes over the assembler's scratch buffer and hands it back in the destructor, so its capacity
  // is reused from one instruction to the next. The bytes are gone from here once the emitter is
  // destroyed, and encodeInstruction copies them out before that.
  Emitter(Assembler& a, Statement& st, OperandEncoder& enc)
      : bytes(std::move(a.encodingScratch.bytes)), a_(a), st_(st), enc_(enc) {
    bytes.clear();
    bytes.reserve(16);
  }
  ~Emitter() { a_.encodingScratch.bytes = std::move(bytes); }
  Emitter(const Emitter&) = delete;
  Emitter& operator=(const Emitter&) = delete;

  // Declared ahead of the references, so it is initialized first; the constructor therefore reads
  // the parameter a and not a_.
  std::vector<std::uint8_t> bytes;
  Fixup fixups[2];

  // Writes the opcode bytes and operands in the order of the template's emitter. Order is
  // essential as place may merge an operand into the byte written last: the opcode byte with the
  // field must be the one just before it.
  void emit() {
    const OpcodeEntry& e = opcodeTable()[static_cast<std::size_t>(st_.mnemonic - 1000)];
    if (e.templates.empty()) return;
    std::size_t vi =
        static_cast<std::size_t>(st_.variant) < e.templates.size() ? static_cast<std::size_t>(st_.variant) : 0;
    const InstrTemplate& t = e.templates[vi];
    int code = st_.mnemonic;
    int size = enc_.sizeField(t.sizeRule);
    bool two = t.length >= 2;
    bool compareBlock = code >= 1037 && code <= 1040;
    auto b = [&](int x) { bytes.push_back(static_cast<std::uint8_t>(x)); };
    switch (t.emitter) {
      case 0:
        b(t.b0);
        if (two) b(t.b1);
        break;
      case 1:
        // Block compares without operands have 3 in the register field, the bits where the form
        // with operands merges its pointer.
        b(t.b0 | size | (compareBlock ? 3 : 0));
        if (two) b(t.b1);
        break;
      case 2:
        b(t.b0);
        // RET has both opcode bytes first so that the condition merges into the second: 0xB0, then
        // 0xF0 with the condition's code. In the other rows the operand belongs to the first byte
        // or directly after it.
        if (code == kRet && two) b(t.b1);
        place(0);
        if (code != kRet && two) b(t.b1);
        break;
      case 3:
        // The immediate form of PUSH keeps its size bits three places lower than a prefix byte
        // does; the same shift recurs for some forms of POP and LD.
        b(t.b0 | (code == kPush && st_.variant == 4 ? size >> 3 : size));
        // In 1092 the operand is a displacement that follows both opcode bytes.
        if (code == 1092 && two) b(t.b1);
        place(0);
        if (code != 1092 && two) b(t.b1);
        break;
      case 4:
        b(t.b0);
        place(0);
        if (two) b(t.b1);
        // The size bits go into the second opcode byte, which is the last one written, since the
        // memory prefix has no room for them.
        bytes.back() = static_cast<std::uint8_t>(bytes.back() | (size >> 3));
        break;
      case 5:
        b(t.b0);
        // 1072 carries constant zero bytes around its operands: with one-byte operands it is 0xF7,
        // 0, first operand, 0, second operand, 0.
        if (code == 1072) b(0);
        place(0);
        if (two) b(t.b1);
        place(1);
        if (code == 1072) b(0);
        break;
      case 6:
        b(t.b0 | (code == kLd && st_.variant == 7 ? size >> 3 : size));
        place(0);
        if (two) b(t.b1);
        place(1);
        break;
      case 7:
        b(t.b0);
        place(0);
        if (two) b(t.b1 | (code == kLd && (st_.variant == 8 || st_.variant == 10) ? size >> 3 : size));
        place(1);
        break;
      case 8:
        // The codes 1051 to 1053 and 1054 to 1056 repeat the steps 1, 2, 4: for 1055 the remainder
        // is 1 and the step 2. place takes it off operand 0.
        if (code >= 1051 && code <= 1056 && !st_.operands.empty()) stepReduction_ = 1 << ((code - 1051) % 3);
        b(t.b0);
        // The second operand is the one named by the prefix, so it comes first, and operand 0
        // follows the second opcode byte. The next case has the same order with the size bits in
        // the prefix.
        place(1);
        if (two) b(t.b1);
        place(0);
        break;
      case 9:
        b(t.b0 | size);
        place(1);
        if (two) b(t.b1);
        // In a block compare operand 0 is implied by the opcode, although the selector gave it a
        // class.
        if (!compareBlock) place(0);
        break;
      case 10: {
        b(t.b0);
        if (code == 1089) b(0x13);
        place(1);
        // Operand 0 is a register whose code belongs into the last opcode byte, together with the
        // size. It is encoded without place and read from codeBytes at mark, so that it can be
        // combined with the other bits before the byte is written.
        std::size_t mark = enc_.codeBytes.size();
        int field = 0;
        if (!st_.operands.empty()) {
          enc_.encodeOperand(0, 2);
          if (enc_.codeBytes.size() > mark) field = enc_.codeBytes[mark];
        }
        b((code == 1089 ? 0x20 : t.b1) | size | field);
        break;
      }
      default:
        break;
    }
  }

 private:
  // Encodes operand k and adds its bytes to the instruction, noting what has to be relocated. The
  // encoder appends to codeBytes across operands, so mark tells where this operand starts. An
  // absent operand and one of class 16 add nothing.
  void place(int k) {
    if (k >= static_cast<int>(st_.operands.size())) return;
    int cls = st_.operands[static_cast<std::size_t>(k)].sizeClass;
    if (cls == 16) return;
    std::size_t mark = enc_.codeBytes.size();
    // Cleared before and after, so that the flags read below belong to this operand alone.
    // relativeRelocation is not cleared and is compared with its earlier state instead.
    enc_.relocationFlags = 0;
    enc_.relocationWidth = 0;
    bool relativeBefore = enc_.relativeRelocation;
    bool merged;
    if (stepReduction_ && k == 0) {
      // The step is taken off the immediate before it is placed.
      Operand& o = st_.operands[0];
      const std::uint32_t saved = o.expr;
      // A modulus of 16 with step 2 is written as 14. The scratch constant stands in for the
      // operand's expression during this one encoding, and a separate encoder evaluates it; the
      // original is put back, or a later pass would subtract the step again. The bytes join
      // codeBytes so that the code below treats both ways alike.
      std::int32_t reduced = enc_.value(0).value - stepReduction_;
      o.expr = a_.exprPool.scratchConstant(reduced).ref;
      OperandEncoder once(a_, st_, st_.opSize);
      merged = once.encodeOperand(0, cls);
      o.expr = saved;
      enc_.codeBytes.insert(enc_.codeBytes.end(), once.codeBytes.begin(), once.codeBytes.end());
    } else {
      merged = enc_.encodeOperand(k, cls);
    }
    std::size_t i = mark;
    // A merged operand starts with bits for the opcode byte before it, a register's code or a
    // condition: 0x60 with code 6 becomes 0x66. Its further bytes, if it has them, follow as
    // usual.
    if (merged && i < enc_.codeBytes.size() && !bytes.empty()) bytes.back() |= enc_.codeBytes[i++];
    for (; i < enc_.codeBytes.size(); ++i) bytes.push_back(enc_.codeBytes[i]);
    if ((enc_.relocationFlags & 1) && enc_.relocationWidth == 0 && (cls == 7 || cls == 8) && !bytes.empty()) {
      // A field inside an opcode byte: the byte is the base of the item.
      fixups[k].width = 1;
      // The opcode byte is the last one written at this point. The range follows from the class: 8
      // values for class 7, 16 for class 8.
      fixups[k].position = static_cast<int>(bytes.size()) - 1;
      fixups[k].fieldRange = cls == 7 ? 8 : 16;
    } else if ((enc_.relocationFlags & 1) && enc_.relocationWidth > 0) {
      fixups[k].width = enc_.relocationWidth;
      // The encoder puts the bytes to relocate at the end of the operand, so the position is
      // counted back from the end of what is written.
      fixups[k].position = static_cast<int>(bytes.size()) - enc_.relocationWidth;
      fixups[k].relative = enc_.relativeRelocation && !relativeBefore;
    }
    enc_.relocationFlags = 0;
    enc_.relocationWidth = 0;
  }

  Assembler& a_;
  Statement& st_;
  OperandEncoder& enc_;
  int stepReduction_ = 0;
};

// The selection of pass 1. J and CAL must become real instructions before the selector runs;
// encodeInstruction takes the same two steps in pass 2.
void selectForm(Assembler& a, Statement& st, OperandEncoder& enc) {
  if (st.sourceMnemonic == kMnemonicJ || st.sourceMnemonic == kMnemonicCal) chooseBranchForm(a, st, enc);
  Selector(a, st, enc).run();
}

// The first byte of JR, JRL or CALR; a conditional JR or JRL carries its
// condition's code.
std::uint8_t relativeBranchHead(int mnemonic, bool conditional, int condition) {
  // The same first bytes as in the table rows of 1090, 1091 and 1093, and they must agree with
  // them. Taking 8 off gives the conditional opcode: JR with condition code 6 is 0x60 | 6 = 0x66,
  // and JRL goes from 0x78 to 0x70.
  const std::uint8_t head = mnemonic == kMnemonicJr ? 0x68 : mnemonic == kMnemonicJrl ? 0x78 : 0x1E;
  return conditional ? static_cast<std::uint8_t>((head - 8) | condition) : head;
}

// A J or CAL that names a label of its own section: the relative forms
// JR, JRL and CALR where they reach it, and in the sizing replays the long
// forms of a large section beyond their reach. The replays choose the form
// and template as chooseBranchForm and the selector would, the last pass
// takes the relative form they chose; the bytes, lengths, messages and
// flags are those of the general path. 0 where this path does not apply,
// having changed nothing.
std::uint32_t encodeBranchToLabel(Assembler& a, Statement& st, std::vector<std::uint8_t>* out) {
  const int source = st.sourceMnemonic;
  if (source != kMnemonicJ && source != kMnemonicCal) return 0;
  const std::size_t n = st.operands.size();
  if (n == 0 || n > 2) return 0;
  const bool conditional = n == 2;
  // A CAL with two operands is left to the general path, which turns it into a CALL and checks the
  // condition.
  if (conditional && (source != kMnemonicJ || st.operands[0].mode != kModeCondition)) return 0;
  Operand& target = st.operands[n - 1];
  if (target.mode != kModeValue) return 0;
  std::int32_t value = 0;
  int kind = 0;
  if (!currentLabelValue(a, a.exprOf(target), value, kind)) return 0;
  const SectionEntry& cur = *a.currentSection;
  const bool large = cur.sizeClass > 16;
  const std::uint8_t condition =
      conditional ? static_cast<std::uint8_t>(conditionCode(st.operands[0].reg1)) : std::uint8_t{0};
  int mnemonic = st.mnemonic;
  // Pass 2 chooses the form anew from the present addresses. Otherwise the mnemonic stored by the
  // last replay is kept, so that the last pass writes as many bytes as were counted.
  if (a.passNumber == 2) {
    if (!a.settings.optimizeBranches) return 0;
    const std::int64_t here = cur.location;
    const std::int64_t d2 = static_cast<std::int64_t>(value) - (here + 2);
    const std::int64_t d3 = static_cast<std::int64_t>(value) - (here + 3);
    const bool absoluteTarget = cur.absolute() && !(kind & KIND_RELOC);
    if (d2 >= -128 && d2 <= 127) {
      mnemonic = source == kMnemonicJ ? kMnemonicJr : kMnemonicCalr;
    } else if (d3 >= -32768 && d3 <= 32767 &&
               longRelativeForm(a, source == kMnemonicJ, conditional, absoluteTarget,
                                static_cast<std::uint32_t>(value))) {
      mnemonic = source == kMnemonicJ ? kMnemonicJrl : kMnemonicCalr;
    } else if (large && kind == KIND_LOCAL && a.cpuMode != kStmtMinimum && !out) {
      // JP or CALL with a 24-bit address the linker supplies: only the
      // length is asked for.
      st.mnemonic = source == kMnemonicJ ? kJp : kCall;
      // The stored form has to be what the selector would leave: variant 1 with class 11 for the
      // plain address, variant 3 with the address in the prefix for a condition. The lengths are 1
      // opcode byte and 3 address bytes, or 2 and 3.
      st.branchForm = 3;
      st.variant = conditional ? 3 : 1;
      if (conditional) st.operands[0].sizeClass = 14;
      target.sizeClass = conditional ? 5 : 11;
      if (a.probeLastPassChecks) a.lastPassCheckFails = true;
      return conditional ? 5 : 4;
    } else {
      return 0;
    }
  } else {
    // The form and template the last sizing replay chose.
    const bool jump = mnemonic == kMnemonicJr || mnemonic == kMnemonicJrl;
    // The stored mnemonic must be a relative form that belongs to the source: JR or JRL for J,
    // CALR for CAL. With another one, or with a variant or class the selector would not have set
    // with it, the general path takes over.
    if (!(jump ? source == kMnemonicJ : mnemonic == kMnemonicCalr && source == kMnemonicCal)) return 0;
    const int cls = mnemonic == kMnemonicJr ? 12 : 13;
    if (st.variant != (conditional ? 1 : 0) || target.sizeClass != cls) return 0;
    if (conditional && st.operands[0].sizeClass != 14) return 0;
  }
  const int length = mnemonic == kMnemonicJr ? 2 : 3;
  // The distance from the end of the instruction, computed modulo 2^32 and read as signed. For a
  // JRL at 0x110 to 0x100 it is 0x100 - 0x110 - 3 = -19, written as 0xED, 0xFF with the low byte
  // first.
  const std::int32_t displacement =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(value) - cur.location - static_cast<std::uint32_t>(length));
  // Out of reach in the last pass: the general path reports it.
  if (length == 2 ? displacement < -128 || displacement > 127 : displacement < -32768 || displacement > 32767) return 0;
  // The statement is changed here, after the last test that could return 0, so the general path
  // would find it untouched.
  if (a.passNumber == 2) {
    st.mnemonic = mnemonic;
    if (source == kMnemonicJ)
      st.branchForm = mnemonic == kMnemonicJr ? (conditional ? 4 : 0) : (conditional ? 5 : 2);
    else
      st.branchForm = 0;
    st.variant = conditional ? 1 : 0;
    if (conditional) st.operands[0].sizeClass = 14;
    target.sizeClass = length == 2 ? 12 : 13;
  }
  std::uint8_t bytes[3];
  bytes[0] = relativeBranchHead(mnemonic, conditional, condition);
  bytes[1] = static_cast<std::uint8_t>(displacement);
  // Filled for a JR too, where length 2 keeps it from being written.
  bytes[2] = static_cast<std::uint8_t>(displacement >> 8);
  if (out) out->assign(bytes, bytes + length);
  if (a.passNumber == 3 && a.object) a.object->writeConstantBytes(bytes, static_cast<std::size_t>(length));
  return static_cast<std::uint32_t>(length);
}

// Pass 1 of a J or CAL to a name: the short form JR, or CALL, as
// chooseBranchForm and the selector choose them before any value is
// known. False, having changed nothing, where this path does not apply.
bool checkBranchToName(Assembler& a, Statement& st) {
  // The tests that only read come first. touchQuietName may mark the symbol as referenced, so it
  // is the last condition, and once it succeeds the path is taken.
  const int source = st.sourceMnemonic;
  if ((source != kMnemonicJ && source != kMnemonicCal) || a.passNumber != 1 || !a.settings.optimizeBranches)
    return false;
  const std::size_t n = st.operands.size();
  if (n == 0 || n > 2) return false;
  const bool conditional = n == 2;
  if (conditional && (source != kMnemonicJ || st.operands[0].mode != kModeCondition)) return false;
  Operand& target = st.operands[n - 1];
  if (target.mode != kModeValue || !touchQuietName(a, a.exprOf(target))) return false;
  if (source == kMnemonicJ) {
    st.mnemonic = kMnemonicJr;
    st.variant = conditional ? 1 : 0;
    if (conditional) st.operands[0].sizeClass = 14;
    target.sizeClass = 12;
  } else {
    st.mnemonic = kCall;
    st.variant = 0;
    // Class 10 is the 16-bit address the selector assumes in pass 1 for a CALL to a value; pass 2
    // settles whether CALR or a longer form is needed.
    target.sizeClass = 10;
  }
  st.branchForm = 0;
  return true;
}

// An LD or an arithmetic instruction between a register of the short
// fields and a memory operand (NAME) or (NAME + N) whose name is a label
// of a section that is not absolute or an external (in pass 1 also a name
// not yet defined): the address the linker supplies. The parts of such a
// statement, as the selector sees them.
struct NamedDataAccess {
  // The register is the other operand, 1 - memory.
  int memory = 0;  // the memory operand's index
  int variant = 0;
  const InstrTemplate* form = nullptr;
  const SymbolEntry* symbol = nullptr;
  const ExprNode* offset = nullptr;  // the constant added, or null
};

// Recognizes the statement without changing it, so that each pass can ask again. out is valid only
// when the result is true; fields may have been set before a late refusal.
bool namedDataAccess(const Assembler& a, const Statement& st, NamedDataAccess& out) {
  if (st.operands.size() != 2 || a.floatContext) return false;
  const int code = st.mnemonic;
  if (code != kLd && (code < 1000 || code > 1097)) return false;
  const OpcodeEntry& e = opcodeTable()[static_cast<std::size_t>(code - 1000)];
  if (code != kLd && e.group != 9) return false;
  const Operand& first = st.operands[0];
  // When the first operand is not an address the second is taken to be one; the mode tests below
  // refuse the statement if that is wrong.
  const int memory = first.mode == kModeAddress ? 0 : 1;
  const Operand& reg = st.operands[static_cast<std::size_t>(1 - memory)];
  const Operand& mem = st.operands[static_cast<std::size_t>(memory)];
  if (reg.mode != kModeRegister || reg.expr || shortFieldCode(reg.reg1) < 0) return false;
  if (mem.mode != kModeAddress || !mem.expr) return false;
  const ExprNode* name = a.exprOf(mem);
  const ExprNode* offset = nullptr;
  if (name->tag == ExprNode::kOperator) {
    // The constant must be the right side of an addition. N + NAME, NAME - N and deeper trees go
    // to the general path.
    if (name->op != kOpAdd || !name->left || !name->right) return false;
    offset = name->right;
    name = name->left;
    if (offset->tag != ExprNode::kConstant || offset->floating) return false;
  }
  if (name->tag != ExprNode::kSymbol || name->attribute != kAttrNone) return false;
  const SymbolEntry* s = name->symbol;
  if (!s || s->multiplyDefined) return false;
  const bool label = isLabelKind(s->kind) && s->section && !s->section->absolute();
  // In pass 1 a name without a definition passes, as it may yet become a label; later it has to be
  // a label or an external.
  if (!label && s->kind != kSymExtern && (a.passNumber != 1 || isDefinedKind(s->kind))) return false;
  out.memory = memory;
  // The variants that load and arithmetic pick for a short register with memory: 5 and 6 for LD, 2
  // and 3 for the others, the lower one with the register as destination.
  out.variant = code == kLd ? (memory ? 5 : 6) : (memory ? 2 : 3);
  if (static_cast<std::size_t>(out.variant) >= e.templates.size()) return false;
  out.form = &e.templates[static_cast<std::size_t>(out.variant)];
  const int emitter = out.form->emitter;
  // encodeNamedDataAccess lays out one opcode byte, the address and one opcode byte, so a template
  // has to have that shape: emitter 9 with the memory operand second, 6 or 7 with it first.
  if (out.form->length != 2 || (memory ? emitter != 9 : emitter != 6 && emitter != 7)) return false;
  out.symbol = s;
  out.offset = offset;
  return true;
}

// Pass 1 of a named data access: the form the selector picks, the operand
// evaluated as the operand encoder does. False, having changed nothing,
// where this path does not apply.
bool checkNamedDataAccess(Assembler& a, Statement& st) {
  NamedDataAccess d;
  // The expression is evaluated for its effects, not its value: the address does not influence the
  // form in pass 1.
  if (a.passNumber != 1 || !namedDataAccess(a, st, d)) return false;
  (void)evalExpr(a, a.exprOf(st.operands[static_cast<std::size_t>(d.memory)]));
  st.variant = d.variant;
  st.operands[0].sizeClass = d.memory ? 2 : 5;
  st.operands[1].sizeClass = d.memory ? 5 : 2;
  return true;
}

// The sizing replays and the last pass of a named data access whose form
// pass 1 chose: the bytes, the relocation item, the range check and the
// flags of the selector and emitter. 0 where this path does not apply,
// having changed nothing.
std::uint32_t encodeNamedDataAccess(Assembler& a, Statement& st, std::vector<std::uint8_t>* out) {
  NamedDataAccess d;
  // A mnemonic that differs from the source was chosen by another path. The variant and classes
  // are then compared with those pass 1 stores for this form, so a statement the selector treated
  // differently is not encoded here.
  if (a.passNumber == 1 || st.sourceMnemonic != st.mnemonic || !namedDataAccess(a, st, d)) return 0;
  if (st.variant != d.variant || st.operands[0].sizeClass != (d.memory ? 2 : 5) ||
      st.operands[1].sizeClass != (d.memory ? 5 : 2))
    return 0;
  const Operand& mem = st.operands[static_cast<std::size_t>(d.memory)];
  const Operand& reg = st.operands[static_cast<std::size_t>(1 - d.memory)];
  const ExprValue v = evalExpr(a, a.exprOf(mem));
  if (!(v.kind & (KIND_RELOC | KIND_LOC | KIND_LOCAL)) || v.floating) return 0;
  // The address is as wide as the class of the section the name lies in, or of the external
  // itself. An offset that needs more bits widens it: a class of 8 bits with an offset of 0x1234
  // takes a wider address than one byte.
  int width = addressClassWidth(d.symbol->kind == kSymExtern ? d.symbol->sizeClass : d.symbol->section->sizeClass);
  if (d.offset) width = std::max(width, bitLength(d.offset->value, 1));
  // Beyond 24 bits: the last pass warns, a probing replay fails anyway as
  // the linker supplies the address.
  if (width > 24 && a.passNumber == 3 && !a.lineWarningFlag) a.reportWarning(501);
  const int bytes = width <= 8 ? 1 : width <= 16 ? 2 : 3;
  const InstrTemplate& t = *d.form;
  const int size = sizeFieldBits(st.opSize < 0 ? 8 : st.opSize, t.sizeRule);
  // Emitter 7 has the size bits in the second opcode byte, the others in the first. Further down
  // size ^ sizeFirst gives the bits for the second byte: all of them when sizeFirst is 0, none
  // when they went into the first.
  const int sizeFirst = t.emitter == 7 ? 0 : size;
  std::uint8_t code[5] = {};
  // 0x40, 0x41 or 0x42 marks an address of 1, 2 or 3 bytes. An LD from a two-byte address with
  // template 0x80, 0x20 and no size bits set is 0xC1, two zero bytes for the linker, then 0x20
  // with the register's code: 4 bytes.
  code[0] = static_cast<std::uint8_t>(t.b0 | sizeFirst | (0x3F + bytes));
  code[1 + bytes] = static_cast<std::uint8_t>(t.b1 | (size ^ sizeFirst) | shortFieldCode(reg.reg1));
  const std::size_t length = static_cast<std::size_t>(bytes) + 2;
  // The linker supplies the address, which a probe for the last pass counts as failing, as
  // encodeInstruction does for a fixup.
  if (a.probeLastPassChecks) a.lastPassCheckFails = true;
  if (out) out->assign(code, code + length);
  // Only the last pass warns of a wider address: its memo keeps the bytes
  // of one that fits.
  if (a.passNumber == 2 && width <= 24) {
    std::copy(code, code + length, a.namedAccessCode);
    a.namedAccessLength = static_cast<std::uint32_t>(length);
  }
  if (a.passNumber == 3) {
    a.relocationMark = true;
    if (a.object) {
      a.object->writeConstantBytes(code, 1);
      // The address goes out as an item with its expression, between the two opcode bytes, so the
      // object file has the same order and length as code.
      a.object->writeDataItem(a.exprOf(mem), v, bytes);
      a.object->writeConstantBytes(code + 1 + bytes, 1);
    }
  }
  return static_cast<std::uint32_t>(length);
}

}  // namespace

// Settles an instruction before sizes are known: the warnings for the section and CPU mode, the
// operand size from suffix and registers, and a first form. A code outside the table is passed
// over.
void checkInstruction(Assembler& a, Statement& st) {
  int code = st.mnemonic;
  if (code < 1000 || code > 1097) return;
  // Saved before a selector can replace the mnemonic; the later passes tell by it what was
  // written.
  st.sourceMnemonic = code;
  if (a.currentSection && !(a.currentSection->attributes & kSecCode) && a.currentSection->attributes != 0)
    a.reportWarning(504);
  bool maximum = a.cpuMode != kStmtMinimum;
  if (maximum && code == 1096) a.reportWarning(601);
  if (!maximum && code == 1001) a.reportWarning(600);
  // Instructions whose destination is twice as wide as their operand size, which makes the size
  // rule below the opposite of the usual one.
  bool pairRule = (code >= 1047 && code <= 1050) || code == 1023;
  int suffix = st.sizeVariant;
  int opSize = suffix;
  // Without a suffix these instructions accept registers of differing widths, since the registers
  // only form an address or target.
  bool compare = !(code == kLda || code == kCall || code == kJp || code == kMnemonicJ || code == kMnemonicCal);
  for (std::size_t k = 0; k < st.operands.size(); ++k) {
    const Operand& o = st.operands[k];
    for (int r : {o.reg1, o.reg2}) {
      // Negative means that the operand has no such register. For a condition reg1 holds the
      // condition, which must not be taken for a register number.
      if (r < 0 || o.mode == kModeCondition) continue;
      if (!maximum && minimumModeRegister(r)) a.reportWarning(600);
      if (maximum && upperBankRegister(r)) a.reportWarning(601);
    }
  }
  if (pairRule) {
    const Operand* o0 = st.operands.empty() ? nullptr : &st.operands[0];
    int half = 0;
    if (o0 && o0->mode == kModeRegister) {
      int bits = registerBits(o0->reg1);
      if (o0->reg1 == kRegF || o0->reg1 == kRegFp) {
        a.reportError(230);
      } else if (bits >= 16) {
        // A 16-bit destination gives size 8, a 32-bit one size 16. An 8-bit destination leaves
        // half at 0 and the size at the suffix, and the selector refuses the register.
        half = bits / 2;
      }
    }
    if (half) {
      // A suffix names the size of the source, so it has to equal half the destination's width,
      // and a source register must have that width too.
      if (suffix > 0) {
        bool bad = suffix != half;
        if (st.operands.size() > 1 && st.operands[1].mode == kModeRegister && registerBits(st.operands[1].reg1) != half)
          bad = true;
        if (bad) a.reportError(230);
      }
      opSize = half;
    }
  } else {
    // Here the first operand is a bit number, shift count or condition, so its width says nothing
    // about the size of the data.
    bool noFirst = (code >= 1060 && code <= 1064) || code == 1070 || code == 1071 || code == 1074 ||
                   (code >= 1075 && code <= 1082);
    for (std::size_t k = 0; k < st.operands.size(); ++k) {
      const Operand& o = st.operands[k];
      if (o.mode != kModeRegister) continue;
      if (k == 0 && noFirst) continue;
      if (k == 1 && code == kLda) continue;
      int bits = registerBits(o.reg1);
      // A suffix binds each register looked at. Without one the first register sets the size and
      // the following must match: 184 with 73 gives size 16, then 8 bits against 16, error 230.
      if (suffix > 0) {
        if (bits != suffix) a.reportError(230);
      } else if (opSize < 0) {
        opSize = bits;
      } else if (bits != opSize && compare) {
        a.reportError(230);
      }
    }
  }
  // With neither suffix nor register to go by, the operation is on bytes.
  st.opSize = opSize < 0 ? 8 : opSize;
  // The two short paths give the result of the general one for common statements and come first.
  // They are left out after an error, as the general path is, and when general encoding is asked
  // for.
  if (!a.generalEncoding && !a.lineErrorFlag && (checkBranchToName(a, st) || checkNamedDataAccess(a, st))) return;
  OperandEncoder enc(a, st, st.opSize);
  if (!a.lineErrorFlag) selectForm(a, st, enc);
  // Tested after the selection as PUSH and POP of SR have only then become 1007 and 1008.
  if (!a.systemMode && st.mnemonic >= 1000 && st.mnemonic <= 1008) a.reportError(300);
}

// The bytes encodeBranchToLabel would give in the last pass, without changing or reporting
// anything: the assembler and the statement are const. 0 means that the general call has to be
// made. It reads the form the sizing stored and does not choose one.
std::uint32_t lastPassBranchBytes(const Assembler& a, const Statement& st, std::uint8_t (&bytes)[3]) {
  const int source = st.sourceMnemonic;
  if ((source != kMnemonicJ && source != kMnemonicCal) || a.generalEncoding || !a.currentSection || a.floatContext)
    return 0;
  const std::size_t n = st.operands.size();
  if (n == 0 || n > 2) return 0;
  const bool conditional = n == 2;
  if (conditional && (source != kMnemonicJ || st.operands[0].mode != kModeCondition || st.operands[0].sizeClass != 14))
    return 0;
  const Operand& target = st.operands[n - 1];
  const ExprNode* e = a.exprOf(target);
  if (target.mode != kModeValue || !e || e->tag != ExprNode::kSymbol || e->attribute != kAttrNone) return 0;
  const SymbolEntry* s = e->symbol;
  const SectionEntry* cur = a.currentSection;
  // Only for a label of the section being assembled is the distance fixed without the linker.
  if (!s || s->multiplyDefined || !isLabelKind(s->kind) || s->section != cur) return 0;
  // The relative form the last sizing replay chose.
  const int mnemonic = st.mnemonic;
  const bool jump = mnemonic == kMnemonicJr || mnemonic == kMnemonicJrl;
  if (!(jump ? source == kMnemonicJ : mnemonic == kMnemonicCalr && source == kMnemonicCal)) return 0;
  if (st.variant != (conditional ? 1 : 0) || target.sizeClass != (mnemonic == kMnemonicJr ? 12 : 13)) return 0;
  const std::uint32_t length = mnemonic == kMnemonicJr ? 2 : 3;
  // As in encodeBranchToLabel, from the end of the instruction. If the label has moved out of
  // reach the result is 0, and the full path reports it.
  const std::int32_t d = static_cast<std::int32_t>(static_cast<std::uint32_t>(s->value) - cur->location - length);
  if (length == 2 ? d < -128 || d > 127 : d < -32768 || d > 32767) return 0;
  bytes[0] = relativeBranchHead(mnemonic, conditional, conditional ? conditionCode(st.operands[0].reg1) : 0);
  bytes[1] = static_cast<std::uint8_t>(d);
  bytes[2] = static_cast<std::uint8_t>(d >> 8);
  return length;
}

// Encodes one statement and returns its length. In pass 2 the form is first chosen anew where it
// depends on addresses; in pass 3 the bytes and relocation items also go to the object writer. out
// may be null when just the length is wanted.
std::uint32_t encodeInstruction(Assembler& a, Statement& st, std::vector<std::uint8_t>* out, bool& changedEarlier) {
  // For a statement that did not come through checkInstruction, which otherwise sets it.
  if (st.sourceMnemonic == 0) st.sourceMnemonic = st.mnemonic;
  // The encoder makes every displacement itself: operands evaluate to the
  // target's address, forward or backward.
  st.backwardReference = true;
  if (st.mnemonic < 1000) throw Fatal{150, std::string(), false};
  if (!a.currentSection) {
    if (!a.lineErrorFlag) a.reportError(215);
    return 0;
  }
  // Comes before the location counter is read, as alignment may move it and displacements are
  // measured from it.
  a.alignToSection();
  if (a.lineErrorFlag) {
    // A line in error still takes up room, filled with zeros, so that the labels after it get
    // addresses. The row of JPIC is empty, so its length is set apart.
    std::uint32_t n = static_cast<std::uint32_t>(templateLength(st));
    if (st.mnemonic == kJpic) n = 2;
    std::vector<std::uint8_t> zeros(n, 0);
    if (a.passNumber == 3 && a.object && n) a.object->writeConstantBytes(zeros.data(), n);
    if (out) *out = std::move(zeros);
    return n;
  }
  if (!a.generalEncoding) {
    // Both return 0 without having changed the statement when they do not apply, so they can be
    // tried in turn before the general path.
    if (std::uint32_t n = encodeBranchToLabel(a, st, out)) return n;
    if (std::uint32_t n = encodeNamedDataAccess(a, st, out)) return n;
  }
  OperandEncoder enc(a, st, st.opSize < 0 ? 8 : st.opSize);
  if (a.passNumber == 2) {
    int code = st.mnemonic;
    if (st.sourceMnemonic == kMnemonicJ || st.sourceMnemonic == kMnemonicCal) {
      chooseBranchForm(a, st, enc);
      Selector(a, st, enc).run();
    } else if (st.sourceMnemonic == kJpic) {
      enc.normalizeCarryOperand();
      std::size_t t = st.operands.size() == 2 ? 1 : 0;
      // True in the first replay alone: afterwards mnemonic is 1090 or 1091 while sourceMnemonic
      // remains JPIC.
      bool first = code == kJpic;
      bool near = false;
      if (t < st.operands.size()) {
        const ExprValue& v = enc.value(static_cast<int>(t));
        std::int64_t d =
            static_cast<std::int64_t>(v.value) - (static_cast<std::int64_t>(a.currentSection->location) + 2);
        bool local = (v.kind & (KIND_LOC | KIND_LOCAL)) || (a.currentSection->absolute() && !(v.kind & KIND_RELOC));
        near = local && d >= -128 && d <= 127;
      }
      if (first) {
        // The short form is chosen once, if the target is near and nothing before it has changed.
        // Later a JR may grow to JRL but a JRL does not shrink, which keeps the replays from
        // swinging between two sizes.
        st.mnemonic = !changedEarlier && near ? 1090 : 1091;
      } else if (code == 1090 && !near) {
        st.mnemonic = 1091;  // a JR that no longer reaches its target
      }
      Selector(a, st, enc).run();
    } else if (code == kCall || code == 1093 || code == kJp || code == 1090 || code == 1091 || code == kLd ||
               code == kCp) {
      // The other instructions keep the form of pass 1; these can change with the value of an
      // operand, such as an immediate that does not fit 3 bits after all.
      Selector(a, st, enc).run();
      if (code == kCall) {
        std::size_t t = st.operands.size() == 2 ? 1 : 0;
        if (t < st.operands.size() && st.operands[t].mode == kModeValue) {
          const ExprValue& v = enc.value(static_cast<int>(t));
          // A CALL written as such refuses a constant target from -256 to 255. Targets that move
          // with a section are exempt, and a CAL does not come here.
          if (!(v.kind & (KIND_RELOC | KIND_LOC | KIND_LOCAL)) && v.value >= -256 && v.value <= 255) a.reportError(230);
        }
      }
    }
    // The selection may have found an error that pass 1 could not see. The line then counts with
    // the length of its template.
    if (a.lineErrorFlag) {
      std::uint32_t n = static_cast<std::uint32_t>(templateLength(st));
      if (out) out->assign(n, 0);
      return n;
    }
  }
  Emitter em(a, st, enc);
  em.emit();
  if (a.probeLastPassChecks && (em.fixups[0].position >= 0 || em.fixups[1].position >= 0)) a.lastPassCheckFails = true;
  if (a.passNumber == 3 && a.lineErrorFlag) {
    // An error of the final pass keeps the length the sizing gave.
    em.bytes.resize(st.length, 0);
    // The positions may lie beyond the resized bytes, so they are dropped and the line goes out as
    // plain bytes.
    em.fixups[0] = em.fixups[1] = Fixup{};
  }
  if (out) *out = em.bytes;
  if (a.passNumber == 3 && (em.fixups[0].position >= 0 || em.fixups[1].position >= 0)) a.relocationMark = true;
  if (a.passNumber == 3 && a.object) {
    ObjectWriter& w = *a.object;
    // The number of bytes already handed to the writer. Before each item the constant bytes up to
    // its position are written, and the rest after the loop, so the object file receives the
    // instruction in order.
    std::size_t i = 0;
    for (int k = 0; k < 2; ++k) {
      const Fixup& f = em.fixups[k];
      if (f.position < 0) continue;
      if (static_cast<std::size_t>(f.position) > i)
        w.writeConstantBytes(em.bytes.data() + i, static_cast<std::size_t>(f.position) - i);
      const Operand& o = st.operands[static_cast<std::size_t>(k)];
      if (f.fieldRange) {
        w.writeFieldItem(a.exprOf(o), em.bytes[static_cast<std::size_t>(f.position)], f.fieldRange);
      } else if (f.relative) {
        // This k is not the operand index, which it hides in this block. For JR and JRL it is the
        // instruction's length, 2 and 3, the same base the displacements are counted from
        // elsewhere; 1092 has one more when the encoder has set djnzExtension.
        int k = st.mnemonic == 1090 ? 2 : st.mnemonic == 1089 ? 4 : 3;
        if (st.mnemonic == 1092 && enc.djnzExtension) ++k;
        w.writeRelativeItem(a.exprOf(o), f.position, k, f.width);
      } else {
        w.writeDataItem(a.exprOf(o), enc.value(k), f.width);
      }
      i = static_cast<std::size_t>(f.position + f.width);
    }
    if (i < em.bytes.size()) w.writeConstantBytes(em.bytes.data() + i, em.bytes.size() - i);
  }
  return static_cast<std::uint32_t>(em.bytes.size());
}

}  // namespace qrtrans
