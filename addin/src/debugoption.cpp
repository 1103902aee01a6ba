// Handing option pages to the execution server's debugger option sheet.
#include "addin/debugoption.h"

#include "oleaut/bstr.h"
#include "oleaut/invoke.h"

namespace zaddin {

HRESULT InsertDebugOptionPage(IApplication* app, std::uint32_t pageToken, SHORT position) {
  if (!app) return S_FALSE;
  BSTR name = zo::BstrFromAnsi("RunCtl.DebugOption");
  IDispatch* sheet = nullptr;
  const HRESULT found = app->get_Object(name, &sheet);
  SysFreeString(name);
  if (FAILED(found) || !sheet) return S_FALSE;
  VARIANT page, at;
  page.vt = VT_I4;
  page.lVal = static_cast<LONG>(pageToken);
  at.vt = VT_I2;
  at.iVal = position;
  EXCEPINFO excep{};
  HRESULT hr = zo::Invoke(sheet, "InsertDebugOptionPage", DISPATCH_METHOD, {page, at}, nullptr, &excep);
  sheet->Release();
  if (hr == DISP_E_EXCEPTION) hr = excep.scode != 0 ? excep.scode : static_cast<HRESULT>(excep.wCode);
  zo::ClearExcepInfo(&excep);
  return hr;
}

}  // namespace zaddin
