// What HistView's script objects share: their error reports to the script
// host (message codes under component 0x111), the script host's number
// conversion and file-name resolution, and the extension check of the
// files they write.
#pragma once

#include <cstdint>
#include <string>

#include "oleaut/dispatch.h"

namespace histview {

struct ScriptSource {
  const GUID& cls;
  const char* name;
};

inline constexpr std::uint32_t kScriptHostBadArgument = 0x4100A001;
inline constexpr std::uint32_t kFileFailedCode = 0x4111A081;
inline constexpr UINT kFileFailedText = 11362;
inline constexpr UINT kNoErrorText = 11363;

// code with the text of string id (none when id is 0); E_FAIL.
HRESULT ScriptReport(const ScriptSource& source, std::uint32_t code, UINT textId);
// A failed debugger call: 0x41110000 | the low 16 bits, the script host's
// text for hr or string 11363; E_FAIL.
HRESULT ScriptFailureReport(const ScriptSource& source, HRESULT hr);
// A file that cannot be written; E_FAIL.
HRESULT ScriptFileFailed(const ScriptSource& source);
// The script host's own invalid-argument code; E_FAIL.
HRESULT ScriptBadArgument(const ScriptSource& source);

// The VARIANT a by-reference VARIANT refers to (itself otherwise).
const VARIANT& Referred(const VARIANT& v);
// A missing optional argument.
bool IsMissing(const VARIANT& v);
// The script host's number of a script argument (integers, or a text
// evaluated as an expression).
bool ScriptNumber(const VARIANT& v, DWORD& value);
// An integer-typed argument as a 16-bit number; a missing one is -1.
bool ScriptIndex(const VARIANT& v, SHORT& index);

// Full paths by the script host: text files (txt, csv, prn) and scripts.
bool ResolveTextPath(BSTR name, std::string& path);
bool ResolveScriptPath(BSTR name, std::string& path);
// TRUE when path's extension is ext (no case); a bare final "." gets ext.
BOOL CheckExtension(std::string& path, const char* ext);
// The whole text to a file in one piece (LF made CR LF): the file is
// complete or, when the write fails, as it was before.
bool WriteScriptText(const std::string& path, const std::string& text);

// A line for the script output.
void ScriptOutputText(const std::string& text);

}  // namespace histview
