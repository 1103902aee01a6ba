/*
 * Sorts failed HRESULTs into server codes, whose text comes from the manager, and the rest, whose
 * text comes from Windows. IsServerMessageCode makes that choice for both the message box route
 * and the text route. Server message numbers are the caller's base combined with the low 16 bits
 * of the code.
 */
#include "dbgwin/errors.h"

#include "mfc/dialog.h"
#include "oleaut/bstr.h"
#include "win/error.h"

namespace dbgwin {

bool IsServerMessageCode(HRESULT code) {
  const auto status = static_cast<DWORD>(code);
  // COM reserves interface codes below 0x0200, so 0x80040201 counts as a server code while
  // 0x80040154 stays a system one.
  return FAILED(code) && (status & 0x7F0000u) == 0x40000u && ((status >> 8) & 0xFFu) > 1;
}

void ReportServerError(pilothub::IManager* manager, HRESULT code, DWORD base, const char* parameter) {
  if (SUCCEEDED(code)) return;
  if (IsServerMessageCode(code)) {
    // Without a manager a server code is dropped silently, with no system box instead.
    if (!manager) return;
    // With base 0x10000, code 0x80040203 becomes message 0x10203.
    const auto message = static_cast<LONG>(base | (static_cast<DWORD>(code) & 0xFFFFu));
    if (parameter) {
      CComBSTR text(parameter);
      manager->ShowErrorMessage(message, text);
    } else {
      manager->ShowErrorMessage(message, nullptr);
    }
    return;
  }
  ShowSystemError(code);
}

namespace {

std::string SystemText(HRESULT code) {
  char text[261] = {};
  // Inserts are ignored because no arguments are passed; if Windows has no text, the zeroed buffer
  // gives an empty string.
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, static_cast<DWORD>(code), 0, text,
                 sizeof text - 1, nullptr);
  return text;
}

}  // namespace

void ShowSystemError(HRESULT code) { AfxMessageBox(SystemText(code).c_str(), MB_OK); }

std::string ServerErrorText(pilothub::IManager* manager, HRESULT code, DWORD base) {
  if (!IsServerMessageCode(code)) return SystemText(code);
  BSTR text = nullptr;
  if (manager) manager->GetErrorText(static_cast<LONG>(base | (static_cast<DWORD>(code) & 0xFFFFu)), &text);
  std::string out = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return out;
}

HRESULT ExceptionCode(const EXCEPINFO& excep) {
  // The scode wins when it is set; wCode counts only when scode is zero.
  return excep.scode != 0 ? excep.scode : static_cast<HRESULT>(excep.wCode);
}

}  // namespace dbgwin
