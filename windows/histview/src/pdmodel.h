// The program/data (PD) trace of the on-chip debug unit: compare patterns
// (address and data, each a value and a 4-bit byte-lane mask code, 15 an
// unused entry) and, on "OCDQuorAH" processors, recording areas.  The
// debug-function module holds them; here are the named calls with their
// detail codes, the wire texts and the texts listed and exported.
#pragma once

#include <string>
#include <vector>

#include "oleaut/dispatch.h"

namespace histview {

inline constexpr DWORD kUnusedCode = 15;
inline constexpr std::size_t kMaxAreas = 32;
inline constexpr std::size_t kMaxPatterns = 32;

// Detail codes of a failed call.
enum PdDetail : DWORD { kPdBadKind = 1, kPdNoEntry = 2, kPdSizeMask = 6, kPdNotPdMode = 255 };

DWORD MaskOfCode(DWORD code);
DWORD CodeOfMask(DWORD mask);
int ComparedBytes(DWORD code);
// The allowed codes of a mask (FALSE for another mask).
bool AddressCodeOfMask(DWORD mask, DWORD& code);
bool DataCodeOfMask(DWORD mask, DWORD& code);
// The ten-character mask text of the listing ("0x000000ff").
std::string MaskText(DWORD code);

// A named call on the trace command object: S_OK, or the failure with the
// detail code the module wrote (0 when none).
HRESULT PdCall(const char* name, const VARIANT& in, VARIANT* out = nullptr, DWORD* detail = nullptr);
HRESULT PdCallArray(const char* name, const std::vector<DWORD>& values, DWORD* detail = nullptr);
// "set_option_target" (S_OK when the debugger does not offer it).
HRESULT ApplyPdOptions();
// A text answer ("" when the call fails; ok tells).
std::string PdText(const char* name, bool* ok = nullptr);
bool PdNumber(const char* name, const VARIANT& in, DWORD& value);
// "OCDQuorAH" = 1 in the processor definition.
bool IsRecordingAreaTarget();

struct PdPattern {
  DWORD value = 0;
  DWORD code = kUnusedCode;
};
using PdPatterns = std::vector<PdPattern>;
// "value:code;" entries (hexadecimal, trimmed), at most 32.
PdPatterns ParsePatterns(const std::string& text);
// "0x%lx:%lx;" per record.
std::string FormatPatterns(const PdPatterns& patterns);
// A debugger profile's "PDAddressPattern<n>"/"PDDataPattern<n>" value: two
// comma-separated hexadecimal fields (trimmed), later fields ignored.
PdPattern ParseProfilePattern(const std::string& value);

struct PdArea {
  std::string text;  // as typed
  DWORD address = 0;
  DWORD size = 0;  // 0: an empty slot
  BOOL enabled = FALSE;
};
using PdAreas = std::vector<PdArea>;
// "address,text,size,enabled;" entries, at most 32.
PdAreas ParseAreas(const std::string& text);
// "0x%lx,%s,%ld,%d;" per area with a size.
std::string FormatAreas(const PdAreas& areas);
// A typed size: the smallest power of two from 8 that holds it, at most
// 0x800000; a text that is not a complete number counts as 0.
DWORD RoundAreaSize(DWORD size);
DWORD AreaSizeOfText(const std::string& text);
bool AreasOverlap(DWORD start1, DWORD size1, DWORD start2, DWORD size2);
// An area text the wire texts can carry (no "," or ";").
bool IsAreaTextSafe(const std::string& text);

// The listing of SaveText/ShowText and the script lines of SaveScript and
// the trace settings export, from the module's texts.
std::string PdListing();
std::string PdScriptLines();
std::string PdListingOf(bool areas, const std::string& first, const std::string& second);
std::string PdScriptLinesOf(bool areas, const std::string& first, const std::string& second);

}  // namespace histview
