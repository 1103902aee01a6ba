// The built-in memory's listing: the instructions executed between the
// branch records of each one-step snapshot, with their record, instruction
// and source texts.
#include <cstdio>
#include <cstdlib>

#include "com/comptr.h"
#include "dbgfunc/commands.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "tracefunction.h"

namespace fxhistah {

void CTraceFunctionBrixQuorah::ReadStopEventAddresses() {
  anyStopEvent = false;
  stopEventAddresses.clear();
  zc::ComPtr<IDispatch> events = ThePartners().Command(pilothub::IID_IEventCommand);
  if (!events) return;
  CComVariant list;
  if (FAILED(zo::Invoke(events.Get(), "GetEventItems", DISPATCH_METHOD, {zo::ByRef(static_cast<VARIANT*>(&list))})) ||
      !(list.vt & VT_ARRAY) || !list.parray)
    return;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(list.parray, 1, &lower);
  SafeArrayGetUBound(list.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    ULONG event = 0;
    SafeArrayGetElement(list.parray, &i, &event);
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

void CTraceFunctionBrixQuorah::BuildListing() {
  listingPcs.clear();
  listingRecordTexts.clear();
  listingBusTexts.clear();
  listingSourceTexts.clear();
  listingFlags.clear();
  listingSource = pcPdDistinction;
  listingRadix = displayRadix;
  abortListing = 0;
  ReadStopEventAddresses();
  if (pcPdDistinction != 1) return;  // the PD listing is not kept here
  SHORT state = 0;
  GetRecordMode(&state);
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
  auto segment = [&](const Snapshot& s, int frame, std::int32_t from, std::int32_t to, bool single) {
    Segment seg;
    if (single) {
      std::string text;
      DisassembleAt(std::uint32_t(from), text);
      seg.lines.push_back(text);
    } else if (DisassembleRange(from, to, seg.lines) == 1) {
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
  for (const Snapshot& s : snapshots) {
    const int c = int(s.frames.size());
    if (c == 0) continue;
    const std::int32_t lastPc = field(s, c - 1, fxtrace::kFieldPC);
    const bool single = traceKind != 0 || s.startPc == -1 || anyStopEvent;
    segment(s, c - 1, single ? lastPc : s.startPc, lastPc, single);
    for (int n = c - 1; n >= 1; --n)
      segment(s, n - 1, field(s, n, fxtrace::kFieldOther), field(s, n - 1, fxtrace::kFieldPC), false);
    const std::int32_t first = field(s, 0, fxtrace::kFieldOther);
    const bool alone = s.full || traceKind != 0 || s.stopPc == -1 || anyStopEvent;
    segment(s, 0, first, alone ? first : s.stopPc - 1, alone);
    if (abortListing) return;
  }
  const std::size_t limit = std::size_t(std::max<LONG>(recordingSize, 1)) * 1024;
  std::vector<std::string> lines, tags;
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
    for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
      add(*it, true);
      if (lines.size() >= limit) break;
    }
    if (lines.size() > limit) {
      const std::size_t drop = lines.size() - limit;
      lines.erase(lines.begin(), lines.begin() + long(drop));
      tags.erase(tags.begin(), tags.begin() + long(drop));
    }
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::uint32_t pc = std::uint32_t(std::strtoul(line.c_str() + (line.empty() ? 0 : 1), nullptr, 16));
    listingBusTexts.push_back(line);
    listingPcs.push_back(pc);
    char buf[24];
    std::snprintf(buf, sizeof buf, "(%lx)\t", static_cast<unsigned long>(i + 1));
    std::string record = buf;
    for (const std::string& column : columnNames) {
      if (column == "PC") record += FormatAddressText(pc);
      if (column == "Tag") record += tags[i];
      record += "\t";
    }
    listingRecordTexts.push_back(record);
    std::string source = SourceLineText(pc);
    if (source == "(not find)") source.clear();
    listingSourceTexts.push_back(source);
    listingFlags.push_back(1);
  }
}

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
  if (text) *text = fxc::NewBstr(table[std::size_t(index)]);
  *answer = 0;
  return true;
}

}  // namespace fxhistah
