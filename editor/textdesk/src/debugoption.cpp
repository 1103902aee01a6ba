// The debugger source options in the registry.
#include "textdesk/debugoption.h"

#include "scribeconf/scribeconf.h"
#include "textdesk/dbglink.h"

namespace textdesk {
namespace {

constexpr const char* kDebugOption = "DebugOption";

DWORD Read(const char* name, DWORD fallback) { return ScribeConf_GetRegDWord(kDebugOption, name, fallback, 0); }
void Write(const char* name, DWORD value) { ScribeConf_SetRegDWord(kDebugOption, name, value, 0); }

}  // namespace

DWORD GetDisplayDataTips() { return Read("DisplayDataTips", 1); }
void SetDisplayDataTips(DWORD value) { Write("DisplayDataTips", value); }
DWORD GetDisplayRadix() { return Read("DisplayRadix", 1); }
void SetDisplayRadix(DWORD value) { Write("DisplayRadix", value); }
DWORD GetDisplayUnderLine() { return Read("DisplayUnderLine", 0); }
void SetDisplayUnderLine(DWORD value) { Write("DisplayUnderLine", value); }
DWORD GetUnderLineWidth() { return Read("UnderLineWidth", 2); }
void SetUnderLineWidth(DWORD value) { Write("UnderLineWidth", value); }
DWORD GetUnderLineColor() { return Read("UnderLineColor", 255); }
void SetUnderLineColor(DWORD value) { Write("UnderLineColor", value); }
DWORD GetWindowRecylceFunction() { return Read("WindowRecylceFunction", 0); }
void SetWindowRecylceFunction(DWORD value) { Write("WindowRecylceFunction", value); }
DWORD GetDisplayMachineCode() { return Read("DisplayMachineCode", 0); }
void SetDisplayMachineCode(DWORD value) { Write("DisplayMachineCode", value); }
DWORD GetCheckMachineCodeLength() { return IsDualIsaDevice() ? 0 : Read("CheckMachineCodeLength", 0); }
void SetCheckMachineCodeLength(DWORD value) {
  if (!IsDualIsaDevice()) Write("CheckMachineCodeLength", value);
}
DWORD GetBrowseMix() { return Read("BrowseMix", 0); }
void SetBrowseMix(DWORD value) { Write("BrowseMix", value); }
DWORD GetDisassembleSize() { return Read("DisassembleSize", 512); }

}  // namespace textdesk
