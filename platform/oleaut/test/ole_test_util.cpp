#include "ole_test_util.h"

#include <cstdio>

#include "win/text.h"

namespace oletest {

std::string Show(const VARIANT& v) {
  char buf[64];
  switch (v.vt) {
    case VT_EMPTY:
      return "EMPTY";
    case VT_NULL:
      return "NULL";
    case VT_I1:
      return "I1 " + std::to_string(static_cast<signed char>(v.cVal));
    case VT_UI1:
      return "UI1 " + std::to_string(v.bVal);
    case VT_I2:
      return "I2 " + std::to_string(v.iVal);
    case VT_UI2:
      return "UI2 " + std::to_string(v.uiVal);
    case VT_I4:
      return "I4 " + std::to_string(v.lVal);
    case VT_UI4:
      return "UI4 " + std::to_string(v.ulVal);
    case VT_INT:
      return "INT " + std::to_string(v.intVal);
    case VT_UINT:
      return "UINT " + std::to_string(v.uintVal);
    case VT_BOOL:
      return "BOOL " + std::to_string(v.boolVal);
    case VT_ERROR:
      std::snprintf(buf, sizeof buf, "ERROR %08X", static_cast<unsigned>(v.scode));
      return buf;
    case VT_R4:
      std::snprintf(buf, sizeof buf, "R4 %.9g", v.fltVal);
      return buf;
    case VT_R8:
      std::snprintf(buf, sizeof buf, "R8 %.17g", v.dblVal);
      return buf;
    case VT_DATE:
      std::snprintf(buf, sizeof buf, "DATE %.17g", v.date);
      return buf;
    case VT_CY:
      return "CY " + std::to_string(v.cyVal.int64);
    case VT_BSTR:
      return v.bstrVal
                 ? "BSTR \"" + zw::FromWide(std::u16string_view(v.bstrVal, SysStringLen(v.bstrVal)), CP_UTF8) + "\""
                 : "BSTR null";
    case VT_DISPATCH:
      return v.pdispVal ? "DISPATCH" : "DISPATCH null";
    case VT_UNKNOWN:
      return v.punkVal ? "UNKNOWN" : "UNKNOWN null";
    default:
      std::snprintf(buf, sizeof buf, "vt %04X", v.vt);
      return buf;
  }
}

CComVariant Text(const char* utf8) {
  CComVariant v;
  v.vt = VT_BSTR;
  v.bstrVal = zo::BstrFromAnsi(utf8, CP_UTF8);
  return v;
}

}  // namespace oletest
