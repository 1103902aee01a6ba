#include "conn/boardpassword.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "addin/scriptargs.h"
#include "conn/liveobjects.h"
#include "conn/ocdspeed.h"
#include "conn/pagebase.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "win/crypt.h"
#include "win/text.h"

namespace runctl::conn {

namespace {

constexpr const char* kBoardSection = "Connect";
constexpr const char* kBoardKey = "jaggy";
constexpr unsigned kLegacyRotation = 5;

std::string LegacyBoardItemText(const std::string& item) {
  if (item.empty()) return item;
  const auto stored = static_cast<std::uint32_t>(std::strtoul(item.c_str(), nullptr, 10));
  const std::uint32_t word = (stored >> kLegacyRotation) | (stored << (32 - kLegacyRotation));
  char text[16];
  std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(word));
  return text;
}

bool ParseBoardWord(const std::string& text, std::uint32_t& word) {
  std::size_t i = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') ? 2 : 0;
  if (i == text.size() || text.size() - i > 8) return false;
  word = 0;
  for (; i < text.size(); ++i) {
    const int d = HexDigitValue(text[i]);
    if (d < 0) return false;
    word = word << 4 | static_cast<std::uint32_t>(d);
  }
  return true;
}

bool AllBytesFF(const BYTE* bytes, std::size_t size) {
  return std::all_of(bytes, bytes + size, [](BYTE b) { return b == 0xFF; });
}

}  // namespace

bool ReadRememberedPassword(ConnHost& host, const std::string& profile, PasswordWords& words) {
  std::string value = host.GetProfileString(profile, kBoardSection, kBoardKey, "");
  std::vector<std::string> items;
  if (zw::IsProtectedText(value)) {
    std::string plain;
    if (zw::UnprotectFromText(value, plain)) items = SplitAll(plain, ',');
    zw::SecureClear(plain);
  } else {
    items = SplitAll(value, ',');
    for (std::string& item : items) {
      std::string text = LegacyBoardItemText(item);
      zw::SecureClear(item);
      item = text;
      zw::SecureClear(text);
    }
  }
  zw::SecureClear(value);
  const bool three = items.size() == 3;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (three) words[i] = items[i];
    zw::SecureClear(items[i]);
  }
  return three;
}

void StoreRememberedPassword(ConnHost& host, const std::string& profile, const PasswordWords& words) {
  std::string plain;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i) plain += ',';
    for (char c : words[i])
      if (c != ',') plain += c;
  }
  const std::string text = zw::ProtectToText(plain);
  zw::SecureClear(plain);
  // A password that cannot be protected is not remembered rather than kept in clear.
  host.WriteProfileString(profile, kBoardSection, kBoardKey, text);
}

bool HasRememberedPassword(ConnHost& host, const std::string& profile) {
  PasswordWords words;
  const bool has = ReadRememberedPassword(host, profile, words);
  for (std::string& word : words) zw::SecureClear(word);
  return has;
}

bool ParsePasswordWords(const PasswordWords& words, PasswordBytes& bytes) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::uint32_t word = 0;
    if (!ParseBoardWord(words[i], word)) return false;
    for (std::size_t b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<BYTE>(word >> (8 * b));
  }
  return !std::all_of(bytes.begin(), bytes.end(), [&](BYTE b) { return b == bytes[0]; });
}

bool IsSecurityBlank(const PasswordBytes& security, const ReadTargetBytes& read) {
  if (!AllBytesFF(security.data(), security.size())) return false;
  std::vector<BYTE> tail;
  return read(kCalderSecurityTailAddress, 4, tail) && tail.size() >= 4 && AllBytesFF(tail.data(), 4);
}

bool IsPasswordMatching(ConnHost& host, const ReadTargetBytes& read) {
  std::vector<BYTE> device;
  if (!read(kCalderSecurityAddress, 12, device) || device.size() < 12) return false;
  PasswordBytes security{};
  std::copy_n(device.begin(), 12, security.begin());
  if (IsSecurityBlank(security, read)) return true;
  PasswordWords words;
  PasswordBytes remembered{};
  const bool matches =
      ReadRememberedPassword(host, "", words) && ParsePasswordWords(words, remembered) && remembered == security;
  for (std::string& word : words) zw::SecureClear(word);
  zw::SecureZero(remembered.data(), remembered.size());
  zw::SecureZero(security.data(), security.size());
  zw::SecureZero(device.data(), device.size());
  return matches;
}

bool VerifyCalderPassword(ConnHost& host, const CalderCheck& check) {
  if (IsPasswordMatching(host, check.read)) return true;
  if (check.showMessage) check.showMessage(kMsgCalderPasswordMismatch);
  return false;
}

bool CheckCalderPassword(ConnHost& host, const CalderCheck& check) {
  SHORT calder = 0;
  if (check.isCalderDevice) check.isCalderDevice(calder);
  if (calder == 0) return true;
  if (VerifyCalderPassword(host, check)) return true;
  return check.runDialog && check.runDialog();
}

namespace {

constexpr int kCalderWordIds[3] = {IDC_CALDER_WORD0, IDC_CALDER_WORD1, IDC_CALDER_WORD2};

// The remembered words into the fields; empty ones leave a field alone.
void ShowRememberedPassword(ConnHost& host, const std::string& profile, HWND window) {
  PasswordWords words;
  if (ReadRememberedPassword(host, profile, words)) {
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (!words[i].empty()) ::SetDlgItemTextA(window, kCalderWordIds[i], words[i].c_str());
      zw::SecureClear(words[i]);
    }
  }
}

// The fields as the remembered password.
void StoreFieldsAsPassword(ConnHost& host, const std::string& profile, HWND window) {
  PasswordWords words;
  for (std::size_t i = 0; i < words.size(); ++i) {
    char text[64] = {};
    ::GetDlgItemTextA(window, kCalderWordIds[i], text, sizeof text);
    words[i] = text;
    zw::SecureZero(text, sizeof text);
  }
  StoreRememberedPassword(host, profile, words);
  for (std::string& word : words) zw::SecureClear(word);
}

}  // namespace

CCalderPasswordDialog::CCalderPasswordDialog(ConnHost& host, const CalderCheck& check, CWnd* parent)
    : CDialog(IDD_CALDER_PASSWORD, parent), host_(host), check_(check) {}

BOOL CCalderPasswordDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  ShowRememberedPassword(host_, "", m_hWnd);
  if (!check_.erase) ::EnableWindow(::GetDlgItem(m_hWnd, IDC_CALDER_ERASE), FALSE);
  return TRUE;
}

void CCalderPasswordDialog::OnOK() {
  StoreFieldsAsPassword(host_, "", m_hWnd);
  if (VerifyCalderPassword(host_, check_)) EndDialog(IDOK);
}

BOOL CCalderPasswordDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDHELP && HIWORD(wParam) == BN_CLICKED) {
    host_.ShowHelp("html\\DBG_DLG_ConnectionPassword.htm");
    return TRUE;
  }
  if (LOWORD(wParam) == IDC_CALDER_ERASE && HIWORD(wParam) == BN_CLICKED) {
    if (check_.erase) check_.erase();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

CSelectCalderPassword::CSelectCalderPassword(ConnHost& host, const std::string& profile, PagePartners* partners)
    : CConnectionPage(host, profile, 9265, "html\\DBG_DLG_ConnectionPassword.htm"), partners_(partners) {}

void CSelectCalderPassword::InitPage() {
  for (int id : {IDOK, IDCANCEL})
    if (CWnd* button = GetDlgItem(id)) button->ShowWindow(SW_HIDE);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_CALDER_ERASE), IsLive() && partners_);
  ShowRememberedPassword(host_, Profile(), m_hWnd);
  if (IsLive() && !host_.TargetStopped()) {
    for (int id : kCalderWordIds) EnableComboAndLabel(this, id, false);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_CALDER_ERASE), FALSE);
  }
}

BOOL CSelectCalderPassword::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_CALDER_ERASE && HIWORD(wParam) == BN_CLICKED) {
    if (partners_) EraseFlashForPassword(host_, *partners_);
    return TRUE;
  }
  return CConnectionPage::OnCommand(wParam, lParam);
}

void EraseFlashForPassword(ConnHost& host, PagePartners& partners) {
  if (AfxMessageBox(ResourceText(kMsgCalderEraseQuestion).c_str(), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
  VARIANT area, which, device, list;
  VariantInit(&area);
  VariantInit(&which);
  VariantInit(&device);
  VariantInit(&list);
  for (ULONG entry : host.MapAreas())
    if (zw::EqualNoCase(host.MapAreaText(entry, AreaText::Attribute), "ufrom")) {
      area.vt = VT_I4;
      area.lVal = static_cast<LONG>(entry);
      break;
    }
  which.vt = VT_I4;
  which.lVal = -1;
  std::string model;
  partners.GetModelName(model);
  CComVariant parameters = zaddin::VariantArray({CComVariant(model), CComVariant(static_cast<LONG>(2))});
  if (parameters.vt == VT_EMPTY) return;
  parameters.Detach(&device);
  HRESULT hr = partners.GetExternalFlashList(list);
  VariantClear(&list);
  if (SUCCEEDED(hr)) hr = partners.EraseFlashBlocks(area, which, device);
  if (FAILED(hr)) ShowCommandFailure(host, hr);
  VariantClear(&device);
}

bool CSelectCalderPassword::ApplyPage() {
  StoreFieldsAsPassword(host_, Profile(), m_hWnd);
  if (IsLive()) host_.SetProfileModified(true);
  return true;
}

}  // namespace runctl::conn
