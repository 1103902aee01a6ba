// Small helpers shared by TreeDesk's sources.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "kitbag/pathutil.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "win/pathmap.h"
#include "win/text.h"
#include <vector>

namespace treedesk {

inline constexpr UINT kMbIconExclamation = 0x30;
// MB_YESNO | MB_ICONEXCLAMATION.
inline constexpr UINT kMbYesNoExclamation = 0x34;

// A window or tree-item handle as the 32-bit argument the services take.
template <class Handle>
inline LONG HandleArg(Handle handle) {
  return static_cast<LONG>(static_cast<std::uint32_t>(handle));
}

// Names compare as _stricmp compares them.
using zw::EqualNoCase;
using zw::FileNameOf;
// The extension of a name after its last "." (empty when none).
using kbg::ExtensionOf;

inline std::string LowerText(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A one-dimensional BSTR array of the texts (the caller owns it).
inline SAFEARRAY* MakeStringArray(const std::vector<std::string>& items) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(items.size()));
  for (LONG i = 0; i < static_cast<LONG>(items.size()); ++i) {
    BSTR text = zo::BstrFromAnsi(items[static_cast<size_t>(i)]);
    SafeArrayPutElement(array, &i, text);
    SysFreeString(text);
  }
  return array;
}

// A by-reference BSTR array, as the project service takes and answers
// lists: filled with the texts given, or for an answer none until the
// service puts its own there (it replaces what it finds without freeing it).
class StringArrayArg {
 public:
  StringArrayArg() : StringArrayArg(nullptr) {}
  explicit StringArrayArg(const std::vector<std::string>& items) : StringArrayArg(MakeStringArray(items)) {}
  ~StringArrayArg() {
    if (array) SafeArrayDestroy(array);
  }
  StringArrayArg(const StringArrayArg&) = delete;
  StringArrayArg& operator=(const StringArrayArg&) = delete;
  std::vector<std::string> Items() const { return zo::BstrArrayTexts(array); }
  SAFEARRAY* array = nullptr;
  VARIANT arg;

 private:
  explicit StringArrayArg(SAFEARRAY* given) : array(given) {
    VariantInit(&arg);
    arg.vt = VT_ARRAY | VT_BSTR | VT_BYREF;
    arg.pparray = &array;
  }
};

}  // namespace treedesk
