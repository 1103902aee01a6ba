// FxBase's register object: the target's register table with the flag and
// sub-register entries the processor definition adds, the modes and banks
// of the normal and extended register sets, and the named registers.
#pragma once

#include <string>
#include <vector>

#include "dbgfunc/dbgfunction.h"

struct CTetherReg;
struct CTetherRegInfo;

namespace fxbase {

// One register known to the register object: first one plain entry per
// target record (entry i belongs to record i), then the flag entries, then
// the sub-registers.
struct CRegisterEntry {
  LONG parent = -1;  // plain: record number; others: position of the plain entry
  LONG width = 0;    // valid bits
  bool subRegister = false;
  bool flagRegister = false;
  bool floatValue = false;
  std::string ownName;  // empty: the record's name
  LONG shift = 0;
  LONG stamp[2] = {-1, -1};
  LONG cachedBank = -1;
};

// The normal (0) or extended (1) register set.
struct RegisterSet {
  std::string modeRegister;
  std::string bankRegister;
  LONG modes = 0;
  std::vector<LONG> bankCounts;  // per mode
  SHORT currentMode = 0;
  SHORT selectedBank = -1;
  LONG bankRegisterId = -1;
};

// A named register of the current mode (program counter, stack pointer,
// frame pointer): its name and width in bits.
struct NamedRegister {
  std::string name;
  LONG width = 0;
};

class CRegisterFunctionCommon : public CRegisterFunction {
 public:
  CRegisterFunctionCommon() = default;
  ~CRegisterFunctionCommon();

  HRESULT Initialize() override;
  HRESULT Terminate() override;
  HRESULT SaveProfile() override { return S_OK; }
  HRESULT LoadProfile() override { return S_OK; }
  HRESULT GetExtendedFunctionID(BSTR name, LONG* id) override;
  HRESULT ReservedFunction(LONG, VARIANT*) override { return S_OK; }
  HRESULT ExecuteExtendedFunction(LONG id, VARIANT in, VARIANT* out) override;
  HRESULT OnDebugEvent(LONG eventId, VARIANT value1, VARIANT value2) override;

  HRESULT HasExtendedSet(VARIANT* isFpu) override;
  HRESULT GetBankCount(LONG set, SHORT* value) override;
  HRESULT GetCurrentMode(SHORT* value) override;
  HRESULT IsBankNameEmpty(LONG set) override;
  HRESULT GetRegisterValue(LONG set, LONG bank, BSTR name, LONG* value) override;
  HRESULT GetPreviousRegisterValue(LONG set, LONG bank, BSTR name, LONG* value) override;
  HRESULT IsRegisterValueChanged(LONG set, LONG bank, BSTR name) override;
  HRESULT SetRegisterValue(LONG set, LONG bank, BSTR name, LONG value) override;
  HRESULT ReadPCRegister(LONG* value) override;
  HRESULT RefreshRegisters() override;
  HRESULT GetBankNameList(LONG set, VARIANT* names) override;
  HRESULT LoadRegisters(SHORT bank, SHORT exbank) override;

  HRESULT GetRegisterValueText(LONG set, LONG bank, VARIANT format, BSTR name, BSTR* text) override;
  HRESULT GetPreviousRegisterValueText(LONG set, LONG bank, VARIANT format, BSTR name, BSTR* text) override;
  HRESULT GetRegisterDisplayText(LONG set, LONG bank, VARIANT format, BSTR* text) override;
  HRESULT GetRegisterPackText(LONG set, LONG bank, VARIANT format, BSTR* text) override;
  HRESULT SetRegisterValueText(LONG set, LONG bank, VARIANT format, BSTR name, BSTR text) override;
  HRESULT GetRegisterWidths(LONG set, LONG bank, VARIANT names, VARIANT* result) override;
  HRESULT GetRegisterName(LONG id, BSTR* name) override;
  HRESULT GetRegisterIndex(BSTR name, SHORT bank, LONG* id) override;
  HRESULT IsFloatRegister(BSTR name) override;
  HRESULT IsFlagRegister(LONG id) override;
  HRESULT GetPCRegister(LONG* value, LONG* bytes) override;
  HRESULT GetSPRegister(LONG* value, LONG* bytes) override;
  HRESULT GetFPRegister(LONG* value, LONG* bytes) override;
  HRESULT GetSRRegister(LONG* value) override;
  HRESULT GetPRIdRegister(VARIANT in, VARIANT* out) override;
  HRESULT SetPCRegister(LONG value) override;
  HRESULT SetSPRegister(LONG value) override;

  // The text of a value of an entry in a format (kind in the low bits).
  static std::string FormatRegisterValue(ULONG format, const CRegisterEntry& entry, ULONG value);

  // --- state, for the operations and their tests ---
  const std::vector<CRegisterEntry>& Entries() const { return entries_; }
  const RegisterSet& Set(LONG set) const { return sets_[set ? 1 : 0]; }
  const NamedRegister& ProgramCounter() const { return pc_; }
  const NamedRegister& StackPointer() const { return sp_; }
  const NamedRegister& FramePointer() const { return fp_; }
  bool Fpu() const { return fpu_; }
  bool Absolute() const { return absolute_; }
  const std::string& AbsoluteKey() const { return absoluteKey_; }
  const std::vector<std::string>& GlobalNames() const { return global_; }
  LONG ImageSize() const { return imageSize_; }
  LONG WidenedRecord() const { return widenedRecord_; }
  LONG LastRunCount() const { return runCount_; }
  // The position of the entry of a name (its own name or its record's,
  // without regard to case); -1 for none.
  LONG FindEntry(const std::string& name) const;
  // The name an entry is shown under.
  std::string EntryName(LONG position) const;
  // The target's record of a plain entry; null for others.
  const CTetherReg* Record(LONG position) const;
  // Forgets every cached value.
  void ClearCache();
  // The set's selected bank becomes `bank`; false when it is refused.
  bool SelectBank(LONG set, SHORT bank);
  const std::vector<LONG>& ReadPack(LONG set) const { return readPack_[set ? 1 : 0]; }
  const std::vector<LONG>& DisplayPack(LONG set) const { return displayPack_[set ? 1 : 0]; }

 private:
  bool BuildEntries();
  void AddSubRegisters(const char* countKey, const char* valueKey, bool fpu);
  void AddFieldEntry(const std::vector<std::string>& items, bool flag, bool floatAllowed);
  void ReadNamedRegister(const char* key, NamedRegister& named) const;
  // The set's current mode, taken from its mode register when it has one.
  // Answers whether the mode changed.
  bool FollowModeRegister(LONG set, SHORT bank);
  // False when an item of the read pack names no register (the pack is dropped).
  bool RebuildPacks(LONG set, bool refresh);
  void RefreshRegisterSet(LONG set, bool force);
  // The entry of a requested name, with the banked form tried second.
  LONG ResolveName(LONG set, SHORT bank, const std::string& name);
  std::string ComposeBankedName(const std::string& name, SHORT bank);
  HRESULT ReadValue(LONG set, SHORT bank, LONG position, LONG* value);
  HRESULT ReadPrevious(LONG set, SHORT bank, LONG position, LONG* value);
  HRESULT WriteValue(LONG set, SHORT bank, LONG position, const std::string& requested, LONG value);
  bool BankMismatch(const CRegisterEntry& entry, SHORT bank) const;
  ULONG Mask(const CRegisterEntry& entry) const;
  ULONG Stored(int image, const CTetherReg& record) const;
  void Store(int image, const CTetherReg& record, ULONG value);
  // Merges a value read or written into the images, as current (and as
  // previous when none is kept).
  void MergeValue(LONG position, SHORT bank, ULONG value, bool previousOnMismatch);
  void AdjustProgramCounter(const CTetherReg& record, LONG& value) const;
  std::string PackText(LONG set, ULONG format, HRESULT& firstFailure);
  HRESULT ReadNamed(const char* key, NamedRegister& named, bool cached, LONG* value, LONG* bytes);
  void PropagateShared(const std::string& name, SHORT bank, ULONG value, bool write);

  std::vector<CRegisterEntry> entries_;
  LONG imageSize_ = 0;
  std::vector<unsigned char> images_[2];
  LONG runCount_ = 0;
  RegisterSet sets_[2];
  NamedRegister pc_, sp_, fp_;
  SHORT namedMode_ = 0;
  bool absolute_ = false;
  std::string absoluteKey_;
  std::vector<std::string> global_;
  bool fpu_ = false;
  LONG widenedRecord_ = -1;
  std::vector<LONG> readPack_[2];
  std::vector<LONG> displayPack_[2];
  bool packsBuilt_[2] = {false, false};
};

// The items of a definition list, split at any of " ,\t\n".
std::vector<std::string> SplitRegisterList(const std::string& text);

// The register information the target object gave at initialisation.
CTetherRegInfo& SharedRegisterInfo();

}  // namespace fxbase
