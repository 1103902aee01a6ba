#include "trackcapture.h"

#include <cstdio>
#include <string>
#include <vector>

#include "com/objbase.h"
#include "dbgfunc/eventinfo.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "win/handles.h"

#include "ossrv.h"
#include "shell.h"
#include "targetaccess.h"

CTrackTargetDbger::CTrackTargetDbger() : layout(CreateTrackStruct()) { entryCount = layout->entryCount; }

void CTrackTargetDbger::ClearPairs() {
  offsets.clear();
  values.clear();
  pairCount = 0;
}

void CTrackTargetDbger::AddPair(LONG offset, LONG value) {
  offsets.push_back(offset);
  values.push_back(value);
  pairCount = static_cast<DWORD>(offsets.size());
}

namespace {
LONG TcLogNext() {
  COSsrv* kernel = osmo::Shell().kernel;
  return kernel ? kernel->ReadLogNext() : 0;
}
}  // namespace

int CTrackTargetBrix::FindRecordStart(int index, CTrackDataLog* decoder) {
  const LONG fields = static_cast<LONG>(layout->fieldCount);
  if (index < 0) {
    LONG markerOffset = 0, markerValue = 0;
    if (decoder && decoder->GetStartMarker(markerOffset, markerValue))
      for (DWORD i = 0; i < pairCount; ++i)
        if (offsets[i] == markerOffset && values[i] == markerValue) return static_cast<int>(i);
    const LONG n = TcLogNext();
    return n >= 0 && static_cast<DWORD>(n) < layout->entryCount ? static_cast<int>(n * fields) : -1;
  }
  for (DWORD i = static_cast<DWORD>(index); i < pairCount; ++i)
    if (offsets[i] == 0) return static_cast<int>(i);
  return -1;
}

int CTrackTargetBrix::NextPair(int& index, LONG& offset, LONG& value) {
  if (index < 0 || pairCount == 0) return 0;
  if (static_cast<DWORD>(index) >= pairCount) index = 0;
  if (stop_ == -1) {
    stop_ = static_cast<int>(layout->fieldCount) * static_cast<int>(TcLogNext());
    walked_ = 0;
  } else if (index == stop_ || walked_ >= pairCount) {
    // The next-write entry, or one whole turn when it lies beyond the ring.
    stop_ = -1;
    return 0;
  }
  offset = offsets[static_cast<std::size_t>(index)];
  value = values[static_cast<std::size_t>(index)];
  ++index;
  ++walked_;
  return 1;
}

int CTrackTargetBrix::CheckReady() { return layout->entryCount == 0 ? -10 : 0; }

int CTrackTargetBrix::Collect() {
  ClearPairs();
  stop_ = -1;
  const std::size_t size = static_cast<std::size_t>(layout->entryCount) * static_cast<std::size_t>(layout->EntrySize());
  std::vector<BYTE> bytes(size);
  if (size != 0 && !ReadTargetMemory(layout->logAddress, static_cast<int>(size), bytes.data(), 1)) return -2;
  for (DWORD entry = 0; entry < layout->entryCount; ++entry) {
    const BYTE* at = bytes.data() + static_cast<std::size_t>(entry) * static_cast<std::size_t>(layout->EntrySize());
    for (DWORD f = 0; f < layout->fieldCount; ++f) {
      const BYTE* field = at + layout->offsets[f];
      DWORD value = 0;
      if (layout->widths[f] == 1) {
        BYTE b = 0;
        CopyTargetByte(field, &b);
        value = b;
      } else if (layout->widths[f] == 2) {
        WORD w = 0;
        ReadTargetUShort(field, &w);
        value = w;
      } else {
        ReadTargetUInt(field, &value);
      }
      AddPair(layout->offsets[f], static_cast<LONG>(value));
    }
  }
  return 0;
}

// --- CTrackTargetMirra ---

namespace {

zc::ComPtr<IUnknown> TcKeptEvent(HRESULT& hr) {
  zc::ComPtr<IUnknown> kept;
  IDispatch* events = osmo::Shell().events;
  hr = E_FAIL;
  if (!events) return kept;
  VARIANT out;
  VariantInit(&out);
  out.vt = VT_UNKNOWN | VT_BYREF;
  out.ppunkVal = kept.GetAddressOf();
  hr = zo::Invoke(events, "CopyFirstHeldEvent", DISPATCH_METHOD, {out});
  return kept;
}

HRESULT TcHoldEvent(IUnknown* event) {
  IDispatch* events = osmo::Shell().events;
  if (!events || !event) return E_FAIL;
  const ULONG token = zw::TokenFromPointer(event);
  CComVariant argument(token, VT_UI4);
  const HRESULT hr = zo::Invoke(events, "SetHeldEvent", DISPATCH_METHOD, {argument});
  zw::ReleasePointerToken(token);
  return hr;
}

std::string TcHex(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(value));
  return text;
}

// The trace window's display follows the capture: suspended while off.
int TcSuspendTraceWindow(bool suspended) {
  zaddin::IApplication* app = osmo::Shell().app;
  zc::ComPtr<IDispatch> service;
  CComBSTR name("HistView.Service");
  if (!app || FAILED(app->get_Object(name, service.GetAddressOf())) || !service) return -9;
  CComVariant value(suspended ? VARIANT_TRUE : VARIANT_FALSE, VT_BOOL);
  return FAILED(zo::Invoke(service.Get(), "Suspended", DISPATCH_PROPERTYPUT, {value})) ? -9 : 0;
}

}  // namespace

int CTrackTargetMirra::CheckReady() {
  HRESULT hr = E_FAIL;
  zc::ComPtr<IUnknown> kept = TcKeptEvent(hr);
  if (hr == S_OK && kept && FAILED(zo::Invoke(osmo::Shell().events, "RemoveHeldEvents", DISPATCH_METHOD, {})))
    return -2;
  zc::ComPtr<pilothub::IEventInfo> area;
  if (FAILED(CoCreateInstance(pilothub::CLSID_EventInfo, nullptr, CLSCTX_ALL, pilothub::IID_IEventInfo,
                              reinterpret_cast<void**>(area.GetAddressOf()))) ||
      !area)
    return -3;
  CComBSTR name("Tracker_Area"), start(TcHex(layout->logAddress).c_str()), status("Write"),
      end(TcHex(layout->logAddress + static_cast<DWORD>(layout->EntrySize()) - 1).c_str());
  area->put_Name(name);
  area->put_AddressType(-1);
  area->put_AddressS(start);
  area->put_Status(status);
  area->put_AddressE(end);
  area->put_AddressCondition(5);
  if (TcHoldEvent(area.Get()) != S_OK) return -3;
  return layout->entryCount != 1 ? -10 : 0;
}

int CTrackTargetMirra::ToggleCapture() {
  HRESULT hr = E_FAIL;
  zc::ComPtr<IUnknown> kept = TcKeptEvent(hr);
  zc::ComPtr<pilothub::IEventInfo> event;
  if (hr != S_OK || !kept ||
      FAILED(kept->QueryInterface(pilothub::IID_IEventInfo, reinterpret_cast<void**>(event.GetAddressOf()))))
    return -6;
  if (capturing)
    event->put_Trigger(-1);
  else if (FAILED(event->put_Trigger(3)))
    return -6;
  if (TcHoldEvent(event.Get()) != S_OK) return -6;
  capturing = capturing ? 0 : 1;
  return TcSuspendTraceWindow(capturing == 0);
}

int CTrackTargetMirra::Collect() {
  ClearPairs();
  pilothub::ITraceCommand* trace = osmo::Shell().trace;
  if (!trace) return -4;
  LONG end = 0, flag = 0, start = 0, extra = 0;
  const HRESULT range = trace->GetTraceRange(&end, &flag, &start, &extra);
  if (range != S_OK) return -4;
  if (flag != 0) return -11;
  std::vector<osmo::TraceWrite> writes;
  for (LONG i = start; i < end; ++i) {
    LONG address = 0, data = 0, more = 0;
    SHORT status = 6;
    if (FAILED(trace->GetTraceData(i, &address, &data, &more, &status))) continue;
    const DWORD bits = static_cast<WORD>(status);
    if ((bits & 3) != 3 || trace->SetTraceOptionA(i) != S_OK) continue;
    writes.push_back({static_cast<DWORD>(address), static_cast<DWORD>(data), bits});
  }
  if (writes.empty()) return -5;
  std::vector<std::pair<LONG, LONG>> pairs;
  osmo::TraceWritesToPairs(writes, *layout, true, pairs);
  for (const auto& [offset, value] : pairs) AddPair(offset, value);
  return 0;
}

int CTrackTargetMirra::StopTrace() {
  pilothub::ITraceCommand* trace = osmo::Shell().trace;
  return trace && trace->ClearTraceMemory() == S_OK ? 1 : 0;
}

namespace osmo {

void TraceWritesToPairs(const std::vector<TraceWrite>& writes, const CTrackStruct& layout, bool masked,
                        std::vector<std::pair<LONG, LONG>>& pairs) {
  std::vector<std::pair<DWORD, DWORD>> kept;
  for (const TraceWrite& w : writes) {
    if ((w.status & 3) != 3) continue;
    DWORD data = w.data;
    if (masked) {
      const DWORD size = (w.status >> 4) & 0xF;
      if (size >= 1 && size < 4) data &= (1u << (8 * size)) - 1;
    }
    if (!kept.empty() && kept.back().first == w.address)
      kept.back().second = data;
    else
      kept.emplace_back(w.address, data);
  }
  for (const auto& [address, data] : kept)
    if (const LONG offset = layout.OffsetOf(address); offset != -1) pairs.emplace_back(offset, static_cast<LONG>(data));
}

void RamMonitorPairs(const DWORD w[4], bool little, std::vector<std::pair<LONG, LONG>>& pairs) {
  const auto v = [](DWORD x) { return static_cast<LONG>(x); };
  if (little) {
    pairs.insert(
        pairs.end(),
        {{0, v(w[0] & 0xFF)}, {1, v((w[0] >> 8) & 0xFF)}, {2, v(w[0] >> 16)}, {4, v(w[1] & 0xFF)}, {6, v(w[1] >> 16)}});
  } else {
    pairs.insert(pairs.end(), {{0, v(w[0] >> 24)},
                               {1, v((w[0] >> 16) & 0xFF)},
                               {2, v(w[0] & 0xFFFF)},
                               {4, v(w[1] >> 24)},
                               {6, v(w[1] & 0xFFFF)}});
  }
  pairs.insert(pairs.end(), {{8, v(w[2])}, {12, v(w[3])}});
}

}  // namespace osmo
