// The debugger source options: DWORD values under the editor's registry
// key, subkey "DebugOption".  A getter writes a missing value with its
// default.
#pragma once

#include "win/base.h"

namespace textdesk {

DWORD GetDisplayDataTips();
void SetDisplayDataTips(DWORD value);
DWORD GetDisplayRadix();
void SetDisplayRadix(DWORD value);
DWORD GetDisplayUnderLine();
void SetDisplayUnderLine(DWORD value);
DWORD GetUnderLineWidth();
void SetUnderLineWidth(DWORD value);
DWORD GetUnderLineColor();
void SetUnderLineColor(DWORD value);
DWORD GetWindowRecylceFunction();
void SetWindowRecylceFunction(DWORD value);
DWORD GetDisplayMachineCode();
void SetDisplayMachineCode(DWORD value);
// 0 without reading on a dual-ISA device, where the setter writes nothing.
DWORD GetCheckMachineCodeLength();
void SetCheckMachineCodeLength(DWORD value);
DWORD GetBrowseMix();
void SetBrowseMix(DWORD value);
DWORD GetDisassembleSize();

}  // namespace textdesk
