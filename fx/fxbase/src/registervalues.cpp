// The register cache: two images (current and before the last execution)
// stamped by the execution count, modes, banks, packs and the value
// operations.
#include <cstring>

#include "dbgfunc/commands.h"
#include "fxcommon/partners.h"
#include "fxmodule.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "pilothub/results.h"
#include "pilothub/services.h"
#include "registerfunction.h"
#include "tetherif/CTetherRegister.h"
#include "tetherif/records.h"
#include "valuehelpers.h"
#include "win/text.h"

namespace fxbase {

namespace {

constexpr char kValueSection[] = "Register";
constexpr HRESULT kReadRefused = pilothub::kNoSuchRegister;
constexpr HRESULT kWriteRefused = pilothub::kRegisterNotWritten;
constexpr LONG kNotifyRegisterChanged = 0x2021;

// Reads registers of one bank; false (with the target's answer) on failure.
int ReadFromTarget(SHORT bank, const std::vector<int>& ids, std::vector<LONG>& values) {
  auto* registers = GetTargetInterface<CTetherRegister>(kTetherRegister);
  if (!registers) return -1;
  CPtrArray list;
  const int r = registers->ReadRegisters(bank, static_cast<int>(ids.size()), ids.data(), list);
  for (INT_PTR i = 0; i < list.GetSize(); ++i) {
    auto* element = static_cast<CTetherRegisterValue*>(list[i]);
    if (r >= 0) values.push_back(element->value);
    delete element;
  }
  if (r >= 0 && values.size() < ids.size()) return -1;
  return r;
}

std::string NarrowName(BSTR name) {
  std::string text = TextOf(name);
  return text.size() > 32 ? text.substr(0, 32) : text;
}

}  // namespace

ULONG CRegisterFunctionCommon::Mask(const CRegisterEntry& entry) const {
  if (entry.width >= 32) return 0xFFFFFFFFu;
  if (entry.width <= 0) return 0;
  return (1u << entry.width) - 1;
}

bool CRegisterFunctionCommon::BankMismatch(const CRegisterEntry& entry, SHORT bank) const {
  if (absolute_ || sets_[0].bankRegister.empty()) return false;
  return static_cast<SHORT>(entry.cachedBank) != bank;
}

ULONG CRegisterFunctionCommon::Stored(int image, const CTetherReg& record) const {
  ULONG value = 0;
  for (LONG i = 0; i < record.size && i < 4; ++i) {
    const size_t at = static_cast<size_t>(record.offset + i);
    value = (value << 8) | (at < images_[image].size() ? images_[image][at] : 0);
  }
  return value;
}

void CRegisterFunctionCommon::Store(int image, const CTetherReg& record, ULONG value) {
  for (LONG i = record.size - 1; i >= 0; --i) {
    const size_t at = static_cast<size_t>(record.offset + i);
    if (at < images_[image].size()) images_[image][at] = static_cast<unsigned char>(value);
    value >>= 8;
  }
}

void CRegisterFunctionCommon::AdjustProgramCounter(const CTetherReg& record, LONG& value) const {
  if (widenedRecord_ < 0 || Record(widenedRecord_) != &record) return;
  if (auto kavel = ManagerDispatch(pilothub::IID_ITargetKavelCommand))
    zo::Invoke(kavel.Get(), "AdjustAddress", DISPATCH_METHOD, {zo::ByRef(&value), CComVariant(static_cast<LONG>(1))});
}

void CRegisterFunctionCommon::MergeValue(LONG position, SHORT bank, ULONG value, bool previousOnMismatch) {
  CRegisterEntry& entry = entries_[position];
  const CTetherReg& record = *Record(position);
  const LONG c = runCount_;
  const int current = c & 1, other = current ^ 1;
  const ULONG mask = Mask(entry);
  const ULONG merged = (value & mask) | (Stored(current, record) & ~mask);
  const bool mismatch = BankMismatch(entry, bank);
  if (previousOnMismatch && (entry.stamp[other] != c - 1 || mismatch)) {
    Store(other, record, merged);
    entry.stamp[other] = c - 1;
  }
  Store(current, record, merged);
  entry.stamp[current] = c;
  if (!previousOnMismatch && mismatch) entry.stamp[other] -= 2;
  entry.cachedBank = bank;
  if (!previousOnMismatch && entry.stamp[other] != c - 1) {
    Store(other, record, merged);
    entry.stamp[other] = c - 1;
  }
}

std::string CRegisterFunctionCommon::ComposeBankedName(const std::string& name, SHORT bank) {
  if (!absolute_) return name;
  for (const std::string& item : global_)
    if (item.find(':') == std::string::npos && zw::EqualNoCase(item, name)) return name;
  if (bank == -1) {
    bank = 0;
    LONG value = 0;
    const LONG position = FindEntry(sets_[0].bankRegister);
    const RegisterSet& s = sets_[0];
    const LONG count =
        s.currentMode >= 0 && s.currentMode < static_cast<LONG>(s.bankCounts.size()) ? s.bankCounts[s.currentMode] : 0;
    if (position >= 0 && SUCCEEDED(ReadValue(0, -1, position, &value)) && value < count)
      bank = static_cast<SHORT>(value);
  }
  const std::string banked = name + absoluteKey_ + std::to_string(bank);
  return banked.size() < 32 ? banked : name;
}

LONG CRegisterFunctionCommon::ResolveName(LONG set, SHORT bank, const std::string& name) {
  LONG position = FindEntry(name);
  if (position >= 0) return position;
  const RegisterSet& s = sets_[set ? 1 : 0];
  if (bank == -1 && !s.bankRegister.empty()) {
    LONG value = 0;
    const LONG bankPosition = FindEntry(s.bankRegister);
    if (bankPosition >= 0 && SUCCEEDED(ReadValue(0, -1, bankPosition, &value))) bank = static_cast<SHORT>(value);
  }
  const std::string banked = name + absoluteKey_ + std::to_string(bank);
  return banked.size() < 32 ? FindEntry(banked) : -1;
}

HRESULT CRegisterFunctionCommon::ReadValue(LONG set, SHORT bank, LONG position, LONG* value) {
  *value = 0;
  CRegisterEntry& entry = entries_[position];
  const LONG c = runCount_;
  if (entry.subRegister) {
    if (entry.parent < 0 || entries_[entry.parent].subRegister) return dbgfunc::kNotCarriedOut;
    LONG parent = 0;
    const HRESULT hr = ReadValue(set, bank, entry.parent, &parent);
    if (FAILED(hr)) return hr;
    *value = static_cast<LONG>((static_cast<ULONG>(parent) >> entry.shift) & Mask(entry));
    entry.stamp[c & 1] = c;
    if (BankMismatch(entry, bank)) {
      entry.stamp[(c & 1) ^ 1] -= 2;
      entry.cachedBank = bank;
    }
    return hr;
  }
  const CTetherReg* record = Record(position);
  if (!record) return dbgfunc::kNotCarriedOut;
  ULONG result = 0;
  if (entry.stamp[c & 1] == c && !BankMismatch(entry, bank)) {
    result = Stored(c & 1, *record) & Mask(entry);
  } else {
    std::vector<LONG> values;
    const int r = ReadFromTarget(bank, {static_cast<int>(record->id)}, values);
    if (r < 0) return TargetFailure(r, kReadRefused);
    LONG read = values[0];
    AdjustProgramCounter(*record, read);
    MergeValue(position, bank, static_cast<ULONG>(read), false);
    result = static_cast<ULONG>(read) & Mask(entry);
  }
  *value = static_cast<LONG>(result);
  PropagateShared(EntryName(position), bank, result, false);
  return S_OK;
}

HRESULT CRegisterFunctionCommon::ReadPrevious(LONG set, SHORT bank, LONG position, LONG* value) {
  *value = 0;
  const CRegisterEntry& entry = entries_[position];
  const LONG c = runCount_;
  if (entry.subRegister) {
    if (entry.parent < 0 || entries_[entry.parent].subRegister) return dbgfunc::kNotCarriedOut;
    LONG parent = 0;
    const HRESULT hr = ReadPrevious(set, bank, entry.parent, &parent);
    if (FAILED(hr)) return hr;
    *value = static_cast<LONG>((static_cast<ULONG>(parent) >> entry.shift) & Mask(entry));
    return hr;
  }
  const CTetherReg* record = Record(position);
  const int other = (c & 1) ^ 1;
  if (!record || entry.stamp[other] != c - 1 || BankMismatch(entry, bank)) return dbgfunc::kNotCarriedOut;
  *value = static_cast<LONG>(Stored(other, *record) & Mask(entry));
  return S_OK;
}

HRESULT CRegisterFunctionCommon::GetRegisterValue(LONG set, LONG bank, BSTR name, LONG* value) {
  LONG ignored = 0;
  LONG* out = value ? value : &ignored;
  *out = 0;
  const LONG position = ResolveName(set, static_cast<SHORT>(bank), NarrowName(name));
  if (position < 0) return kReadRefused;
  return ReadValue(set, static_cast<SHORT>(bank), position, out);
}

HRESULT CRegisterFunctionCommon::GetPreviousRegisterValue(LONG set, LONG bank, BSTR name, LONG* value) {
  LONG ignored = 0;
  LONG* out = value ? value : &ignored;
  *out = 0;
  const LONG position = ResolveName(set, static_cast<SHORT>(bank), NarrowName(name));
  if (position < 0) return dbgfunc::kNotCarriedOut;
  return ReadPrevious(set, static_cast<SHORT>(bank), position, out);
}

HRESULT CRegisterFunctionCommon::IsRegisterValueChanged(LONG set, LONG bank, BSTR name) {
  LONG now = 0, before = 0;
  if (FAILED(GetRegisterValue(set, bank, name, &now))) return S_FALSE;
  if (FAILED(GetPreviousRegisterValue(set, bank, name, &before))) return S_FALSE;
  return now != before ? S_OK : S_FALSE;
}

HRESULT CRegisterFunctionCommon::SetRegisterValue(LONG set, LONG bank, BSTR name, LONG value) {
  const std::string requested = NarrowName(name);
  const LONG position = ResolveName(set, static_cast<SHORT>(bank), requested);
  if (position < 0) return kWriteRefused;
  return WriteValue(set, static_cast<SHORT>(bank), position, requested, value);
}

HRESULT CRegisterFunctionCommon::WriteValue(LONG set, SHORT bank, LONG position, const std::string& requested,
                                            LONG value) {
  const CRegisterEntry& entry = entries_[position];
  if (entry.subRegister) {
    if (entry.parent < 0 || entries_[entry.parent].subRegister) return dbgfunc::kNotCarriedOut;
    LONG parent = 0;
    const HRESULT hr = ReadValue(set, bank, entry.parent, &parent);
    if (FAILED(hr)) return hr;
    const ULONG mask = Mask(entry);
    const ULONG merged =
        (static_cast<ULONG>(parent) & ~(mask << entry.shift)) | ((static_cast<ULONG>(value) & mask) << entry.shift);
    const LONG parentPosition = entry.parent;
    return WriteValue(set, bank, parentPosition, EntryName(parentPosition), static_cast<LONG>(merged));
  }
  const CTetherReg* record = Record(position);
  auto* registers = GetTargetInterface<CTetherRegister>(kTetherRegister);
  if (!record || !registers) return dbgfunc::kNotCarriedOut;
  CPtrArray list;
  auto* element = new CTetherRegisterValue;
  element->value = value;
  list.Add(element);
  const int id = record->id;
  const int r = registers->WriteRegisters(bank, 1, &id, list);
  for (INT_PTR i = 0; i < list.GetSize(); ++i) delete static_cast<CTetherRegisterValue*>(list[i]);
  if (r < 0) return TargetFailure(r, kWriteRefused);

  if (id == sets_[0].bankRegisterId || id == sets_[1].bankRegisterId) {
    ClearCache();
  } else if (zw::EqualNoCase(EntryName(position), pc_.name)) {
    LONG refresh = S_OK;
    if (auto execution = ManagerDispatch(pilothub::IID_IExecutionCommand)) {
      CComVariant result;
      if (SUCCEEDED(zo::Invoke(execution.Get(), "IsFrameValid", DISPATCH_METHOD, {CComVariant(static_cast<LONG>(1))},
                               &result)) &&
          SUCCEEDED(VariantChangeType(&result, &result, 0, VT_I4)))
        refresh = result.lVal;
    }
    return static_cast<HRESULT>(refresh);
  } else {
    MergeValue(position, bank, static_cast<ULONG>(value), true);
    PropagateShared(requested, bank, static_cast<ULONG>(value) & Mask(entry), true);
  }
  if (!LoadPending()) {
    CComVariant empty1, empty2;
    Notify(kNotifyRegisterChanged, empty1, empty2);
  }
  return S_OK;
}

void CRegisterFunctionCommon::PropagateShared(const std::string& name, SHORT bank, ULONG value, bool write) {
  const LONG c = runCount_;
  for (const std::string& item : global_) {
    const size_t colon = item.find(':');
    if (colon == std::string::npos || !zw::EqualNoCase(item.substr(0, colon), name)) continue;
    const size_t hyphen = item.find('-', colon);
    if (colon + 1 >= item.size() || hyphen == std::string::npos || hyphen + 1 >= item.size()) continue;
    const LONG first = static_cast<LONG>(ParseAuto(item.substr(colon + 1, 1)));
    const LONG last = static_cast<LONG>(ParseAuto(item.substr(hyphen + 1, 1)));
    if (bank < first || bank > last) return;
    for (LONG b = first; b <= last; ++b) {
      const LONG position = FindEntry(name + absoluteKey_ + std::to_string(b));
      const CTetherReg* record = Record(position);
      if (!record) continue;
      CRegisterEntry& copy = entries_[position];
      const int current = c & 1, other = current ^ 1;
      if (!write && (copy.stamp[other] != c - 1 || BankMismatch(copy, bank))) {
        Store(other, *record, value);
        copy.stamp[other] = c - 1;
      } else if (write && b != bank && copy.stamp[current] == c) {
        Store(current, *record, value);
      }
    }
  }
}

HRESULT CRegisterFunctionCommon::ReadPCRegister(LONG* value) {
  LONG ignored = 0;
  LONG* out = value ? value : &ignored;
  const CTetherReg* record = Record(FindEntry(pc_.name));
  if (!record) return kReadRefused;
  std::vector<LONG> values;
  const int r = ReadFromTarget(-1, {static_cast<int>(record->id)}, values);
  if (r < 0) return TargetFailure(r, kReadRefused);
  LONG read = values[0];
  AdjustProgramCounter(*record, read);
  *out = read;
  return S_OK;
}

bool CRegisterFunctionCommon::SelectBank(LONG set, SHORT bank) {
  RegisterSet& s = sets_[set ? 1 : 0];
  if (s.bankRegister.empty() && bank == -1) bank = 0;
  if (!s.bankCounts.empty()) {
    const LONG count =
        s.currentMode >= 0 && s.currentMode < static_cast<LONG>(s.bankCounts.size()) ? s.bankCounts[s.currentMode] : 0;
    // banks are numbered 0 to count-1; a mode without banks takes any
    if (count > 0 && bank >= count) return false;
  }
  s.selectedBank = bank;
  return true;
}

bool CRegisterFunctionCommon::FollowModeRegister(LONG set, SHORT bank) {
  RegisterSet& s = sets_[set ? 1 : 0];
  const LONG position = FindEntry(s.modeRegister);
  if (position < 0) return false;
  LONG mode = 0;
  if (FAILED(ReadValue(set, bank, position, &mode)) || static_cast<SHORT>(mode) == s.currentMode) return false;
  s.currentMode = static_cast<SHORT>(mode);
  return true;
}

bool CRegisterFunctionCommon::RebuildPacks(LONG set, bool refresh) {
  const int i = set ? 1 : 0;
  const RegisterSet& s = sets_[i];
  const std::string prefix = i == 0 ? "" : fpu_ ? "Fpu" : "Ex";
  const std::string mode = std::to_string(s.currentMode);
  const std::string suffix = refresh  ? std::to_string(s.selectedBank)
                             : i == 0 ? absoluteKey_ + std::to_string(s.selectedBank)
                                      : std::to_string(s.selectedBank);
  auto resolve = [&](const std::string& item) {
    LONG position = -1;
    if (absolute_ && i == 0) position = FindEntry(ComposeBankedName(item, s.selectedBank));
    if (position < 0) position = FindEntry(item);
    if (position < 0) position = FindEntry(item + suffix);
    return position;
  };
  readPack_[i].clear();
  displayPack_[i].clear();
  packsBuilt_[i] = true;
  for (const std::string& item : SplitRegisterList(ConfigString(kValueSection, prefix + "RegPack" + mode, nullptr))) {
    const LONG position = resolve(item);
    const CTetherReg* record = Record(position);
    if (!record) {
      readPack_[i].clear();
      return false;
    }
    if (absolute_ && i == 0 && entries_[position].ownName.empty()) entries_[position].ownName = item.substr(0, 32);
    readPack_[i].push_back(record->id);
  }
  for (const std::string& item :
       SplitRegisterList(ConfigString(kValueSection, prefix + "RegDisplayPack" + mode, nullptr)))
    displayPack_[i].push_back(item == "---" ? -1 : resolve(item));
  return true;
}

void CRegisterFunctionCommon::RefreshRegisterSet(LONG set, bool force) {
  const int i = set ? 1 : 0;
  runCount_ = RunCount();
  const bool changed = FollowModeRegister(set, sets_[i].selectedBank);
  if (changed || force || !packsBuilt_[i]) RebuildPacks(set, true);
  if (readPack_[i].empty()) return;
  const SHORT bank = sets_[i].selectedBank;
  const LONG c = runCount_;
  std::vector<LONG> positions;
  for (LONG id : readPack_[i]) {
    for (size_t p = 0; p < entries_.size(); ++p) {
      const CTetherReg* record = Record(static_cast<LONG>(p));
      if (record && record->id == id) {
        positions.push_back(static_cast<LONG>(p));
        break;
      }
    }
  }
  if (!changed && !force) {
    bool fresh = true;
    for (LONG p : positions) fresh = fresh && entries_[p].stamp[c & 1] == c && !BankMismatch(entries_[p], bank);
    if (fresh) return;
  }
  std::vector<int> ids(readPack_[i].begin(), readPack_[i].end());
  std::vector<LONG> values;
  const int r = ReadFromTarget(bank, ids, values);
  if (r < 0) {
    ShowErrorMessage(0xE1020000u | ((static_cast<ULONG>(-r) | 0x6600u) & 0xFFFFu), "");
    return;
  }
  for (size_t k = 0; k < positions.size() && k < values.size(); ++k) {
    LONG value = values[k];
    AdjustProgramCounter(*Record(positions[k]), value);
    MergeValue(positions[k], bank, static_cast<ULONG>(value), true);
  }
}

HRESULT CRegisterFunctionCommon::RefreshRegisters() {
  SelectBank(0, -1);
  SelectBank(1, -1);
  RefreshRegisterSet(0, true);
  if (sets_[1].modes != 0) RefreshRegisterSet(1, true);
  return S_OK;
}

HRESULT CRegisterFunctionCommon::LoadRegisters(SHORT bank, SHORT exbank) {
  bool selectionChanged[2] = {false, false};
  if (bank != sets_[0].selectedBank) selectionChanged[0] = SelectBank(0, bank);
  if (sets_[1].modes != 0 && exbank != sets_[1].selectedBank) selectionChanged[1] = SelectBank(1, exbank);
  const int setCount = sets_[1].modes != 0 ? 2 : 1;
  for (int i = 0; i < setCount; ++i) {
    const bool changed = FollowModeRegister(i, sets_[i].selectedBank);
    if ((changed || selectionChanged[i] || !packsBuilt_[i]) && !RebuildPacks(i, false)) return dbgfunc::kNotCarriedOut;
  }
  std::vector<int> ids;
  std::vector<std::pair<LONG, SHORT>> targets;  // entry position, its set's bank
  for (int i = 0; i < setCount; ++i) {
    for (LONG id : readPack_[i]) {
      for (size_t p = 0; p < entries_.size(); ++p) {
        const CTetherReg* record = Record(static_cast<LONG>(p));
        if (record && record->id == id) {
          ids.push_back(static_cast<int>(id));
          targets.push_back({static_cast<LONG>(p), sets_[i].selectedBank});
          break;
        }
      }
    }
  }
  if (ids.empty()) return S_OK;
  std::vector<LONG> values;
  const int r = ReadFromTarget(sets_[0].selectedBank, ids, values);
  if (r < 0) return TargetFailure(r, kReadRefused);
  const LONG c = runCount_;
  for (size_t k = 0; k < targets.size() && k < values.size(); ++k) {
    const LONG position = targets[k].first;
    CRegisterEntry& entry = entries_[position];
    const CTetherReg& record = *Record(position);
    LONG value = values[k];
    AdjustProgramCounter(record, value);
    const int current = c & 1, other = current ^ 1;
    const ULONG mask = Mask(entry);
    const ULONG was = Stored(current, record);
    Store(other, record, (was & mask) | (Stored(other, record) & ~mask));
    Store(current, record, (static_cast<ULONG>(value) & mask) | (was & ~mask));
    entry.stamp[current] = c;
    entry.stamp[other] = c - 1;
    entry.cachedBank = targets[k].second;
  }
  return S_OK;
}

HRESULT CRegisterFunctionCommon::GetBankCount(LONG set, SHORT* value) {
  RegisterSet& s = sets_[set ? 1 : 0];
  if (s.modes == 0) {
    if (value) *value = 0;
    return S_FALSE;
  }
  if (FollowModeRegister(set, -1) && !RebuildPacks(set, false)) return dbgfunc::kNotCarriedOut;
  const LONG count =
      s.currentMode >= 0 && s.currentMode < static_cast<LONG>(s.bankCounts.size()) ? s.bankCounts[s.currentMode] : 0;
  if (value) *value = static_cast<SHORT>(count);
  return S_OK;
}

HRESULT CRegisterFunctionCommon::GetBankNameList(LONG set, VARIANT* names) {
  if (!names || names->vt != VT_EMPTY) return E_INVALIDARG;
  const RegisterSet& s = sets_[set ? 1 : 0];
  std::vector<std::string> list;
  if (!s.bankRegister.empty()) list.push_back("Current");
  SHORT count = 0;
  GetBankCount(set, &count);
  std::string base = ConfigString(
      kValueSection, std::string(set ? "ExBankNumText" : "BankNumText") + std::to_string(s.currentMode), "");
  if (base.size() > 31) base.resize(31);
  for (SHORT b = 0; b < count; ++b) list.push_back(base + std::to_string(b));
  if (list.empty()) return S_OK;
  return fxc::GiveTexts(list, names);
}

}  // namespace fxbase
