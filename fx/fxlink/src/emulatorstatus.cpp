// The emulator status window's lines and bars, described by the processor
// definition's "Emulator Status" section, the debug unit's status request
// and the error and message texts.
#include <cstdio>

#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "pilothub/services.h"
#include "dbgfunc/commands.h"
#include "fxcommon/memorymap.h"
#include "targetfunction.h"
#include "tetherif/CTetherExecution.h"
#include "tetherif/CTetherKavelCommand.h"
#include "tetherif/CTetherStatus.h"
#include "tetherif/records.h"
#include "win/text.h"

namespace fxlink {

namespace {

const char kStatusSection[] = "Emulator Status";

std::string StatusKey(const char* stem, LONG n) {
  char key[32];
  std::snprintf(key, sizeof key, "%s%ld", stem, static_cast<long>(n));
  return key;
}

// An item from its line; null when the line is empty.
std::unique_ptr<CEmulatorStatusInfo> ParseStatusItem(const std::string& line) {
  if (line.empty()) return nullptr;
  const std::vector<std::string> fields = fxc::SplitText(line, ',');
  auto field = [&](std::size_t i) { return i < fields.size() ? fxc::Trimmed(fields[i]) : std::string(); };
  auto item = std::make_unique<CEmulatorStatusInfo>();
  item->name = field(0);
  item->number = static_cast<LONG>(fxc::ParsePrefixed(field(1)));
  const LONG count = static_cast<LONG>(fxc::ParsePrefixed(field(2)));
  std::size_t at = 3;
  for (LONG j = 0; j < count && j < 64; ++j) item->descriptors.push_back(fxc::ParsePrefixed(field(at++)));
  item->valueKey = field(at++);
  item->detailKey = field(at++);
  item->highlight = static_cast<LONG>(fxc::ParsePrefixed(field(at++)));
  item->memoryRule = static_cast<LONG>(fxc::ParsePrefixed(field(at++)));
  item->kavelOnly = static_cast<LONG>(fxc::ParsePrefixed(field(at)));
  return item;
}

}  // namespace

void CTargetFunctionCommon::ClearStatusItems() {
  dispItems_.clear();
  barItems_.clear();
}

void CTargetFunctionCommon::LoadStatusItems() {
  fxc::Partners& p = ThePartners();
  ClearStatusItems();
  for (int bars = 1; bars >= 0; --bars) {
    const LONG count = p.ConfigInt(kStatusSection, bars ? "BarCnt" : "DispCnt", 0);
    for (LONG n = 0; n < count; ++n) {
      std::unique_ptr<CEmulatorStatusInfo> item =
          ParseStatusItem(p.ConfigString(kStatusSection, StatusKey(bars ? "Bar" : "Disp", n), ""));
      if (!item) continue;
      const std::string values = p.ConfigString(kStatusSection, item->valueKey, "");
      if (values.empty()) continue;
      item->valueTexts = fxc::SplitText(values, ',');
      if (bars) {
        barItems_.push_back(std::move(item));
        continue;
      }
      const std::string details = p.ConfigString(kStatusSection, item->detailKey, "");
      if (details.empty()) continue;
      item->detailTexts = fxc::SplitText(details, ',');
      dispItems_.push_back(std::move(item));
    }
  }
}

bool CTargetFunctionCommon::MapHasIrom() {
  bool found = false;
  fxc::VisitMapEntries(ThePartners(), [&](IDispatch* memory, ULONG entry) {
    std::string attribute;
    if (!fxc::MapAreaText(memory, "GetMapAreaAttribute", entry, attribute)) return false;
    found = zw::EqualNoCase(attribute, "irom");
    return !found;
  });
  return found;
}

LONG CTargetFunctionCommon::ItemValue(const CEmulatorStatusInfo& item) {
  fxc::Partners& p = ThePartners();
  auto* status = p.Get<CTetherStatus>(kTetherStatus);
  auto* kavel = p.Get<CTetherKavelCommand>(kTetherKavelCommand);
  zc::ComPtr<IDispatch> execution = p.Command(pilothub::IID_IExecutionCommand);
  auto interruptOff = [&](const char* member) {
    LONG state = 1;
    if (execution) zo::Invoke(execution.Get(), member, DISPATCH_METHOD, {zo::ByRef(&state)});
    return state == 0 ? 1u : 0u;
  };
  ULONG value = 0;
  for (std::size_t j = 0; j < item.descriptors.size() && j < 32; ++j) {
    const ULONG d = item.descriptors[j];
    const unsigned shift = d & 15, width = (d >> 4) & 15, source = (d >> 8) & 0xFF;
    const ULONG mask = width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1);
    auto field = [&](int kind) { return status ? (static_cast<ULONG>(status->GetStatus(kind)) >> shift) & mask : 0u; };
    ULONG b = 0;
    switch (source) {
      case 0:
        b = interruptOff("GetStepInterrupt");
        break;
      case 16:
        b = interruptOff("GetInterrupt");
        break;
      case 1:
        b = field(3);
        break;
      case 2:
        b = field(2);
        break;
      case 4:
        b = field(1);
        break;
      case 5:
        b = field(0);
        break;
      case 8: {
        int v = 0;
        if (kavel) kavel->GetStatusField(static_cast<int>(d & 0xFF), &v);
        b = static_cast<ULONG>(v);
        break;
      }
      default:
        b = 0;
    }
    value |= b << j;
  }
  return static_cast<LONG>(value);
}

HRESULT CTargetFunctionCommon::DoGetEmulatorStatusInfo(VARIANT* names, VARIANT* texts, VARIANT* highlights,
                                                       VARIANT* details, LONG which) {
  fxc::Partners& p = ThePartners();
  bool kavelFlag = false;
  if (zc::ComPtr<IDispatch> kavel = p.Command(pilothub::IID_ITargetKavelCommand)) {
    SHORT kind = 0;
    LONG size = 0;
    kavelFlag = zo::Invoke(kavel.Get(), "GetRomInfo", DISPATCH_METHOD, {zo::ByRef(&kind), zo::ByRef(&size)}) == S_OK &&
                kind == 1;
  }
  const bool bars = which == 0;
  const auto& items = bars ? barItems_ : dispItems_;
  std::vector<std::string> nameList, textList, detailList;
  std::vector<unsigned char> marks;
  int irom = -1;
  for (const auto& item : items) {
    if (item->kavelOnly == 1 && !kavelFlag) continue;
    const LONG value = ItemValue(*item);
    std::string text;
    bool special = false;
    if (item->memoryRule == 1) {
      if (irom < 0) irom = MapHasIrom() ? 1 : 0;
      special = (value == 0 && irom == 1) || (value == 1 && irom == 0);
    }
    if (special)
      text = bars ? item->ValueText(2) : std::string();
    else
      text = item->ValueText(static_cast<std::size_t>(value));
    nameList.push_back(item->name);
    textList.push_back(text);
    if (!bars) detailList.push_back(item->DetailText(static_cast<std::size_t>(value)));
    marks.push_back(item->highlight == 1 ? 1 : 0);
  }
  if (names) fxc::GiveTexts(nameList, names);
  if (texts) fxc::GiveTexts(textList, texts);
  if (details) fxc::GiveTexts(detailList, details);
  if (highlights) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(marks.size()));
    if (!array) return pilothub::kNoMemory;
    for (LONG i = 0; i < static_cast<LONG>(marks.size()); ++i)
      SafeArrayPutElement(array, &i, &marks[static_cast<std::size_t>(i)]);
    VariantClear(highlights);
    highlights->vt = VT_ARRAY | VT_UI1;
    highlights->parray = array;
  }
  return S_OK;
}

HRESULT CTargetFunctionCommon::DoSetBrixStatusRequest(LONG value) {
  fxc::Partners& p = ThePartners();
  const LONG user = p.ConfigInt(kStatusSection, "BrixUserSts", -1);
  if (user == -1) return S_FALSE;
  CTetherStatusRequest request;
  request.interval = value;
  request.userStatus = user;
  request.cpuStatus = p.ConfigInt(kStatusSection, "BrixCpuSts", 24);
  request.emulatorStatus = p.ConfigInt(kStatusSection, "BrixEmuSts", 7);
  auto* status = p.Get<CTetherStatus>(kTetherStatus);
  if (!status) return S_FALSE;
  const int r = status->SetStatusRequest(&request);
  return r < 0 ? fxc::TargetFailure(r) : S_FALSE;
}

HRESULT CTargetFunctionCommon::DoGetErrorCycle(LONG* value) {
  fxc::Partners& p = ThePartners();
  LONG cycle = p.ProfileInt(kStatusSection, "Error Cycle", 0);
  if (cycle == 0) {
    p.SetProfileModified();
    p.WriteProfileInt(kStatusSection, "Error Cycle", 10000);
    cycle = 10000;
  }
  if (value) *value = cycle;
  return S_OK;
}

HRESULT CTargetFunctionCommon::DoGetEmulatorStatus(LONG* value) {
  auto* execution = ThePartners().Get<CTetherExecution>(kTetherExecution);
  if (!execution) return S_FALSE;
  ULONG status = 0;
  const int r = execution->GetStatus(&status);
  if (r < 0) return fxc::TargetFailure(r);
  if (value) *value = static_cast<LONG>(status);
  return S_OK;
}

HRESULT CTargetFunctionCommon::DoGetEmulatorErrorText(LONG code, BSTR* text) {
  HRESULT hr = S_OK;
  const std::string found = ThePartners().ConfigString(kStatusSection, StatusKey("EmuErr", code), "", &hr);
  PutText(text, found);
  return hr;
}

HRESULT CTargetFunctionCommon::DoGetEmulatorMessage(LONG index, BSTR* text) {
  HRESULT hr = S_OK;
  const std::string found = ThePartners().ConfigString(kStatusSection, StatusKey("OutMsg", index), "", &hr);
  PutText(text, found);
  return hr;
}

}  // namespace fxlink
