// Frame decoding, the upload and its record window, and the record and
// header lines.
#include <cstdio>

#include "dbgfunc/commands.h"
#include "fxcommon/hostobject.h"
#include "oleaut/byref.h"
#include "oleaut/invoke.h"
#include "pilothub/results.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherTrace.h"
#include "fxtrace/tracebuffer.h"
#include "tracekavelc.h"
#include "win/text.h"

namespace fxhistkc {

namespace {

// The column list of a "FormatScope%d" text: trimmed, then split at ','
// with the blanks after each comma removed.
std::vector<std::string> KavelColumnsOf(const std::string& format) {
  std::vector<std::string> out;
  std::string rest = fxc::Trimmed(format);
  if (rest.empty()) return out;
  for (;;) {
    const std::size_t comma = rest.find(',');
    if (comma == std::string::npos) break;
    out.push_back(rest.substr(0, comma));
    rest = rest.substr(comma + 1);
    const std::size_t text = rest.find_first_not_of(' ');
    rest = text == std::string::npos ? std::string() : rest.substr(text);
  }
  out.push_back(rest);
  return out;
}

}  // namespace

// ---------------------------------------------------------------- decoding

std::uint32_t CTraceFunctionKavelC::MaskTraceAddress(std::uint32_t value) const {
  fxc::Partners& p = ThePartners();
  value = p.MaskAddress(value);
  if (IsPathTarget()) {
    zc::ComPtr<IDispatch> kavel =
        fxc::HostObject(p, "PilotHubLib.TargetKavelCommand", pilothub::IID_ITargetKavelCommand);
    LONG v = LONG(value);
    if (kavel &&
        SUCCEEDED(zo::Invoke(kavel.Get(), "AdjustAddress", DISPATCH_METHOD, {zo::ByRef(&v), CComVariant(LONG(0))})))
      value = std::uint32_t(v);
  }
  return value;
}

LONG CTraceFunctionKavelC::GetFramePC(LONG index) const {
  if (!HasTarget() || !InRange(index)) return -1;
  return LONG(MaskTraceAddress(std::uint32_t(HeaderValue(Frame(index), desc.pcHeader))));
}

LONG CTraceFunctionKavelC::GetRecordPC(LONG index) const {
  if (getPC == 1)
    return index < 0 || std::size_t(index) >= pathAddresses.size() ? -1 : LONG(pathAddresses[std::size_t(index)]);
  return GetFramePC(index);
}

bool CTraceFunctionKavelC::IsAddressValid(const std::uint8_t* frame) const {
  return IsSizedRecordingTarget() || TestFrameBit(frame, desc.addressValidBit) ||
         (addressVaild == 1 && TestFrameBit(frame, desc.dataValidBit));
}

std::uint64_t CTraceFunctionKavelC::GetNamedField(LONG index, const std::string& name) const {
  if (!InRange(index)) return 0;
  return desc.NamedField(Frame(index), name);
}

bool CTraceFunctionKavelC::IsRecordFrame(const std::uint8_t* frame) const {
  return !(desc.NamedField(frame, "Fetch") != 0 && desc.NamedField(frame, "Write") != 0);
}

HRESULT CTraceFunctionKavelC::CheckRecordIndex(LONG index) {
  if (IsPathTarget()) return 0;
  if (getPC == 1) return 1;
  if (getPC == 2) return GetRecordPC(index) == -1 ? 1 : 0;
  return FrameBitState(index, desc.executeBit);
}

HRESULT CTraceFunctionKavelC::GetTraceData(LONG index, LONG* address, LONG* data, LONG* status, SHORT* flags) {
  if (!flags) return E_INVALIDARG;
  if (IsPathTarget()) {
    // Rebuilt instructions: the address of each, no data.
    const SHORT wanted = *flags;
    (void)wanted;
    *flags = 0;
    if (index < 0 || std::size_t(index) >= pathAddresses.size()) return E_INVALIDARG;
    if (address) *address = LONG(pathAddresses[std::size_t(index)]);
    if (status) *status = 64;
    *flags = 2;
    return 0;
  }
  if (!HasTarget()) return 1;
  if (!InRange(index)) return E_INVALIDARG;
  const std::uint8_t* frame = Frame(index);
  const SHORT in = *flags;
  *flags = 0;
  const int statusHead = desc.HeadIndex("status");
  const std::uint32_t st = statusHead >= 0 ? std::uint32_t(HeaderValue(frame, statusHead)) : 64;
  if (status) *status = LONG(st);
  const std::uint32_t raw =
      address && desc.addressHeader >= 0 ? MaskTraceAddress(std::uint32_t(HeaderValue(frame, desc.addressHeader))) : 0;
  if (address) {
    if ((in & 2) || CheckRecordIndex(index) != 0) {
      *address = LONG(raw);
      if (IsAddressValid(frame)) *flags |= 2;
    } else {
      *address = GetRecordPC(index);
      *flags |= 2;
    }
  }
  if (desc.dataHeader < 0 || (!IsSizedRecordingTarget() && !TestFrameBit(frame, desc.dataValidBit)) || !data)
    return *flags ? 0 : 1;
  const std::uint32_t value = std::uint32_t(HeaderValue(frame, desc.dataHeader));
  const int laneWord = IsByteLaneTarget() ? ((st & 0x80) && checkFetch ? 4 : 0) : -1;
  return GiveTraceData(index, in, st, raw, value, laneWord, data, flags);
}

HRESULT CTraceFunctionKavelC::GetStatusText(LONG index, SHORT* lane, BSTR* text) {
  if (!lane || !text) return 1;
  *lane = 0;
  *text = nullptr;
  if (!HasTarget() || !IsItem700Target()) return 1;
  return fxc::Shielded([&]() -> HRESULT {
    LONG address = 0, st = 0;
    SHORT flags = 2;
    if (GetTraceData(index, &address, nullptr, &st, &flags) != 0 || !(flags & 3) || desc.dataHeader < 0) return 1;
    const std::uint32_t value = std::uint32_t(HeaderValue(Frame(index), desc.dataHeader));
    const int word = (st & 0x80) && checkFetch ? 4 : 0;
    const fxtrace::LaneAccess a = fxtrace::ByteLaneAccess(std::uint32_t(st), std::uint32_t(address), value, word);
    *text = fxc::NewBstr(fxtrace::LaneText(a));
    *lane = SHORT(a.textStart);
    return 0;
  });
}

// ---------------------------------------------------------------- upload

HRESULT CTraceFunctionKavelC::LoadTraceFormat(LONG index) {
  return fxc::Shielded([&]() -> HRESULT {
    if (updateRun == 0 && !ThePartners().IsStopped()) return pilothub::kFormatWhileRunning;
    if (recording)
      if (HRESULT hr = SetTraceRecording(0)) return hr;
    columns = KavelColumnsOf(Config("FormatScope" + std::to_string(scope), ""));
    formatIndex = index;
    if (CTetherTrace* t = Trace()) t->ReadTrace(1);
    formatLoaded = 1;
    return 0;
  });
}

void CTraceFunctionKavelC::TakeTraceMemory() {
  CTetherTraceProgress b{};
  if (!fxtrace::ReadTraceBuffer(Trace(), b)) {
    traceState = -1;
    return;
  }
  totalFrames = b.total;
  traceState = b.remaining;
  bufferFirst = firstFrame = b.from;
  bufferLast = lastFrame = b.to;
  triggerFrame = b.mark;
  bufferFlags = b.flag;
  const std::int64_t e = std::int64_t(recordingSize) * 1024;
  // A memory of fewer than 1024 frames has a recording size of 0: all of
  // it is shown, not nothing.
  if (e <= 0 || std::uint32_t(totalFrames) <= std::uint64_t(e)) return;
  const std::int64_t tf = triggerFrame, first = bufferFirst, last = bufferLast;
  std::int64_t low = first, high = last;
  if (traceMode == 1 && triggerPoint == 0) {
    low = tf, high = tf + e - 1;
  } else if (traceMode == 1 && triggerPoint == 1) {
    low = tf - e / 2, high = low + e - 1;
  } else if (traceMode == 1 && triggerPoint == 2) {
    low = tf - e + 1, high = tf;
  } else if (traceMode == 1 && triggerPoint == 3) {
    low = first, high = last;
  } else if (overwrite) {
    low = last - e + 1, high = last;
  } else {
    low = first, high = e - 1;
  }
  firstFrame = LONG(std::max(low, first));
  lastFrame = LONG(std::min(high, last));
}

HRESULT CTraceFunctionKavelC::UploadTrace() {
  return fxc::Shielded([&]() -> HRESULT {
    if (!HasTarget()) return 0;
    const LONG previous = formatIndex;
    TakeTraceMemory();
    lastFrame += 1;
    if (traceState == 0) {
      const LONG loaded = formatLoaded;
      formatLoaded = 0;
      formatIndex = -1;
      if (IsBlockTraceTarget()) {
        CTraceOCDEKavelC1FOT& block = BlockRecorder();
        if (uploadRequestedByTarget) {
          block.EndUpload(true);
          uploadRequestedByTarget = 0;
          if (!loaded) return 0;
        } else {
          if (totalFrames > 0 && loaded) block.SetBlockPC(0xFFFFFFFFu, 2, false);
          block.EndUpload(false);
          if (previous == -1) return 0;
        }
        BuildBlockListing();
      } else if (IsPathTarget()) {
        ReconstructPath(firstFrame, totalFrames);
      }
    }
    if ((!IsPathTarget() || traceState == 0) && previous >= 0) Notify(previous);
    return 0;
  });
}

HRESULT CTraceFunctionKavelC::GetTraceRange(LONG* total, LONG* state, LONG* first, LONG* last) {
  for (LONG* p : {total, state, first, last})
    if (p) *p = 0;
  if (IsPathTarget()) {
    if (total) *total = LONG(pathAddresses.size());
    if (last) *last = LONG(pathAddresses.size()) - 1;
    return 0;
  }
  if (total) *total = totalFrames;
  if (state) *state = traceState;
  if (first) *first = firstFrame;
  if (last) *last = lastFrame - 1;
  return 0;
}

HRESULT CTraceFunctionKavelC::ReadTraceStatus() {
  if (!HasTarget()) return 0;
  return traceState != 0 ? 1 : 0;
}

HRESULT CTraceFunctionKavelC::GetTraceFrameCount(LONG* value) { return fxc::Give(value, memoryFrames); }

HRESULT CTraceFunctionKavelC::GetTraceCapability(LONG* value) { return fxc::Give(value, StatusMask(availStatus)); }

// ---------------------------------------------------------------- texts

std::vector<std::string> CTraceFunctionKavelC::FormatColumns() const {
  return columns.empty() ? KavelColumnsOf(Config("FormatScope" + std::to_string(scope), "")) : columns;
}

std::string CTraceFunctionKavelC::ColumnName(const std::string& column) const {
  const std::size_t slash = column.find('/');
  if (slash == std::string::npos) return column;
  return fxc::Trimmed(settingA ? column.substr(0, slash) : column.substr(slash + 1));
}

std::string CTraceFunctionKavelC::StatusCell(LONG index, std::uint64_t value, const fxtrace::EmuHeadDef& head) {
  std::string cell;
  if (getPC > 0) cell += CheckRecordIndex(index) == 0 ? executeLetter : ' ';
  for (const auto& entry : desc.statuses)
    for (std::size_t k = 0; k < head.items.size(); ++k) {
      const std::uint32_t shift = head.shifts[k];
      if (shift >= 32 || !((std::uint32_t(availStatus) >> shift) & 1)) continue;
      if (!zw::EqualNoCase(head.items[k], entry->name)) continue;
      cell += ((value >> shift) & 1) ? entry->letter() : ' ';
      break;
    }
  return cell;
}

std::string CTraceFunctionKavelC::CellText(LONG index, const std::uint8_t* frame, const std::string& column,
                                           bool& drop) {
  const int h = desc.HeadIndex(column);
  const bool trg = zw::EqualNoCase(column, "Trg");
  if (h < 0 && !trg) return std::string();
  if (h >= 0 && h == desc.pcHeader &&
      ((getPC <= 0 && !TestFrameBit(frame, desc.pcValidBit)) || (getPC > 0 && CheckRecordIndex(index) != 0)))
    return std::string();
  if (h >= 0 && h == desc.addressHeader && !IsAddressValid(frame)) return std::string();
  if (h >= 0 && h == desc.dataHeader && !IsSizedRecordingTarget() && !TestFrameBit(frame, desc.dataValidBit))
    return std::string();
  if (trg) return TestFrameBit(frame, desc.triggerBit) ? "<<" : "";
  const fxtrace::EmuHeadDef& head = *desc.Head(h);
  std::uint64_t value = HeaderValue(frame, h);
  if (zw::EqualNoCase(column, "PC") || zw::EqualNoCase(column, "Address"))
    value = MaskTraceAddress(std::uint32_t(value));
  if (zw::EqualNoCase(column, "PC") && getPC > 0) value = std::uint32_t(GetRecordPC(index));
  const std::uint32_t v32 = std::uint32_t(value);
  if (zw::EqualNoCase(column, "status")) {
    std::string s = StatusCell(index, value, head);
    if (fxc::Trimmed(s).empty() && !IsWord0Is2Target()) drop = true;
    return s;
  }
  if (zw::EqualNoCase(column, "trigger status")) {
    std::string s;
    for (const auto& entry : desc.triggerStatuses)
      for (std::size_t k = 0; k < head.items.size(); ++k) {
        const std::uint32_t shift = head.shifts[k];
        if (shift >= 32 || !((std::uint32_t(availTrgStatus) >> shift) & 1)) continue;
        if (!zw::EqualNoCase(head.items[k], entry->name)) continue;
        if ((value >> shift) & 1) s += entry->text + " ";
        break;
      }
    return s;
  }
  if (std::string shared; fxtrace::SharedColumnText(column, value, head.width, shared)) return shared;
  if (zw::EqualNoCase(column, "Data")) {
    if (IsWord0Is2Target()) {
      const LONG w = BusWidth();
      return fxtrace::RadixText(v32, int(radix), w > 0 ? int((w - 1) / 8) : 0);
    }
    if (IsByteLaneTarget()) {
      LONG address = 0, data = 0, st = 0;
      SHORT flags = 2;
      if (GetTraceData(index, &address, &data, &st, &flags) != 0 || !(flags & 1)) return std::string();
      const int word = (st & 0x80) && checkFetch ? 4 : 0;
      return fxtrace::HexPadded(fxtrace::ByteLaneAccess(std::uint32_t(st), std::uint32_t(address), v32, word).inPlace,
                                8);
    }
    return fxtrace::RadixText(v32, int(radix), 0);
  }
  return fxtrace::EmuHexText(value, head.width);
}

HRESULT CTraceFunctionKavelC::GetRecordText(LONG index, BSTR* text) {
  if (!text) return E_INVALIDARG;
  *text = nullptr;
  return fxc::Shielded([&]() -> HRESULT {
    const HeldIdentity identity(*this);
    if (IsPathTarget()) {
      if (index < 0 || std::size_t(index) >= pathHeads.size()) return 1;
      *text = fxc::NewBstr(pathHeads[std::size_t(index)]);
      return 0;
    }
    if (!HasTarget()) return 1;
    if (!InRange(index)) return E_INVALIDARG;
    const std::uint8_t* frame = Frame(index);
    if (!IsRecordFrame(frame)) return 0;
    char number[24];
    std::snprintf(number, sizeof number, "(%lx)\t", static_cast<unsigned long>(std::uint32_t(index) + 1));
    std::string line = number;
    bool drop = false;
    for (const std::string& column : columns) {
      line += CellText(index, frame, ColumnName(column), drop);
      if (drop) return 1;
      line += "\t";
    }
    *text = fxc::NewBstr(line);
    return 0;
  });
}

}  // namespace fxhistkc
