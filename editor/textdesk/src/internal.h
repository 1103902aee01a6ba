// Helpers shared by TextDesk's sources.
#pragma once

#include <string>
#include <vector>

#include "com/comptr.h"
#include "dbgwin/scripttext.h"
#include "mfc/cstring.h"
#include "mfc/resscope.h"
#include "oleaut/bstr.h"

class CDocument;
class CMixChildWndMDI;
class SECEditView;
struct IDispatch;
namespace zaddin {
struct IApplication;
}

namespace textdesk {

// Codes the automation objects raise when the host's argument is wrong or
// no debugger is connected.
constexpr DWORD kHostArgument = 0x4100A001, kNotConnected = 0x4100A006;

// Makes TextDesk's resource library the current one for dialogs while it
// lives.
class ResourceScope : public zmfc::ResourceHandleScope {
 public:
  ResourceScope();
};

// A list's entry count read from the profile: 0 when missing or negative,
// at most 1024 (every entry costs several profile reads).
int ProfileEntryCount(const char* section, const char* key, const char* file);

// A BSTR as ANSI text (empty for null).
CString AnsiText(BSTR text);

// Shows a message box owned by the main window; the answer.
int ShowMessage(const CString& text, unsigned type);

// The view makes its font again from the buffer's font settings.
void ResetViewFont(SECEditView& view);

// The document's views that are edit views.
std::vector<SECEditView*> EditViewsOf(CDocument& doc);

// The mixed-window frames of the document's views, each once.
std::vector<CMixChildWndMDI*> MixFramesOf(CDocument& doc);

// An object of the host by its name ("Library.Object"), or null.
zc::ComPtr<IDispatch> HostObject(const char* name);

// A property of an object as a number (fallback when it cannot be read)
// or as text (empty).
LONG PropertyLong(IDispatch* object, const char* name, LONG fallback = 0);
CString PropertyText(IDispatch* object, const char* name);

// The debugger server's Kavel target command, asked of the host each time;
// null when there is none.
zc::ComPtr<IDispatch> TargetKavelCommand();

// A path the host gives (its project or workspace file, its work folder);
// empty when there is none.
std::string HostFolder(HRESULT (zaddin::IApplication::*property)(BSTR*));

// A text inside a string of a script: a quote is doubled.
using dbgwin::ScriptQuoted;

}  // namespace textdesk
