// Frames and record texts: heads checked against the validity bits of
// their bus, group numbers turned into full addresses, operand data by
// byte enables, and the instruction line from the I-BUS fetches.
#include <cstdio>

#include "fxcommon/recordsource.h"
#include "fxtrace/disasmline.h"
#include "fxtrace/fetchtext.h"
#include "mirraquor.h"
#include "oleaut/byref.h"
#include "tetherif/CTetherTrace.h"

namespace fxhistmq {

namespace {

// Turns a recorded frame into column texts, access values and an instruction line. Value() is the
// common step: it checks the validity bit of the head's bus, reads the number and, for heads named
// in gpcCheckHeader, has the address groups rebuild the full address. Cell() formats these values
// for GetRecordText, OperandAccess() combines them for GetTraceData, and GetRecordBusText and
// FindRecordSource start from the frame's PC. The scope decides what a frame can offer: operand
// accesses are read in scope 0 only, register accesses in scope 2 only.
constexpr HRESULT kMqFrameFailure = static_cast<HRESULT>(0x8004FF00u);

// The offset added to an operand address for its byte enables.
LONG MqByteEnableOffset(ULONG enables, bool lowestFirst) {
  // The enables are a mask of the bytes used in a 32-bit word, bit 0 standing for data bits 0-7.
  // With enables 2, that byte lies at offset 1 when the lowest byte comes first and at offset 2
  // otherwise. A full word, no enables and masks not listed here add nothing.
  switch (enables) {
    case 1:
      return lowestFirst ? 0 : 3;
    case 2:
      return lowestFirst ? 1 : 2;
    case 4:
      return lowestFirst ? 2 : 1;
    case 8:
      return lowestFirst ? 3 : 0;
    case 3:
      return lowestFirst ? 0 : 2;
    case 12:
      return lowestFirst ? 2 : 0;
    default:
      return 0;
  }
}

// The format must hold exactly one unsigned long conversion, and results past 47 characters are
// cut.
std::string MqFormat(const char* format, unsigned long value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

// "Status" is looked up with the scope's name appended, so each scope can have a status head of
// its own; other names are used as they are.
int CTraceFunctionMirraQuor::HeadIndex(const std::string& name) const {
  return desc.HeadIndex(fxtrace::SameTextNoCase(name, "Status") ? name + scopeName : name);
}

// Flag bits of the result: 1 the head was read, 2 the group number could not be resolved and only
// the low 24 bits are held, 4 a validity bit vouched for the value. A missing frame, an unknown
// head or a cleared validity bit gives the untouched default.
CTraceFunctionMirraQuor::HeadValue CTraceFunctionMirraQuor::Value(LONG frame, const std::string& name) const {
  HeadValue out;
  const std::uint8_t* f = Frame(frame);
  const int index = HeadIndex(name);
  if (!f || index < 0) return out;
  const fxtrace::EmuHeadDef* head = desc.Head(index);
  auto is = [&](const char* n) { return fxtrace::SameTextNoCase(head->name, n); };
  bool valid = false;
  if (is("PC")) {
    if (!Bit(f, desc.pcValidBit)) return out;
    valid = true;
  } else if (is("I-BUS")) {
    if (!Bit(f, instructionBusValidBit)) return out;
    valid = true;
  } else if (is("O-BUS") || is("G-BUS") || is("Register")) {
    if (!Bit(f, scopeValidBit)) return out;
    valid = true;
  }
  // Heads without a validity bit of their own, such as "Ei" or "bus size", get flag 1 alone.
  out.flags = 1 | (valid ? 4 : 0);
  out.value = ULONG(desc.HeadValue(f, index));
  const std::size_t at = gpcCheckHeader.find(head->name);
  if (at != std::string::npos) {
    // The top byte is the group number and the low 24 bits the address within it: 0x05123456 is
    // address 0x123456 of group 5.
    const ULONG g = out.value >> 24;
    out.value &= 0xFFFFFF;
    if (g & 0x10) {
      out.flags |= 2;
    } else {
      // The character one separator past the head's name picks the table: '0' means the data
      // groups, anything else or the end of the text the code groups.
      const std::size_t flagAt = at + head->name.size() + 1;
      const bool dataTable = flagAt < gpcCheckHeader.size() && gpcCheckHeader[flagAt] == '0';
      const LONG full = groups ? groups->Translate(out.value, g, !dataTable) : -1;
      out.value = ULONG(full);
      // A PC whose group is unknown counts as absent, so the frame is no instruction record. Other
      // heads keep their flags with the value 0xFFFFFFFF, which OperandAccess passes on as address
      // -1.
      if (is("PC") && full == -1) out.flags = 0;
    }
  }
  return out;
}

// Answers 0 for a frame with a valid PC and 1 for any other.
HRESULT CTraceFunctionMirraQuor::CheckRecordIndex(LONG frame) { return Value(frame, "PC").Valid() ? 0 : 1; }

// Changes no setting: it answers 0 when the frame holds a valid read access and 1 otherwise,
// including without a target and in scope 2.
HRESULT CTraceFunctionMirraQuor::SetTraceOptionB(LONG frame) {
  const std::uint8_t* f = Frame(frame);
  if (!HasTarget() || scope == 2 || !f) return 1;
  return Bit(f, scopeValidBit) && Bit(f, desc.readBit) ? 0 : 1;
}

// The counterpart of SetTraceOptionB for write accesses, with the same answers.
HRESULT CTraceFunctionMirraQuor::SetTraceOptionA(LONG frame) {
  const std::uint8_t* f = Frame(frame);
  if (!HasTarget() || scope == 2 || !f) return 1;
  return Bit(f, scopeValidBit) && Bit(f, desc.writeBit) ? 0 : 1;
}

// Builds the text of one column and sets shown when the column holds something worth a line. shown
// is only ever raised, so the caller can pass the same variable through all columns.
std::string CTraceFunctionMirraQuor::Cell(LONG frame, const std::string& column, bool& shown) const {
  auto is = [&](const char* n) { return fxtrace::SameTextNoCase(column, n); };
  const std::uint8_t* f = Frame(frame);
  std::string cell;
  if (is("Status")) {
    cell = Bit(f, desc.pcValidBit) ? "E" : " ";
    if (scope != 2 && Bit(f, scopeValidBit))
      cell += Bit(f, desc.readBit) ? "R " : Bit(f, desc.writeBit) ? " W" : "  ";
    else
      cell += "  ";
    // Each configured status adds one character, its letter or a blank, so the letters stay in
    // fixed places. Only a set status raises shown here; the E, R and W marks do not.
    const int index = HeadIndex("Status");
    if (const fxtrace::EmuHeadDef* head = desc.Head(index)) {
      const std::uint64_t value = desc.HeadValue(f, index);
      for (const auto& s : desc.statuses)
        for (std::size_t i = 0; i < head->items.size(); ++i)
          if (fxtrace::SameTextNoCase(head->items[i], s->name)) {
            const bool set = (value >> head->shifts[i]) & 1;
            cell += set ? s->letter() : ' ';
            shown = shown || set;
            break;
          }
    }
    if (scope == 2)
      cell +=
          std::to_string(Value(frame, "InterruptLevel").value) + std::to_string(Value(frame, "InterruptMask").value);
    return cell;
  }
  const HeadValue v = Value(frame, column);
  if (!v.Present()) return cell;
  shown = shown || v.Valid();
  const fxtrace::EmuHeadDef* head = desc.Head(HeadIndex(column));
  if (is("Event Out")) {
    // One digit per event line, highest bit first: value 5 in a head four bits wide gives "0101".
    for (int b = int(head->width) - 1; b >= 0; --b) cell += ((v.value >> b) & 1) ? '1' : '0';
    shown = shown || v.value != 0;
  } else if (is("bus size")) {
    // The value is a power-of-two step from 8 bits: 0, 1 and 2 give " 8", "16" and "32".
    cell = MqFormat("%2lu", 8ul << v.value);
  } else if (is("Ei") || is("Eo")) {
    cell = v.value ? "1" : "0";
    shown = shown || v.value != 0;
  } else if (is("Register")) {
    cell = MqFormat("r%lu", v.value);
  } else if (v.flags & 2) {
    // The XX stands in for the group that could not be resolved, before the six digits that are
    // known.
    cell = MqFormat("XX%06lx", v.value);
  } else {
    cell = fxtrace::EmuHexText(v.value, head->width);
  }
  if (addDataHeader.find(column) != std::string::npos) {
    const HeadValue data = Value(frame, "Data" + column);
    cell += ":";
    if (scopeBusHeader.find(column) != std::string::npos) {
      // Bytes run from the highest to the lowest, with dashes where the enable bit is clear: data
      // 0x11223344 with enables 3 reads "----3344".
      const ULONG e = Value(frame, "Data" + column + "BE").value;
      for (int byte = 3; byte >= 0; --byte)
        cell += (e >> byte) & 1 ? MqFormat("%02lx", (data.value >> (8 * byte)) & 0xFF) : std::string("--");
    } else {
      cell += MqFormat("%08lx", data.value);
    }
  }
  return cell;
}

// Joins the cells of the configured columns with tabs after the frame number, which is counted
// from 1 in hexadecimal: frame 15 starts with "(10)". A frame out of range or without anything
// shown answers 1 and leaves the text null.
HRESULT CTraceFunctionMirraQuor::GetRecordText(LONG frame, BSTR* text) {
  if (!text) return E_INVALIDARG;
  *text = nullptr;
  return fxc::Shielded([&]() -> HRESULT {
    if (!InRange(frame)) return 1;
    bool shown = false;
    std::string line = MqFormat("(%lx)\t", static_cast<unsigned long>(frame + 1));
    for (const std::string& column : columns) line += Cell(frame, column, shown) + "\t";
    if (!shown) return 1;
    *text = fxc::NewBstr(line);
    return 0;
  });
}

HRESULT CTraceFunctionMirraQuor::GetHeaderText(BSTR* text) {
  if (!text) return E_INVALIDARG;
  return fxc::Shielded([&]() -> HRESULT {
    // Without configured columns the names come from the definition's FormatScope entry for the
    // current scope, trimmed and with empty ones dropped.
    std::vector<std::string> names = columns;
    if (names.empty())
      for (const std::string& c : fxc::SplitText(Config("FormatScope" + std::to_string(scope), ""), ','))
        if (!fxc::Trimmed(c).empty()) names.push_back(fxc::Trimmed(c));
    std::string line = "Frame";
    for (const std::string& n : names) line += "\t" + n;
    *text = fxc::NewBstr(line);
    return 0;
  });
}

// Reads the operand access of a scope 0 frame. On false the outputs are untouched, which
// GetTraceData relies on when it goes on to try the register. An address whose group is not
// resolved is -1, and status gets 1 for a read and 2 for a write.
bool CTraceFunctionMirraQuor::OperandAccess(LONG frame, LONG& address, LONG& data, LONG& status, int& count) const {
  const std::uint8_t* f = Frame(frame);
  if (scope != 0 || !f || !Bit(f, scopeValidBit)) return false;
  const HeadValue bus = Value(frame, "O-BUS");
  address = bus.Present() && !(bus.flags & 2) ? LONG(bus.value) : -1;
  ULONG d = Value(frame, "DataO-BUS").value;
  status = LONG(Value(frame, "StatusOperand").value & ~0x10u);
  if (Bit(f, desc.readBit)) status |= 1;
  if (Bit(f, desc.writeBit)) status |= 2;
  const ULONG e = Value(frame, "DataO-BUSBE").value & 0xF;
  count = 0;
  // Disabled bytes are cleared so that stale bus content does not reach the caller, while count
  // collects the enabled ones.
  for (int b = 0; b < 4; ++b) {
    if ((e >> b) & 1)
      ++count;
    else
      d &= ~(0xFFu << (8 * b));
  }
  // The data moves down to its lowest enabled byte. With enables 12, 0x11223344 is first masked to
  // 0x11220000 and then shifted twice to 0x1122.
  if (!(e & 1)) {
    d >>= 8;
    if (!(e & 2)) {
      d >>= 8;
      if (!(e & 4)) d >>= 8;
    }
  }
  data = LONG(d);
  const bool lowestFirst = ManagerWord("GetTargetInfoItem8") != 0;
  // The offset must not be added to -1, or an unknown address would turn into a plausible one.
  if (address != -1) address += MqByteEnableOffset(e, lowestFirst);
  return true;
}

// *flags is read as well as written: with bit 2 set on entry only the operand access is wanted.
// Otherwise the frame is tried as an instruction, then as an operand, then as a register access,
// and the first match wins. On return the byte count stands in the flags from bit 4 up.
HRESULT CTraceFunctionMirraQuor::GetTraceData(LONG frame, LONG* address, LONG* data, LONG* status, SHORT* flags) {
  if (!flags || !address || !data || !status) return E_INVALIDARG;
  return fxc::Shielded([&]() -> HRESULT {
    int count = 0;
    // A two-byte access with a known address gives 16 * 2 + 1 + 2 = 35; a frame without an operand
    // gives flags 0 and the answer 1.
    if (*flags & 2) {
      const bool ok = OperandAccess(frame, *address, *data, *status, count);
      *flags = SHORT(16 * count + (ok && *address != -1 ? 1 : 0) + (count ? 2 : 0));
      return ok ? 0 : 1;
    }
    *flags = 0;
    *status = 0;
    const HeadValue pc = Value(frame, "PC");
    if (pc.Valid()) {
      *address = (pc.flags & 2) ? -1 : LONG(pc.value);
      *status = 64;
      *flags = 2;
      return 0;
    }
    if (OperandAccess(frame, *address, *data, *status, count)) {
      *flags = SHORT(16 * count + 1);
      return 0;
    }
    const std::uint8_t* f = Frame(frame);
    const HeadValue reg = Value(frame, "Register");
    // Register data always counts as four bytes, hence 0x41.
    if (scope == 2 && f && Bit(f, scopeValidBit) && reg.Valid()) {
      *address = LONG(reg.value);
      *data = LONG(Value(frame, "DataRegister").value);
      *status = 512;
      *flags |= 0x41;
      return 0;
    }
    return 1;
  });
}

// Gathers the instruction's bytes from the I-BUS fetches around the frame and disassembles them.
// It fails for a frame outside the buffer or without a valid PC; when no fetch is found the
// disassembly is still asked for, with failed set.
HRESULT CTraceFunctionMirraQuor::GetRecordBusText(LONG frame, BSTR* text) {
  if (!text) return E_INVALIDARG;
  *text = nullptr;
  return fxc::Shielded([&]() -> HRESULT {
    CTetherTraceProgress b{};
    if (!Buffer(b) || frame < b.from || frame > b.to || HeadIndex("PC") < 0) return kMqFrameFailure;
    const HeadValue pcValue = Value(frame, "PC");
    if (!pcValue.Valid()) return kMqFrameFailure;
    const ULONG pc = pcValue.value;
    const bool mode = Bit(Frame(frame), isaValidBit);
    const bool lowestFirst = ManagerWord("GetTargetInfoItem8") != 0;
    auto wordBytes = [&](ULONG w, std::vector<std::uint8_t>& out) {
      // Puts the word's bytes in address order: 0x11223344 becomes 44 33 22 11 lowest first and 11
      // 22 33 44 otherwise.
      for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(w >> (lowestFirst ? 8 * i : 8 * (3 - i))));
    };
    std::vector<std::uint8_t> bytes;
    bool failed = true;
    LONG found = -1;
    // The fetch precedes the execution, so the search runs backwards from the frame, through at
    // most 202 frames, for the word that holds the PC: PC 0x1006 looks for 0x1004.
    for (LONG n = frame, steps = 0; n >= b.from && steps < 202; --n, ++steps) {
      const HeadValue bus = Value(n, "I-BUS");
      if (bus.Valid() && !(bus.flags & 2) && bus.value == (pc & ~3u)) {
        found = n;
        break;
      }
    }
    if (found >= 0) {
      failed = false;
      LONG start = found;
      // In this mode an instruction may start in the middle of a word; the first two bytes belong
      // to the one before it and would spoil the disassembly.
      if ((pc & 2) && mode) {
        const ULONG w = Value(found, "DataI-BUS").value;
        std::vector<std::uint8_t> all;
        wordBytes(w, all);
        // The word's last two bytes in the byte order: bits 16-31 lowest
        // first, bits 8-15 and 0-7 highest first.
        bytes = {all[2], all[3]};
        start = found + 1;
      }
      for (LONG n = start, examined = 0; n < b.to && bytes.size() < 4; ++n, ++examined) {
        const std::uint8_t* f = Frame(n);
        // Up to 101 frames may be passed whatever they hold; after that the next executed frame
        // other than this one ends the search.
        if (n != frame && examined > 100 && Bit(f, desc.executeBit)) break;
        if (Bit(f, instructionBusValidBit)) wordBytes(Value(n, "DataI-BUS").value, bytes);
      }
    }
    SHORT length = 0;
    std::string line = fxtrace::DisassemblyLineInBank(ThePartners(), mode ? 1 : 0, pc, bytes, failed, false, &length);
    // An instruction the disassembler names no text for shows the address
    // again after a tab.
    const std::size_t blank = line.find(' ', 1);
    if (!failed && line.size() >= 4 && line.compare(line.size() - 4, 4, "    ") == 0 && blank != std::string::npos)
      line += "\t" + line.substr(1, blank - 1);
    if (showCode) {
      // Four cells of code bytes between the address and the instruction.
      std::string cells = "  ";
      // Cells past the instruction's length stay blank but keep their width, so the instruction
      // texts line up.
      for (int i = 0; i < 4; ++i)
        cells +=
            (i ? " " : "") + (i < length && std::size_t(i) < bytes.size() ? MqFormat("%02lx", bytes[std::size_t(i)])
                                                                          : std::string("  "));
      const std::size_t at = line.find("    ", 1);
      if (at != std::string::npos) line.insert(at, cells);
    }
    *text = fxc::NewBstr(line);
    return 0;
  });
}

// Only a frame with a valid PC and a target has a source; the full PC address is what the lookup
// uses.
bool CTraceFunctionMirraQuor::FindRecordSource(LONG frame, std::string& path, LONG& line) {
  const HeadValue pc = Value(frame, "PC");
  if (!HasTarget() || !InRange(frame) || !pc.Valid()) return false;
  return fxc::FindSourceOfAddress(ThePartners(), pc.value, path, line);
}

}  // namespace fxhistmq
