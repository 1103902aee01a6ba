// The add-in shell: connection, host events, objects by name, Blank list.
#include "symstore/shell.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "symstore/checksumdialog.h"
#include "symstore/iomf.h"
#include "symstore/memfile.h"
#include "symstore/module.h"
#include "symstore/omfobject.h"
#include "win/kernel.h"
#include "win/pathmap.h"
#include "win/profile.h"

namespace symstore {
namespace {

struct ShellState {
  VARIANT blank{};
  DWORD uiThread = 0;
};

ShellState& Shell() {
  static ShellState state;
  return state;
}

CString TextOr(UINT id, const char* fallback) {
  CString text = LoadResourceText(id);
  return text.IsEmpty() ? CString(fallback) : text;
}

// A VT_BSTR value (also by reference) as text.
bool BstrArgument(const VARIANT& value, CString& text) {
  BSTR bstr = nullptr;
  if (value.vt == VT_BSTR)
    bstr = value.bstrVal;
  else if (value.vt == (VT_BSTR | VT_BYREF) && value.pbstrVal)
    bstr = *value.pbstrVal;
  else
    return false;
  BstrToText(bstr, text);
  return true;
}

// The extension of the path's last name, with its dot ("" when none).
CString ExtensionOf(const CString& path) {
  const std::string name = zw::FileNameOf(static_cast<const char*>(path));
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? CString() : CString(name.substr(dot).c_str());
}

bool IsOneOf(const CString& extension, std::initializer_list<const char*> extensions) {
  for (const char* candidate : extensions)
    if (extension.CompareNoCase(candidate) == 0) return true;
  return false;
}

struct TypeRow {
  UINT text;
  const char* extension;
};
const TypeRow kOpenTypes[] = {{13403, ".h16"}, {13404, ".s24"}, {13400, ".abs"}};
const TypeRow kSaveTypes[] = {{13416, ".h16"}, {13417, ".h20"}, {13424, ".h32"},
                              {13418, ".s16"}, {13419, ".s24"}, {13420, ".s32"}};
const UINT kRegisteredOpenTypes[] = {13400, 13403, 13404};
const UINT kRegisteredSaveTypes[] = {13416, 13417, 13418, 13419, 13420};

// The path completed by the type text's extension; false when it needs one
// the type text does not give.
template <std::size_t N>
bool CompletePath(CString& path, const CString& typeText, const TypeRow (&rows)[N]) {
  if (!ExtensionOf(path).IsEmpty()) return true;
  if (typeText.IsEmpty()) return false;
  for (const TypeRow& row : rows) {
    if (typeText == LoadResourceText(row.text)) {
      path += row.extension;
      return true;
    }
  }
  return false;
}

bool IsMemoryFileExtension(const CString& extension) {
  return IsOneOf(extension, {".h16", ".h20", ".h32", ".s16", ".s24", ".s32"});
}

void ResetSharedOmf() {
  if (IOmf* omf = SharedOmf()) static_cast<COmf*>(omf)->Reset();
}

void RegisterFileTypes(zaddin::IApplication* app, LONG cookie, bool add) {
  for (UINT id : kRegisteredOpenTypes) {
    BSTR text = zo::BstrFromAnsi(static_cast<const char*>(LoadResourceText(id)));
    LONG result = 0;
    if (add)
      app->AddOpenFileType(text, TRUE, 2, TRUE, cookie, &result);
    else
      app->RemoveOpenFileType(text, cookie);
    SysFreeString(text);
  }
  for (UINT id : kRegisteredSaveTypes) {
    BSTR text = zo::BstrFromAnsi(static_cast<const char*>(LoadResourceText(id)));
    if (add)
      app->AddSaveDataFileType(text, TRUE, cookie);
    else
      app->RemoveSaveDataFileType(text, cookie);
    SysFreeString(text);
  }
}

// The shared object for a name after the add-in's prefix; null when the
// name is not SymStore's or its object is not made.
bool SharedObjectByName(const std::string& name, IDispatch*& object) {
  const CString key(name.c_str());
  object = nullptr;
  if (key.CompareNoCase("Omf") == 0)
    object = SharedOmf();
  else if (key.CompareNoCase("ObjectFile") == 0)
    object = SharedObjectFile();
  else if (key.CompareNoCase("MemoryFile") == 0)
    object = SharedMemoryFile();
  else if (key.CompareNoCase("Version") == 0)
    object = zaddin::FindObject("Version");
  else if (key.CompareNoCase("Evaluate") == 0)
    object = SharedEvaluate();
  else if (key.CompareNoCase("Evaluation") == 0)
    object = SharedEvaluation();
  else if (key.CompareNoCase("CheckSum") == 0)
    object = SharedCheckSum();
  else
    return false;
  return true;
}

}  // namespace

std::vector<std::uint8_t> ParseBlankList(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  std::size_t begin = 0;
  while (begin <= text.size()) {
    std::size_t end = text.find(',', begin);
    if (end == std::string_view::npos) end = text.size();
    std::string item(text.substr(begin, end - begin));
    begin = end + 1;
    while (!item.empty() && std::isspace(static_cast<unsigned char>(item.back()))) item.pop_back();
    std::size_t lead = 0;
    while (lead < item.size() && std::isspace(static_cast<unsigned char>(item[lead]))) ++lead;
    item.erase(0, lead);
    if (item.empty() || !std::isdigit(static_cast<unsigned char>(item[0]))) continue;
    errno = 0;
    char* stop = nullptr;
    const unsigned long long value = std::strtoull(item.c_str(), &stop, 0);
    if (errno != 0 || *stop != '\0' || value > 0xFFFFFFFFull) continue;
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
  }
  return bytes;
}

void FreeBlankList() { VariantClear(&Shell().blank); }

void ReadBlankSetting() {
  FreeBlankList();
  const CString ini = SettingsFile();
  if (ini.IsEmpty()) return;
  char text[128] = {};
  GetPrivateProfileStringA("CheckSum", "Blank", "", text, sizeof text, ini);
  const std::vector<std::uint8_t> bytes = ParseBlankList(text);
  if (bytes.empty()) return;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  if (!array) return;
  for (LONG i = 0; i < static_cast<LONG>(bytes.size()); ++i) {
    BYTE byte = bytes[i];
    SafeArrayPutElement(array, &i, &byte);
  }
  Shell().blank.vt = VT_ARRAY | VT_UI1;
  Shell().blank.parray = array;
}

const VARIANT& BlankList() { return Shell().blank; }

DWORD UiThreadId() { return Shell().uiThread; }

void OpenFileAsType(const CString& given, const CString& typeText) {
  CString path = given;
  if (path.IsEmpty() || !CompletePath(path, typeText, kOpenTypes)) return;
  const CString extension = ExtensionOf(path);
  if (extension.CompareNoCase(".abs") != 0 && !IsMemoryFileExtension(extension)) return;
  IOmf* omf = SharedOmf();
  if (!omf) return;
  BSTR text = zo::BstrFromAnsi(static_cast<const char*>(path));
  omf->Load(text);
  SysFreeString(text);
}

void SaveFileAsType(const CString& given, const CString& typeText) {
  CString path = given;
  if (path.IsEmpty() || typeText.IsEmpty() || !CompletePath(path, typeText, kSaveTypes)) return;
  if (!IsMemoryFileExtension(ExtensionOf(path))) return;
  IOmf* omf = SharedOmf();
  if (!omf) return;
  BSTR text = zo::BstrFromAnsi(static_cast<const char*>(path));
  if (omf->PrepareSave(text) == S_OK) omf->Save(text);
  SysFreeString(text);
}

// ---- Connect ----

HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie) {
  SetHostApplication(app);
  if (!InitModule()) {
    SetHostApplication(nullptr);
    return S_FALSE;
  }
  ReadBlankSetting();
  Shell().uiThread = GetCurrentThreadId();
  LONG commands[] = {kCheckSumCommand};
  LONG result = 0;
  if (first) {
    const LONG resources = static_cast<LONG>(ResourceModule().v);
    if (FAILED(app->SetBitmapInfo(resources, 13565, 13566, commands, 1, cookie, &result)) || !result) return S_FALSE;
    BSTR name = zo::BstrFromAnsi(static_cast<const char*>(TextOr(13690, "Check &Sum")));
    result = 0;
    const HRESULT hr = app->AddCommand(name, kCheckSumCommand, TRUE, cookie, &result);
    SysFreeString(name);
    if (FAILED(hr) || !result) return S_FALSE;
  }
  BSTR menu = zo::BstrFromAnsi(static_cast<const char*>(TextOr(13688, "Tools")));
  app->InsertMenu(menu, 0, 0, kCheckSumCommand, TRUE, cookie, &result);
  app->InsertMenu(menu, kCheckSumCommand, 0x800, 0, TRUE, cookie, &result);
  SysFreeString(menu);
  BSTR category = zo::BstrFromAnsi(static_cast<const char*>(TextOr(13691, "tool")));
  app->SetCommandCategory(category, commands, 1, cookie, &result);
  SysFreeString(category);
  return S_OK;
}

void DisconnectShell() {
  TermModule();
  FreeBlankList();
}

// ---- Command ----

HRESULT CCommand::get_Object(BSTR name, IDispatch** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  std::string text = zo::AnsiFromBstr(name);
  const std::size_t dot = text.find('.');
  if (dot != std::string::npos) text.erase(0, dot + 1);
  IDispatch* shared = nullptr;
  if (!SharedObjectByName(text, shared) || !shared) return S_FALSE;
  return shared->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(object));
}

HRESULT CCommand::OnCommand(LONG id) {
  if (id != kCheckSumCommand) return S_FALSE;
  CheckSumDialog().DoModal();
  return S_OK;
}

void CCommand::CommandUI(LONG id, LONG& flags, std::string&) {
  if (id == kCheckSumCommand) flags = zaddin::CMDUI_ENABLE;
}

HRESULT CCommand::Notify(LONG id, const VARIANT& v1, const VARIANT& v2) {
  CString first;
  CString second;
  switch (id) {
    case kNotifyWorkspaceClose:
    case kNotifyProjectClose:
      ResetSharedOmf();
      break;
    case kNotifyOpenFileAsType:
      if (BstrArgument(v1, first)) {
        BstrArgument(v2, second);
        OpenFileAsType(first, second);
      }
      break;
    case kNotifySaveFileAsType:
      if (BstrArgument(v1, first) && BstrArgument(v2, second)) SaveFileAsType(first, second);
      break;
    case kNotifyLoadOptions:
    case kNotifySaveOptions:
      if (BstrArgument(v1, first)) {
        if (IOmf* omf = SharedOmf()) {
          BSTR type = zo::BstrFromAnsi(static_cast<const char*>(first));
          omf->ShowOptionsDialog(id == kNotifyLoadOptions ? VARIANT_TRUE : VARIANT_FALSE, type);
          SysFreeString(type);
        }
      }
      break;
    case kNotifyTargetConnected:
    case kNotifyTargetDisconnected:
      if (zaddin::IApplication* app = zaddin::State().app) {
        RegisterFileTypes(app, zaddin::State().cookie, id == kNotifyTargetConnected);
        ResetSharedOmf();
      }
      break;
    default:
      break;
  }
  return S_OK;
}

}  // namespace symstore
