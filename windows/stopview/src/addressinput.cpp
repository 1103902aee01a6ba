/*
 * Turns what the user types about a source place into an address text, a type number and the path
 * of the file found. CEventSupportProperty1 copies its fields from the controls in OnApply, then
 * BuildAddress combines them either as file and line or as file, function and variable. Line mode
 * needs a path from the symbol objects, while the other mode asks the evaluator whether the text
 * is valid and names an array. MainSourceOf is a separate lookup that goes from a function or
 * variable to its module's main source.
 */
#include "addressinput.h"

#include "options.h"

#include "addin.h"
#include "dbgwin/debugobject.h"
#include "eventdlg.h"
#include "events.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "symstore/evalobjects.h"
#include "symstore/omfmodel.h"
#include "symstore/omfmodule.h"
#include "symstore/omfplace.h"

namespace stopview {

namespace {

// Cuts after the last separator of either kind: "C:\src/main.c" gives "main.c", "main.c" stays as
// it is, and a path ending in a separator gives an empty string.
std::string WithoutFolderName(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The called member allocates the string and this function frees it after copying. A failed call
// is not reported, so callers see only the text.
std::string TextMember(IDispatch* object, const char* member) {
  BSTR text = nullptr;
  zo::Invoke(object, member, DISPATCH_METHOD, {zo::ByRef(&text)});
  std::string value = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return value;
}

// The path of a named source file, or of the source at the program
// counter when no name is given; empty when none is found.
std::string SourcePath(const std::string& file) {
  if (file.empty()) {
    zc::ComPtr<pilothub::IRegisterCommand> registers;
    LONG pc = 0, bytes = 0;
    if (!Events() ||
        FAILED(Events()->QueryInterface(pilothub::IID_IRegisterCommand,
                                        reinterpret_cast<void**>(registers.GetAddressOf()))) ||
        FAILED(registers->GetPCRegister(&pc, &bytes)))
      return std::string();
    zc::ComPtr<IDispatch> current = dbgwin::NewDispatchObject(symstore::CLSID_OmfCurrent, symstore::IID_IOmfCurrent);
    // Compared with S_OK rather than tested with FAILED, because S_FALSE also has to count as
    // nothing found.
    if (!current || zo::Invoke(current.Get(), "AttachByAddress", DISPATCH_METHOD, {CComVariant(pc)}) != S_OK)
      return std::string();
    return TextMember(current.Get(), "GetSourceName");
  }
  zc::ComPtr<IDispatch> source = dbgwin::NewDispatchObject(symstore::CLSID_OmfSource, symstore::IID_IOmfSource);
  CComVariant name(file.c_str());
  if (!source || zo::Invoke(source.Get(), "AttachByName", DISPATCH_METHOD, {name}) != S_OK) return std::string();
  return TextMember(source.Get(), "GetPath");
}

}  // namespace

namespace {

// Gives null on failure instead of an error code, so callers test the pointer before use.
template <class I>
zc::ComPtr<I> NewOmfObject(const CLSID& clsid, const IID& iid) {
  zc::ComPtr<I> object;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, iid, reinterpret_cast<void**>(object.GetAddressOf()))))
    return nullptr;
  return object;
}

// Takes over the BSTR: the caller must neither read nor free it afterwards.
std::string Taken(BSTR text) {
  std::string value = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return value;
}

// The path of the main source of the module of that name.
std::string ModuleSourcePath(const std::string& name) {
  // An empty name creates no object, and path then stays null for Taken.
  auto m =
      name.empty() ? nullptr : NewOmfObject<symstore::IOmfModule>(symstore::CLSID_OmfModule, symstore::IID_IOmfModule);
  BSTR path = nullptr;
  if (m && m->AttachByName(CComBSTR(name.c_str())) == S_OK) m->GetSourcePath(&path);
  return Taken(path);
}

// The path of the main source of the module that holds a variable.  A
// public symbol (a C global) names no module: its definition gives the
// source of its own module, else the module at its address is taken.
std::string VariableSourcePath(const std::string& variable) {
  auto v = NewOmfObject<symstore::IOmfSymbol>(symstore::CLSID_OmfSymbol, symstore::IID_IOmfSymbol);
  if (!v || v->AttachByName(CComBSTR(variable.c_str())) != S_OK) return std::string();
  BSTR module = nullptr;
  v->GetModuleName(&module);
  const std::string name = Taken(module);
  if (!name.empty()) return ModuleSourcePath(name);
  BSTR path = nullptr;
  LONG line = -1;
  if (v->GetDefinition(&path, &line) == S_OK) return Taken(path);
  // The failed call may still have set path, so it is freed before the lookup by address begins.
  SysFreeString(path);
  LONG address = -1;
  if (v->GetAddress(&address) != S_OK) return std::string();
  auto m = NewOmfObject<symstore::IOmfModule>(symstore::CLSID_OmfModule, symstore::IID_IOmfModule);
  // The old string is already freed. Without this reset, a failed attach below would make Taken
  // free it a second time.
  path = nullptr;
  if (m && m->AttachByAddress(address) == S_OK) m->GetSourcePath(&path);
  return Taken(path);
}

}  // namespace

std::string MainSourceOf(const std::string& function, const std::string& variable) {
  // The module that holds the function, or else the variable.
  if (!function.empty()) {
    // A given function decides alone: if it is not found, the variable is not tried in its place.
    auto f = NewOmfObject<symstore::IOmfFunction>(symstore::CLSID_OmfFunction, symstore::IID_IOmfFunction);
    BSTR module = nullptr;
    if (f && f->AttachByName(CComBSTR(function.c_str())) == S_OK) f->GetModuleName(&module);
    return WithoutFolderName(ModuleSourcePath(Taken(module)));
  }
  return variable.empty() ? std::string() : WithoutFolderName(VariableSourcePath(variable));
}

CEventSupportProperty1::CEventSupportProperty1() : CPropertyPage(IDD) {}

BOOL CEventSupportProperty1::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CheckRadioButton(10088, 10089, m_lineMode ? 10088 : 10089);
  SetDlgItemText(10095, m_file.c_str());
  SetDlgItemText(10091, m_function.c_str());
  SetDlgItemText(10090, m_line.c_str());
  SetDlgItemText(10096, m_variable.c_str());
  return TRUE;
}

// Without a window the members keep their values, so fields set by code before the page exists are
// not overwritten with blanks.
void CEventSupportProperty1::ReadFields() {
  if (!m_hWnd) return;
  m_lineMode = IsDlgButtonChecked(10088) == BST_CHECKED;
  CString text;
  GetDlgItemText(10095, text);
  m_file = static_cast<const char*>(text);
  GetDlgItemText(10091, text);
  m_function = static_cast<const char*>(text);
  GetDlgItemText(10090, text);
  m_line = static_cast<const char*>(text);
  GetDlgItemText(10096, text);
  m_variable = static_cast<const char*>(text);
}

// On failure in line mode the earlier address, type and found file are left unchanged. The other
// mode does not fail: a text the evaluator rejects is still stored, with type -1.
bool CEventSupportProperty1::BuildAddress() {
  if (m_lineMode) {
    std::string line;
    // Colons are dropped because one is put in front of each line number below.
    for (char c : m_line)
      if (c != ':') line += c;
    const std::string path = SourcePath(m_file);
    if (path.empty()) return false;
    m_foundFile = path;
    const std::string quoted = "\"" + WithoutFolderName(path) + "\"";
    // With the path C:\src\main.c, the line "12" gives "main.c":12 and type 2, while "12-20" gives
    // "main.c":12-"main.c":20 and type -1. Only the first dash splits the range.
    const std::size_t dash = line.find('-');
    if (dash == std::string::npos) {
      m_address = quoted + ":" + line;
      m_addressType = 2;
    } else {
      m_address = quoted + ":" + line.substr(0, dash) + "-" + quoted + ":" + line.substr(dash + 1);
      m_addressType = -1;
    }
    return true;
  }
  std::string text;
  if (!m_file.empty()) text = "\"" + m_file + "\"";
  if (!m_function.empty()) text += (text.empty() ? "" : ":") + m_function;
  std::string variable;
  // Any "&" typed by the user goes, since one is added to the whole text at the end unless it
  // names an array.
  for (char c : m_variable)
    if (c != '&') variable += c;
  // A separator is added only after an earlier part. File main.c, function foo and variable count
  // give "main.c":foo:count, and foo with count alone gives foo:count.
  if (!variable.empty()) text += (text.empty() ? "" : ":") + variable;
  const bool valid = EvaluationCheck(text, 0);
  bool array = false;
  zc::ComPtr<symstore::IEvaluate> evaluate;
  if (valid && dbgwin::LookupObject(Addin().app, "SymStore.Evaluate", symstore::IID_IEvaluate2,
                                    reinterpret_cast<void**>(evaluate.GetAddressOf()))) {
    CComBSTR expression(text.c_str());
    zc::ComPtr<IDispatch> result;
    if (SUCCEEDED(evaluate->EvaluateValue(expression, result.GetAddressOf())) && result) {
      CComVariant type;
      if (SUCCEEDED(zo::Invoke(result.Get(), "GetType", DISPATCH_METHOD, {zo::ByRef(&type.pdispVal)})) &&
          type.pdispVal) {
        // The pointer was written straight into the variant. Setting the type makes the variant's
        // destructor release it; left empty, the object would leak.
        type.vt = VT_DISPATCH;
        array = zo::Invoke(type.pdispVal, "IsArray", DISPATCH_METHOD, {}) == S_OK;
      }
    }
  }
  // An array name already stands for an address, so it gets no "&". If the evaluator cannot be
  // reached, the text is treated as no array.
  m_address = array ? text : "&" + text;
  // Valid text gets 0 with a variable and 1 with a function but no variable; the rest gets -1. So
  // a valid function main alone gives "&main" and type 1.
  m_addressType = !variable.empty() && valid ? 0 : (variable.empty() && !m_function.empty() && valid ? 1 : -1);
  return true;
}

BOOL CEventSupportProperty1::OnApply() {
  // The fields are read first, so the user's input is kept in the members even when building fails
  // and FALSE holds the page open.
  ReadFields();
  if (!BuildAddress()) return FALSE;
  return CPropertyPage::OnApply();
}

LRESULT CEventSupportProperty1::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (AnswerHelp(message, "html\\DBG_DLG_BrkPntAdrEval.htm")) return TRUE;
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

CAddressInputSheet::CAddressInputSheet(CWnd* parent) : CPropertySheet(Text(11189).c_str(), parent) {
  // The flags are changed here because they are read when the sheet is created. The sheet keeps a
  // pointer to m_page, which is a member and so lives as long as the sheet.
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  m_psh.dwFlags &= ~PSH_HASHELP;
  AddPage(&m_page);
}

BOOL CAddressInputSheet::OnInitDialog() {
  const BOOL result = CPropertySheet::OnInitDialog();
  ModifyStyleEx(0, 0x400);
  if (CWnd* item = GetDlgItem(12321)) item->SetWindowText("");
  return result;
}

}  // namespace stopview
