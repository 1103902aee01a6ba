// What the timer and RAM trace tests read back from FxBase's objects: a
// timer's value with its text, and the (data, status) pairs of a result
// array.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "otherfunctions.h"
#include "pilothub/dataobjects.h"
#include "ramtracefunction.h"

namespace fxfake {

// The value and text of one timer.
inline std::pair<double, std::string> TimerReading(fxbase::CTimerFunctionCommon& timer, LONG kind, LONG index) {
  double value = -1;
  EXPECT_EQ(timer.GetTimerValue(kind, index, &value), S_OK);
  BSTR text = nullptr;
  EXPECT_EQ(timer.GetTimerValueText(kind, index, &text), S_OK);
  std::string shown = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return {value, shown};
}

// (data, status) of each byte of the result array for an area; empty when
// the object answers no array.
inline std::vector<std::pair<int, int>> RamtraceData(fxbase::CRamtraceFunctionCommon& ram, LONG address, LONG size) {
  VARIANT v;
  VariantInit(&v);
  std::vector<std::pair<int, int>> out;
  if (ram.GetRamtraceData(address, size, &v) != S_OK) return out;
  EXPECT_EQ(v.vt, VT_ARRAY | VT_DISPATCH);
  LONG high = -1;
  SafeArrayGetUBound(v.parray, 1, &high);
  for (LONG i = 0; i <= high; ++i) {
    IDispatch* item = nullptr;
    SafeArrayGetElement(v.parray, &i, &item);
    zc::ComPtr<pilothub::IRamtraceResult> result;
    item->QueryInterface(pilothub::IID_IRamtraceResult, reinterpret_cast<void**>(&result));
    item->Release();
    BYTE data = 0;
    SHORT status = 0;
    result->get_Data(&data);
    result->get_Status(&status);
    out.emplace_back(data, status);
  }
  VariantClear(&v);
  return out;
}

}  // namespace fxfake
