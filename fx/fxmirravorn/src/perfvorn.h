// FxMirraVorn's performance function object: the measurement sections as
// the debugger server's data objects, their settings in the emulator and
// the profile, their results and texts, and the point-to-point
// distribution.  Items travel as 32-bit handle tokens of the listed
// objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "com/comptr.h"
#include "dbgfunc/dbgfunction.h"
#include "fxcommon/slots.h"
#include "dbgfunc/performanceinfo.h"

class CTetherPerformance;

namespace fxmirra {

class CPerformanceFunctionVorn : public fxc::WithoutExtendedFunctions<CPerformanceFunction> {
 public:
  struct Entry {
    zc::ComPtr<pilothub::IPerformanceInfo> info;  // null: a hole
    std::uint32_t token = 0;
  };

  HRESULT Initialize() override;
  HRESULT Terminate() override;
  HRESULT SaveProfile() override;
  HRESULT LoadProfile() override;
  HRESULT OnDebugEvent(LONG id, VARIANT first, VARIANT second) override;

  ZELT_PERFORMANCE_SLOTS(FXC_SHIELDED_SLOT)

  // For tests.
  const std::vector<Entry>& Entries() const { return items_; }
  SHORT ClockBase() const { return clockBase_; }

 private:
  ZELT_PERFORMANCE_SLOTS(FXC_DO_SLOT)

  void ReleaseAll();
  // The listed object of a token; null when not listed.
  pilothub::IPerformanceInfo* Find(ULONG token, std::size_t* index = nullptr) const;
  std::size_t FreeIndex() const;
  // Lists a copy of the settings at index; its token.
  std::uint32_t Store(std::size_t index, pilothub::IPerformanceInfo* settings);
  void Notify(ULONG code, ULONG item) const;
  CTetherPerformance* Performance() const;
  // The tokens of an item VARIANT (one VT_UI4 or an array); a failure code
  // of its own, or of a failed fetch.
  HRESULT TokensOf(const VARIANT& items, HRESULT bad, bool viaReference, bool skipZero, std::vector<ULONG>& out) const;
  HRESULT TimeText(ULONG item, int value, BSTR* text);

  std::vector<Entry> items_;
  bool available_ = false;
  SHORT clockBase_ = 0;
  // The target's refusal of the measuring mode at initialisation: it
  // measures no section, and every request for one answers it.
  HRESULT refused_ = S_OK;
};

CPerformanceFunctionVorn& ThePerformanceFunction();
zc::ComPtr<pilothub::IPerformanceInfo> NewPerformanceInfo(HRESULT* answer = nullptr);
// Two sections that measure the same.
bool SamePerformanceSection(pilothub::IPerformanceInfo* a, pilothub::IPerformanceInfo* b);
// The value of two result words, high first.
double PerformanceValue(pilothub::IPerformanceInfo* info, int which);
// "%.1f" of v / 10 with Mode 4, else "%.0f" of v, then "us"; C locale.
std::string PerformanceTimeText(double v, SHORT mode);

}  // namespace fxmirra
