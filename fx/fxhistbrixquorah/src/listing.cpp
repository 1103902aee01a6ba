// The built-in memory's listing: the instructions executed between the
// branch records of each one-step snapshot, with their record, instruction
// and source texts.
#include <cstdio>
#include <cstdlib>

#include "com/comptr.h"
#include "fxcommon/bytearray.h"
#include "dbgfunc/commands.h"
#include "dbgfunc/eventinfo.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "quorpath/decoder.h"
#include "commandmemory.h"
#include "omfentries.h"
#include "tracefunction.h"

namespace fxhistah {

// An event list that is null, that fails the call or that hands back something other than an array
// yields an empty vector, so callers simply loop zero times.
std::vector<ULONG> TraceEventNumbers(IDispatch* events) {
  std::vector<ULONG> numbers;
  CComVariant list;
  if (!events ||
      FAILED(zo::Invoke(events, "GetEventItems", DISPATCH_METHOD, {zo::ByRef(static_cast<VARIANT*>(&list))})) ||
      !(list.vt & VT_ARRAY) || !list.parray)
    return numbers;
  return fxc::ArrayElements<ULONG>(list.parray);
}

// The result is null when the copy can't be had or doesn't offer IEventInfo, so callers must test
// it before use.
zc::ComPtr<pilothub::IEventInfo> TraceEventInfo(IDispatch* events, ULONG event) {
  IUnknown* copy = nullptr;
  zc::ComPtr<pilothub::IEventInfo> info;
  if (zo::Invoke(events, "CopyItem", DISPATCH_METHOD, {CComVariant(LONG(event), VT_UI4), zo::ByRef(&copy)}) != S_OK ||
      !copy)
    return info;
  copy->QueryInterface(pilothub::IID_IEventInfo, reinterpret_cast<void**>(info.GetAddressOf()));
  // QueryInterface gave info its own reference, so the one that came with CopyItem is dropped here
  // on success and failure alike.
  copy->Release();
  return info;
}

// Accepts just events whose address condition is 1 and whose status value is 64. The address is
// written only when true is returned.
bool TraceEventExecutesAt(pilothub::IEventInfo* info, std::uint32_t* address) {
  SHORT condition = 0;
  LONG status = 0, start = 0;
  if (info->get_AddressCondition(&condition) != S_OK || condition != 1) return false;
  if (info->get_StatusValue(&status) != S_OK || status != 64) return false;
  if (info->get_AddressSValue(&start) != S_OK) return false;
  // 16-bit code by the program's code section.
  std::uint32_t at = std::uint32_t(start);
  // The mode is looked up with bit 0 cleared, then bit 0 of the result marks 16-bit code: a start
  // of 0x1000 in a mode 1 section gives 0x1001.
  if (OmfEntries(ThePartners()).CodeSectionMode(at & ~1u) == 1) at |= 1u;
  *address = at;
  return true;
}

// Searches for the first event with this id that also passes the tests of the given kind. Kind 0
// gives its address, kinds 1 and 3 give 1 for a trigger of 1 or 2, and kind 2 gives the number in
// the event's text. With no match the result is false and out stays 0xFFFFFFFF.
bool CTraceFunctionBrixQuorah::FindEventPoint(int number, int kind, std::uint32_t* out) {
  *out = std::uint32_t(-1);
  zc::ComPtr<IDispatch> events = ThePartners().Command(pilothub::IID_IEventCommand);
  if (!events) return false;
  for (ULONG event : TraceEventNumbers(events.Get())) {
    const CComVariant handle(LONG(event), VT_UI4);
    if (zo::Invoke(events.Get(), "IsEventPoint", DISPATCH_METHOD, {handle}) != S_OK) continue;
    zc::ComPtr<pilothub::IEventInfo> info = TraceEventInfo(events.Get(), event);
    SHORT id = 0;
    // Both ids are cut to 16 bits, because get_EventId fills a signed SHORT and an id above 0x7FFF
    // would otherwise compare as negative.
    if (!info || info->get_EventId(&id) != S_OK || std::uint16_t(id) != std::uint16_t(number)) continue;
    std::uint32_t address = 0;
    switch (kind) {
      case 0:
        // Inside the switch, continue belongs to the for loop: an event that fails its test passes
        // the search on to the next one, which may carry the same id.
        if (!TraceEventExecutesAt(info.Get(), &address)) continue;
        *out = address;
        return true;
      case 1:
      case 3: {
        SHORT trigger = 0;
        if (info->get_Trigger(&trigger) != S_OK || trigger != (kind == 1 ? 1 : 2)) continue;
        if (!TraceEventExecutesAt(info.Get(), &address)) continue;
        *out = 1;
        return true;
      }
      case 2: {
        BSTR text = nullptr;
        if (zo::Invoke(events.Get(), "GetEventText", DISPATCH_METHOD, {handle, zo::ByRef(&text)}) != S_OK) {
          SysFreeString(text);
          continue;
        }
        const std::string name = zo::TakeText(text);
        // Base 0 accepts decimal, octal and hex, so a text such as "name(0x10)" gives 16. A text
        // without a parenthesis gives 0 and still counts as found.
        const std::size_t open = name.find('(');
        *out = open == std::string::npos ? 0u : std::uint32_t(std::strtoul(name.c_str() + open + 1, nullptr, 0));
        return true;
      }
      default:
        return false;
    }
  }
  return false;
}

// Rebuilds both results from nothing on each call. A set event of level 1 raises anyStopEvent, and
// level 2 events contribute their start address. BuildListing calls this before it reads
// anyStopEvent.
void CTraceFunctionBrixQuorah::ReadStopEventAddresses() {
  anyStopEvent = false;
  stopEventAddresses.clear();
  zc::ComPtr<IDispatch> events = ThePartners().Command(pilothub::IID_IEventCommand);
  if (!events) return;
  for (ULONG event : TraceEventNumbers(events.Get())) {
    const CComVariant number(LONG(event), VT_UI4);
    if (zo::Invoke(events.Get(), "IsItemSet", DISPATCH_METHOD, {number}) != S_OK) continue;
    SHORT level = 0;
    if (zo::Invoke(events.Get(), "GetEventTrigger", DISPATCH_METHOD, {number, zo::ByRef(&level)}) != S_OK) continue;
    if (level == 1) anyStopEvent = true;
    LONG start = -1, end = -1;
    if (level == 2 && zo::Invoke(events.Get(), "GetEventAddressRange", DISPATCH_METHOD,
                                 {number, zo::ByRef(&start), zo::ByRef(&end)}) == S_OK)
      stopEventAddresses.push_back(std::uint32_t(start));
  }
}

// Empties the tables, then fills them by pcPdDistinction: 1 lists instructions here, 2 and 3 go to
// BuildPdListing, and other values leave the listing empty. Rows are stored only at the end, so an
// abort also leaves it empty.
void CTraceFunctionBrixQuorah::BuildListing() {
  listingPcs.clear();
  listingRecordTexts.clear();
  listingBusTexts.clear();
  listingSourceTexts.clear();
  listingFlags.clear();
  // The listing keeps the source and radix it was built with, since the live settings can change
  // afterwards.
  listingSource = pcPdDistinction;
  listingRadix = displayRadix;
  abortListing = 0;
  ReadStopEventAddresses();
  if (pcPdDistinction == 2 || pcPdDistinction == 3) {
    BuildPdListing();
    return;
  }
  if (pcPdDistinction != 1) return;
  SHORT state = 0;
  GetRecordMode(&state);
  // These two flags choose which end survives when there are too many lines, not the order: rows
  // run from oldest to newest in both cases. If neither holds, nothing is listed.
  const bool oldestFirst = (traceKind == 0 && (state == 0 || state == 1)) || (traceKind == 1 && triggerPosition == 0);
  const bool newestFirst = (traceKind == 0 && state == 2) || (traceKind == 1 && triggerPosition == 2);
  if (!oldestFirst && !newestFirst) return;
  struct Segment {
    std::vector<std::string> lines;
    std::string tag;
  };
  std::vector<Segment> segments;  // oldest first
  auto field = [&](const Snapshot& s, int n, int index) {
    return std::int32_t(ExtractField(s.frames[std::size_t(n)].data(), index));
  };
  // Appends one run of instructions, tagged from the given frame. With single set, only the
  // instruction at from is disassembled and to is ignored.
  auto segment = [&](const Snapshot& s, int frame, std::int32_t from, std::int32_t to, bool single) {
    Segment seg;
    if (single) {
      std::string text;
      DisassembleAt(std::uint32_t(from), text);
      seg.lines.push_back(text);
    } else if (DisassembleRange(from, to, seg.lines) == 1) {
      // When DisassembleRange answers 1, the instruction at the end of the run is still added, so
      // the branch record keeps a line to carry its tag.
      std::string text;
      DisassembleAt(std::uint32_t(to), text);
      seg.lines.push_back(text);
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08lx",
                  static_cast<unsigned long>(std::uint32_t(field(s, frame, fxtrace::kFieldTag))));
    seg.tag = buf;
    segments.push_back(std::move(seg));
  };
  // Frame 0 is the newest, so each snapshot is walked from its highest index down. Three frames
  // give four segments: up to the PC of frame 2, from 2 to 1, from 1 to 0, and what follows frame
  // 0. The last two both carry frame 0's tag.
  for (const Snapshot& s : snapshots) {
    const int c = int(s.frames.size());
    if (c == 0) continue;
    const std::int32_t lastPc = field(s, c - 1, fxtrace::kFieldPC);
    // Without a usable start PC the beginning of the first run is unknown, so just the instruction
    // at the oldest record's PC is shown.
    const bool single = traceKind != 0 || s.startPc == -1 || anyStopEvent;
    segment(s, c - 1, single ? lastPc : s.startPc, lastPc, single);
    // A run starts at the Other field of the older record and ends at the PC of the next newer
    // one.
    for (int n = c - 1; n >= 1; --n)
      segment(s, n - 1, field(s, n, fxtrace::kFieldOther), field(s, n - 1, fxtrace::kFieldPC), false);
    const std::int32_t first = field(s, 0, fxtrace::kFieldOther);
    // The run after the newest record can be followed only to a known stop PC. It ends at stopPc -
    // 1, which keeps the instruction at stopPc out; otherwise one instruction is shown.
    const bool alone = s.full || traceKind != 0 || s.stopPc == -1 || anyStopEvent;
    segment(s, 0, first, alone ? first : s.stopPc - 1, alone);
    if (abortListing) return;
  }
  // The limit is in lines, 1024 for each unit of recordingSize: 4 gives 4096, and zero or a
  // negative size counts as 1.
  const std::size_t limit = std::size_t(std::max<LONG>(recordingSize, 1)) * 1024;
  std::vector<std::string> lines, tags;
  // Lines and tags must stay the same length, because they are read later by one index. Only the
  // last line of a segment gets the tag, the others an empty one.
  auto add = [&](const Segment& seg, bool front) {
    std::vector<std::string> segTags(seg.lines.size());
    if (!segTags.empty()) segTags.back() = seg.tag;
    lines.insert(front ? lines.begin() : lines.end(), seg.lines.begin(), seg.lines.end());
    tags.insert(front ? tags.begin() : tags.end(), segTags.begin(), segTags.end());
  };
  if (oldestFirst) {
    for (const Segment& seg : segments) {
      add(seg, false);
      if (lines.size() >= limit) break;
    }
    if (lines.size() > limit) lines.resize(limit), tags.resize(limit);
  } else {
    // Going from the newest segment back lets the loop stop as soon as enough lines are held. Each
    // segment goes in whole at the front, so its own lines keep their order.
    for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
      add(*it, true);
      if (lines.size() >= limit) break;
    }
    if (lines.size() > limit) {
      // The surplus is the oldest part: 1030 lines with a limit of 1024 lose their first 6.
      const std::size_t drop = lines.size() - limit;
      lines.erase(lines.begin(), lines.begin() + long(drop));
      tags.erase(tags.begin(), tags.begin() + long(drop));
    }
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // The PC is read back from the disassembled text, as hex after one leading character. An empty
    // line gives 0.
    const std::uint32_t pc = std::uint32_t(std::strtoul(line.c_str() + (line.empty() ? 0 : 1), nullptr, 16));
    listingBusTexts.push_back(line);
    listingPcs.push_back(pc);
    char buf[24];
    // Record numbers are hex and start at 1, so the sixteenth row reads (10).
    std::snprintf(buf, sizeof buf, "(%lx)\t", static_cast<unsigned long>(i + 1));
    std::string record = buf;
    for (const std::string& column : columnNames) {
      if (column == "PC") record += FormatAddressText(pc);
      if (column == "Tag") record += tags[i];
      // Every column ends in a tab, even one with no value here, so that later columns keep their
      // place.
      record += "\t";
    }
    listingRecordTexts.push_back(record);
    std::string source = SourceLineText(pc);
    // The placeholder is stored as an empty text, which ListingRecordText then answers with 1.
    if (source == "(not find)") source.clear();
    listingSourceTexts.push_back(source);
    listingFlags.push_back(1);
  }
}

// Gives the PC to show for frame n. It is the recorded PC, except when the nearest older executed
// frame has the same PC and that instruction has a delay slot; then it is the address just after
// it. With p at 0x1000 and a length of 4 the result is 0x1004.
std::int32_t CTraceFunctionBrixQuorah::SnapshotPc(const Snapshot& snapshot, int n) {
  const int count = int(snapshot.frames.size());
  auto pcOf = [&](int i) {
    return std::int32_t(ExtractField(snapshot.frames[std::size_t(i)].data(), fxtrace::kFieldPC));
  };
  // A frame's execution status is stored in the next newer frame, at index i - 1. Frame 0 has none
  // and counts as not executed.
  auto executedBefore = [&](int i) {
    return i > 0 && IsExecutedPcst(int(ExtractField(snapshot.frames[std::size_t(i - 1)].data(), fxtrace::kFieldPCST)));
  };
  const std::int32_t p = pcOf(n);
  if (!executedBefore(n)) return p;
  // Older frames that executed nothing are passed over, as their PC says nothing about the
  // previous instruction.
  int k = n + 1;
  while (k < count && !executedBefore(k)) ++k;
  if (k >= count || pcOf(k) != p) return p;
  // The same PC again: the instruction in a delay slot was the one executed.
  if (!memory_) memory_ = std::make_unique<CommandMemory>();
  std::uint8_t bytes[4] = {};
  if (memory_->ReadCodeBytes(std::uint32_t(p) & ~1u, 4, bytes) < 0) return p;
  // Bit 0 of the PC goes into the mode and is cleared from the address that is read. It survives
  // in the returned sum, so 16-bit code stays marked.
  const int mode = (targetInfoItem != 0 ? quorpath::kModeLittleEndian : 0) | int(p & 1);
  int likely = 0;
  if (!quorpath::HasDelaySlot(*memory_, mode, std::uint32_t(p) & ~1u, bytes, &likely)) return p;
  return std::int32_t(std::uint32_t(p) + std::uint16_t(memory_->QueryInstructionLength(mode, bytes)));
}

// Shows only the bytes enabled by the low four bits of the frame. Here first is the lowest enabled
// byte and s the width less one. Enables of 12 give first 2 and s 1, so 0xAABBCCDD yields 0xAABB.
// Patterns not listed show the whole word.
std::string CTraceFunctionBrixQuorah::FramePdDataText(const std::uint8_t* frame) {
  const std::uint32_t enables = fxtrace::ExtractBits(frame, 0, 4), word = ExtractField(frame, fxtrace::kFieldData);
  int first = 0, s = 3;
  switch (enables) {
    case 1:
      first = 0, s = 0;
      break;
    case 2:
      first = 1, s = 0;
      break;
    case 3:
      first = 0, s = 1;
      break;
    case 4:
      first = 2, s = 0;
      break;
    case 7:
      first = 0, s = 2;
      break;
    case 8:
      first = 3, s = 0;
      break;
    case 12:
      first = 2, s = 1;
      break;
    case 14:
      first = 1, s = 2;
      break;
    default:
      break;
  }
  const std::uint32_t value = word >> (8 * first);
  // The full width skips the mask, because shifting a 32-bit value by 32 is undefined.
  return DataText(s == 3 ? value : value & ((1u << (8 * (s + 1))) - 1), s);
}

// Builds one tab-separated row in the order of columnKinds. When the PC isn't traced, the frame
// counts as both executed and acknowledged, so no column is blanked for lack of status.
std::string CTraceFunctionBrixQuorah::FrameRecordText(const std::uint8_t* frame, int status, std::int32_t pc) {
  const bool traced = PcTraced();
  const bool executed = traced ? IsExecutedPcst(status) != 0 : true;
  const bool ack = traced ? ExtractField(frame, fxtrace::kFieldACK) != 0 : true;
  // An empty text marks a hidden row; BuildPdListing keeps its place but gives it no number.
  if (hideStatus7 && !executed && !ack) return {};
  std::string out;
  char buf[24];
  for (LONG kind : columnKinds) {
    switch (kind) {
      case fxtrace::kFieldPC:
        if (executed)
          std::snprintf(buf, sizeof buf, "%08lx", static_cast<unsigned long>(std::uint32_t(pc) & ~1u)), out += buf;
        break;
      case fxtrace::kFieldPCST:
        out += PcstName(status);
        break;
      case fxtrace::kFieldAddress:
        if (ack) {
          std::uint32_t address = ExtractField(frame, fxtrace::kFieldAddress);
          if (pdPath) address = std::uint32_t(pdPath->ToProgramAddress(address));
          std::snprintf(buf, sizeof buf, "%08x", address);
          out += buf;
        }
        break;
      case fxtrace::kFieldData:
        if (ack) out += FramePdDataText(frame);
        break;
      case fxtrace::kFieldTag:
        std::snprintf(buf, sizeof buf, "%08lx", static_cast<unsigned long>(ExtractField(frame, fxtrace::kFieldTag)));
        out += buf;
        break;
      case fxtrace::kFieldStatus:
        // The parts have a fixed width so that rows line up: an executed DMA write reads "EW D",
        // and a frame without acknowledge gets three spaces instead.
        if (traced) out += executed ? "E" : " ";
        if (ack) {
          out += ExtractField(frame, fxtrace::kFieldStatus) ? "W " : " R";
          out += ExtractField(frame, fxtrace::kFieldDMA) ? "D" : " ";
        } else {
          out += "   ";
        }
        break;
      default:
        break;
    }
    out += "\t";
  }
  return out;
}

// Makes one row per frame instead of one per instruction. With pcPdDistinction 2 only the record
// texts are filled; with 3 the PC, instruction, source and flag tables grow along with them.
void CTraceFunctionBrixQuorah::BuildPdListing() {
  if (traceKind == 1 && triggerPosition == 1) return;
  NewPdDecoder();  // the frames' physical addresses shown as program addresses
  SHORT state = 0;
  GetRecordMode(&state);
  const bool oldestFirst = (traceKind == 0 && (state == 0 || state == 1)) || (traceKind == 1 && triggerPosition == 0);
  const bool newestFirst = (traceKind == 0 && state == 2) || (traceKind == 1 && triggerPosition == 2);
  if (!oldestFirst && !newestFirst) return;
  struct Item {
    std::string record, bus, source;
    std::uint32_t pc = 0;
    std::uint8_t flag = 0;
  };
  std::vector<Item> items;  // oldest first
  for (const Snapshot& s : snapshots) {
    const int count = int(s.frames.size());
    // With 3 the walk stops before frame 0, which has no newer frame to supply its status.
    for (int n = count - 1; n >= (pcPdDistinction == 3 ? 1 : 0); --n) {
      const std::uint8_t* frame = s.frames[std::size_t(n)].data();
      // The newest frame has no newer one to take its status from: none.
      const int status = n > 0 ? int(ExtractField(s.frames[std::size_t(n - 1)].data(), fxtrace::kFieldPCST)) : 0;
      Item item;
      const std::int32_t pc = pcPdDistinction == 3 ? SnapshotPc(s, n) : 0;
      item.record = FrameRecordText(frame, status, pc);
      if (pcPdDistinction == 3) {
        item.pc = std::uint32_t(pc) & ~1u;
        DisassembleAt(std::uint32_t(pc), item.bus);
        item.source = SourceLineText(std::uint32_t(pc));
        item.flag = std::uint8_t(IsExecutedPcst(status));
      }
      items.push_back(std::move(item));
    }
    if (abortListing) return;
  }
  const std::size_t limit = std::size_t(std::max<LONG>(recordingSize, 1)) * 1024;
  // The kept window is [from, to). For 3000 items and a limit of 1024, keeping the newest gives
  // 1976 to 3000.
  std::size_t from = 0, to = items.size();
  if (items.size() > limit) {
    if (oldestFirst)
      to = limit;
    else
      from = items.size() - limit;
  }
  for (std::size_t i = from; i < to; ++i) {
    Item& item = items[i];
    if (!item.record.empty()) {
      char buf[24];
      // Numbering starts at 1 within the kept window, and hidden rows still use up a number.
      std::snprintf(buf, sizeof buf, "(%lx)\t", static_cast<unsigned long>(i - from + 1));
      item.record = buf + item.record;
    }
    listingRecordTexts.push_back(item.record);
    if (pcPdDistinction != 3) continue;
    listingPcs.push_back(item.pc);
    listingBusTexts.push_back(item.bus);
    listingSourceTexts.push_back(item.source);
    listingFlags.push_back(item.flag);
  }
}

// False means the built-in memory isn't in use, and text and answer are left untouched. Otherwise
// answer is 0 with a new string for the caller to free, or 1 with a null text for an index out of
// range or an empty entry. The text pointer may be null, answer may not.
bool CTraceFunctionBrixQuorah::ListingRecordText(LONG index, BSTR* text, HRESULT* answer, int which) {
  if (traceMemoryMode != 1) return false;
  if (text) *text = nullptr;
  const std::vector<std::string>& table = which == 0   ? listingRecordTexts
                                          : which == 1 ? listingBusTexts
                                                       : listingSourceTexts;
  if (index < 0 || std::size_t(index) >= table.size() || table[std::size_t(index)].empty()) {
    *answer = 1;
    return true;
  }
  const std::string& line = table[std::size_t(index)];
  if (text) *text = fxc::NewBstr(which == 1 && !showCodeBytes ? WithoutListingBytes(line) : line);
  *answer = 0;
  return true;
}

// Cuts the second of the fields parted by double spaces: "A  48 00  C" becomes "A  C". Single
// spaces don't end a field, so the bytes go as one.
std::string CTraceFunctionBrixQuorah::WithoutListingBytes(const std::string& line) {
  const std::size_t first = line.find("  ");
  if (first == std::string::npos) return line;
  const std::size_t next = line.find("  ", first + 2);
  if (next == std::string::npos) return line;  // no byte field ("???" of a failed read)
  std::string rest = line.substr(next);
  rest.erase(0, rest.find_first_not_of(' '));
  return line.substr(0, first) + "  " + rest;
}

}  // namespace fxhistah
