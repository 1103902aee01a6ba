// FxBase's RAM monitor and RAM trace object: the settings of the target's
// monitor or trace hardware, the checks of areas and pages, the choice of
// block descriptor and the result arrays.
#pragma once

#include <memory>
#include <optional>

#include "dbgfunc/dbgfunction.h"
#include "fxcommon/slots.h"
#include "ramtraceinfo.h"

namespace fxbase {

// Until Initialize or LoadProfile has run there is no descriptor, and the area and page calls end
// early with a status code. The object owns its descriptors, and a rebuild discards the areas and
// pages they held.
class CRamtraceFunctionCommon : public fxc::WithoutExtendedFunctions<CRamtraceFunction> {
 public:
  HRESULT Initialize() override;
  HRESULT Terminate() override;
  HRESULT SaveProfile() override;
  HRESULT LoadProfile() override;
  HRESULT OnDebugEvent(LONG eventId, VARIANT value1, VARIANT value2) override;

  HRESULT GetRamMonitorType(SHORT* kind) override;
  HRESULT GetFreeRamtraceSize(LONG* size) override;
  HRESULT GetRamMonitorMinSize(SHORT* size) override;
  HRESULT GetRamMonitorSize(SHORT* size) override;
  HRESULT GetRamMonitorPageSize(SHORT* size) override;
  HRESULT SetRamMonitorPageSize(SHORT size) override;
  HRESULT GetRamMonitorPageCount(SHORT* count) override;
  HRESULT SetRamMonitorPageCount(SHORT count) override;
  HRESULT AddRamtraceArea(LONG address, LONG size) override;
  HRESULT CheckBlockAddress(LONG address, LONG size) override;
  HRESULT RemoveRamtraceArea(LONG address, LONG size) override;
  HRESULT UpdateRamtrace(LONG mode) override;
  HRESULT GetRamtraceData(LONG address, LONG size, VARIANT* data) override;
  HRESULT ClearRamtraceStatus(LONG address, LONG size) override;
  HRESULT AddRamMonitorPage(LONG* address, LONG key) override;
  HRESULT ValidateBlock(LONG address) override;
  HRESULT RemoveRamMonitorPage(LONG address, LONG key) override;
  HRESULT UpdateRamMonitorPage(LONG address, LONG key) override;
  HRESULT GetRamtraceResult(LONG address, LONG key, VARIANT* data) override;
  HRESULT ClearRamMonitorPageStatus(LONG address, LONG ignored) override;
  HRESULT IsRamtraceEmpty() override;
  HRESULT GetEnableAutoSetting(SHORT* flag) override;

  // Borrowed pointers, null when there is no such descriptor; they end with the next Initialize,
  // Terminate or LoadProfile.
  CRamtraceInfo* MainDescriptor() const { return main_.get(); }
  CRamtraceInfo* PageDescriptor() const { return page_.get(); }
  LONG TraceKind() const { return traceKind_; }

 private:
  // Page calls go through here so that kind 3, with its separate page_, and the kinds that keep
  // pages in main_ need no case of their own.
  CRamtraceInfo* PageTarget() const { return page_ ? page_.get() : main_.get(); }
  bool MonitorKindHasPages() const { return monitorKind_ >= 1 && monitorKind_ <= 3; }
  // The area touches the range the target keeps from DMA.
  bool TouchesExcludedRange(ULONG address, LONG length) const;
  static HRESULT ResultArray(const std::optional<RamtraceDataRecord>& record, VARIANT* data);

  std::unique_ptr<CRamtraceInfo> main_;
  std::unique_ptr<CRamtraceInfo> page_;
  // -1 is off, 0 leaves the choice to traceKind_, and 1 to 3 are the kinds that report page
  // values.
  LONG monitorKind_ = 0;
  // Value 2 also limits new areas to one byte each.
  LONG traceKind_ = 0;
  LONG minPageSize_ = 16;
  LONG monitorSize_ = 1024;
  // Set this before pageSize_, whose upper limit is monitorSize_ divided by it.
  LONG pageCount_ = 0;
  LONG pageSize_ = 0;
  LONG autoSetting_ = 0;
  // Both ends belong to the range; 0 in both means that nothing is excluded.
  ULONG excludedStart_ = 0, excludedEnd_ = 0;
};

}  // namespace fxbase
