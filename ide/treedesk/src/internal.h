// Small helpers shared by TreeDesk's sources.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "idekit/stringarray.h"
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

// Lists of texts for the project service.
using idekit::MakeStringArray;
using idekit::StringArrayArg;

}  // namespace treedesk
