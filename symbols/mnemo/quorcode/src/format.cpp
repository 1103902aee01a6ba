// Text of a decoded instruction and of bytes that are no instruction.
#include <cstdio>
#include <cstring>

#include "fields.h"
#include "mnemotext/text.h"
#include "quorcode/quor.h"

namespace quor {

namespace {

void PutNumber(mnemo::TextBuffer& out, std::uint32_t code, std::int32_t v) {
  switch ((code >> 16) & 0xF) {
    case 1:
      if (v >= -9 && v <= 9)
        out.Put("%d", v);
      else if (v < 0)
        out.Put("-0x%x", 0u - std::uint32_t(v));
      else
        out.Put("0x%x", std::uint32_t(v));
      break;
    case 2:
      out.Put("%d", v);
      break;
    default:
      out.Put("0x%x", std::uint32_t(v));
      break;
  }
}

const char* Cp0Text(const TableSet& set, int code, char* buf, std::size_t cap) {
  for (int i = 0; i < set.cp0Count; ++i)
    if (set.cp0[i].code == code) return set.cp0[i].name;
  const int reg = code & 31, select = (code >> 8) & 7;
  if (select)
    std::snprintf(buf, cap, "r%ds%d", reg, select);
  else
    std::snprintf(buf, cap, "r%d", reg);
  return buf;
}

const char* BaseName(int base) {
  switch (base) {
    case fields::kGp:
      return "gp";
    case fields::kSp:
      return "sp";
    case fields::kFp:
      return "fp";
    case fields::kRa:
      return "ra";
    case fields::kPc:
      return "pc";
    default:
      return nullptr;
  }
}

void PutReturnList(mnemo::TextBuffer& out, int bits) {
  out.Put("{");
  const char* sep = "";
  static const struct {
    int bit;
    const char* name;
  } kNames[3] = {{4, "ra"}, {1, "s1"}, {2, "s0"}};
  for (const auto& n : kNames)
    if (bits & n.bit) {
      out.Put("%s%s", sep, n.name);
      sep = ",";
    }
  out.Put("}");
}

void PutArgumentList(mnemo::TextBuffer& out, int index, bool save) {
  const int mask = fields::kArgMasks[index & 15];
  out.Put("{");
  if (mask != 0x00 && mask != 0xFF) {
    const char* sep = "";
    if (save)
      for (int b = 4; b <= 7; ++b)
        if (mask & (1 << b)) {
          out.Put("%sa%d", sep, b - 4);
          sep = ",";
        }
    for (int b = 3; b >= 0; --b)
      if (mask & (1 << b)) {
        out.Put("%sr%d", sep, b + 4);
        sep = ",";
      }
  }
  out.Put("}");
}

void PutOperand16(const TableSet& set, mnemo::TextBuffer& out, const Instruction& ins, const Operand& o) {
  const std::uint32_t v = o.code & 0xFFF;
  char buf[16];
  switch (o.code & 0xF000) {
    case 0x1000:
      switch (v) {
        case 0x082:
        case 0x083:
        case 0x084:
        case 0x085: {
          static const char* const kImplied[] = {"sp", "fp", "ra", "pc"};
          out.Put("%s", kImplied[v - 0x082]);
          return;
        }
        case 0x086:
          PutReturnList(out, o.value);
          return;
        case 0x096:
          PutArgumentList(out, o.value, (ins.word >> 7) & 1);
          return;
        case 0x0A6: {
          static const char kSaved[] = "r30,r23,r22,r21,r20,r19,r18}";
          if (o.value == 0)
            out.Put("{}");
          else
            out.Put("{%s", kSaved + sizeof kSaved - 1 - 4 * o.value);
          return;
        }
        case 0x109:
        case 0x10A:
          out.Put("%s", Cp0Text(set, 0x800 + o.value, buf, sizeof buf));
          return;
        default:
          out.Put("r%d", o.value);
          return;
      }
    case 0x2000:
      PutNumber(out, o.code, o.value);
      return;
    case 0x3000: {
      PutNumber(out, o.code, o.value);
      const char* name = BaseName(o.base);
      if (name)
        out.Put("(%s)", name);
      else
        out.Put("(r%d)", o.base);
      return;
    }
    default:
      out.Put("### DEBUG %s:%d ###", "dasm16", 1);
      return;
  }
}

void PutOperand32(const TableSet& set, mnemo::TextBuffer& out, const Operand& o) {
  char buf[16];
  switch (o.code & 0xFFFF) {
    case 0x1001:
    case 0x1002:
    case 0x1003:
      out.Put("r%d", o.value);
      return;
    case 0x1004:
      out.Put("%s", Cp0Text(set, o.value, buf, sizeof buf));
      return;
    case 0x1010:
    case 0x1011:
    case 0x1012:
    case 0x1013:
      out.Put("f%d", o.value);
      return;
    case 0x3001:
      PutNumber(out, o.code, o.value);
      out.Put("(r%d)", o.base);
      return;
    default:
      if ((o.code & 0xF000) == 0x2000) {
        PutNumber(out, o.code, o.value);
        return;
      }
      out.Put("### DEBUG %s:%d ###", "dasm32", 1);
      return;
  }
}

}  // namespace

void FormatInstruction(const TableSet& set, const Instruction& ins, char* out, int cap) {
  mnemo::TextBuffer text(out, std::size_t(cap));
  const int width = set.mnemonicWidth;
  if (ins.compressed) {
    const Row16& r = set.rows16[ins.row];
    if (ins.extended && r.normal.mask)
      text.Put("E%-*s", width - 1, r.name);
    else
      text.Put("%-*s", width, r.name);
    for (int i = 0; i < ins.count; ++i) {
      if (i) text.Put(",");
      PutOperand16(set, text, ins, ins.ops[i]);
    }
    return;
  }
  text.Put("%-*s", width, set.rows32[ins.row].name);
  for (int i = 0; i < ins.count; ++i) {
    if (i) text.Put(",");
    PutOperand32(set, text, ins.ops[i]);
  }
}

void FormatBytes(const TableSet& set, const std::uint8_t* code, int length, char* out, int cap) {
  mnemo::TextBuffer text(out, std::size_t(cap));
  text.Put("%-*s", set.mnemonicWidth, "db");
  for (int i = 0; i < length; ++i) text.Put(i ? ",0x%02x" : "0x%02x", code[i]);
}

}  // namespace quor
