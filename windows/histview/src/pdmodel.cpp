/*
 * Translates between the trace module's texts and the PD patterns and areas that the dialogs and
 * scripts work with. Calls go to the trace object by name through PdCall, and the other call
 * helpers build on it. Parsers and formatters convert the ";" separated lists, while the mask
 * functions turn byte masks into four-bit codes and back. The listing and script builders work on
 * the raw texts, so they number entries by position in the text.
 */
#include "pdmodel.h"

#include <cstdio>
#include <cstdlib>

#include "addin.h"
#include "textfields.h"
#include "caps.h"
#include "dbgwin/arrays.h"
#include "dbgwin/profile.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"

namespace histview {
namespace {

// Bit n of a code stands for byte n of the mask, and a set bit means that the byte is left out of
// the comparison.
struct CodeMask {
  DWORD code, mask;
};
// Address masks grow from the low end without gaps, leaving out none, one, two or three bytes.
constexpr CodeMask kAddressCodes[] = {{0, 0x00000000}, {1, 0x000000FF}, {3, 0x0000FFFF}, {7, 0x00FFFFFF}};
// Data masks leave the whole word, one half or a single byte to compare. Masks that would compare
// three bytes, such as 0x000000FF, have no entry.
constexpr CodeMask kDataCodes[] = {{0, 0x00000000},  {3, 0x0000FFFF},  {12, 0xFFFF0000}, {7, 0x00FFFFFF},
                                   {11, 0xFF00FFFF}, {13, 0xFFFF00FF}, {14, 0xFFFFFF00}};

}  // namespace

// Example: code 12 has bits 2 and 3 set and gives 0xFFFF0000. Bits above 3 have no effect.
DWORD MaskOfCode(DWORD code) {
  DWORD mask = 0;
  if (code & 1) mask |= 0x000000FF;
  if (code & 2) mask |= 0x0000FF00;
  if (code & 4) mask |= 0x00FF0000;
  if (code & 8) mask |= 0xFF000000;
  return mask;
}

// One set bit is enough to count its whole byte, so this reverses MaskOfCode only for masks made
// of full bytes: 0x00000100 gives code 2, which reads back as 0x0000FF00.
DWORD CodeOfMask(DWORD mask) {
  DWORD code = 0;
  if (mask & 0x000000FF) code |= 1;
  if (mask & 0x0000FF00) code |= 2;
  if (mask & 0x00FF0000) code |= 4;
  if (mask > 0x00FFFFFF) code |= 8;
  return code;
}

// Each masked byte is taken off the four, so code 12 compares two bytes and code 7 compares one.
int ComparedBytes(DWORD code) {
  int bytes = 4;
  for (int bit = 0; bit < 4; ++bit)
    if (code & (1u << bit)) --bytes;
  return bytes;
}

// The mask must match a table entry exactly. On false, code is left untouched.
bool AddressCodeOfMask(DWORD mask, DWORD& code) {
  for (const CodeMask& c : kAddressCodes)
    if (c.mask == mask) {
      code = c.code;
      return true;
    }
  return false;
}

bool DataCodeOfMask(DWORD mask, DWORD& code) {
  for (const CodeMask& c : kDataCodes)
    if (c.mask == mask) {
      code = c.code;
      return true;
    }
  return false;
}

std::string MaskText(DWORD code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(MaskOfCode(code)));
  return text;
}

HRESULT PdCall(const char* name, const VARIANT& in, VARIANT* out, DWORD* detail) {
  CComVariant result;
  const HRESULT hr = CallNamed(Addin().trace, name, in, &result);
  // A failed call may answer a reason as an unsigned number. In the other cases detail is 0, so an
  // old value never survives.
  if (detail) *detail = hr != S_OK && result.vt == VT_UI4 ? result.ulVal : 0;
  if (out) {
    // The old content of out is freed first, so the caller must pass an initialised VARIANT. It is
    // filled after a failed call too, so check the result before using it.
    VariantClear(out);
    VariantCopy(out, &result);
  }
  return hr;
}

HRESULT PdCallArray(const char* name, const std::vector<DWORD>& values, DWORD* detail) {
  VARIANT in = dbgwin::MakeIdArray(values);
  const HRESULT hr = PdCall(name, in, nullptr, detail);
  // The array belongs to this function and is freed whether or not the call succeeded.
  VariantClear(&in);
  return hr;
}

HRESULT ApplyPdOptions() {
  // A debugger without the call has no options to send.
  bool known = false;
  const HRESULT hr = CallNamed(Addin().trace, "set_option_target", CComVariant(), nullptr, &known);
  return known ? hr : S_OK;
}

// An empty string can mean a failed call, an answer of another type or a truly empty text. Pass ok
// to tell a failed call from the other two.
std::string PdText(const char* name, bool* ok) {
  CComVariant out;
  const HRESULT hr = PdCall(name, CComVariant(), &out);
  if (ok) *ok = hr == S_OK;
  if (hr != S_OK || out.vt != VT_BSTR || !out.bstrVal) return std::string();
  return zo::AnsiFromBstr(out.bstrVal);
}

// Value is written only on success, so a caller can preset its own default, as TraceMcuMode does.
bool PdNumber(const char* name, const VARIANT& in, DWORD& value) {
  CComVariant out;
  if (PdCall(name, in, &out) != S_OK) return false;
  CComVariant number;
  if (FAILED(VariantChangeType(&number, &out, 0, VT_UI4))) return false;
  value = number.ulVal;
  return true;
}

bool IsRecordingAreaTarget() {
  return dbgwin::ConfigInt(dbgwin::ManagerOf(Addin().trace).Get(), "Trace", "OCDQuorAH", 0) == 1;
}

// Reads "value:code;" entries, both numbers in hexadecimal with or without "0x". Blank entries are
// skipped, and entries past kMaxPatterns are dropped.
PdPatterns ParsePatterns(const std::string& text) {
  PdPatterns out;
  for (const std::string& entry : SplitFields(text, ';')) {
    if (out.size() >= kMaxPatterns) break;
    if (TrimBlanks(entry).empty()) continue;
    const std::size_t colon = entry.find(':');
    PdPattern p;
    p.value = static_cast<DWORD>(std::strtoul(TrimBlanks(entry.substr(0, colon)).c_str(), nullptr, 16));
    // Without a colon the code is 0, which compares all four bytes.
    p.code = colon == std::string::npos
                 ? 0
                 : static_cast<DWORD>(std::strtoul(TrimBlanks(entry.substr(colon + 1)).c_str(), nullptr, 16));
    out.push_back(p);
  }
  return out;
}

std::string FormatPatterns(const PdPatterns& patterns) {
  std::string text;
  for (const PdPattern& p : patterns) {
    char piece[40];
    std::snprintf(piece, sizeof piece, "0x%lx:%lx;", static_cast<unsigned long>(p.value),
                  static_cast<unsigned long>(p.code));
    text += piece;
  }
  return text;
}

PdPattern ParseProfilePattern(const std::string& value) {
  const std::size_t comma = value.find(',');
  PdPattern p;
  p.value = static_cast<DWORD>(std::strtoul(TrimBlanks(value.substr(0, comma)).c_str(), nullptr, 16));
  std::string code = comma == std::string::npos ? std::string() : value.substr(comma + 1);
  // Anything after a second comma is ignored: "0x1000,3,1" gives value 0x1000 and code 3.
  code = code.substr(0, code.find(','));
  p.code = static_cast<DWORD>(std::strtoul(TrimBlanks(code).c_str(), nullptr, 16));
  return p;
}

// Fields are address, text, size and enabled. Fields missing at the end keep the defaults of
// PdArea, and an entry is not skipped for being blank, unlike in ParsePatterns.
PdAreas ParseAreas(const std::string& text) {
  PdAreas out;
  for (const std::string& entry : SplitFields(text, ';')) {
    if (out.size() >= kMaxAreas) break;
    const std::vector<std::string> f = SplitFields(entry, ',');
    PdArea a;
    if (!f.empty()) a.address = static_cast<DWORD>(std::strtoul(TrimBlanks(f[0]).c_str(), nullptr, 16));
    if (f.size() > 1) a.text = TrimBlanks(f[1]);
    // Base 0 takes the size as decimal or, with "0x", as hexadecimal, whereas the address is
    // hexadecimal in either form.
    if (f.size() > 2) a.size = static_cast<DWORD>(std::strtoul(TrimBlanks(f[2]).c_str(), nullptr, 0));
    if (f.size() > 3) a.enabled = std::strtol(TrimBlanks(f[3]).c_str(), nullptr, 0) != 0;
    out.push_back(a);
  }
  return out;
}

std::string FormatAreas(const PdAreas& areas) {
  std::string text;
  for (const PdArea& a : areas) {
    // Unused records are not written, so the areas after them have lower numbers when the text is
    // parsed again.
    if (a.size == 0) continue;
    char address[20];
    std::snprintf(address, sizeof address, "0x%lx", static_cast<unsigned long>(a.address));
    // The area's text goes in as it is and must not hold "," or ";", which IsAreaTextSafe checks
    // beforehand. An enabled 16-byte area "buf" at 0x1000 becomes "0x1000,buf,16,1;".
    text += std::string(address) + "," + a.text + "," + std::to_string(static_cast<long>(a.size)) + "," +
            std::to_string(a.enabled ? 1 : 0) + ";";
  }
  return text;
}

DWORD RoundAreaSize(DWORD size) {
  // Doubling starts at 8 and stops at 0x800000. So 0 gives 8, 100 gives 128, and larger requests
  // are held at the top value.
  DWORD s = 8;
  while (s < size && s < 0x800000) s <<= 1;
  return s;
}

DWORD AreaSizeOfText(const std::string& text) {
  DWORD size = 0;
  return RoundAreaSize(ReadWholeNumber(TrimBlanks(text), size) ? size : 0);
}

bool AreasOverlap(DWORD start1, DWORD size1, DWORD start2, DWORD size2) {
  // The ends are inclusive and 64 bits wide, so 16 bytes at 0xFFFFFFF8 do not wrap. Areas of 16
  // bytes at 0x1000 and 0x1010 only touch and do not overlap. Both sizes must be at least 1, as
  // the -1 would otherwise put the end before the start.
  const unsigned long long end1 = static_cast<unsigned long long>(start1) + size1 - 1;
  const unsigned long long end2 = static_cast<unsigned long long>(start2) + size2 - 1;
  return start1 <= end2 && start2 <= end1;
}

bool IsAreaTextSafe(const std::string& text) { return text.find_first_of(",;") == std::string::npos; }

std::string PdListingOf(bool areas, const std::string& first, const std::string& second) {
  std::string out;
  if (areas) {
    out = "Address\n";
    int count = 0;
    for (const std::string& entry : SplitFields(first, ';')) {
      const std::vector<std::string> f = SplitFields(entry, ',');
      // Entries with fewer than four fields or a size of 0 are not printed but still counted, so
      // the numbers shown remain positions in the text. An asterisk marks an enabled area.
      if (f.size() >= 4 && std::strtoul(f[2].c_str(), nullptr, 10) != 0)
        out += std::string(std::strtol(f[3].c_str(), nullptr, 16) != 0 ? "*" : " ") + std::to_string(count) + "  0x" +
               f[0] + "  " + f[2] + "\n";
      ++count;
    }
    return out;
  }
  out = "Address Pattern\n";
  int position = 0;
  for (const std::string& entry : SplitFields(first, ';')) {
    const std::size_t colon = entry.find(':');
    // An entry without a colon is treated as unused, unlike in ParsePatterns: it gets no line but
    // keeps its position.
    const DWORD code = colon == std::string::npos
                           ? kUnusedCode
                           : static_cast<DWORD>(std::strtoul(entry.c_str() + colon + 1, nullptr, 16));
    if (code != kUnusedCode)
      out += std::to_string(position) + "  0x" + entry.substr(0, colon) + "  " + MaskText(code) + "\n";
    ++position;
  }
  out += "Data Pattern\n";
  position = 0;
  for (const std::string& entry : SplitFields(second, ';')) {
    const std::size_t colon = entry.find(':');
    const DWORD code = colon == std::string::npos
                           ? kUnusedCode
                           : static_cast<DWORD>(std::strtoul(entry.c_str() + colon + 1, nullptr, 16));
    const char* kind = nullptr;
    // Only the codes of the data table have a line here. The byte count is what the mask leaves:
    // code 7 masks three bytes and so compares one.
    switch (code) {
      case 0:
        kind = "4byte  0x0";
        break;
      case 3:
        kind = "2byte  0xffff";
        break;
      case 7:
        kind = "1byte  0xffffff";
        break;
      case 11:
        kind = "1byte  0xff00ffff";
        break;
      case 12:
        kind = "2byte  0xffff0000";
        break;
      case 13:
        kind = "1byte  0xffff00ff";
        break;
      case 14:
        kind = "1byte  0xffffff00";
        break;
      default:
        break;
    }
    if (kind) out += std::to_string(position) + "  0x" + entry.substr(0, colon) + "  " + kind + "\n";
    ++position;
  }
  return out;
}

std::string PdScriptLinesOf(bool areas, const std::string& first, const std::string& second) {
  std::string out;
  if (areas) {
    for (const std::string& entry : SplitFields(first, ';')) {
      const std::vector<std::string> f = SplitFields(entry, ',');
      if (f.size() < 4 || std::strtoul(f[2].c_str(), nullptr, 10) == 0) continue;
      // Going through int brings the flag back to a signed value, so "ffffffff" is written as -1.
      const long enabled = static_cast<long>(static_cast<int>(std::strtoul(f[3].c_str(), nullptr, 16)));
      out += "Trace.PdPatterns.SetFilter \"0x" + f[0] + "\",\"" + f[2] + "\"," + std::to_string(enabled) + "\n";
    }
    return out;
  }
  for (const std::string& entry : SplitFields(first, ';')) {
    const std::size_t colon = entry.find(':');
    if (colon == std::string::npos) continue;
    const DWORD code = static_cast<DWORD>(std::strtoul(entry.c_str() + colon + 1, nullptr, 16));
    if (code == kUnusedCode) continue;
    out += "Trace.PdPatterns.SetAddress \"0x" + entry.substr(0, colon) + "\", \"" + MaskText(code) + "\"\n";
  }
  for (const std::string& entry : SplitFields(second, ';')) {
    const std::size_t colon = entry.find(':');
    if (colon == std::string::npos) continue;
    const DWORD code = static_cast<DWORD>(std::strtoul(entry.c_str() + colon + 1, nullptr, 16));
    DWORD mask = 0;
    // Codes whose mask is not in the data table are left out, because SetData would refuse such a
    // line on replay. Code 1, for example, gives 0x000000FF and is skipped.
    if (code == kUnusedCode || !DataCodeOfMask(MaskOfCode(code), mask)) continue;
    out += "Trace.PdPatterns.SetData \"0x" + entry.substr(0, colon) + "\", " + std::to_string(ComparedBytes(code)) +
           ", \"" + MaskText(code) + "\"\n";
  }
  return out;
}

std::string PdListing() {
  // Areas come as a single text, so the second one stays empty and goes unread in this mode.
  if (IsRecordingAreaTarget()) return PdListingOf(true, PdText("get_PdRecSetting"), std::string());
  return PdListingOf(false, PdText("get_AdrCPatterns"), PdText("get_DataCPatterns"));
}

std::string PdScriptLines() {
  if (IsRecordingAreaTarget()) return PdScriptLinesOf(true, PdText("get_PdRecSetting"), std::string());
  return PdScriptLinesOf(false, PdText("get_AdrCPatterns"), PdText("get_DataCPatterns"));
}

}  // namespace histview
