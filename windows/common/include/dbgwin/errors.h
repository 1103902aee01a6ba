// How the debugger windows show a failure of the debugger server: a
// facility-4 code with an error number (bits 8-15) above 1 goes to the
// manager's message display under the window's own code base; any other
// code is shown as the system's text in a message box.
#pragma once

#include <string>

#include "oleaut/dispatch.h"
#include "pilothub/manager.h"

namespace dbgwin {

// TRUE for a failure the manager shows: facility 4, error number above 1.
bool IsServerMessageCode(HRESULT code);
// base | (code & 0xFFFF) with the parameter text (none when null) through
// the manager, or the system text; nothing for a success.
void ReportServerError(pilothub::IManager* manager, HRESULT code, DWORD base, const char* parameter = nullptr);
// The system's text for a code in a message box.
void ShowSystemError(HRESULT code);
// The text that the report of a failure shows: the manager's composed text
// of base | (code & 0xFFFF), or the system's text.
std::string ServerErrorText(pilothub::IManager* manager, HRESULT code, DWORD base);
// The code an OLE dispatch exception carries.
HRESULT ExceptionCode(const EXCEPINFO& excep);

}  // namespace dbgwin
