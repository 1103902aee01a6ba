// Frames, the data text, the structured values and the record and header
// lines.
#include <cstdio>

#include "dbgfunc/commands.h"
#include "dbgfunc/mapentry.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "tetherif/CTetherTrace.h"
#include "tracevorn.h"
#include "win/text.h"

namespace fxhistvorn {

namespace {

// Status bits 14 and 15 code the width: 0, 1, 2 and 3 give 1, 2, 4 and 8 bytes.
int VornBusBytes(std::uint32_t status) { return (8 << ((status >> 14) & 3)) / 8; }

// A value for k bytes in a radix.
std::string VornRadix(std::uint32_t v, LONG radix, int k) {
  // `v` holds four bytes at most, so a width of 8 is treated as 4; the shared function takes the
  // width less one.
  return fxtrace::RadixText(v, int(radix), std::min(std::max(k, 1), 4) - 1);
}

}  // namespace

// Both ends count as in range. False as well when the buffer can't be read.
bool CTraceFunctionVorn::InRange(LONG frame) const {
  CTetherTraceProgress b{};
  return Buffer(b) && frame >= b.from && frame <= b.to;
}

// With `addressVaild` at 1, a frame with valid data is taken to have a valid address too.
bool CTraceFunctionVorn::HasValidAddress(const std::uint8_t* frame) const {
  return Bit(frame, desc.addressValidBit) || (addressVaild == 1 && Bit(frame, desc.dataValidBit));
}

bool CTraceFunctionVorn::IsByteLaneTarget() const {
  const SHORT w0 = ManagerWord("GetTargetInfoWord0");
  return (w0 == 3 || w0 == 0x13) && ManagerWord("GetTargetInfoItem1") == 0x700;
}

// The memory map goes first: an area with one of the four attributes is 4 bytes wide whatever the
// status says. If any step of the lookup fails, the status bits decide.
int CTraceFunctionVorn::WordBytes(std::uint32_t address, std::uint32_t status) const {
  if (zc::ComPtr<IDispatch> memory = ThePartners().Command(pilothub::IID_IMemoryCommand)) {
    IUnknown* found = nullptr;
    if (zo::Invoke(memory.Get(), "FindMappingInfo", DISPATCH_METHOD,
                   {CComVariant(LONG(address)), CComVariant(LONG(1)), zo::ByRef(&found)}) == S_OK) {
      BSTR text = nullptr;
      zo::Invoke(memory.Get(), "GetMapAreaAttribute", DISPATCH_METHOD,
                 {CComVariant(LONG(pilothub::MapEntryToken(found))), zo::ByRef(&text)});
      const std::string attribute = zo::TakeText(text);
      for (const char* wide : {"eram", "erom", "eoram", "eorom"})
        if (zw::EqualNoCase(attribute, wide)) return 4;
    }
  }
  return VornBusBytes(status);
}

// `flags` works both ways. Bit 1 going in asks for the address on the bus instead of the executed
// one; coming out it says that the address is valid.
HRESULT CTraceFunctionVorn::GetTraceData(LONG frame, LONG* address, LONG* data, LONG* status, SHORT* flags) {
  if (!flags) return E_INVALIDARG;
  if (!HasTarget()) return 1;
  if (!InRange(frame)) return E_INVALIDARG;
  if (desc.heads.empty()) return 1;
  const std::uint8_t* bytes = Frame(frame);
  // Saved because the same variable is cleared for the result on the next line.
  const SHORT in = *flags;
  *flags = 0;
  const int statusHead = desc.HeadIndex("status");
  const std::uint32_t st = Head(bytes, statusHead);
  if (status) *status = LONG(st);
  const std::uint32_t a = Head(bytes, desc.addressHeader);
  if ((in & 2) || CheckRecordIndex(frame) != 0) {
    if (address) *address = LONG(a);
    if (HasValidAddress(bytes)) *flags |= 2;
  } else {
    if (address) *address = ExecutedAddress(frame);
    *flags |= 2;
  }
  // Without valid data, or a place to put it, the call still succeeds if an address could be
  // given.
  if (!Bit(bytes, desc.dataValidBit) || !data) return *flags ? 0 : 1;
  const std::uint32_t raw = Head(bytes, desc.dataHeader);
  // -1 says that no lane width applies to this target.
  return GiveTraceData(frame, in, st, a, raw, IsByteLaneTarget() ? WordBytes(a, st) : -1, data, flags);
}

bool CTraceFunctionVorn::DataText(LONG frame, bool wantStart, std::string& text, int& start) {
  LONG a = 0, d = 0, st = 0;
  // Asks for the bus address, since the byte lanes depend on it and not on the executed address.
  SHORT flags = 2;
  if (GetTraceData(frame, &a, &d, &st, &flags) != 0 || !(flags & 3)) return false;
  const std::uint32_t v = Head(Frame(frame), desc.dataHeader);
  const fxtrace::LaneAccess lane =
      fxtrace::ByteLaneAccess(std::uint32_t(st), std::uint32_t(a), v, WordBytes(std::uint32_t(a), std::uint32_t(st)));
  // In these radices a digit doesn't belong to one byte, so the accessed bytes are converted alone
  // and the text starts at 0.
  if (uploadRadix == 1 || uploadRadix == 2) {
    text =
        VornRadix(std::uint32_t(std::strtoul(fxtrace::LaneText(lane).c_str(), nullptr, 16)), uploadRadix, lane.width);
    start = 0;
    return true;
  }
  text = VornRadix(lane.inPlace, uploadRadix, 4);
  // Radix 0 has four characters for each hexadecimal digit. A two-byte access at text position 4
  // is cut as 4 characters from 4, or in radix 0 as 16 from 16.
  const int f = uploadRadix == 0 ? 4 : 1;
  start = lane.textStart * f;
  if (wantStart) text = text.substr(std::size_t(start), std::size_t(2 * lane.width * f));
  return true;
}

// Gives the text of the accessed bytes together with their place in the full word. It returns 1
// for targets whose item 1 isn't 0x700 and for frames without a usable access.
HRESULT CTraceFunctionVorn::GetStatusText(LONG frame, SHORT* start, BSTR* text) {
  if (!start || !text || !HasTarget() || ManagerWord("GetTargetInfoItem1") != 0x700) return 1;
  return fxc::Shielded([&]() -> HRESULT {
    std::string cell;
    int at = 0;
    if (!DataText(frame, true, cell, at)) return 1;
    *text = fxc::NewBstr(cell);
    *start = SHORT(at);
    return 0;
  });
}

// ---------------------------------------------------------------- lines

std::vector<std::string> CTraceFunctionVorn::FormatColumns() const {
  // Columns once loaded win over the definition; `LoadTraceFormat` clears them first to get fresh
  // ones.
  if (!columns.empty()) return columns;
  std::vector<std::string> out;
  std::string rest = fxc::Trimmed(Config("FormatScope" + std::to_string(scope), ""));
  if (rest.empty()) return out;
  for (const std::string& piece : fxc::SplitText(rest, ',')) {
    const std::size_t text = piece.find_first_not_of(' ');
    // A piece of nothing but spaces stays as an empty name, so the columns after it keep their
    // places.
    out.push_back(text == std::string::npos ? std::string() : piece.substr(text));
  }
  return out;
}

// A name with a slash holds two alternatives: for "X/Y" a nonzero `settingA` selects X, and 0
// selects Y.
std::string CTraceFunctionVorn::ColumnName(const std::string& column) const {
  const std::size_t slash = column.find('/');
  if (slash == std::string::npos) return column;
  return fxc::Trimmed(settingA ? column.substr(0, slash) : column.substr(slash + 1));
}

std::string CTraceFunctionVorn::CellText(LONG frame, const std::uint8_t* bytes, const std::string& column) {
  const int h = desc.HeadIndex(column);
  // The check for `h >= 0` keeps an unknown column from matching a header index that is itself
  // negative.
  if (h >= 0 && h == desc.pcHeader) {
    if (getPC == 0 ? !Bit(bytes, desc.pcValidBit) : CheckRecordIndex(frame) != 0) return std::string();
  } else if (h >= 0 && h == desc.addressHeader) {
    if (!HasValidAddress(bytes)) return std::string();
  } else if (h >= 0 && h == desc.dataHeader) {
    if (!Bit(bytes, desc.dataValidBit)) return std::string();
  }
  // Tested ahead of the head lookup, as this column is drawn from the trigger bit and needs no
  // head of its own.
  if (zw::EqualNoCase(column, "Trg")) return Bit(bytes, desc.triggerBit) ? "<<" : "";
  const fxtrace::EmuHeadDef* head = desc.Head(h);
  if (!head) return std::string();
  std::uint32_t u = Head(bytes, h);
  const bool tag = zw::EqualNoCase(column, "Tag");
  if (zw::EqualNoCase(column, "PC") && getPC != 0) u = std::uint32_t(ExecutedAddress(frame));
  if (tag && getPC == 3) u = vornL1 ? vornL1->Tag(frame) : 0;
  // With `settingB` at 2 and the 100 ns option on, a tag of 1230 is shown as 123.
  if (tag && settingB == 2 && tag100ns) u /= 10;
  if (zw::EqualNoCase(column, "status")) {
    std::string s;
    // A blank takes the letter's place in frames without an executed instruction, so the letters
    // after it stay aligned.
    if (getPC != 0) s += CheckRecordIndex(frame) == 0 ? executeLetter : ' ';
    for (const auto& entry : desc.statuses)
      for (std::size_t k = 0; k < head->items.size(); ++k) {
        if (!zw::EqualNoCase(head->items[k], entry->name)) continue;
        const std::uint32_t shift = head->shifts[k];
        // A status masked out gets no position at all, while one that is shown but not set gets a
        // blank. The test for 32 comes first because a 32-bit value can't be shifted that far.
        if (shift >= 32 || !((std::uint32_t(statusMask) >> shift) & 1)) break;
        s += ((u >> shift) & 1) ? entry->letter() : ' ';
        break;
      }
    return s;
  }
  // The shared columns are tried first; the data rules below apply when this one gives no text.
  if (std::string shared; fxtrace::SharedColumnText(column, u, head->width, shared)) return shared;
  if (zw::EqualNoCase(column, "Data")) {
    const int k = VornBusBytes(Head(bytes, desc.HeadIndex("status")));
    if (ManagerWord("GetTargetInfoWord0") == 2) return VornRadix(u, uploadRadix, k);
    if (IsByteLaneTarget()) {
      std::string text;
      int start = 0;
      return DataText(frame, false, text, start) ? text : std::string();
    }
    // A one-byte access shows the low byte alone; the other bits of the data head are dropped.
    return VornRadix(k == 1 ? (u & 0xFF) : u, uploadRadix, k);
  }
  return fxtrace::EmuHexText(u, std::min<std::uint32_t>(head->width, 32));
}

HRESULT CTraceFunctionVorn::GetRecordText(LONG frame, BSTR* text) {
  if (!text) return E_INVALIDARG;
  *text = nullptr;
  if (!HasTarget()) return 1;
  if (!InRange(frame)) return E_INVALIDARG;
  return fxc::Shielded([&]() -> HRESULT {
    const std::uint8_t* bytes = Frame(frame);
    char number[24];
    // The number is the frame index plus one in hexadecimal: index 15 is written as "(10)".
    std::snprintf(number, sizeof number, "(%lx)\t", static_cast<unsigned long>(std::uint32_t(frame) + 1));
    std::string line = number;
    // Uses the loaded columns directly, so before a format load the line is the number alone. A
    // tab follows even an empty cell, which keeps the columns in step with the header.
    for (const std::string& column : columns) line += CellText(frame, bytes, ColumnName(column)) + "\t";
    *text = fxc::NewBstr(line);
    return 0;
  });
}

}  // namespace fxhistvorn
