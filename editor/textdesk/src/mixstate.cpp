// The mixed document as a workspace window: its number, its state in the
// debugger profile, its title, saving as text or as a script that
// re-assembles the shown instructions, and the debugger's notifications.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "dbgcall.h"
#include "internal.h"
#include "mfc/waitcursor.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "pilothub/results.h"
#include "textdesk/dbglink.h"
#include "textdesk/mixdoc.h"
#include "textdesk/mixframe.h"
#include "textdesk/mixview.h"
#include "textdesk/profile.h"
#include "win/atomicfile.h"
#include "win/pathmap.h"
#include "win/text.h"

namespace call = textdesk::dbgcall;
using textdesk::Partners;

namespace {

constexpr const char* kStateSection = "MixWindowProperty";
constexpr unsigned kIdsIsaLabels = 17514;

std::string ProjectFolder() {
  std::string folder = textdesk::HostFolder(&zaddin::IApplication::get_ProjectPath);
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

// The path below the project folder, or the path itself.
CString MakeProjectRelativePath(const CString& path) {
  const std::string folder = ProjectFolder();
  const std::string full(static_cast<const char*>(path));
  if (!folder.empty() && full.size() > folder.size() + 1 && full[folder.size()] == '\\' &&
      zw::EqualNoCase(full.substr(0, folder.size()), folder))
    return CString(full.substr(folder.size() + 1).c_str());
  return path;
}

// A relative path taken against the project folder; the current folder is
// not involved.
CString MakeProjectAbsolutePath(const CString& path) {
  const std::string text(static_cast<const char*>(path));
  const bool absolute = (text.size() > 1 && text[1] == ':') || (!text.empty() && text[0] == '\\');
  const std::string folder = ProjectFolder();
  if (absolute || folder.empty() || text.empty()) return path;
  return CString((folder + "\\" + text).c_str());
}

CString ProfileText(const char* key) {
  IDispatch* m = Partners().manager.Get();
  BSTR value = nullptr;
  CComVariant profile(""), section(kStateSection), keyArg(key), fallback("");
  if (!m || FAILED(call::Call(m, "GetProfileString", {profile, section, keyArg, fallback, call::Ref(&value)}))) {
    SysFreeString(value);
    return CString();
  }
  CString out(zo::AnsiFromBstr(value).c_str());
  SysFreeString(value);
  return out;
}

std::vector<std::string> SplitFields(const std::string& text) {
  std::vector<std::string> fields(1);
  for (char c : text) {
    if (c == ',')
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

}  // namespace

// --- number and title ---

CDocument* CMixDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible) {
  // A hidden opening is the host reopening a window of the workspace: a
  // new window restores the state saved under the path's name.
  CDocument* doc = bMakeVisible ? CZeltBaseDocTemplate::OpenDocumentFile(lpszPathName, TRUE)
                                : CZeltBaseDocTemplate::OpenDocumentFile(nullptr, FALSE);
  auto* mix = dynamic_cast<CMixDocument*>(doc);
  if (!mix) return doc;
  if (!bMakeVisible) mix->RestoreWindowState(CString(lpszPathName ? lpszPathName : ""));
  mix->m_nWindowNumber = m_nNextNumber++;
  mix->SetPathName("", FALSE);
  return doc;
}

void CMixDocument::SetPathName(LPCSTR, BOOL) {
  if (m_nWindowNumber == -1) return;
  CString number;
  number.Format("%ld", static_cast<long>(m_nWindowNumber));
  m_strPathName = number;
  SetTitle(nullptr);
}

CString CMixDocument::BuildTitle() {
  CString format = TextDeskString(GetTitleFormatId());
  CString shown;
  if (ShowsSource() && !m_strFilePath.IsEmpty()) {
    std::string text(static_cast<const char*>(m_strFilePath));
    text.push_back('\0');
    AbbreviateName(text.data(), TheProFile().GetTitleFileSize(), TRUE);
    shown = text.c_str();
  }
  CString isa;
  if (IsIsaModeSelectable()) {
    const std::string labels(static_cast<const char*>(TextDeskString(kIdsIsaLabels)));
    std::size_t begin = 0;
    for (int n = 0; n < m_nIsaMode && begin != std::string::npos; ++n) {
      begin = labels.find(';', begin);
      if (begin != std::string::npos) ++begin;
    }
    if (begin != std::string::npos) {
      const std::size_t end = labels.find(';', begin);
      isa = ("[" + labels.substr(begin, end == std::string::npos ? std::string::npos : end - begin) + "]").c_str();
    }
  }
  format.Replace("%1", shown);
  format.Replace("%2", isa);
  format.TrimRight();
  return format;
}

void CMixDocument::SetTitle(LPCSTR) { CDocument::SetTitle(BuildTitle()); }

// --- window state ---

BOOL CMixDocument::SaveWindowState() {
  IDispatch* m = Partners().manager.Get();
  const int kind = IsAddressMode() ? 1 : 0;
  CString where;
  if (kind)
    where.Format("0x%lx", static_cast<unsigned long>(static_cast<DWORD>(m_nStartAddress)));
  else
    where = MakeProjectRelativePath(m_strFilePath);
  CString value, key;
  value.Format("%d,%s,%d", kind, static_cast<const char*>(where), static_cast<int>(m_nIsaMode));
  key.Format("%ld", static_cast<long>(m_nWindowNumber));
  if (m) {
    CComVariant profile(""), section(kStateSection), keyArg(static_cast<const char*>(key)),
        valueArg(static_cast<const char*>(value));
    call::Call(m, "WriteProfileString", {profile, section, keyArg, valueArg});
  }
  const BOOL dual = textdesk::IsDualIsaDevice();
  const bool same =
      kind == m_saved.kind && (!dual || m_nIsaMode == m_saved.isaMode) &&
      (kind ? m_nStartAddress == m_saved.address
            : zw::EqualNoCase(static_cast<const char*>(m_strFilePath), static_cast<const char*>(m_saved.path)));
  if (same) return FALSE;
  if (m) call::Call(m, "SetProfileModified", {call::Long(TRUE)});
  m_saved.kind = kind;
  if (dual) m_saved.isaMode = m_nIsaMode;
  if (kind)
    m_saved.address = m_nStartAddress;
  else
    m_saved.path = m_strFilePath;
  return TRUE;
}

BOOL CMixDocument::ReadWindowState(const CString& key, int& kind, CString& path, LONG& address, int& isaMode) {
  const CString value = ProfileText(key);
  kind = 0;
  path.Empty();
  address = -1;
  isaMode = 0;
  if (value.IsEmpty()) return FALSE;
  const std::vector<std::string> fields = SplitFields(static_cast<const char*>(value));
  kind = static_cast<int>(std::strtol(fields[0].c_str(), nullptr, 0));
  if (fields.size() > 1) {
    if (kind != 0)
      address = static_cast<LONG>(std::strtoul(fields[1].c_str(), nullptr, 0));
    else
      path = MakeProjectAbsolutePath(CString(fields[1].c_str()));
  }
  if (fields.size() > 2) isaMode = static_cast<int>(std::strtol(fields[2].c_str(), nullptr, 0));
  return TRUE;
}

void CMixDocument::RestoreWindowState(const CString& path) {
  if (textdesk::IsTargetRunning()) return;
  std::string key(static_cast<const char*>(path));
  if (const std::size_t slash = key.find_last_of("\\/"); slash != std::string::npos) key.erase(0, slash + 1);
  if (const std::size_t dot = key.rfind('.'); dot != std::string::npos) key.erase(dot);
  int kind = 0, isaMode = 0;
  CString source;
  LONG address = -1;
  if (!ReadWindowState(CString(key.c_str()), kind, source, address, isaMode)) return;
  m_saved = {kind, static_cast<WORD>(isaMode), address, source};
  if (textdesk::IsDualIsaDevice()) SetIsaMode(isaMode);
  if (kind != 0) {
    if (address != -1 && DisassembleFrom(static_cast<DWORD>(address)))
      for (CMixChildWndMDI* frame : textdesk::MixFramesOf(*this))
        frame->ShowAddressInCombo(static_cast<DWORD>(m_nStartAddress));
  } else {
    OpenMixed(source, 1, TRUE);
  }
}

void CMixDocument::DeleteWindowStates() {
  if (IDispatch* m = Partners().manager.Get()) {
    CComVariant profile(""), section(kStateSection);
    call::Call(m, "DeleteProfileSection", {profile, section});
  }
}

// --- saving ---

BOOL CMixDocument::OnSaveDocument(LPCSTR lpszPathName) {
  if (IsMixedMode()) ExpandAllSourceLines();
  const BOOL saved = SaveMixedFile(CString(lpszPathName));
  m_edit.SetReadOnly(TRUE);
  return saved;
}

BOOL CMixDocument::SaveMixedFile(const CString& path) {
  CWaitCursor wait;
  const std::string name(static_cast<const char*>(path));
  const bool script = name.size() >= 4 && zw::EqualNoCase(name.substr(name.size() - 4), ".zis");
  if (!script) {
    const CString source = m_strFilePath;
    const BOOL saved = CSourceDocument::OnSaveDocument(path);
    m_strFilePath = source;
    return saved;
  }
  const std::string text = zw::ToCrLf(AssemblerScript());
  if (zw::WriteFileAtomic(zw::ToNative(name), text)) return TRUE;
  const int error = errno;
  HRESULT code = pilothub::kFileNotWritten;
  if (error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG) code = pilothub::kFileNotOpened;
  // A folder in the way is access denied, as the system answers it.
  if (error == EACCES || error == EPERM || error == EROFS || error == EISDIR) code = pilothub::kFileDenied;
  textdesk::ReportDebuggerError(code, 0, 0);
  return FALSE;
}

std::string CMixDocument::AssemblerScript() {
  std::string out;
  const LONG count = GetLineCount();
  for (LONG index = 0; index < count; ++index) {
    if (!IsInstructionLine(index)) continue;
    const CDisassembleStringInfo* item = ItemOfLine(index);
    // Bytes that could not be read are not written back.
    if (!item || !item->m_bRead) continue;
    std::string text(static_cast<const char*>(item->m_text));
    if (const std::size_t end = text.find_first_of("\r\n"); end != std::string::npos) text.erase(end);
    if (text == "???") continue;
    char address[16];
    std::snprintf(address, sizeof address, "%lx", static_cast<unsigned long>(item->m_address));
    out += "Assemble.Write &H" + std::string(address) + "&,\"" + textdesk::ScriptQuoted(text) + "\"";
    const WORD mode = textdesk::GetProgramIsaMode(item->m_address, m_nIsaMode);
    if (mode != textdesk::kIsaUnknown) out += mode == 1 ? ",\"ISA16\"" : ",\"ISA32\"";
    out += "\n";
  }
  return out;
}

// --- notifications ---

void CMixDocument::RebuildDocument() {
  if (IsEmptyDocument()) return;
  if (IsAddressMode()) {
    if (m_nStartAddress != -1) DisassembleFrom(static_cast<DWORD>(m_nStartAddress));
    return;
  }
  const CString path = m_strFilePath;
  OpenMixed(path, 1, IsMixedMode());
}

LONG CMixDocument::OnDebuggerNotify(LONG id, const VARIANT& value1, const VARIANT& value2) {
  switch (id) {
    case 4113:
      return SaveWindowState();
    case 8193:
    case 8204:
      SaveWindowState();
      return 0;
    case 8201:
      OnCloseDocument();
      return 0;
    case 8208:
      // The target starts running: addresses cannot be entered unless its
      // memory can be read while it runs, and an open line-assembly edit goes.
      if (IsAddressMode() && !textdesk::CanReadWhileRunning())
        for (CMixChildWndMDI* frame : textdesk::MixFramesOf(*this)) frame->EnableToolBar(FALSE, FALSE);
      for (POSITION pos = GetFirstViewPosition(); pos;)
        if (auto* view = dynamic_cast<CMixView*>(GetNextView(pos))) view->CancelLineAssembly(FALSE);
      return CSourceDocument::OnDebuggerNotify(id, value1, value2);
    case 8209:
      for (CMixChildWndMDI* frame : textdesk::MixFramesOf(*this)) frame->EnableToolBar(IsAddressMode(), TRUE);
      return CSourceDocument::OnDebuggerNotify(id, value1, value2);
    case 8227:
    case 10257:
      RefreshViews();
      return 0;
    case 10241:
    case 10242:
      if (ShowsSource() && !GetSourceObject()) SetAddressMode(1);
      RebuildDocument();
      return 0;
    default:
      return CSourceDocument::OnDebuggerNotify(id, value1, value2);
  }
}
