// The device model of one part: compiled once per library with
// CHIPMODEL_PART naming the row of the part table below.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "issengine/issengine.h"
#include "mfc/modstate.h"
#include "win/handles.h"
#include "win/text.h"

using namespace iss;

namespace {

// The order is part of the build: kParts is indexed by these values, the family tests below
// compare ranges of them, and the #if lines further down use the bare numbers 2, 3, 7 and 8. A
// part added in the middle shifts all of these.
enum Part { KavelD1, KavelD2, KavelD3, VornD1, VornD2, VornD3, VornD4, VornD5, QuorD1, QuorD2, QuorD3, QuorD4 };
constexpr Part kPart = static_cast<Part>(CHIPMODEL_PART);

// A start address and a length, not an end: {0x40, 0xC00} covers 0x40 to 0xC3F.
struct Area {
  std::uint32_t start, size, attribute;
};
// One part's fixed data. Only the first areaCount entries of areas are real; the remaining ones
// are zero and must not be turned into memory areas.
struct PartRow {
  const char* name;
  int type;
  Area areas[5];
  int areaCount;
  // A name's position is its source index, from which vectors and registers are computed and which
  // the timer and DMA records quote as plain numbers. An unused slot therefore needs its "-", or
  // the later sources would move down by one.
  const char* sources;  // source names in table order, "-" for an unused slot
};

// Rows stand in the order of enum Part, since kRow picks one by index.
const PartRow kParts[] = {
    {"KavelD1",
     7,
     {{0x0, 0x40, 2}, {0x40, 0xC00, 0}, {0xE40, 0x1C0, 2}, {0x1000, 0xF000, 1}, {0x10000, 0x10000, 1}},
     5,
     "INTSW INTUNDEF INTWDT INTWUC INTTBT INTRXD0 INTTXD0 INT5 INTVLTD INTADC INTRTC INTTC00 INTTC01 INTTCA0 INTSIO0 "
     "INT0 INT1 INT2 INT3 INTEMG0 INTTCB0 INTRXD1 INTTXD1 INTTC02 INTTC03 INTRXD2 INTTXD2 INTSIO1 INTTCC0P INTTCC0T"},
    {"KavelD2",
     7,
     {{0x0, 0x40, 2}, {0x40, 0xC00, 0}, {0xE40, 0x1C0, 2}, {0x1000, 0xF000, 1}},
     4,
     "INTSW INTUNDEF INTWDT INTWUC INTTBT INTRXD0 INTTXD0 INT5 INTVLTD INTADC INTRTC INTTC00 INTTC01 INTTCA0 INTSBI0 "
     "INT0 INT1 INT2 INT3 INT4 INTTCA1 INTRXD1 INTTXD1 INTTC02 INTTC03 INTRXD2 INTTXD2"},
    {"KavelD3",
     6,
     {{0x0, 0x40, 2}, {0x40, 0x200, 0}, {0xC000, 0x4000, 1}},
     3,
     "INTSW INTUNDEF INTATRAP INTWDT INT0 INT1 INTTBT INTTC1 INTRXD INTTXD INTTC3 INTTC4 INTADC INTSEI INT4 INT5"},
    {"VornD1",
     1,
     {{0x0, 0x1FF0, 2}, {0x2000, 0x48000, 0}},
     2,
     "SWI0 SWI1 SWI2 SWI3 SWI4 SWI5 SWI6 SWI7 - INTWD INT0 INT1 INT2 INT3 INT4 INTALM INTTA4 INTTA5 INTTA6 INTTA7 "
     "INTP0 - INTTA0 INTTA1 INTTA2 INTTA3 INTTB00 INTTB01 INTKEY INTRTC - INTLCD INTRX INTTX INTTB10 INTTB11 INT5 INT6 "
     "INT7 INTI2S0 INTI2S1 INTADM INTSBI INTSPIRX INTSPITX INTRSC INTRDY INTUSB - - INTADHP INTAD INTTC0 INTTC1 INTTC2 "
     "INTTC3 INTTC4 INTTC5 INTTC6 INTTC7"},
    {"VornD2",
     0,
     {{0x0, 0x1000, 2}, {0x1000, 0x2000, 0}, {0xFE0000, 0x20000, 1}},
     3,
     "SWI0 SWI1 SWI2 SWI3 SWI4 SWI5 SWI6 SWI7 - INTWD INT0 INT1 INT2 INT3 INT4 INT5 INT6 INT7 INT8 INT9 INT10 INTTA0 "
     "INTTA1 INTTA2 INTTA3 INTTA4 INTTA5 INTTB00 INTTB01 INTTB10 INTTB11 INTTB20 INTTB21 INTTB30 INTTB31 INTTB40 "
     "INTTB41 INTTBOF0 INTTBOF1 INTTBOF2 INTTBOF3 INTTBOF4 INTRX0 INTTX0 INTRX1 INTTX1 INTRX2 INTTX2 INTSBI0 INTSBI1 "
     "INTRTC INTAD INTTC0 INTTC1 INTTC2 INTTC3"},
    {"VornD3",
     0,
     {{0x0, 0x1000, 2}, {0x1000, 0x4000, 0}, {0xFC0000, 0x40000, 1}},
     3,
     "SWI0 SWI1 SWI2 SWI3 SWI4 SWI5 SWI6 SWI7 - INTWD INT0 INT1 INT2 INT3 INT4 INT5 INT6 INT7 INT8 INTTA0 INTTA1 "
     "INTTA2 INTTA3 INTTA4 INTTA5 INTTA6 INTTA7 INTTB00 INTTB01 INTTB10 INTTB11 INTTBOF0 INTTBOF1 INTRX0 INTTX0 INTRX1 "
     "INTTX1 INTSBI INTRTC INTAD INTTC0 INTTC1 INTTC2 INTTC3"},
    {"VornD4",
     1,
     {{0x0, 0x1D00, 2}, {0x2000, 0x2800, 0}},
     2,
     "SWI0 SWI1 SWI2 SWI3 SWI4 SWI5 SWI6 SWI7 - INTWD INT0 INT1 INT2 INT3 INT4 INTALM0 INTALM1 INTALM2 INTALM3 "
     "INTALM4 INTP0 - INTTA0 INTTA1 INTTA2 INTTA3 INTTB0 INTTB1 INTKEY INTRTC INTTBO0 INTLCD INTRX0 INTTX0 - - - - "
     "INT5 INTI2S INTNDF0 INTNDF1 INTSPI INTSBI - - - - - - - INTAD INTTC0 INTTC1 INTTC2 INTTC3 INTTC4 INTTC5 INTTC6 "
     "INTTC7"},
    {"VornD5",
     1,
     {{0x0, 0x1FF0, 2}, {0x2000, 0x20000, 0}, {0x46000, 0x4000, 0}, {0x3FE000, 0x2000, 1}},
     4,
     "SWI0 SWI1 SWI2 SWI3 SWI4 SWI5 SWI6 SWI7 - INTWD INT0 INT1 INT2 INT3 INT4 INTALM INTTA4 INTTA5 INTTA6 INTTA7 "
     "INTP0 - INTTA0 INTTA1 INTTA2 INTTA3 INTTB00 INTTB01 INTKEY INTRTC - INTLCD INTRX0 INTTX0 INTTB10 INTTB11 INT5 "
     "INT6 INT7 INTI2S0 - INTADM INTSBI INTSPIRX INTSPITX INTRSC INTRDY INTUSB INTRX1 INTTX1 INTADHP INTAD INTTC0 "
     "INTTC1 INTTC2 INTTC3 INTTC4 INTTC5 INTTC6 INTTC7"},
    {"QuorD1",
     3,
     {{0xFFFFC000, 0x4000, 2}},
     1,
     "SWSET INT0 - - - - INT1 INT2 INT3 - - - - - - - - - - - INTPMD0 INTPMD1 INTEMG0 INTEMG1 INTENC INTTB00 INTTB01 "
     "INTTB10 INTTB11 INTTB20 INTTB21 INTTB30 INTTB31 INTTB0E - - - - - - - - - - - - - - INTTX0 INTRX0 INTTX1 INTRX1 "
     "INTTX2 INTRX2 INTTX3 INTRX3 INTDMA0 INTDMA1 INTDMA2 INTDMA3 INTDMA4 INTDMA5 INTDMA6 INTDMA7 - - - - INTAD0 "
     "INTADHP0 INTADM0 INTAD1 INTADHP1 INTADM1 INT4 INT5 INT6 INT7 INT8 INT9 - - - - INTTBCAP00 INTTBCAP01 INTTBCAP10 "
     "INTTBCAP11 INTTBCAP20 INTTBCAP21 INTTBCAP30 INTTBCAP31 - - - -"},
    {"QuorD2",
     5,
     {{0x1FC00000, 0x80000, 0}, {0xFF000000, 0x8000, 2}, {0xFFFF0000, 0x2000, 0}, {0xFFFFA000, 0x6000, 0}},
     4,
     "- SWI INT0 INT1 INT2 INT3 INT4 INT5 INT6 INT7 INT8 INT9 INTA INTB INTC INTD INTE INTF KWUP INT10 INT11 INT12 "
     "INT13 INT14 INT15 INT16 INT17 INT18 INT19 INT1A INT1B INT1C INT1D INT1E INT1F INTRX0 INTTX0 INTRX1 INTTX1 INTRX2 "
     "INTTX2 HINTRX0 HINTTX0 HINTRX1 HINTTX1 HINTRX2 HINTTX2 INTSBIO INTADHPA INTADMA INTADHPB INTADMB INTADHPC "
     "INTADMC "
     "INTTB0 INTTB1 INTTB2 INTTB3 INTTB4 INTTB5 INTTB6 INTTB7 INTTB8 INTTB9 INTTBA INTTBB INTTBC INTTBD INTTBE INTTBF "
     "INTADA INTADB INTADC INTTB10 INTTB11 PHCNT0 PHCNT1 PHCNT2 PHCNT3 PHCNT4 PHCNT5 INTCAP0 INTCAP1 INTCAP2 INTCAP3 "
     "INTCMP0 INTCMP1 INTCMP2 INTCMP3 INTCMP4 INTCMP5 INTCMP6 INTCMP7 INTTBT INTRTC INTDMA0 INTDMA1 INTDMA2 INTDMA3 "
     "INTDMA4 INTDMA5 INTDMA6 INTDMA7 SWSET"},
    {"QuorD3",
     4,
     {{0xFF000000, 0x8000, 2}},
     1,
     "- INTSW INT0 INT1 INT2 INT3 INT4 INT5 INT6 INT7 INT8 INT9 INTA INTB INTC INTD INTE INTF INTTX0 INTRX0 INTTX1 "
     "INTRX1 INTTX2 INTRX2 HINTTX0 HINTRX0 HINTTX1 HINTRX1 HINTTX2 HINTRX2 INTSBI0 INTADHP INTADM0 INTADM1 INTAD "
     "INTTB0 "
     "INTTB1 INTTB2 INTTB3 INTTB4 INTTB5 INTTB6 INTTB7 INTTB8 INTTB9 INTTBA INTTBB INTTBC INTTBD INTTBE INTTBF INTTX3 "
     "INTRX3 INTTX4 INTRX4 HINTTX3 HINTRX3 HINTTX4 HINTRX4 INTSBI1 INTCAP0 INTCAP1 INTCAP2 INTCAP3 INTCAP4 INTCAP5 "
     "INTCAP6 INTCAP7 INTCAP8 INTCAP9 INTCAPA INTCAPB INTCAPC INTCAPD INTD0CMP0 INTD0CMP1 INTD0CMP2 INTD0CMP3 "
     "INTD0CMP4 INTD1CMP0 INTD1CMP1 INTD1CMP2 INTD1CMP3 INTD1CMP4 INTD2CMP0 INTD2CMP1 INTD2CMP2 INTD2CMP3 INTD2CMP4 "
     "INTD3CMP0 INTD3CMP1 INTD3CMP2 INTD3CMP3 INTD3CMP4 INTRTC INTDMA0 INTDMA1 INTDMA2 INTDMA3 INTDMA4 INTDMA5 INTDMA6 "
     "INTDMA7 SWSET"},
    {"QuorD4",
     3,
     {{0xFFFFE000, 0x2000, 2}},
     1,
     "SWSET INT0 INT1 INT2 INT3 INT4 INT5 INT6 INT7 INT8 INT9 INTA INTB INTC INTD INTE INTF KWUP INTRX0 INTTX0 INTRX1 "
     "INTTX1 INTRX2 INTTX2 HINTRX0 HINTTX0 HINTRX1 HINTTX1 HINTRX2 HINTTX2 INTSO INTADHP INTADM INTTB0 INTTB1 INTTB2 "
     "INTTB3 INTTB4 INTTB5 INTTB6 INTTB7 INTTB8 INTTB9 INTTBA INTTBB INTTBC INTTBD INTTBE INTTBF INTCAPG0 - INTCMP0 "
     "INTCMP1 INTCMP2 INTCMP3 INTCMP4 INTCMP5 INTCMP6 INTCMP7 INTTBT INTRTC INTAD INTDMA0 INTDMA1"},
};
const PartRow& kRow = kParts[kPart];

constexpr bool IsKavel() { return kPart <= KavelD3; }
constexpr bool IsVorn() { return kPart >= VornD1 && kPart <= VornD5; }
constexpr bool IsQuorA() { return kPart >= QuorD1; }

// ------------------------------------------------------ interrupt tables

// The names live as long as the library; records refer to them by token.
struct SourceTable {
  // Must not change once the constructor has handed out tokens: they point at the characters of
  // these strings, and growing the vector could move them.
  std::vector<std::string> names;
  std::vector<InterruptInfo> records;
  // Filled only by FillKavel and zero otherwise. The Kavel controller takes addresses into this
  // vector, so it keeps its size after construction.
  std::vector<std::uint32_t> references;  // Kavel: four words per source
  // One token per named source, kept so that the destructor can release them.
  std::vector<std::uint32_t> tokens;

  // Works in three steps whose order matters: split the names, size the vectors to their final
  // length, then fill the records. Tokens and references are addresses into those vectors, so
  // nothing may be added to them afterwards.
  SourceTable() {
    // Splits at blanks. "SWI7 - INTWD" gives three names, the dash being one of them; a doubled or
    // trailing blank gives no empty name, because a piece is kept only when end lies beyond p.
    for (const char* p = kRow.sources; *p;) {
      const char* end = std::strchr(p, ' ');
      if (!end) end = p + std::strlen(p);
      if (end > p) names.emplace_back(p, end);
      p = *end ? end + 1 : end;
    }
    int count = static_cast<int>(names.size());
    records.assign(count, InterruptInfo{});
    references.assign(static_cast<std::size_t>(count) * 4, 0);
    for (int i = 0; i < count; ++i) {
      InterruptInfo& r = records[i];
      // An unused slot gets no token but still goes through the family's fill function, so its
      // index keeps its place in the vector sequence.
      if (names[i] != "-") {
        tokens.push_back(zw::TokenFromPointer(const_cast<char*>(names[i].c_str())));
        r.name = tokens.back();
      }
      if (IsKavel())
        FillKavel(i, r);
      else if (IsVorn())
        FillVorn(i, r);
      else
        FillQuorA(i, r);
    }
  }
  ~SourceTable() {
    for (std::uint32_t t : tokens) zw::ReleasePointerToken(t);
  }

  // Computes a Kavel record from the index alone. Vectors run downwards from the top of memory,
  // two bytes each, and the four reference words give a register and mask in each of two register
  // sets, A in words 0 and 1, B in words 2 and 3.
  void FillKavel(int i, InterruptInfo& r) {
    std::uint32_t top = kPart == KavelD1 ? 0x1FFFC : 0xFFFC;
    // The first two sources share the top vector. On KavelD3 source 2 follows directly at 0xFFFC -
    // 2 = 0xFFFA; on the other two parts a slot is left out, so on KavelD2 source 2 is at 0xFFFC -
    // 4 = 0xFFF8.
    r.vector = i < 2 ? top : kPart == KavelD3 ? top - 2 * (i - 1) : top - 2 * i;
    if (kPart == KavelD3) {
      // All ones means no priority register; on KavelD3 this holds for each source.
      r.priorityRegister = r.bit = 0xFFFFFFFFu;
      r.kind = i < 4 ? 2 : 0;
    } else if (i < 3) {
      r.priorityRegister = r.bit = 0xFFFFFFFFu;
      r.kind = 2;
    } else {
      // Four sources share a register, two bits each, counted from source 3. Source 10 gives 0xFF0
      // + 7 / 4 = 0xFF1 and bit 2 * (7 % 4) = 6.
      r.priorityRegister = 0xFF0 + (i - 3) / 4;
      r.bit = 2 * ((i - 3) % 4);
      r.kind = 0;
    }
    r.value7 = static_cast<std::uint32_t>(i);
    std::uint32_t* ref = &references[static_cast<std::size_t>(i) * 4];
    // Position of the source's bit across the register set, one higher than the index except on
    // KavelD3. On KavelD1 source 11 has n = 12, so mask 0x10 in registers 0xFE1 (set B) and 0x3B
    // (set A).
    int n = kPart == KavelD3 ? i : i + 1;
    std::uint32_t mask = 1u << (n % 8);
    std::uint32_t regB = (kPart == KavelD3 ? 0x3C : 0xFE0) + n / 8;
    // These sources have a bit in set B but none in set A, so their words 0 and 1 stay zero.
    // Sources 0 and 1 have no bits in either set and keep four zeros.
    bool onlyB = kPart == KavelD3 ? (i == 2 || i == 3) : i == 2;
    if (i >= 2) {
      ref[2] = regB;
      ref[3] = mask;
      if (!onlyB) {
        ref[0] = 0x3A + n / 8;
        ref[1] = mask;
      }
    }
  }

  // Priority registers of the Vorn sources: the rows the parts fix (INT0
  // 0xF0; on the parts with registers at 0xD0: INT1 0xD0 bit 0, INT2 0xD0
  // bit 4, INTTA0 0xD4, INTTC0 0xF1), the rest by our rule: two sources a
  // register, the even one at bit 0, the odd one at bit 4.
  void FillVorn(int i, InterruptInfo& r) {
    // Vectors rise by four bytes per source, unused slots included: source 10 is at 0xFFFF28.
    r.vector = 0xFFFF00 + 4 * i;
    bool unused = names[i] == "-";
    bool low = kPart == VornD2 || kPart == VornD3;  // registers from 0x90, DMA ends at 0xA5
    // Default for the runs that start at source 11: odd indexes get bit 0, even ones bit 4.
    // Branches whose run starts elsewhere, or which have no register, set the bit again.
    r.bit = 4 * ((i - 11) % 2 == 0 ? 0 : 1);
    // The eight software sources and INTWD have no priority register and carry the fixed value 7
    // instead.
    if (i < 8 || i == 9) {
      r.priorityRegister = 0;
      r.bit = i < 8 ? 8 : 0;
      r.kind = 2;
      // Tested before the index ranges below, so a "-" inside a run gets no register while its
      // neighbours keep theirs. Bit 8 lies outside an eight-bit register.
      r.value7 = 7;
    } else if (unused) {
      r.priorityRegister = 0;
      r.bit = 8;
    } else if (i == 10) {
      r.priorityRegister = 0xF0;
      r.bit = 0;
    } else if (i >= 52) {
      // The pairing starts afresh at source 52. On VornD2 source 52 is 0xA5 bit 0 and 55 is 0xA6
      // bit 4; on the parts with the 0xF1 base source 59 is 0xF4 bit 4. PartDMAControllerVorn
      // repeats these numbers for its channels, so change both together.
      r.priorityRegister = (low ? 0xA5 : 0xF1) + (i - 52) / 2;
      r.bit = 4 * ((i - 52) % 2);
    } else if (low) {
      r.priorityRegister = 0x90 + (i - 11) / 2;
    } else if (i <= 18) {
      // Source 11 gives 0xD0 bit 0 and source 18 gives 0xD3 bit 4, the end of this run.
      r.priorityRegister = 0xD0 + (i - 11) / 2;
    } else if (i <= 21) {
      // A short run of three sources: 19 and 20 share 0xE3, and 21 is 0xE4 bit 0.
      r.priorityRegister = 0xE3 + (i - 19) / 2;
      r.bit = 4 * ((i - 19) % 2);
    } else {
      // Counts from INTTA0 at source 22, which gives 0xD4 bit 0; source 25 gives 0xD5 bit 4.
      r.priorityRegister = 0xD4 + (i - 22) / 2;
      r.bit = 4 * ((i - 22) % 2);
    }
  }

  void FillQuorA(int i, InterruptInfo& r) {
    std::uint32_t base = kPart == QuorD1 ? 0xFFFFD000 : kPart == QuorD4 ? 0xFFFFE000 : 0xFF001000;
    // Here bit holds a signed step, not a bit number. Added to the register address it gives the
    // byte mirrored within its four-byte word: source 6 has step -1, so base + 6 becomes base + 5.
    // Stored unsigned, the negative steps rely on 32-bit wraparound in that addition.
    static const std::int32_t kLane[] = {3, 1, -1, -3};
    r.vector = 4 * i;
    r.priorityRegister = base + i;
    r.bit = static_cast<std::uint32_t>(kLane[i % 4]);
  }
};

// Built on the first call and shared by the controllers of the library, which receive pointers
// into it. It is a function static, so it lasts until the library's statics are destroyed.
SourceTable& Sources() {
  static SourceTable table;
  return table;
}

// ------------------------------------------------------------ controllers

class PartInterruptControllerVorn : public InterruptControllerVorn {
 public:
  // VornD2 and VornD3 have their registers at low addresses and so pass a different pair of bounds
  // to the base class.
  PartInterruptControllerVorn()
      : InterruptControllerVorn(kPart == VornD2 || kPart == VornD3 ? 0x88 : 0xF8,
                                kPart == VornD2 || kPart == VornD3 ? 0x8B : 0xFB) {
    setInterruptTable(Sources().records.data(), static_cast<int>(Sources().records.size()));
  }
};

class PartInterruptControllerKavel : public InterruptControllerKavel {
 public:
  PartInterruptControllerKavel() {
    SourceTable& t = Sources();
    // The references are joined to the records before the table is handed over. The records are
    // shared and outlive a controller, so a later controller finds the tokens already set and
    // makes no second ones.
    for (std::size_t i = 0; i < t.records.size(); ++i)
      if (!t.records[i].reference) t.records[i].reference = zw::TokenFromPointer(&t.references[i * 4]);
    setInterruptTable(t.records.data(), static_cast<int>(t.records.size()));
    if (kPart == KavelD3) {
      // Addresses and sizes must match what FillKavel writes into the reference words. KavelD3's
      // 16 sources need two registers per set; the 27 or 30 of the others reach n / 8 = 3 and need
      // four.
      setB = 0x3C, setBSize = 2, setA = 0x3A, setASize = 2, mode = 1;
    } else {
      rangeFirst = 0xFE0, rangeLast = 0xFE3, setB = 0xFE0, setBSize = 4, setA = 0x3A, setASize = 4, mode = 1;
    }
  }
  // KavelD3: INT0 is taken only while bit 6 of the byte at 0x37 is set.
  bool isEnabled(int source) const override {
    // The ordinary enable check comes first, so the byte at 0x37 can only withhold INT0, not
    // enable it. Without an instance or a memory map that extra check is skipped and the base
    // answer stands.
    if (!InterruptControllerKavel::isEnabled(source)) return false;
    if (kPart != KavelD3 || !instance_ || !instance_->memoryMap) return true;
    return !isINT0(source) || isINT0Enable();
  }

 private:
  bool isINT0(int source) const {
    const InterruptInfo* info = getInterruptInfo(source);
    const char* name = info ? InterruptSourceName(*info) : nullptr;
    // The source is found by name, ignoring case, so the check does not depend on INT0's index. A
    // source without a record or name is not INT0.
    return name && zw::EqualNoCase(name, "INT0");
  }
  bool isINT0Enable() const {
    // One byte is read into a 32-bit variable, so the variable starts at zero to leave no stray
    // bits.
    std::uint32_t v = 0;
    instance_->memoryMap->read(0x37, &v, 1);
    return (v & 0x40) != 0;
  }
};

class PartInterruptControllerQuorA : public InterruptControllerQuorA {
 public:
  PartInterruptControllerQuorA() {
    setInterruptTable(Sources().records.data(), static_cast<int>(Sources().records.size()));
    // QuorD2 and QuorD3 share the default values, just as they share the priority base in
    // FillQuorA.
    switch (kPart) {
      case QuorD1:
        rangeFirst = 0xFFFFD000, rangeLast = 0xFFFFD08B, reg1 = 0xFFFFD080, reg2 = 0xFFFFD088, reg3 = 0xFFFFD084;
        break;
      case QuorD4:
        rangeFirst = 0xFFFFE000, rangeLast = 0xFFFFE063, reg1 = 0xFFFFE040, reg2 = 0xFFFFE10C, reg3 = 0xFFFFE060;
        break;
      default:
        rangeFirst = 0xFF000000, rangeLast = 0xFF00110F, reg1 = 0xFF001080, reg2 = 0xFF00110C, reg3 = 0xFF0010C0;
        break;
    }
  }
};

// Vorn timers by the parts' rules: 8-bit timers, 16-bit timers, pairs.
class PartTimerControllerVorn : public TimerControllerVorn {
 public:
  // Builds three groups and hands each to createTimer: the single 8-bit timers, the 16-bit ones,
  // then the 8-bit timers joined in pairs. The counter number runs on through the groups, so
  // VornD1 gets 0 to 7, 8 to 11 and 12 to 15.
  PartTimerControllerVorn() {
    rangeFirst = 0;
    std::uint32_t p = 0x1100, q = 0x1180, d = 0x10E1;
    std::vector<std::uint32_t> eight, sixteen, pairs;
    // The numbers in eight and sixteen are indexes into the part's source names: on VornD1, 22 is
    // INTTA0 and 34 is INTTB10. A change to the name list must be carried over here.
    switch (kPart) {
      case VornD1:
      case VornD5:
        rangeLast = 0x11FF, eight = {22, 23, 24, 25, 16, 17, 18, 19}, sixteen = {26, 27, 34, 35};
        break;
      case VornD2:
        rangeLast = 0x1D0, p = 0x100, q = 0x180, d = 0xE1, eight = {21, 22, 23, 24, 25, 26};
        for (std::uint32_t v = 27; v <= 36; ++v) sixteen.push_back(v);
        break;
      case VornD3:
        rangeLast = 0x1A0, p = 0x100, q = 0x180, d = 0xE1, eight = {19, 20, 21, 22, 23, 24, 25, 26};
        sixteen = {27, 28, 29, 30};
        break;
      default:
        rangeLast = 0x11FF, eight = {22, 23, 24, 25}, sixteen = {26, 27};
        break;
    }
    std::uint32_t number = 0;
    std::vector<std::uint32_t> list8 = {0}, list16, listPairs = {1, 0};
    // Tokens for local vectors, shared by the records of a group. They are released only after the
    // last createTimer call, and the vectors must stay unchanged until then.
    std::uint32_t t8 = zw::TokenFromPointer(&list8), t16 = zw::TokenFromPointer(&list16),
                  tp = zw::TokenFromPointer(&listPairs);
    std::vector<CreateTimerVornInfo> group;
    // Two timers share a block of eight addresses. For k = 3 with p = 0x1100: block 1, second
    // timer, so 0x110C and 0x1108 for the shared registers, bit 6, and 0x110B for its own
    // register.
    for (std::uint32_t k = 0; k < eight.size(); ++k) {
      std::uint32_t pr = k / 2, r = k % 2;
      group.push_back({number++, eight[k], p + 4 + 8 * pr, 0xC0, p + 8 * pr, static_cast<std::uint8_t>(5 + r), t8,
                       p + 2 + 8 * pr + r, 1, d, p + 4 + 8 * pr, 1 - r});
    }
    createTimer(group.data(), static_cast<int>(group.size()));
    group.clear();
    // Two 16-bit records share a block of sixteen addresses. For m = 3 with q = 0x1180: block base
    // 0x1190, own register 0x119A, which is two bytes wide, and interrupt sixteen[3].
    for (std::uint32_t m = 0; m < sixteen.size(); ++m) {
      std::uint32_t s = m / 2, r = m % 2;
      group.push_back({number++, sixteen[m], 0xFFFFFFFFu, 0, q + 0x10 * s, 5, t16, q + 8 + 0x10 * s + 2 * r, 2, d,
                       q + 2 + 0x10 * s, 1 - r});
    }
    createTimer(group.data(), static_cast<int>(group.size()));
    group.clear();
    // A pair lies over the two 8-bit timers of one block and reports through the second one's
    // interrupt. On VornD1 pair 1 uses eight[3] = 25 and the two bytes from 0x110A.
    for (std::uint32_t j = 0; j < eight.size() / 2; ++j)
      group.push_back(
          {number++, eight[2 * j + 1], p + 4 + 8 * j, 0xC0, p + 8 * j, 6, tp, p + 2 + 8 * j, 2, d, p + 4 + 8 * j, 1});
    createTimer(group.data(), static_cast<int>(group.size()));
    zw::ReleasePointerToken(t8);
    zw::ReleasePointerToken(t16);
    zw::ReleasePointerToken(tp);
  }
};

class PartDMAControllerVorn : public DMAControllerVorn {
 public:
  PartDMAControllerVorn() {
    std::vector<CreateDMAVornInfo> channels;
    if (kPart == VornD2 || kPart == VornD3) {
      // VornD3's end interrupts are its last four sources, its priority
      // registers two below VornD2's.
      const std::uint32_t firstSource = kPart == VornD3 ? 40 : 52, priority = kPart == VornD3 ? 0xA0 : 0xA5;
      for (std::uint32_t c = 0; c < 4; ++c)
        channels.push_back({c, 0x89, 0x8A, firstSource + c, priority + c / 2, 4 * (c % 2)});
    } else {
      // Source, register and bit are the ones FillVorn computes for sources 52 to 59: channel 7
      // has source 59, register 0xF4 and bit 4.
      for (std::uint32_t c = 0; c < 8; ++c) channels.push_back({c, 0x109, 0x108, 52 + c, 0xF1 + c / 2, 4 * (c % 2)});
    }
    createDMA(channels.data(), static_cast<int>(channels.size()));
  }
};

class PartCSWaitControllerVorn : public CSWaitControllerVorn {
 public:
  // Describes five areas: 0 to 3 have four register addresses each, while area 4 lacks the first
  // two. The wait table is indexed through mask, so its length must be mask + 1.
  PartCSWaitControllerVorn() {
    constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    std::vector<std::uint32_t> extra;
    std::vector<CreateCSWaitVornInfo> areas;
    std::vector<std::uint32_t> waits;
    int kind = 1;
    std::uint32_t mask = 7;
    if (kPart == VornD2 || kPart == VornD3) {
      kind = 0;
      // The last two words add up to the start of the part's last memory area: 0x2000 + 0xFDE000 =
      // 0xFE0000 on VornD2, 0x5000 + 0xFBB000 = 0xFC0000 on VornD3.
      extra = {0xC2, 0x40, kPart == VornD2 ? 0x2000u : 0x5000u, kPart == VornD2 ? 0xFDE000u : 0xFBB000u};
      for (std::uint32_t a = 0; a < 4; ++a)
        areas.push_back({a, {0xC8 + 2 * a, 0xC9 + 2 * a, 0xC0 + a, 0xC0 + a}, a == 2 ? 0x8080FFFFu : 0xFFFFu, 0, 0});
      areas.push_back({4, {kNone, kNone, 0xC7, 0xC7}, 0xFFFF, 0, 0});
      waits = {2, 1, 1, 0, 0, 3, 4, 8};
    } else {
      extra = {0x149, 0x40, 0x0, 0x1000000};
      // Four consecutive addresses per area, listed from the highest down: area 1 has 0x147,
      // 0x146, 0x145 and 0x144.
      for (std::uint32_t a = 0; a < 4; ++a)
        areas.push_back({a,
                         {0x143 + 4 * a, 0x142 + 4 * a, 0x141 + 4 * a, 0x140 + 4 * a},
                         a == 2 ? 0x2280FFFFu : 0x2200FFFFu,
                         0,
                         0});
      areas.push_back({4, {kNone, kNone, 0x159, 0x158}, 0x2200FFFF, 0, 0});
      if (kPart == VornD4) {
        waits = {0, 0, 1, 0, 0, 2, 3, 4};
      } else {
        waits = {0, 0, 1, 0, 20, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 16};
        // Sixteen waits need four index bits; VornD4 with its eight keeps the mask 7.
        mask = 15;
      }
    }
    std::uint32_t token = zw::TokenFromPointer(extra.data());
    // Only area 2 uses the extra words. The token points into the local vector, so it is released
    // after createCSWait has run and must not be used later.
    areas[2].extra = token;
    createCSWait(kind, areas.data(), 5, waits.data(), static_cast<int>(waits.size()), mask);
    zw::ReleasePointerToken(token);
  }
};

// Kavel timers: the static records (lists null), then per group the lists
// built here and handed to the core, which copies them.
constexpr std::uint32_t kM1 = 0xFFFFFFFFu;
// The static half of a CreateTimerKavelInfo. The gaps in the numbering, cycle values 5 to 8 and
// control values 11 and 12, are the list tokens that the constructor puts in.
struct KavelTimerRow {
  std::uint32_t number, interruptIndex;
  std::uint32_t cycle[9];     // cycle values 1-4 and 9-13
  std::uint32_t control[10];  // control values 1-10
};
// Serves KavelD1 and KavelD2. Rows 4 and 5 join two timers into one of two bytes: row 4 starts at
// row 0's 0x26 with width 2, covering row 1's 0x27, and reports through row 1's interrupt 12.
const KavelTimerRow kKavelTimersD1[] = {
    {0, 11, {0xFDC, 0x10, 0x2A, 0x38, 0x26, 0x26, 1, 0, 0}, {0xFDD, 0x20, kM1, 0, 0xF74, 0x10, 0x2C, 7, 0x2A, 3}},
    {1, 12, {0xFDC, 0x10, 0x2B, 0x38, 0x27, 0x27, 1, 0, 0}, {0xFDD, 0x20, kM1, 0, 0xF74, 0x10, 0x2C, 7, 0x2B, 3}},
    {2, 23, {0xFDC, 0x10, 0xF8C, 0x38, 0xF88, 0xF88, 1, 0, 0}, {0xFDD, 0x20, kM1, 0, 0xF74, 0x20, 0xF8E, 7, 0xF8C, 3}},
    {3, 24, {0xFDC, 0x10, 0xF8D, 0x38, 0xF89, 0xF89, 1, 0, 0}, {0xFDD, 0x20, kM1, 0, 0xF74, 0x20, 0xF8E, 7, 0xF8D, 3}},
    {4, 12, {0xFDC, 0x10, 0x2B, 0x38, 0x26, 0x26, 2, 0, 0}, {0xFDD, 0x20, kM1, 0, 0xF74, 0x10, 0x2C, 7, 0x2B, 3}},
    {5, 24, {0xFDC, 0x10, 0xF8D, 0x38, 0xF88, 0xF88, 2, 0, 0}, {0xFDD, 0x20, kM1, 0, 0xF74, 0x20, 0xF8E, 7, 0xF8D, 3}},
    {6, 13, {0xFDC, 0x10, 0x31, 0x18, 0x2D, 0x2F, 2, 0x32, 2}, {0xFDD, 0x20, 0x32, 0x80, 0xF74, 1, 0x32, 1, 0x31, 7}},
    {7,
     20,
     {0xFDC, 0x10, 0xFAC, 0x18, 0xFA8, 0xFAA, 2, 0xFAD, 2},
     {0xFDD, 0x20, 0xFAD, 0x80, 0xF74, 2, 0xFAD, 1, 0xFAC, 7}},
};
// Row 2 joins rows 0 and 1 in the same way: 0x1C with width 2 and interrupt 11.
const KavelTimerRow kKavelTimersD3[] = {
    {0, 10, {0x36, 0x10, 0x1A, 0x70, 0x1C, 0x1C, 1, 0, 0}, {0x39, 0x40, kM1, 0, kM1, 0, 0x1A, 8, 0x1A, 7}},
    {1, 11, {0x36, 0x10, 0x1B, 0x70, 0x1D, 0x1D, 1, 0, 0}, {0x39, 0x40, kM1, 0, kM1, 0, 0x1B, 8, 0x1B, 7}},
    {2, 11, {0x36, 0x10, 0x1B, 0x70, 0x1C, 0x1C, 2, 0, 0}, {0x39, 0x40, kM1, 0, kM1, 0, 0x1B, 8, 0x1B, 7}},
    {3, 7, {0x36, 0x10, 0x14, 0x0C, 0x10, 0x12, 2, 0x14, 0x40}, {0x39, 0x40, kM1, 0, kM1, 0, 0x14, 0x30, 0x14, 3}},
};

class PartTimerControllerKavel : public TimerControllerKavel {
 public:
  using List = std::vector<std::uint32_t>;
  // A run of timer rows starting at first that share their cycle lists. control1 and control2 are
  // indexed by timer, so both need count entries.
  struct Group {
    int first, count;
    List cycle5, cycle6, cycle7, cycle8;
    std::vector<List> control1;  // per timer of the group
    std::vector<List> control2;
  };

  // Describes the timers as groups, then turns each group into records and passes them to
  // createTimer. KavelD3 has four timers in three groups, the others eight in three; timerCount
  // must agree with the row tables.
  PartTimerControllerKavel() {
    rangeFirst = 0;
    rangeLast = kPart == KavelD3 ? 0x3F : 0xFFF;
    timerCount = kPart == KavelD3 ? 4 : 8;
    // Turns dividers into base cycles through calcBaseCycle, keeping their order, because the
    // lists of a group are matched by position.
    auto base = [](std::initializer_list<std::uint32_t> dividers) {
      List l;
      for (std::uint32_t d : dividers) l.push_back(calcBaseCycle(d));
      return l;
    };
    std::vector<Group> groups;
    if (kPart == KavelD3) {
      // List(4, 0) in round brackets makes four zeros; in braces it would make the two entries 4
      // and 0, and the list would no longer match the four dividers beside it.
      groups.push_back(
          {0, 2, base({512, 32, 8, 2}), base({977, 32, 8, 2}), List(4, 0), {1, 0, 0, 0}, {{1, 0}, {1, 0}}, {{0}, {0}}});
      groups.push_back(
          {2, 1, base({512, 32, 8, 2}), base({977, 32, 8, 2}), List(4, 0), {1, 0, 0, 0}, {{1, 0}}, {{1, 1, 1, 1, 0}}});
      groups.push_back({3, 1, base({512, 32, 2}), base({977, 32, 2}), List(3, 0), {1, 0, 0}, {{1, 0}}, {{0}}});
    } else {
      // The two lists differ only in their first two dividers, 2048 and 1024 against 1954 and 977.
      // Both have eight entries, as do the lists of zeros and flags used with them.
      List c5 = base({2048, 1024, 256, 64, 16, 4, 2, 1}), c6 = base({1954, 977, 256, 64, 16, 4, 2, 1});
      // The flags for single timers, one per divider: even goes to rows 0 and 2, odd to rows 1 and
      // 3. The joined timers of the next group have their own flags.
      List even = {1, 0, 1, 0, 1, 1, 1, 1}, odd = {1, 1, 0, 0, 1, 1, 1, 1};
      groups.push_back({0,
                        4,
                        c5,
                        c6,
                        List(8, 0),
                        {1, 1, 0, 0, 0, 0, 0, 0},
                        {even, odd, even, odd},
                        {{0, 0}, {0, 0}, {0, 0}, {0, 0}}});
      groups.push_back({4,
                        2,
                        c5,
                        c6,
                        List(8, 0),
                        {1, 1, 0, 0, 0, 0, 0, 0},
                        {{1, 1, 1, 1, 1, 1, 0, 1}, {1, 1, 1, 1, 1, 1, 0, 1}},
                        {{0, 0}, {0, 0}}});
      groups.push_back({6,
                        2,
                        base({1024, 64, 4, 2}),
                        base({977, 64, 4, 2}),
                        List(4, 0),
                        {1, 0, 0, 0},
                        {{1, 0}, {1, 0}},
                        {{0, 0}, kPart == KavelD2 ? List{0, 0} : List{0}}});
    }
    const KavelTimerRow* rows = kPart == KavelD3 ? kKavelTimersD3 : kKavelTimersD1;
    // Taken by reference, since the tokens made below point at the lists inside g; they must
    // address the group itself, which stays alive through createTimer.
    for (Group& g : groups) {
      std::vector<std::uint32_t> tokens;
      // Makes a new token on each call, even for a list that several timers share, and notes it so
      // that the loop at the end of the group releases each one once.
      auto token = [&](List& l) {
        tokens.push_back(zw::TokenFromPointer(&l));
        return tokens.back();
      };
      std::vector<CreateTimerKavelInfo> records;
      for (int t = 0; t < g.count; ++t) {
        const KavelTimerRow& row = rows[g.first + t];
        CreateTimerKavelInfo r{};
        r.number = row.number;
        r.interruptIndex = row.interruptIndex;
        for (int k = 0; k < 4; ++k) r.cycle[k] = row.cycle[k];
        r.cycle[4] = token(g.cycle5), r.cycle[5] = token(g.cycle6), r.cycle[6] = token(g.cycle7),
        r.cycle[7] = token(g.cycle8);
        // Row values 4 to 8 go to record values 8 to 12, stepping over the four tokens. Row 6 thus
        // puts its 0x2D into cycle[8].
        for (int k = 0; k < 5; ++k) r.cycle[8 + k] = row.cycle[4 + k];
        for (int k = 0; k < 10; ++k) r.control[k] = row.control[k];
        r.control[10] = token(g.control1[t]);
        r.control[11] = token(g.control2[t]);
        records.push_back(r);
      }
      createTimer(records.data(), static_cast<int>(records.size()));
      // The tokens may go only now: createTimer follows them to reach the lists.
      for (std::uint32_t tk : tokens) zw::ReleasePointerToken(tk);
    }
  }
};

// QuorD4's own timer: a 16-bit down counter while control bit 0 is set;
// a step from 0 first reloads, so 0 with reload 0 steps to 0xFFFF.
class TimerControllerQuorA_QuorD4 : public TimerControllerQuorA {
 public:
  // Execution cycle noted at the latest start or advance. Counting does not use it, because
  // advance is given the number of cycles.
  std::uint32_t lastCycle = 0;
  // What reset puts back into control. With bit 0 set here, the timer runs again straight after a
  // reset.
  std::uint8_t initialControl = 0;
  std::uint16_t reload = 0;
  std::uint8_t control = 0;
  std::uint16_t counter = 0;

  // Goes on from the present counter value; only reset, or passing zero, brings in the reload
  // value.
  int start() override {
    control |= 1;
    lastCycle = currentCycle();
    return 0;
  }
  int stop() override {
    control &= static_cast<std::uint8_t>(~1u);
    return 0;
  }
  void reset() override { control = initialControl, counter = reload; }
  // The cycles of one instruction: that many decrement steps.
  void advance(std::uint32_t cycles) override {
    // Cycles that pass while the timer is stopped are dropped, not saved up for the next start.
    if (!isStarted()) return;
    decrementCounter(cycles);
    lastCycle = currentCycle();
  }
  // Only timer 0 exists, so other numbers are ignored. start or stop runs first for its side
  // effect of noting the cycle; then the low eight bits of value replace the whole control byte,
  // bit 0 included.
  void setControl(int timer, std::uint32_t value) override {
    if (timer != 0) return;
    if (value & 1)
      start();
    else
      stop();
    control = static_cast<std::uint8_t>(value);
  }
  std::uint32_t getCount(int timer) const override { return timer == 0 ? counter : 0; }

 private:
  bool isStarted() const { return (control & 1) != 0; }
  // Answers 0 until an instance with an execution counter is attached, so the timer can be used on
  // its own.
  std::uint32_t currentCycle() const {
    return instance_ && instance_->executeCycle ? static_cast<std::uint32_t>(instance_->executeCycle->getExecuteCycle())
                                                : 0;
  }
  // n steps of: counter 0 takes the reload value; then counter - 1.
  void decrementCounter(std::uint32_t n) {
    // Reaching 0 exactly is still plain counting: counter 5 and n = 5 leave 0, and the reload
    // waits for the next step.
    if (n <= counter) {
      counter = static_cast<std::uint16_t>(counter - n);
      return;
    }
    // The steps down to 0 are used up, and at least one remains. With reload 0 the subtraction
    // wraps at 16 bits, so one step gives 0xFFFF. Otherwise the value repeats every reload steps:
    // counter 3, reload 10 and 15 cycles leave n = 12, and 10 - 1 - 11 % 10 = 8.
    n -= counter;
    if (reload == 0)
      counter = static_cast<std::uint16_t>(0u - n);
    else
      counter = static_cast<std::uint16_t>(reload - 1u - (n - 1u) % reload);
  }
};

// The two fixed entries NMI and RESET, used for VornD2 and VornD3. An index outside 0 and 1 gives
// an empty name and 0.
class ExceptionMediatorVornPart : public ExceptionMediatorVorn {
 public:
  int getCount() const override { return 2; }
  InterruptSourceEntry getEntry(int i) const override {
    return i == 0   ? InterruptSourceEntry{"NMI", 1}
           : i == 1 ? InterruptSourceEntry{"RESET", 2}
                    : InterruptSourceEntry{"", 0};
  }
};

// --------------------------------------------------------------- registers

[[maybe_unused]] std::vector<_RegisterInfo> KavelRegisterTable() {
  std::vector<_RegisterInfo> t;
  auto add = [&](const char* name, int size, int offset, std::uint32_t m1, std::uint32_t m2) {
    _RegisterInfo r{};
    // snprintf cuts a name that is too long for the field and still ends it with a zero.
    std::snprintf(r.name, sizeof r.name, "%s", name);
    r.mask1 = m1, r.mask2 = m2, r.size = static_cast<std::uint8_t>(size), r.offset = static_cast<std::uint8_t>(offset);
    t.push_back(r);
  };
  static const char* const kBytes[] = {"A", "W", "C", "B", "E", "D", "L", "H"};
  // Each register pair fills the first two bytes of a four-byte slot, low byte first. C at 4 and B
  // at 5 together form BC at 4; in bank 1 that word is at 52.
  static const int kByteOffsets[] = {0, 1, 4, 5, 8, 9, 12, 13};
  static const char* const kWords[] = {"WA", "BC", "DE", "HL", "IX", "IY", "SP"};
  bool wide = kPart == KavelD1;
  for (int bank = 0; bank < 2; ++bank) {
    for (int i = 0; i < 8; ++i) add(kBytes[i], 1, kByteOffsets[i] + 48 * bank, 0xFF, 0xFF);
    // SP is not banked: bank 0 takes it as its seventh word at 4 * 6 = 24, while bank 1 stops
    // after six and adds SP below at the same offset 24.
    for (int i = 0; i < (bank == 0 ? 7 : 6); ++i) add(kWords[i], 2, 4 * i + 48 * bank, 0xFFFF, 0xFFFF);
    if (bank == 1) add("SP", 2, 24, 0xFFFF, 0xFFFF);
    // PC is also shared by the banks. Its first mask clears bit 0, and KavelD1 needs 17 address
    // bits and so four bytes.
    add("PC", wide ? 4 : 2, 28, wide ? 0x1FFFE : 0xFFFE, 0xFFFF);
  }
  add("NEXTPC", wide ? 4 : 2, 36, wide ? 0x1FFFF : 0xFFFF, 0xFFFF);
  // The empty name marks the end; getRegisterInfo returns a bare pointer without a count.
  add("", 0, 0, 0, 0);
  return t;
}

// ---------------------------------------------------------------- factory

const MemoryMappingTable kMappingWide[] = {
    {0xBFC00000, 0x400000, {0x0, 0x9FC00000, 0xFFFFFFFF, 0, 0}},
    {0x0, 0x400000, {0x9FC00000, 0xBFC00000, 0xFFFFFFFF, 0, 0}},
    {0x9FC00000, 0x400000, {0x0, 0xBFC00000, 0xFFFFFFFF, 0, 0}},
    {0x80000000, 0x1FC00000, {0xA0000000, 0xFFFFFFFF, 0, 0, 0}},
    {0xA0000000, 0x1FC00000, {0x80000000, 0xFFFFFFFF, 0, 0, 0}},
};
// The boundaries at which kMappingWide changes from one window to the next, in rising order:
// 0x80000000 + 0x1FC00000 = 0x9FC00000, for example. Change the two tables together.
const std::uint32_t kRegionsWide[] = {0x0, 0x400000, 0x80000000, 0x9FC00000, 0xA0000000, 0xBFC00000, 0xC0000000};
// Two windows of 0x20000000 bytes, each naming the other as its mirror; 0xFFFFFFFF ends the list
// of mirrors.
const MemoryMappingTable kMappingD3[] = {
    {0x80000000, 0x20000000, {0xA0000000, 0xFFFFFFFF, 0, 0, 0}},
    {0xA0000000, 0x20000000, {0x80000000, 0xFFFFFFFF, 0, 0, 0}},
};
const std::uint32_t kRegionsD3[] = {0x80000000, 0xA0000000, 0xC0000000};

#if CHIPMODEL_PART <= 2
using FamilyFactory = FactoryKavel;
#elif CHIPMODEL_PART <= 7
using FamilyFactory = FactoryVorn;
#else
using FamilyFactory = FactoryQuorA;
#endif

// Builds the simulator instance for this part. createInstance at the end of the file makes the
// factory on demand, and the family's base class is expected to drive the overrides here:
// controllers and monitors in createDerivedPart, links in setRelation, memory in
// createDefaultMemoryMapping.
class PartFactory : public FamilyFactory {
 public:
  static PartFactory* m_pFactoryInstance;
  static PartFactory* getFactoryInstance() {
    if (!m_pFactoryInstance) m_pFactoryInstance = new PartFactory;
    return m_pFactoryInstance;
  }
  // The monitor list owns the WDTCR1 monitor: the factory only forgets it.
  ~PartFactory() override {
    wdtcr1Monitor = nullptr;
    // Lets the next getFactoryInstance build a new factory instead of returning the deleted one.
    m_pFactoryInstance = nullptr;
  }

  int getCpuType() override { return kRow.type; }

  int createSeriesCommonPart() override {
    FamilyFactory::createSeriesCommonPart();
    if constexpr (kPart == VornD2 || kPart == VornD3) {
      // Replaces the mediator only if the base class made one. The pointer is cleared between
      // delete and new, so that a throwing new leaves null and not a pointer to freed memory.
      if (instance->exceptionMediator) {
        delete instance->exceptionMediator;
        instance->exceptionMediator = nullptr;
        instance->exceptionMediator = new ExceptionMediatorVornPart;
      }
    }
    return 0;
  }

  // Objects made so far are freed on a throw, except those the core's map
  // or list holds already: the core frees those.
  int createDerivedPart() override {
    try {
      build();
    } catch (...) {
      // An object already in the monitor list or controller map belongs to the core, so its entry
      // is emptied first. Clearing kept_ then deletes just the objects nobody else holds, and no
      // object is freed twice.
      for (Kept& k : kept_)
        if ((instance->ioMonitorList && instance->ioMonitorList->holds(k.object)) || HeldByMap(k.object))
          k.object = nullptr;
      kept_.clear();
      throw;
    }
    // From here the instance owns the objects. They must be forgotten before the clear, because
    // destroying a filled entry deletes its object.
    forget();
    kept_.clear();
    return 0;
  }

  bool HeldByMap(const IssObject* o) const {
    for (int i = 0; i < instance->controllerMap->getCount(); ++i)
      if (instance->controllerMap->at(i) == o) return true;
    return false;
  }

  // Creates the part's controllers and monitors, putting each into kept_ before it is registered.
  // A constructor that throws midway thus leaves the earlier objects to the cleanup in
  // createDerivedPart.
  void build() {
    InstanceInfo& in = *instance;
#ifdef CHIPMODEL_FAIL
    // Leaves one object held only by kept_ and one that is also in the map, then throws, so that
    // both cases of the cleanup are run.
    Keep(new PartInterruptControllerVorn);
    in.controllerMap->add("DMAController", Keep(new DMAController));
    throw std::bad_alloc();
#endif
    if constexpr (IsKavel()) {
      // The argument is the last address of the part's memory: KavelD1's final area starts at
      // 0x10000 with size 0x10000 and ends at 0x1FFFF.
      in.memoryMap = new MemoryMapKavel(kPart == KavelD1 ? 0x1FFFF : 0xFFFF);
      in.memoryMap->setRelation(&in);
      in.ioMonitorList = new IOMonitorList(10);
      // Made for KavelD3 alone and null on the other parts, so only its branch below adds this
      // monitor to the list.
      if (kPart == KavelD3) wdtcr1Monitor = Keep(new WDTCR1MonitorKavel(0x34));
      pswMonitor = Keep(new PSWMonitorKavel(0x3F, kPart == KavelD3 ? 0xFC : 0xFE));
      syscrMonitor = Keep(kPart == KavelD1   ? new SYSCRMonitorKavel(0xFDD, 0x80, 0xFDE, 0)
                          : kPart == KavelD2 ? new SYSCRMonitorKavel(0xFDD, 0x40, 0xFDE, 0)
                                             : new SYSCRMonitorKavel(0x39, 0x80, 0xFFFFFFFF, 0));
      auto* interrupts = Keep(new PartInterruptControllerKavel);
      auto* timers = Keep(new PartTimerControllerKavel);
      in.controllerMap->add("InterruptController", interrupts);
      in.controllerMap->add("TimerController", timers);
      if (kPart == KavelD3) {
        for (IIOMemoryMonitor* m :
             std::initializer_list<IIOMemoryMonitor*>{pswMonitor, interrupts, timers, wdtcr1Monitor, syscrMonitor})
          in.ioMonitorList->add(m);
      } else {
        for (IIOMemoryMonitor* m :
             std::initializer_list<IIOMemoryMonitor*>{interrupts, pswMonitor, syscrMonitor, timers})
          in.ioMonitorList->add(m);
      }
      // The second word is the address two above the top vector used in FillKavel: 0x1FFFC + 2 on
      // KavelD1 and 0xFFFC + 2 on the others.
      const std::uint32_t vector[2] = {4, kPart == KavelD1 ? 0x1FFFEu : 0xFFFEu};
      in.exceptionMediator->setVectorInfo(1, vector);
      FactoryInstructionKavel::getInstance()->setCallVectorAddress(kPart == KavelD1   ? 0x1FFA0
                                                                   : kPart == KavelD2 ? 0xFFA0
                                                                                      : 0xFFC0);
      if (kPart == KavelD3)
        FactoryInstructionKavel::getInstance()->setAddressTrap(new AddressTrapKavel(0x34, 0x20, 0x34, 0x10, 2));
    } else if constexpr (IsVorn()) {
      // All four controllers are made before any is added to the map. Until then kept_ is their
      // only owner, so a failure in the last constructor still frees the first three.
      auto* dma = Keep(new PartDMAControllerVorn);
      auto* cs = Keep(new PartCSWaitControllerVorn);
      auto* interrupts = Keep(new PartInterruptControllerVorn);
      auto* timers = Keep(new PartTimerControllerVorn);
      in.controllerMap->add("DMAController", dma);
      in.controllerMap->add("CSWaitController", cs);
      in.controllerMap->add("InterruptController", interrupts);
      in.controllerMap->add("TimerController", timers);
      in.ioMonitorList = new IOMonitorList(10);
      for (IIOMemoryMonitor* m : std::initializer_list<IIOMemoryMonitor*>{interrupts, cs, dma, timers})
        in.ioMonitorList->add(m);
      // Vorn parts use no mirrored windows, so both tables are set to empty.
      in.memoryMap->setMappingTable(nullptr, 0);
      in.memoryMap->setRegionAddressTable(nullptr, 0);
    } else {
      auto* interrupts = Keep(new PartInterruptControllerQuorA);
      in.controllerMap->add("DMAController", Keep(new DMAController));
      in.controllerMap->add("CSWaitController", Keep(new CSWaitController));
      // QuorD4 has the down counter defined above, QuorD2 gets the plain base controller, and the
      // other two use the family's timer.
      TimerController* timer = kPart == QuorD4   ? static_cast<TimerController*>(new TimerControllerQuorA_QuorD4)
                               : kPart == QuorD2 ? new TimerController
                                                 : new TimerControllerQuorA;
      in.controllerMap->add("TimerController", Keep(timer));
      in.controllerMap->add("InterruptController", interrupts);
      in.ioMonitorList = new IOMonitorList(10);
      in.ioMonitorList->add(interrupts);
      if (kPart == QuorD3) {
        // The counts are written by hand and must follow the arrays: two mappings and three
        // boundaries here, five and seven in the branch below.
        in.memoryMap->setMappingTable(kMappingD3, 2);
        in.memoryMap->setRegionAddressTable(kRegionsD3, 3);
      } else {
        in.memoryMap->setMappingTable(kMappingWide, 5);
        in.memoryMap->setRegionAddressTable(kRegionsWide, 7);
      }
    }
  }

  int setRelation() override {
    FamilyFactory::setRelation();
    // The base call does not link this monitor, which only KavelD3 has; on other parts the pointer
    // is null and the step is skipped.
    if (wdtcr1Monitor) wdtcr1Monitor->setRelation(instance);
    return 0;
  }

  void createDefaultMemoryMapping() override {
    for (int i = 0; i < kRow.areaCount; ++i) {
      const Area& a = kRow.areas[i];
      // Nonzero only for QuorA areas with attribute 2; the Kavel and Vorn families pass 0 even for
      // that attribute.
      std::uint32_t second = IsQuorA() && a.attribute == 2 ? 2 : 0;
      // Area numbers start at 1, so the first row entry becomes area 1.
      CreateMemoryAreaInfo info{static_cast<std::uint32_t>(i + 1),
                                static_cast<std::uint32_t>(i + 1),
                                a.start,
                                a.size,
                                a.attribute,
                                second,
                                0};
      instance->memoryMap->createMemoryArea(&info);
    }
  }

#if CHIPMODEL_PART <= 2
  const _RegisterInfo* getRegisterInfo() override {
    // Built once and kept until the library's statics are destroyed, so the returned pointer stays
    // valid between calls.
    static const std::vector<_RegisterInfo> table = KavelRegisterTable();
    return table.data();
  }
#elif CHIPMODEL_PART >= 8
  void changeRegisterInitialValue() override {
    FactoryQuorA::changeRegisterInitialValue();
    // Runs after the base class has set its values, and adds bit 29 to Status on QuorD2 only. If
    // the register is not found, nothing is changed.
    if (kPart == QuorD2)
      if (_RegisterInfo* r = FactoryQuorA::getRegisterInfo("Status", 8)) r->mask1 |= 0x20000000u;
  }
#endif

  // These three pointers do not own their monitors: ownership passes from kept_ to the monitor
  // list, and deleting through them would free an object twice.
  IIOMemoryMonitor* pswMonitor = nullptr;
  IIOMemoryMonitor* syscrMonitor = nullptr;
  IIOMemoryMonitor* wdtcr1Monitor = nullptr;

 private:
  // Objects made before the list or map holds them are freed on a throw.
  template <class T>
  T* Keep(T* object) {
    // Returns the same pointer, so that an object can be created, noted and registered in one
    // expression.
    kept_.emplace_back(object);
    return object;
  }
  struct Kept {
    explicit Kept(IssObject* o) : object(o) {}
    // Moving empties the source. Without that, growth of the kept_ vector would destroy the old
    // entries and delete objects that are still in use.
    Kept(Kept&& other) noexcept : object(other.object) { other.object = nullptr; }
    ~Kept() { delete object; }
    IssObject* object;
  };
  void forget() {
    for (Kept& k : kept_) k.object = nullptr;
  }
  // Holds entries only while createDerivedPart runs; both ways out of it leave the vector empty.
  std::vector<Kept> kept_;
};
PartFactory* PartFactory::m_pFactoryInstance = nullptr;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int getCpuType() {
  // Makes this library's MFC module state current until the function returns, so it stands first
  // in each exported function.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return kRow.type;
}

__attribute__((visibility("default"))) const char* getCpuName() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Points at constant data of the library: the caller must not free it, and it is valid only
  // while the library is loaded.
  return kRow.name;
}

#if CHIPMODEL_PART >= 3
namespace {
// Remembered between calls, because setEndian may come before any factory exists.
int g_endian = 0;
}
__attribute__((visibility("default"))) void setEndian(int bigEndian) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Vorn libraries export the function too but ignore the value. In QuorA libraries it takes
  // effect at the next createInstance.
  if (IsQuorA()) g_endian = bigEndian;
}
#endif

// Nothing throws across this boundary: a failed build answers null.
__attribute__((visibility("default"))) InstanceInfo* createInstance() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  try {
    PartFactory* f = PartFactory::getFactoryInstance();
#if CHIPMODEL_PART >= 8
    // Set before the build starts, so that the new instance is made with the chosen byte order.
    f->setEndian(g_endian);
#endif
    return f->createInstance();
  } catch (...) {
    // The failure is passed on as an error code, since the caller sees only the null pointer.
    ErrorStatus::setErrorCode(kErrorResource);
    return nullptr;
  }
}

__attribute__((visibility("default"))) void deleteInstance() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Reads the pointer directly instead of calling getFactoryInstance, which would create a factory
  // just to delete it. The instance goes first, while its factory still exists; the destructor
  // then clears the pointer, so a second call does nothing.
  if (PartFactory* f = PartFactory::m_pFactoryInstance) {
    f->deleteInstance();
    delete f;
  }
}

}  // extern "C"
