// Resolving the debugger's source names into files, with the not-found and
// newer-than-the-program warnings shown once per file, and the opening of
// files as source and mixed documents.
#include <algorithm>
#include <vector>

#include "addin/addin.h"
#include "dbgcall.h"
#include "internal.h"
#include "mfc/frame.h"
#include "oleaut/bstr.h"
#include "scribeconf/scribeconf.h"
#include "textdesk/exteditor.h"
#include "textdesk/profile.h"
#include "textdesk/sourcedoc.h"
#include "textdesk/sourcepath.h"
#include "textdesk/sourceprofile.h"
#include "textdesk/sourceservice.h"
#include "textdesk/textdoc.h"
#include "ui/msgbox.h"
#include "win/kobject.h"
#include "win/filesys.h"

namespace textdesk {
namespace {

constexpr DWORD kMsgNotFound = 0x40000001;
constexpr DWORD kMsgNewer = 0x20000001;
constexpr IID kIidTreeDeskExtEditor = zc::MakeGuid("{079259D3-B6C7-4BB8-A19C-E54392596716}");

// Only the spelling is compared, without regard to case, so two spellings of one file count as two
// names. The not-found and the newer warning share this list: a name that has had one box gets no
// box of the other kind.
bool IsWarned(const CString& path) {
  for (const CString& p : ServiceState().warnedFiles)
    if (p.CompareNoCase(path) == 0) return true;
  return false;
}

CString FormatWith(DWORD code, const CString& argument) {
  return scribeconf::FormatMessageText(GetMessageText(code), CString(), "s", static_cast<const char*>(argument));
}

// A file exists when it can be opened for reading with sharing allowed.
bool IsReadableFile(const CString& path) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  // A failed query returns INVALID_FILE_ATTRIBUTES, which has all bits set, so it reads as a
  // directory and the answer is false as well.
  return !(GetFileAttributesA(path) & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

void ShowNotFoundWarning(const CString& name) {
  if (IsWarned(name)) {
    ReportMessage(kMsgNotFound, name);
    return;
  }
  // AbbreviateName shortens the text in place, so it gets a private copy with its own terminator.
  // Even an empty name gives it a buffer of 2 characters.
  std::string shown(static_cast<const char*>(name));
  shown.push_back('\0');
  shown.resize(std::max<std::size_t>(shown.size(), 2));
  CTextDocument::AbbreviateName(shown.data(), TheProFile().GetTitleFileSize(), TRUE);
  // The full name is recorded, not the shortened one, and before the box appears, so a call that
  // arrives while the box is up takes the report path above.
  ServiceState().warnedFiles.push_back(name);
  ShowMessage(FormatWith(kMsgNotFound, CString(shown.c_str())), MB_OK | MB_ICONWARNING);
}

// Tries the profile's counterpart first, then the debugger's source object, then the search path.
// An empty result means unresolved: a failed search returns it without a warning, while a
// candidate that was found but cannot be read warns first.
CString ResolveSourcePath(const CString& name) {
  CString candidate;
  CString counterpart;
  if (TheSourceProFile().FindCounterpart(name, counterpart) && IsReadableFile(counterpart)) {
    candidate = counterpart;
  } else {
    zc::ComPtr<IDispatch> source;
    if (FAILED(CreateOmfObject(kClsidOmfSource, kIidOmfSource, reinterpret_cast<void**>(&source))) || !source)
      return CString();
    BSTR sourceName = nullptr;
    CComVariant nameArg(static_cast<const char*>(name));
    // Only S_OK counts as attached, since S_FALSE would pass SUCCEEDED. The chain stops at the
    // first failure, so sourceName stays null unless GetName ran, and SysFreeString accepts null.
    if (dbgcall::Call(source.Get(), "AttachByName", {nameArg}) == S_OK && IsReadableFile(name) &&
        SUCCEEDED(dbgcall::Call(source.Get(), "GetName", {dbgcall::Ref(&sourceName)}))) {
      candidate = CString(zo::AnsiFromBstr(sourceName).c_str());
    } else if (!SearchSourcePath(name, candidate)) {
      SysFreeString(sourceName);
      return CString();
    }
    SysFreeString(sourceName);
  }
  if (!IsReadableFile(candidate)) {
    ShowNotFoundWarning(candidate);
    return CString();
  }
  // A newer file is still returned; the warning does not stop the opening. The report below goes
  // out each time, also along with the first box.
  if (IsSourceNewerThanProgram(candidate)) {
    if (!IsWarned(candidate)) {
      ServiceState().warnedFiles.push_back(candidate);
      ShowMessage(FormatWith(kMsgNewer, candidate), MB_OK | MB_ICONEXCLAMATION);
    }
    ReportMessage(kMsgNewer, candidate);
  }
  return candidate;
}

// The TreeDesk.ExtEditor object decides when it can be reached and gives a 16-bit answer.
// Otherwise the editor option decides, and then only while no target is connected.
BOOL UseExternalEditorNow() {
  if (zaddin::IApplication* app = zaddin::State().app) {
    zc::ComPtr<IDispatch> object;
    BSTR name = zo::BstrFromAnsi("TreeDesk.ExtEditor");
    const HRESULT hr = app->get_Object(name, reinterpret_cast<IDispatch**>(&object));
    SysFreeString(name);
    zc::ComPtr<IDispatch> ext;
    if (SUCCEEDED(hr) && object &&
        SUCCEEDED(object->QueryInterface(kIidTreeDeskExtEditor, reinterpret_cast<void**>(&ext))) && ext) {
      // The file view's UseExternalEditor is a property get of a 16-bit value.
      CComVariant use;
      // VT_BOOL and VT_I2 occupy the same 16 bits of the variant, so iVal reads either. Only
      // VARIANT_TRUE, which is -1, means yes; a plain 1 reads as no.
      if (SUCCEEDED(zo::Invoke(ext.Get(), "UseExternalEditor", DISPATCH_PROPERTYGET, {}, &use)) &&
          (use.vt == VT_BOOL || use.vt == VT_I2))
        return use.iVal == VARIANT_TRUE;
    }
  }
  return ReadEditorOption(EDOPT_OUTER_EDITOR_USED) && !IsTargetConnected();
}

namespace {

// The open source document of the file, activated; none when no document
// shows it.
CSourceDocument* ActivateOpenSourceDocument(const CString& path) {
  CDocTemplate* templ = DocTemplates().source;
  if (!templ) return nullptr;
  POSITION pos = templ->GetFirstDocPosition();
  while (pos) {
    // GetNextDoc advances pos before the test, so skipping a document cannot stall the loop.
    auto* doc = dynamic_cast<CSourceDocument*>(templ->GetNextDoc(pos));
    if (!doc || !IsSameFile(doc->m_strFilePath, path)) continue;
    doc->ActivateFrame();
    return doc;
  }
  return nullptr;
}

// While the external editor is in use the file goes to it instead.
bool HandedToExternalEditor(const CString& path) {
  if (!UseExternalEditorNow()) return false;
  OpenInExternalEditor(path, 0);
  return true;
}

}  // namespace

// Null has two meanings here: the file went to the external editor, or no open document shows it.
CSourceDocument* FindSourceDocument(const CString& path) {
  return HandedToExternalEditor(path) ? nullptr : ActivateOpenSourceDocument(path);
}

CSourceDocument* OpenSourceDocument(const CString& path) {
  if (HandedToExternalEditor(path)) return nullptr;
  if (CSourceDocument* doc = ActivateOpenSourceDocument(path)) return doc;
  CDocTemplate* templ = DocTemplates().source;
  return templ ? dynamic_cast<CSourceDocument*>(templ->OpenDocumentFile(path)) : nullptr;
}

CDocument* OpenMixedDocument(const CString& path) {
  CDocTemplate* templ = DocTemplates().mixed;
  if (path.IsEmpty()) return templ ? templ->OpenDocumentFile(nullptr) : nullptr;
  CSourceService* service = ServiceState().service;
  if (!service) return nullptr;
  // OpenSource answers S_OK even when no window was opened, so the document is taken from
  // lastChosen, which ChooseDocument sets on success. Without this reset a failed opening would
  // return the document of an earlier call.
  ServiceState().lastChosen = nullptr;
  BSTR p = zo::BstrFromAnsi(static_cast<const char*>(path));
  BSTR none = zo::BstrFromAnsi("");
  const HRESULT hr = service->OpenSource(kKindMixed, p, none, 1, -1);
  SysFreeString(p);
  SysFreeString(none);
  return FAILED(hr) ? nullptr : ServiceState().lastChosen;
}

}  // namespace textdesk
