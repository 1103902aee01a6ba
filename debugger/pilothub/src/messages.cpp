// Debugger messages: codes turned into texts of the resource library and
// shown on the Debug page of the output window.
#include "addin/addin.h"
#include "manager.h"
#include "oleaut/bstr.h"
#include "oleaut/invoke.h"
#include "textutil.h"
#include "ui/input.h"
#include "win/error.h"
#include "win/text.h"

namespace pilothub {

namespace {

constexpr ULONG GroupOf(ULONG code) { return (code >> 8) & 0xFF; }
constexpr ULONG DetailOf(ULONG code) { return code & 0xFF; }
constexpr ULONG ComponentOf(ULONG code) { return (code >> 16) & 0xFFF; }

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

// The platform's text of a code, without its line end.  A failure of the
// Win32 facility has the text of its Win32 error.
std::string SystemText(ULONG code) {
  char* buffer = nullptr;
  const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  if (!FormatMessageA(flags, nullptr, code, 0, reinterpret_cast<LPSTR>(&buffer), 0, nullptr) &&
      (code & 0xFFFF0000u) == 0x80070000u)
    FormatMessageA(flags, nullptr, code & 0xFFFF, 0, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
  std::string text = buffer ? buffer : "";
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

std::string CManager::MessageText(ULONG code) const {
  const ULONG group = GroupOf(code), detail = DetailOf(code);
  std::string groupText = ResourceText(17000 + group);
  std::string detailText = ResourceText(16000 + detail);
  if ((detail == 0xD2 || detail == 0xD3) && detailText.find("%s") != std::string::npos) {
    const UINT kindName = keptKind_ == 1 ? 17712 : keptKind_ == 2 ? 17711 : keptKind_ == 4 ? 17710 : 0;
    ReplaceAll(detailText, "%s", kindName ? ResourceText(kindName) : std::string());
  } else if (group == 0x9F && groupText.find("%s") != std::string::npos) {
    ReplaceAll(groupText, "%s", keptText2031_);
  } else if (group == 0x70 && groupText.find("%s") != std::string::npos) {
    ReplaceAll(groupText, "%s", keptText2750_);
  }
  return detailText.empty() ? groupText : groupText + "/" + detailText;
}

ComposedMessage CManager::Compose(ULONG code, const std::string& parameter) const {
  ComposedMessage m;
  const ULONG group = GroupOf(code), detail = DetailOf(code);
  if (code & 0x80000000u) {
    const ULONG facility = ComponentOf(code);
    const ULONG low = (facility << 16) | (group << 8) | detail;
    if (group >= 0x20 && group <= 0x3F) {
      m.code = 0x20000000u | low;
      m.kind = 1;
      m.text = MessageText(m.code);
    } else if (group > 1) {
      m.code = 0x40000000u | low;
      m.kind = 2;
      m.text = MessageText(m.code);
    } else if (detail != 0) {
      m.code = code;
      m.kind = 3;
      m.text = SystemText(code);
    } else {
      m.code = (facility << 16) | (group << 8);
      m.kind = 0;
    }
  } else {
    m.code = code;
    m.kind = static_cast<int>((code >> 29) & 3);
    if (m.kind == 3)
      m.text = SystemText(code);
    else if (m.kind != 0 || ComponentOf(code) != 0x109)
      m.text = MessageText(code);
  }
  if (!parameter.empty()) {
    const std::size_t slash = m.text.find('/');
    if (m.text.find("%s") != std::string::npos)
      ReplaceAll(m.text, "%s", parameter);
    else if (slash != std::string::npos)
      m.text = m.text.substr(0, slash) + "(" + parameter + ")" + m.text.substr(slash);
    else if (m.text.empty())
      m.text = parameter;
    else if (group != 0x32 && group != 0x70 && group != 0x9F)
      m.text += "(" + parameter + ")";
  }
  return m;
}

std::string CManager::PageName() const {
  std::string name = ResourceText(11291);
  return name.empty() ? "Debug" : name;
}

HRESULT CManager::CallOutput(const char* member, std::initializer_list<VARIANT> args, VARIANT* result) {
  if (!output_) return E_POINTER;
  return zo::Invoke(output_, member, DISPATCH_METHOD, args, result);
}

void CManager::BindOutput() {
  if (output_) {
    IDispatch* old = output_;
    output_ = nullptr;
    old->Release();
  }
  output_ = HostObject("LogPane.Service");
  if (output_)
    CallOutput("AddTab", {CComVariant(LONG{1}), CComVariant(PageName().c_str()), CComVariant(zaddin::State().cookie)});
}

HRESULT CManager::GetErrorMessageUnderLock(LONG code, BSTR* text) {
  return ReturnBstr(text, MessageText(static_cast<ULONG>(code)));
}

HRESULT CManager::GetErrorTextUnderLock(LONG code, BSTR* text) {
  const std::string composed = Compose(static_cast<ULONG>(code), "").text;
  const HRESULT hr = ReturnBstr(text, composed);
  if (FAILED(hr)) return hr;
  return composed.empty() ? kNotCarriedOut : S_OK;
}

HRESULT CManager::LoadResourceStringUnderLock(LONG id, BSTR* text) {
  return ReturnBstr(text, ResourceText(static_cast<UINT>(id)));
}

HRESULT CManager::ShowErrorMessageUnderLock(LONG code, BSTR parameter) {
  if (GroupOf(static_cast<ULONG>(code)) == 0x2D) return S_OK;
  return ShowComposed(Compose(static_cast<ULONG>(code), TextOf(parameter)));
}

HRESULT CManager::ShowComposed(const ComposedMessage& m) {
  if (!output_) return E_POINTER;
  ActivateDebugOutput();
  HWND focus = GetFocus();
  CallOutput("OutputMessage",
             {CComVariant(PageName().c_str()), CComVariant(static_cast<LONG>(m.kind)),
              CComVariant(static_cast<LONG>(m.code)), CComVariant(m.text.c_str()), CComVariant("PilotHubLib")});
  if (focus != GetFocus()) SetFocus(focus);
  // The line the page shows goes to the connection log too.
  LogShownMessage(m);
  return S_OK;
}

std::string CManager::LastPageLine(const ComposedMessage& shown) {
  const std::string page = PageName();
  LONG count = 0;
  VARIANT countOut;
  VariantInit(&countOut);
  countOut.vt = VT_I4 | VT_BYREF;
  countOut.plVal = &count;
  if (SUCCEEDED(CallOutput("GetLineCount", {CComVariant(page.c_str()), countOut}))) {
    if (count <= 1) return {};
    BSTR text = nullptr;
    VARIANT textOut;
    VariantInit(&textOut);
    textOut.vt = VT_BSTR | VT_BYREF;
    textOut.pbstrVal = &text;
    CallOutput("GetLineText", {CComVariant(page.c_str()), CComVariant(count - 1), textOut});
    std::string line = zo::TakeText(text);
    return line;
  }
  // A page that cannot be read back: the line as the page forms it.
  static const char* const kForms[4] = {"I", "W", "E", "I"};
  const std::string body = shown.text.substr(0, shown.text.find_first_of("\r\n"));
  return zw::Format("%s-%03X-%04X:", kForms[(shown.code >> 29) & 3], (shown.code >> 16) & 0xFFF, shown.code & 0xFFFF) +
         body;
}

HRESULT CManager::ActivateDebugOutputUnderLock() {
  const HRESULT hr = CallOutput("ActivateTab", {CComVariant(PageName().c_str())});
  return hr == E_POINTER ? hr : S_OK;
}

HRESULT CManager::ClearDebugOutputUnderLock() {
  const HRESULT hr =
      CallOutput("BeginOutput", {CComVariant(PageName().c_str()), CComVariant(LONG{FALSE}), CComVariant(LONG{FALSE})});
  return hr == E_POINTER ? hr : S_OK;
}

HRESULT CManager::ClearLogUnderLock() { return ClearDebugOutput(); }

HRESULT CManager::SaveDebugOutputUnderLock(BSTR path) {
  const HRESULT hr = CallOutput("SaveTab", {CComVariant(PageName().c_str()), CComVariant(TextOf(path).c_str())});
  return hr == E_POINTER ? hr : S_OK;
}

}  // namespace pilothub
