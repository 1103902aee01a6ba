// The script engine stand-in: class "VBScript" (an Active Scripting engine)
// and the entry its fuzz target and tests use without COM activation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "oleaut/activscp.h"

// {7C5A0E41-3B2D-4F6A-9E11-5A2C0D3B7E21}
constexpr CLSID CLSID_VBScriptEngine = zc::MakeGuid("{7C5A0E41-3B2D-4F6A-9E11-5A2C0D3B7E21}");

namespace vbs {

// Parses and runs text with the named items `itemNames` all bound to
// `object`, stopping after `statementLimit` statements (0: no
// limit).  Answers S_OK, or SCRIPT_E_REPORTED with the error's line (from 0)
// and description.
HRESULT RunText(const std::u16string& text, const std::vector<std::u16string>& itemNames, IDispatch* object,
                uint64_t statementLimit, unsigned* errorLine = nullptr, std::string* errorDescription = nullptr);

}  // namespace vbs
