/*
 * Turns the RAM monitor and trace settings into block descriptors and passes area and page
 * requests on to them. Initialize picks main_ and, for one monitor kind, a separate page_; area
 * calls go to main_, page calls to whatever PageTarget returns. A new area must get past
 * CheckBlockAddress and the excluded range before a descriptor sees it, and records travel back
 * through ResultArray as arrays of COM objects. LoadProfile rebuilds the descriptors and then lays
 * the saved page count and size over the defaults. A flag shared by the whole file, set from
 * OnDebugEvent, turns the update calls into no-ops.
 */
#include "pilothub/results.h"
#include "ramtracefunction.h"

#include <cstdlib>
#include <string>

#include "com/objbase.h"
#include "dbgfunc/commands.h"
#include "dbgfunc/datainfo.h"
#include "dbgfunc/mapentry.h"
#include "fxmodule.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"

namespace fxbase {

namespace {

constexpr char kRamSection[] = "RamTrace";
constexpr HRESULT kRamRefused = pilothub::kRequestRefused;
// Returned when an area or page overlaps the range read from "dmadisable", so that callers can
// tell this case from a failed address check.
constexpr HRESULT kRamExcluded = static_cast<HRESULT>(0x80043400);
constexpr HRESULT kRamNotDone = pilothub::kNotCarriedOut;

// Reads of the target stop while it is suspended (status 6 of 0x2400).
bool g_ramSuspended = false;

// Callers compare the result with S_OK rather than using SUCCEEDED, so a missing memory object
// (E_NOINTERFACE) and an S_FALSE answer both count as "no".
HRESULT AskMemory(const zc::ComPtr<IDispatch>& memory, const char* member, std::initializer_list<VARIANT> args) {
  if (!memory) return E_NOINTERFACE;
  return zo::Invoke(memory.Get(), member, DISPATCH_METHOD, args);
}

}  // namespace

// Can be run again at any time: old descriptors are dropped first, which ends the pointers handed
// out by MainDescriptor and PageDescriptor.
HRESULT CRamtraceFunctionCommon::Initialize() {
  main_.reset();
  page_.reset();
  excludedStart_ = excludedEnd_ = 0;
  // With "Sensitive" at 0 the kind becomes -1 and no descriptor is built; the methods below treat
  // a null main_ as "monitor off".
  if (ConfigInt(kRamSection, "Sensitive", 0) == 0) {
    monitorKind_ = -1;
  } else {
    monitorKind_ = ConfigInt(kRamSection, "Rammonitor", 0);
    traceKind_ = ConfigInt(kRamSection, "RamTraceType", 0);
    const LONG blockSize = ConfigInt(kRamSection, "BlockSize", 0);
    monitorSize_ = ConfigInt(kRamSection, "RammonitorSize", 1024);
    minPageSize_ = ConfigInt(kRamSection, "RammonitorMinSize", 16);
    const LONG align = ConfigInt(kRamSection, "Align", 4);
    autoSetting_ = ConfigInt(kRamSection, "EnableAutoSetting", 0);
    pageSize_ = 1024;
    pageCount_ = 1;
    // A block size or alignment of 0 gives no descriptor: nothing to divide by.
    const bool usable = monitorKind_ == 1 || (blockSize > 0 && ((monitorKind_ != 2 && monitorKind_ != 3) || align > 0));
    // Kind 1 gets by without a block size because CRamMoniterInfo1 asks the target interface for
    // its block length and count.
    if (!usable) {
      monitorKind_ = -1;
    } else if (monitorKind_ == 2) {
      main_ = std::make_unique<CRamMoniterInfo2>(blockSize, ConfigInt(kRamSection, "MaxPage", 0), align, SHORT{2});
    } else if (monitorKind_ == 3) {
      // Kind 3 serves both uses at once: areas go to main_ and pages to page_, each with its own
      // blocks.
      main_ = std::make_unique<CRamtraceInfo0>(blockSize, 0, 0);
      page_ = std::make_unique<CRamMoniterInfo2>(blockSize, ConfigInt(kRamSection, "MaxPage", 0), align, SHORT{3});
    } else if (monitorKind_ != 0) {
      // Reached for kind 1 and also for kinds above 3 or below 0; the latter need a positive block
      // size and have no page values to report.
      main_ = std::make_unique<CRamMoniterInfo1>();
    } else if (traceKind_ == 2) {
      main_ = std::make_unique<CRamtraceInfo2>(blockSize, ConfigInt(kRamSection, "BlockNum", 0));
    } else {
      main_ = std::make_unique<CRamtraceInfo0>(blockSize, traceKind_, ConfigInt(kRamSection, "WordAccess", 0));
    }
    if (main_) {
      main_->pageSize = static_cast<SHORT>(pageSize_);
      main_->pageCount = static_cast<SHORT>(pageCount_);
    }
    // The block above gave its page values to main_ only, so page_ gets its own here through the
    // setters. The count goes first because the size is capped by monitorSize_ / pageCount_: with
    // 1024 and 4 pages the cap is 256, and 32 fits.
    if (monitorKind_ == 3) {
      SetRamMonitorPageCount(4);
      SetRamMonitorPageSize(32);
    }
  }
  // The value is a pair of hexadecimal addresses, so "1000-1FFF" gives 0x1000 and 0x1FFF, both
  // inside the range. It is read even when no descriptor was built.
  const std::string excluded = TargetProgramDefineValue("dmadisable");
  if (!excluded.empty()) {
    const std::size_t dash = excluded.find('-');
    excludedStart_ = static_cast<ULONG>(std::strtoul(excluded.substr(0, dash).c_str(), nullptr, 16));
    excludedEnd_ = dash == std::string::npos
                       ? 0
                       : static_cast<ULONG>(std::strtoul(excluded.substr(dash + 1).c_str(), nullptr, 16));
  }
  return S_OK;
}

HRESULT CRamtraceFunctionCommon::Terminate() {
  main_.reset();
  page_.reset();
  pageCount_ = 0;
  pageSize_ = 0;
  return S_OK;
}

HRESULT CRamtraceFunctionCommon::SaveProfile() {
  WriteProfileInt("Watch", "PageNumber", pageCount_);
  WriteProfileInt("Watch", "PageSize", pageSize_);
  return S_OK;
}

// Starts from a fresh Initialize, so settings changed since the last load take effect and existing
// areas and pages are lost with their descriptors. The count must be set before the size, which is
// fitted to it.
HRESULT CRamtraceFunctionCommon::LoadProfile() {
  Terminate();
  Initialize();
  LONG count = ProfileInt("Watch", "PageNumber", pageCount_);
  // A stored 0 counts as "not set" and falls back to the value Initialize chose.
  if (count == 0) count = pageCount_;
  SetRamMonitorPageCount(static_cast<SHORT>(count));
  LONG size = ProfileInt("Watch", "PageSize", pageSize_);
  if (size == 0) size = pageSize_;
  SetRamMonitorPageSize(static_cast<SHORT>(size));
  return S_OK;
}

// Event 0x2000 lifts a suspension, and event 0x2400 carries a status in value1, where 6 suspends
// and 7 resumes. Other statuses leave the flag as it was. The flag belongs to the file and not to
// the object, so all instances share it.
HRESULT CRamtraceFunctionCommon::OnDebugEvent(LONG eventId, VARIANT value1, VARIANT) {
  if (eventId == 0x2000) g_ramSuspended = false;
  if (eventId == 0x2400 && value1.vt == (VT_BYREF | VT_VARIANT) && value1.pvarVal) {
    CComVariant code;
    if (SUCCEEDED(VariantChangeType(&code, value1.pvarVal, 0, VT_I4))) {
      if (code.lVal == 6) g_ramSuspended = true;
      if (code.lVal == 7) g_ramSuspended = false;
    }
  }
  return S_OK;
}

HRESULT CRamtraceFunctionCommon::GetRamMonitorType(SHORT* kind) {
  return fxc::Give(kind, static_cast<SHORT>(monitorKind_));
}

// Free size is reported for kinds 0 and 3 but not for 1 and 2; there the caller gets -1 along with
// kRamNotDone.
HRESULT CRamtraceFunctionCommon::GetFreeRamtraceSize(LONG* size) {
  if (main_ && monitorKind_ != 1 && monitorKind_ != 2) {
    if (size) *size = main_->GetFreeSize();
    return S_OK;
  }
  if (size) *size = -1;
  return kRamNotDone;
}

// Like the other page getters, gives -1 for a kind outside 1 to 3.
HRESULT CRamtraceFunctionCommon::GetRamMonitorMinSize(SHORT* size) {
  return fxc::Give(size, static_cast<SHORT>(MonitorKindHasPages() ? minPageSize_ : -1));
}

HRESULT CRamtraceFunctionCommon::GetRamMonitorSize(SHORT* size) {
  return fxc::Give(size, static_cast<SHORT>(MonitorKindHasPages() ? monitorSize_ : -1));
}

HRESULT CRamtraceFunctionCommon::GetRamMonitorPageSize(SHORT* size) {
  return fxc::Give(size, static_cast<SHORT>(MonitorKindHasPages() ? pageSize_ : -1));
}

// Rounds the size down to a multiple of minPageSize_, caps it at each page's share of
// monitorSize_, then raises it to the minimum. With a minimum of 16, a monitor of 1024 and 4
// pages, 300 becomes 288 and then 256, while 10 becomes 0 and then 16. Without a descriptor, or
// with a count of 0, pageSize_ keeps the size as passed.
HRESULT CRamtraceFunctionCommon::SetRamMonitorPageSize(SHORT size) {
  pageSize_ = size;
  CRamtraceInfo* target = PageTarget();
  if (!target) return S_OK;
  const SHORT minimum = static_cast<SHORT>(minPageSize_);
  if (minimum != 0) size = static_cast<SHORT>(size / minimum * minimum);
  const SHORT count = static_cast<SHORT>(pageCount_);
  if (count == 0) return S_FALSE;
  const SHORT limit = static_cast<SHORT>(static_cast<SHORT>(monitorSize_) / count);
  if (limit != 0 && size > limit) size = limit;
  // Coming last, the minimum wins over the cap: 100 pages in 1024 bytes leave a share of 10, and
  // the page still gets 16.
  if (minimum != 0 && size < minimum) size = minimum;
  pageSize_ = size;
  target->pageSize = size;
  return S_OK;
}

HRESULT CRamtraceFunctionCommon::GetRamMonitorPageCount(SHORT* count) {
  return fxc::Give(count, static_cast<SHORT>(MonitorKindHasPages() ? pageCount_ : -1));
}

HRESULT CRamtraceFunctionCommon::SetRamMonitorPageCount(SHORT count) {
  pageCount_ = count;
  if (CRamtraceInfo* target = PageTarget()) target->pageCount = count;
  return S_OK;
}

bool CRamtraceFunctionCommon::TouchesExcludedRange(ULONG address, LONG length) const {
  if (excludedStart_ == 0 && excludedEnd_ == 0) return false;
  // Address of the last byte, inclusive. For a range of 0x1000 to 0x1FFF, an area at 0xFF0 of 0x20
  // bytes ends at 0x100F and is caught by its end; the third test catches an area that encloses
  // the whole range.
  const ULONG last = address + static_cast<ULONG>(length) - 1;
  return (excludedStart_ <= address && address <= excludedEnd_) || (excludedStart_ <= last && last <= excludedEnd_) ||
         (address < excludedStart_ && last > excludedEnd_);
}

// S_OK means the block may be used and S_FALSE that it may not. The questions to the memory object
// differ in sense: S_OK from CheckMemoryAccess or GetAreaType rules the block out, whereas
// FindMappingInfo and IsAddressMapped must answer S_OK for it to pass.
HRESULT CRamtraceFunctionCommon::CheckBlockAddress(LONG address, LONG size) {
  if (!main_ || size == 0) return S_FALSE;
  zc::ComPtr<IDispatch> memory = ManagerDispatch(pilothub::IID_IMemoryCommand);
  if (AskMemory(memory, "CheckMemoryAccess", {CComVariant(address), CComVariant(size), CComVariant(LONG{1})}) == S_OK)
    return S_FALSE;
  // Trace kind 2 accepts single bytes only and skips the mapping questions.
  if (traceKind_ == 2) return size != 1 ? S_FALSE : S_OK;
  if (monitorKind_ == 2 || monitorKind_ == 3) {
    IUnknown* info = nullptr;
    VARIANT found;
    VariantInit(&found);
    found.vt = VT_BYREF | VT_UNKNOWN;
    found.ppunkVal = &info;
    if (AskMemory(memory, "FindMappingInfo", {CComVariant(address), CComVariant(size), found}) != S_OK) return S_FALSE;
    const LONG entry = static_cast<LONG>(pilothub::MapEntryToken(info));
    if (AskMemory(memory, "IsAddressMapped", {CComVariant(entry)}) != S_OK) return S_FALSE;
    SHORT type = -1;
    if (AskMemory(memory, "GetAreaType", {CComVariant(address), zo::ByRef(&type)}) == S_OK) return S_FALSE;
  }
  return S_OK;
}

HRESULT CRamtraceFunctionCommon::AddRamtraceArea(LONG address, LONG size) {
  // CheckBlockAddress also turns away a size of 0, so the end address computed in
  // TouchesExcludedRange is never that of an empty area.
  if (!main_ || CheckBlockAddress(address, size) != S_OK) return kRamRefused;
  if (TouchesExcludedRange(static_cast<ULONG>(address), size)) return kRamExcluded;
  return main_->AddArea(static_cast<ULONG>(address), size);
}

HRESULT CRamtraceFunctionCommon::RemoveRamtraceArea(LONG address, LONG size) {
  return main_ ? main_->RemoveArea(static_cast<ULONG>(address), size) : kRamNotDone;
}

// Modes 0 and 1 report S_OK whatever the read returned; modes 2 to 4 pass on the descriptor's own
// result. A suspended target leaves the stored data as it was.
HRESULT CRamtraceFunctionCommon::UpdateRamtrace(LONG mode) {
  if (!main_ || g_ramSuspended) return S_OK;
  switch (mode) {
    case 0:
      main_->ReadAll();
      return S_OK;
    case 1:
      main_->ReadDirect();
      return S_OK;
    case 2:
    case 3:
    case 4:
      return main_->ControlRamtrace(mode);
    default:
      return S_OK;
  }
}

// Builds one result object per byte, holding its data and status. A missing record becomes
// kRamNotDone, and data is written only once the whole array is complete.
HRESULT CRamtraceFunctionCommon::ResultArray(const std::optional<RamtraceDataRecord>& record, VARIANT* data) {
  if (!record) return kRamNotDone;
  const ULONG n = static_cast<ULONG>(record->data.size());
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, n);
  if (!array) return E_OUTOFMEMORY;
  for (LONG i = 0; i < static_cast<LONG>(n); ++i) {
    zc::ComPtr<IUnknown> object;
    HRESULT hr = CoCreateInstance(pilothub::CLSID_RamtraceResult, nullptr, CLSCTX_ALL, IID_IUnknown,
                                  reinterpret_cast<void**>(&object));
    zc::ComPtr<pilothub::IRamtraceResult> result;
    if (SUCCEEDED(hr)) {
      if (!object)
        hr = E_POINTER;
      else
        hr = object->QueryInterface(pilothub::IID_IRamtraceResult, reinterpret_cast<void**>(&result));
    }
    if (SUCCEEDED(hr) && !result) hr = E_POINTER;
    if (SUCCEEDED(hr)) hr = result->put_Data(record->data[static_cast<std::size_t>(i)]);
    if (SUCCEEDED(hr)) hr = result->put_Status(record->status[static_cast<std::size_t>(i)]);
    // The array takes its own reference to the object, so the ComPtr can release its reference at
    // the end of the pass.
    if (SUCCEEDED(hr)) hr = SafeArrayPutElement(array, &i, static_cast<IDispatch*>(result.Get()));
    if (FAILED(hr)) {
      // Destroying the array also releases the objects already stored in it.
      SafeArrayDestroy(array);
      return hr;
    }
  }
  if (!data) {
    SafeArrayDestroy(array);
    return E_POINTER;
  }
  // Releases what the caller's VARIANT held, so it must be initialized before the call. From here
  // on the array belongs to the caller.
  VariantClear(data);
  data->vt = VT_ARRAY | VT_DISPATCH;
  data->parray = array;
  return S_OK;
}

HRESULT CRamtraceFunctionCommon::GetRamtraceData(LONG address, LONG size, VARIANT* data) {
  if (!main_) return kRamNotDone;
  return ResultArray(main_->DataRecord(static_cast<ULONG>(address), size), data);
}

HRESULT CRamtraceFunctionCommon::ClearRamtraceStatus(LONG address, LONG size) {
  if (!main_) return kRamNotDone;
  main_->ClearStatus(static_cast<ULONG>(address), size);
  return S_OK;
}

// address is passed on as a pointer because the descriptor may move the page: CRamMoniterInfo1
// writes back the start of the first block it claimed.
HRESULT CRamtraceFunctionCommon::AddRamMonitorPage(LONG* address, LONG key) {
  CRamtraceInfo* target = PageTarget();
  if (!target || !address || pageCount_ <= 0) return kRamNotDone;
  if (TouchesExcludedRange(static_cast<ULONG>(*address), pageSize_)) return kRamExcluded;
  return target->AddPage(address, key);
}

HRESULT CRamtraceFunctionCommon::ValidateBlock(LONG address) { return CheckBlockAddress(address, pageSize_); }

HRESULT CRamtraceFunctionCommon::RemoveRamMonitorPage(LONG address, LONG key) {
  CRamtraceInfo* target = PageTarget();
  if (!target || pageCount_ <= 0) return kRamNotDone;
  return target->RemovePage(static_cast<ULONG>(address), key);
}

HRESULT CRamtraceFunctionCommon::UpdateRamMonitorPage(LONG address, LONG key) {
  // The suspension test comes first, so a suspended target gives S_OK even when there is no page
  // descriptor.
  if (g_ramSuspended) return S_OK;
  CRamtraceInfo* target = PageTarget();
  if (!target || pageCount_ <= 0) return kRamNotDone;
  return target->ReadPage(static_cast<ULONG>(address), key);
}

HRESULT CRamtraceFunctionCommon::GetRamtraceResult(LONG address, LONG key, VARIANT* data) {
  CRamtraceInfo* target = PageTarget();
  if (!target || pageCount_ <= 0) return kRamNotDone;
  return ResultArray(target->GetPageData(static_cast<ULONG>(address), key), data);
}

HRESULT CRamtraceFunctionCommon::ClearRamMonitorPageStatus(LONG address, LONG) {
  CRamtraceInfo* target = PageTarget();
  if (!target) return kRamNotDone;
  target->ClearStatus(static_cast<ULONG>(address), pageSize_);
  return S_OK;
}

// S_OK when main_ has at least one active entry, S_FALSE when it has none or there is no
// descriptor.
HRESULT CRamtraceFunctionCommon::IsRamtraceEmpty() { return !main_ || main_->ActiveCount() == 0 ? S_FALSE : S_OK; }

HRESULT CRamtraceFunctionCommon::GetEnableAutoSetting(SHORT* flag) {
  return fxc::Give(flag, static_cast<SHORT>(autoSetting_));
}

}  // namespace fxbase
