// The register object's description and table: initialisation from the
// target's register list and the processor definition's "Register"
// section, its end, its extended functions and events.
#include "registerfunction.h"

#include <cstring>

#include "dbgfunc/extended.h"
#include "fxcommon/partners.h"
#include "fxmodule.h"
#include "mfc/cstring.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/invoke.h"
#include "pilothub/results.h"
#include "pilothub/services.h"
#include "tetherif/CTargetProgramDefine.h"
#include "tetherif/CTetherCommonTetherCommand.h"
#include "tetherif/CTetherProgram.h"
#include "tetherif/CTetherRegister.h"
#include "tetherif/records.h"
#include "win/text.h"

namespace fxbase {

namespace {

// Builds one flat table of register entries over the target's record list and answers name lookups
// with positions in that table. Initialize settles the FPU choice, sends the register-information
// selector, fetches the records, reads modes and banks, and only then builds the entries, because
// the bank and named registers are looked up among them. A failure on the way goes through
// Terminate, which leaves the object empty. The record list is held once for the module, not per
// object, so Initialize and Terminate replace or empty it for everyone who reads it through
// SharedRegisterInfo.
constexpr char kRegisterSection[] = "Register";
constexpr HRESULT kRegisterRefused = pilothub::kNoSuchRegister;
constexpr LONG kEventTargetSetting = 0x2405;
constexpr int kRegisterInfoCommand = 1;

constexpr dbgfunc::ExtendedFunctionEntry kRegisterExtendedRows[] = {
    {"GetPRIDRegister", 0},
    {"ClearCache", 1},
};
// The 2 must equal the number of rows above, and the ids in those rows are the case labels of
// ExecuteExtendedFunction; a new function needs all three changed together.
constexpr dbgfunc::ExtendedFunctionTable kRegisterExtendedTable = {2, kRegisterExtendedRows};

// The register information lives as long as the module; records it still
// holds when the module is unloaded are freed then.
struct RegisterInfoHolder {
  CTetherRegInfo info;
  // The holder owns the records, so a pointer obtained from Record() or SharedRegisterInfo() is
  // dead after this call.
  void Clear() {
    for (INT_PTR i = 0; i < info.registers.GetSize(); ++i) delete static_cast<CTetherReg*>(info.registers[i]);
    info.registers.RemoveAll();
    info.count = 0;
    info.second = 0;
  }
  ~RegisterInfoHolder() { Clear(); }
};
RegisterInfoHolder g_registerInfo;

// A description template with "%d" replaced by the bank; any other "%"
// stays as it is.
std::string ExpandBankTemplate(const std::string& text, LONG bank) {
  // With bank 3, "R%d_B" becomes "R3_B". The length test lets a "%" at the very end be copied like
  // any other character.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 'd') {
      out += std::to_string(bank);
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string Cut(const std::string& text, size_t limit) { return text.size() > limit ? text.substr(0, limit) : text; }

// The processor's name from the debugger server's target command.
std::string ProcessorName() {
  auto target = ManagerDispatch(pilothub::IID_ITargetCommand);
  if (!target) return {};
  BSTR name = nullptr;
  std::string text;
  // The text is copied out before the BSTR is freed; a failed call leaves the result empty, and
  // freeing a null BSTR does nothing.
  if (SUCCEEDED(zo::Invoke(target.Get(), "GetProcessorName", DISPATCH_METHOD, {zo::ByRef(&name)}))) text = TextOf(name);
  SysFreeString(name);
  return text;
}

}  // namespace

std::vector<std::string> SplitRegisterList(const std::string& text) {
  std::vector<std::string> items;
  std::string item;
  for (char c : text) {
    // A run of separators counts as one, so "PC, 16" gives "PC" and "16", and an item is never
    // empty. A field left blank between two commas therefore vanishes and the later items move up.
    if (std::strchr(" ,\t\n", c)) {
      if (!item.empty()) items.push_back(item);
      item.clear();
    } else {
      item += c;
    }
  }
  if (!item.empty()) items.push_back(item);
  return items;
}

CTetherRegInfo& SharedRegisterInfo() { return g_registerInfo.info; }

CRegisterFunctionCommon::~CRegisterFunctionCommon() = default;

HRESULT CRegisterFunctionCommon::Initialize() {
  // 1-2: whether the extended set is the FPU's
  bool fpuDefault = false;
  const std::string processor = ProcessorName();
  if (auto* program = GetTargetInterface<CTetherProgram>(kTetherProgram)) {
    if (CTargetProgramDefine* definition = program->GetProgramDefine())
      fpuDefault = definition->FindFPU(CString(processor.c_str())) != 0;
  }
  fpu_ = ConfigInt(kRegisterSection, "Fpu", fpuDefault ? 1 : 0) != 0;

  // 3: the register-information selector goes to the debug unit's common
  // command set as command 1 with a one-byte array (the byte array travels
  // as its count and its bytes in the request's second word).
  const std::string selectorText = TargetProgramDefineValue("reginfo");
  // The default from the processor definition decides here, not fpu_, so the "Fpu" setting has no
  // influence on the selector. A "reginfo" value wins; without one, 3 is sent when the definition
  // reports an FPU, and otherwise no command goes out.
  const bool hasSelector = !selectorText.empty() || fpuDefault;
  const ULONG selector = !selectorText.empty() ? ParseAuto(selectorText) : 3;
  if (hasSelector)
    if (auto* common = GetTargetInterface<CTetherCommonTetherCommand>(kTetherCommonTetherCommand)) {
      // Count first, then the single byte in the low end of the second word: selector 3 gives {1,
      // 3, 0}, and bits above the low eight are dropped.
      const LONG request[3] = {1, static_cast<LONG>(selector & 0xFF), 0};
      common->SetCommonParameter(kRegisterInfoCommand, request);
    }

  // 4-5: the target's registers and the two images
  auto* registers = GetTargetInterface<CTetherRegister>(kTetherRegister);
  g_registerInfo.Clear();
  // A missing register interface takes the same failure path as a refusal by the target, with -1
  // as its answer.
  const int r = registers ? registers->GetRegisterInfo(&g_registerInfo.info) : -1;
  if (r < 0) {
    Terminate();
    return pilothub::OrCode(pilothub::kNoSuchRegister, r);
  }
  // The four bytes beyond the reported size leave room for OnDebugEvent, which moves record
  // offsets up by one when the program counter widens.
  imageSize_ = g_registerInfo.info.second + 4;
  images_[0].assign(static_cast<size_t>(imageSize_), 0);
  images_[1].assign(static_cast<size_t>(imageSize_), 0);

  // 6-7: modes, banks, absolute names, shared registers
  const char* prefixes[2] = {"", "Ex"};
  for (int s = 0; s < 2; ++s) {
    RegisterSet& set = sets_[s];
    // The normal set reads plain keys such as "BankNum0", the extended set the same keys with "Ex"
    // in front, such as "ExBankNum0".
    const std::string p = prefixes[s];
    set.modeRegister = Cut(ConfigString(kRegisterSection, p + "ModeNumReg", ""), 31);
    set.bankRegister = Cut(ConfigString(kRegisterSection, p + "BankNumReg", ""), 31);
    set.modes = ConfigInt(kRegisterSection, p + "Mode", 0);
    if (set.modes < 0) set.modes = 0;
    set.currentMode = 0;
    set.bankCounts.clear();
    // One count per mode, so bankCounts has exactly `modes` elements; a negative mode count was
    // raised to zero above and gives an empty list.
    for (LONG m = 0; m < set.modes; ++m)
      set.bankCounts.push_back(ConfigInt(kRegisterSection, p + "BankNum" + std::to_string(m), 0));
  }
  absolute_ = ConfigInt(kRegisterSection, "Absolute", 0) != 0;
  absoluteKey_ = Cut(ConfigString(kRegisterSection, "AbsoluteKey", ""), 31);
  global_ = SplitRegisterList(ConfigString(kRegisterSection, "Global", ""));

  // 8-10
  if (!BuildEntries()) {
    Terminate();
    return kRegisterRefused;
  }
  runCount_ = RunCount();
  for (RegisterSet& set : sets_) {
    set.bankRegisterId = -1;
    if (set.bankRegister.empty()) continue;
    const LONG position = FindEntry(set.bankRegister);
    // Only a plain entry has a record. A bank register that is unknown, or that names a flag or
    // sub-register, keeps the id -1.
    if (const CTetherReg* record = Record(position)) set.bankRegisterId = record->id;
  }

  // 11-12: the named registers of mode 0
  namedMode_ = sets_[0].currentMode;
  const std::vector<std::string> pcItems =
      SplitRegisterList(ConfigString(kRegisterSection, "RegPC" + std::to_string(namedMode_), nullptr));
  // The program counter is the one named register that must be defined; a missing "RegSP" or
  // "RegFP" just leaves an empty name and width 0.
  if (pcItems.empty()) {
    Terminate();
    return kRegisterRefused;
  }
  ReadNamedRegister("RegPC", pc_);
  ReadNamedRegister("RegSP", sp_);
  ReadNamedRegister("RegFP", fp_);
  // The records were fetched anew with the target's own sizes, so the program counter may be
  // widened once again.
  widenedRecord_ = -1;
  return S_OK;
}

// The first item is the name and the optional second one the width in bits; further items are
// ignored.
void CRegisterFunctionCommon::ReadNamedRegister(const char* key, NamedRegister& named) const {
  const std::vector<std::string> items =
      SplitRegisterList(ConfigString(kRegisterSection, key + std::to_string(namedMode_), nullptr));
  named.name = items.empty() ? std::string() : Cut(items[0], 31);
  named.width = items.size() > 1 ? static_cast<LONG>(ParseAuto(items[1])) : 0;
}

bool CRegisterFunctionCommon::BuildEntries() {
  entries_.clear();
  const LONG count = static_cast<LONG>(g_registerInfo.info.registers.GetSize());
  for (LONG i = 0; i < count; ++i) {
    CRegisterEntry entry;
    entry.parent = i;
    // Record sizes are in bytes and entry widths in bits: a size of 4 gives 32.
    entry.width = static_cast<const CTetherReg*>(g_registerInfo.info.registers[i])->size * 8;
    entries_.push_back(entry);
  }
  const LONG flags = ConfigInt(kRegisterSection, "FlagRegNum", 0);
  for (LONG i = 0; i < flags; ++i) {
    const std::string value = Cut(ConfigString(kRegisterSection, "FlagReg" + std::to_string(i), ""), 31);
    if (value.empty()) continue;
    const std::vector<std::string> items = SplitRegisterList(value);
    // A flag whose parent is unknown refuses the whole table, even if its definition is also too
    // short. With a known parent, or with no parent given, a short definition is merely skipped.
    if (items.size() >= 2 && FindEntry(items[1]) < 0) return false;
    if (items.size() < 4) continue;
    AddFieldEntry(items, true, false);
  }
  AddSubRegisters("ExRegNum", "ExReg", false);
  if (fpu_) AddSubRegisters("FPURegNum", "FPUReg", true);
  return true;
}

void CRegisterFunctionCommon::AddSubRegisters(const char* countKey, const char* valueKey, bool fpu) {
  const LONG count = ConfigInt(kRegisterSection, countKey, 0);
  for (LONG i = 0; i < count; ++i) {
    const std::string value = ConfigString(kRegisterSection, valueKey + std::to_string(i), nullptr);
    if (value.empty()) continue;
    std::vector<std::string> items = SplitRegisterList(value);
    if (items.size() < 4) continue;
    // A "%" anywhere in the value makes it a template, added once per bank of the extended set.
    // Only name and parent are expanded, so with two banks "A%d B%d 0 16" gives A0 in B0 and A1 in
    // B1, both with the same shift and width.
    if (value.find('%') == std::string::npos) {
      AddFieldEntry(items, false, fpu);
      continue;
    }
    // Stays 0 if no count is stored, and the template then adds no entries.
    SHORT banks = 0;
    GetBankCount(1, &banks);
    for (LONG b = 0; b < banks; ++b) {
      std::vector<std::string> expanded = items;
      expanded[0] = ExpandBankTemplate(items[0], b);
      expanded[1] = ExpandBankTemplate(items[1], b);
      AddFieldEntry(expanded, false, fpu);
    }
  }
}

// Callers must pass at least four items: name, parent, shift and width.
void CRegisterFunctionCommon::AddFieldEntry(const std::vector<std::string>& items, bool flag, bool floatAllowed) {
  CRegisterEntry entry;
  entry.ownName = Cut(items[0], 31);
  // The search sees only entries added so far, so a parent has to come earlier in the table. An
  // unknown parent is stored as -1; only the flag loop checks for that beforehand.
  entry.parent = FindEntry(items[1]);
  entry.shift = static_cast<LONG>(ParseAuto(items[2]));
  entry.width = static_cast<LONG>(ParseAuto(items[3]));
  entry.subRegister = true;
  entry.flagRegister = flag;
  // Reading the first character relies on the items being non-empty, which SplitRegisterList
  // ensures and bank expansion preserves.
  entry.floatValue = floatAllowed && (items[0][0] == 'F' || items[0][0] == 'f');
  entries_.push_back(entry);
}

HRESULT CRegisterFunctionCommon::Terminate() {
  for (RegisterSet& set : sets_) set = RegisterSet();
  pc_ = sp_ = fp_ = NamedRegister();
  entries_.clear();
  images_[0].clear();
  images_[1].clear();
  imageSize_ = 0;
  absolute_ = false;
  absoluteKey_.clear();
  global_.clear();
  g_registerInfo.Clear();
  for (int i = 0; i < 2; ++i) {
    readPack_[i].clear();
    displayPack_[i].clear();
    packsBuilt_[i] = false;
  }
  return S_OK;
}

// The first match wins, so on equal names a target record hides a flag, and a flag hides a
// sub-register.
LONG CRegisterFunctionCommon::FindEntry(const std::string& name) const {
  if (name.empty()) return -1;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (zw::EqualNoCase(EntryName(static_cast<LONG>(i)), name)) return static_cast<LONG>(i);
    if (!entries_[i].ownName.empty()) {
      if (const CTetherReg* record = Record(static_cast<LONG>(i)); record && zw::EqualNoCase(record->name, name))
        return static_cast<LONG>(i);
    }
  }
  return -1;
}

std::string CRegisterFunctionCommon::EntryName(LONG position) const {
  if (position < 0 || position >= static_cast<LONG>(entries_.size())) return {};
  if (!entries_[position].ownName.empty()) return entries_[position].ownName;
  // At most 16 characters are taken, so a name that fills its field without a terminator is still
  // read correctly.
  if (const CTetherReg* record = Record(position)) return std::string(record->name, strnlen(record->name, 16));
  return {};
}

const CTetherReg* CRegisterFunctionCommon::Record(LONG position) const {
  if (position < 0 || position >= static_cast<LONG>(entries_.size())) return nullptr;
  // For these entries parent is a position in entries_, not a record number; to reach the
  // underlying record, call Record() with that parent.
  if (entries_[position].subRegister) return nullptr;
  const LONG record = entries_[position].parent;
  if (record < 0 || record >= g_registerInfo.info.registers.GetSize()) return nullptr;
  return static_cast<const CTetherReg*>(g_registerInfo.info.registers[record]);
}

void CRegisterFunctionCommon::ClearCache() {
  const LONG c = runCount_;
  for (CRegisterEntry& entry : entries_) {
    // Each slot holds run counts of its own parity, and both are set to values older than the
    // current and the previous run. With a run count of 5, stamp[1] becomes 3 and stamp[0] becomes
    // 2.
    entry.stamp[c & 1] = c - 2;
    entry.stamp[(c & 1) ^ 1] = c - 3;
  }
}

HRESULT CRegisterFunctionCommon::GetExtendedFunctionID(BSTR name, LONG* id) {
  return dbgfunc::LookupExtendedFunction(kRegisterExtendedTable, name, id);
}

HRESULT CRegisterFunctionCommon::ExecuteExtendedFunction(LONG id, VARIANT in, VARIANT* out) {
  switch (id) {
    case 0:
      return GetPRIdRegister(in, out);
    case 1:
      ClearCache();
      return S_OK;
    default:
      return dbgfunc::kNotHandled;
  }
}

HRESULT CRegisterFunctionCommon::OnDebugEvent(LONG eventId, VARIANT value1, VARIANT) {
  // The program counter grows to 17 bits once; a repeat would move the
  // other registers past the images' spare bytes.
  if (eventId != kEventTargetSetting || value1.iVal <= 64 || widenedRecord_ >= 0) return S_OK;
  const LONG position = FindEntry(pc_.name);
  // Widening changes the target record itself, so a program counter defined as a field of another
  // register is left alone.
  if (position < 0 || entries_[position].subRegister) return S_OK;
  const LONG recordNumber = entries_[position].parent;
  auto* pc = static_cast<CTetherReg*>(g_registerInfo.info.registers[recordNumber]);
  entries_[position].width = 17;
  pc_.width = 17;
  widenedRecord_ = recordNumber;
  // Three bytes are the fewest that hold 17 bits; the entry's width, pc_.width and this size have
  // to change together.
  pc->size = 3;
  const LONG pcOffset = pc->offset;
  for (INT_PTR i = 0; i < g_registerInfo.info.registers.GetSize(); ++i) {
    auto* record = static_cast<CTetherReg*>(g_registerInfo.info.registers[i]);
    // With the program counter at offset 64, a record at 66 moves to 67 while one at 60 stays.
    if (i != recordNumber && record->offset >= pcOffset) ++record->offset;
  }
  return S_OK;
}

// Two separate answers: the result says whether the extended set has modes, the variant whether
// the FPU is selected. The variant may be null, but otherwise must be initialised, since it is
// cleared first. S_FALSE is a success code, so callers must compare with S_OK.
HRESULT CRegisterFunctionCommon::HasExtendedSet(VARIANT* isFpu) {
  if (isFpu) {
    VariantClear(isFpu);
    isFpu->vt = VT_I2;
    isFpu->iVal = fpu_ ? 1 : 0;
  }
  return sets_[1].modes != 0 ? S_OK : S_FALSE;
}

HRESULT CRegisterFunctionCommon::GetCurrentMode(SHORT* value) { return fxc::Give(value, sets_[0].currentMode); }

HRESULT CRegisterFunctionCommon::IsBankNameEmpty(LONG set) {
  // S_OK means the set has a bank register and S_FALSE that it has none; any nonzero set number
  // selects the extended set.
  return sets_[set ? 1 : 0].bankRegister.empty() ? S_FALSE : S_OK;
}

}  // namespace fxbase
