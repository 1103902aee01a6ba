#include "conn/c1password.h"

#include <cctype>
#include <cstdio>

#include "conn/pagebase.h"
#include "runctl/programload.h"
#include "win/crypt.h"

namespace runctl::conn {

namespace {

constexpr const char* kC1Section = "Connect";
constexpr std::size_t kC1MaxCodeBytes = 255;
constexpr LONG kC1MaxLegacyKeys = 4096;

std::string C1AddressText(ULONG value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(value));
  return text;
}

}  // namespace

FlashPasswordEntry& FlashPasswordEntry::operator=(const FlashPasswordEntry& other) {
  if (this == &other) return *this;
  ClearCode();
  FlashPasswordValues::operator=(other);
  return *this;
}

FlashPasswordEntry::~FlashPasswordEntry() { ClearCode(); }

void FlashPasswordEntry::ClearCode() {
  zw::SecureClear(codeText);
  zw::SecureZero(code.data(), code.size());
  code.clear();
}

AddressRanges RangesFromPairs(const std::vector<ULONG>& numbers) {
  AddressRanges ranges;
  for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) ranges.emplace_back(numbers[i], numbers[i + 1]);
  return ranges;
}

bool ParseAddressInRanges(const std::string& text, const AddressRanges& ranges, ULONG& value) {
  if (text.empty()) return false;
  const std::optional<ULONG> parsed = ParseCNumber(text);
  if (!parsed) return false;
  value = *parsed;
  if (ranges.empty()) return true;
  for (const auto& [start, end] : ranges)
    if (start <= value && value <= end) return true;
  return false;
}

bool ValidateAddresses(FlashPasswordEntry& entry, const AddressRanges& ranges) {
  return ParseAddressInRanges(entry.firstText, ranges, entry.first) &&
         ParseAddressInRanges(entry.secondText, ranges, entry.second);
}

bool ParseFlashCode(int form, const std::string& text, std::vector<BYTE>& bytes) {
  zw::SecureZero(bytes.data(), bytes.size());
  bytes.clear();
  std::vector<BYTE> parsed;
  parsed.reserve(kC1MaxCodeBytes);
  bool ok = true;
  if (form == 1) {
    ok = text.size() % 2 == 0 && text.size() >= 16 && text.size() <= 510;
    for (std::size_t i = 0; ok && i < text.size(); i += 2) {
      const int high = HexDigitValue(text[i]), low = HexDigitValue(text[i + 1]);
      ok = high >= 0 && low >= 0;
      if (ok) parsed.push_back(static_cast<BYTE>(high * 16 + low));
    }
  } else {
    ok = text.size() >= 8 && text.size() <= 255;
    for (std::size_t i = 0; ok && i < text.size(); ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      ok = c >= 0x20 && c <= 0x7E;
      if (ok) parsed.push_back(c);
    }
  }
  for (std::size_t i = 2; ok && i < parsed.size(); ++i)
    ok = !(parsed[i] == parsed[i - 1] && parsed[i] == parsed[i - 2]);
  if (ok) bytes = parsed;
  zw::SecureZero(parsed.data(), parsed.size());
  return ok;
}

bool ValidateCode(FlashPasswordEntry& entry, const AddressRanges& ranges) {
  if (!ValidateAddresses(entry, ranges) || entry.codeText.empty()) return false;
  std::vector<BYTE> bytes;
  if (!ParseFlashCode(entry.form, entry.codeText, bytes)) return false;
  zw::SecureZero(entry.code.data(), entry.code.size());
  entry.code = bytes;
  zw::SecureZero(bytes.data(), bytes.size());
  return true;
}

std::string CodeText(int form, const std::vector<BYTE>& bytes) {
  std::string text;
  if (form != 1) return std::string(bytes.begin(), bytes.end());
  static const char kDigits[] = "0123456789abcdef";
  text.reserve(2 * bytes.size());
  for (BYTE b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

std::vector<BYTE> ReadRememberedCodeBytes(ConnHost& host, const std::string& profile) {
  std::vector<std::string> lines;
  const LONG count = host.GetProfileInt(profile, kC1Section, "CodeCount", 0);
  for (LONG n = 0; n < count && n < kC1MaxLegacyKeys; ++n)
    lines.push_back(host.GetProfileString(profile, kC1Section, "CodeData" + std::to_string(n), ""));
  std::vector<BYTE> bytes = RememberedPasswordBytes(lines);
  for (std::string& line : lines) zw::SecureClear(line);
  if (bytes.size() > kC1MaxCodeBytes) {
    zw::SecureZero(bytes.data() + kC1MaxCodeBytes, bytes.size() - kC1MaxCodeBytes);
    bytes.resize(kC1MaxCodeBytes);
  }
  return bytes;
}

int LoadRememberedCode(ConnHost& host, const std::string& profile, FlashPasswordEntry& entry, int rememberWhenNone) {
  entry.ClearCode();
  const LONG shown = host.GetProfileInt(profile, kC1Section, "DisplayDialog", 0);
  if (shown == 0) {
    entry.firstText.clear();
    entry.secondText.clear();
    entry.remember = rememberWhenNone;
    return 1;
  }
  entry.remember = static_cast<int>(shown);
  entry.form = static_cast<int>(host.GetProfileInt(profile, kC1Section, "ASCIICode", 0));
  entry.code = ReadRememberedCodeBytes(host, profile);
  entry.codeText = CodeText(entry.form, entry.code);
  entry.first = static_cast<ULONG>(host.GetProfileInt(profile, kC1Section, "Length", 0));
  entry.second = static_cast<ULONG>(host.GetProfileInt(profile, kC1Section, "CodeAddr", 0));
  entry.firstText = C1AddressText(entry.first);
  entry.secondText = C1AddressText(entry.second);
  return 0;
}

namespace {

std::string ProtectedCodeText(const std::vector<BYTE>& code) {
  std::string plain(code.begin(), code.end());
  std::string text = zw::ProtectToText(plain);
  zw::SecureClear(plain);
  return text;
}

// The code lines become the one protected text (none when it is empty); the
// older lines, clear ones among them, are emptied.
void WriteCodeLines(ConnHost& host, const std::string& profile, const std::string& text) {
  const LONG oldCount = host.GetProfileInt(profile, kC1Section, "CodeCount", 0);
  host.WriteProfileInt(profile, kC1Section, "CodeCount", text.empty() ? 0 : 1);
  host.WriteProfileString(profile, kC1Section, "CodeData0", text);
  for (LONG n = 1; n < oldCount && n < kC1MaxLegacyKeys; ++n)
    host.WriteProfileString(profile, kC1Section, "CodeData" + std::to_string(n), "");
}

// A code the profile still holds in the legacy (clear) form is kept, but in
// the protected form, when the profile stops using it.
void ProtectLegacyCode(ConnHost& host, const std::string& profile) {
  if (zw::IsProtectedText(host.GetProfileString(profile, kC1Section, "CodeData0", ""))) return;
  std::vector<BYTE> bytes = ReadRememberedCodeBytes(host, profile);
  if (bytes.empty()) return;
  WriteCodeLines(host, profile, ProtectedCodeText(bytes));
  zw::SecureZero(bytes.data(), bytes.size());
}

}  // namespace

void SaveRememberedCode(ConnHost& host, const std::string& profile, const FlashPasswordEntry& entry) {
  std::string text;
  if (entry.remember == 1 && !entry.code.empty()) text = ProtectedCodeText(entry.code);
  // A code that cannot be protected is not remembered rather than kept in clear.
  host.WriteProfileInt(profile, kC1Section, "DisplayDialog", text.empty() ? 0 : 1);
  if (text.empty()) {
    ProtectLegacyCode(host, profile);
    return;
  }
  host.WriteProfileInt(profile, kC1Section, "ASCIICode", entry.form);
  WriteCodeLines(host, profile, text);
  host.WriteProfileInt(profile, kC1Section, "Length", static_cast<LONG>(entry.first));
  host.WriteProfileInt(profile, kC1Section, "CodeAddr", static_cast<LONG>(entry.second));
}

}  // namespace runctl::conn
