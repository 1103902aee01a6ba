// FxHistMirraQuor's trace function object: the Quor real-time emulator's
// bus trace, built like the Vorn emulator's object with its differences,
// and the automatic trace address groups that turn the traced 24-bit
// addresses and their slot numbers back into full addresses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tracevorn.h"

namespace fxhistmq {

using fxhistvorn::ThePartners;

// One address group: a 2 MB block marked as code, data or both.
struct CTetherAddress {
  LONG number = -1;  // 0 to 63; -1 in a fresh entry
  LONG kind = 0;     // bit 0 code, bit 1 data, 4 neither, 0 a free entry
  LONG codeSlot = -1;
  LONG dataSlot = -1;
  ULONG base = 0;
  bool Used() const { return kind != 0; }
};

// "%d, 0x%08lx, %d" of number, base and kind.
std::string GroupEntryText(const CTetherAddress& entry);
// The first three tokens (blanks, tabs or commas between them) as number,
// base and kind; false with fewer.
bool ParseGroupEntry(const std::string& text, CTetherAddress& entry);

class CTraceFunctionMirraQuor;

class CAddressGroup {
 public:
  static constexpr std::size_t kMaxEntries = 64;
  explicit CAddressGroup(CTraceFunctionMirraQuor& owner) : owner_(owner) {}
  virtual ~CAddressGroup() = default;

  // The index of a free or appended entry; -1 when 64 are in use.
  int Add();
  LONG LowestFreeNumber() const;
  LONG Translate(ULONG value, ULONG slot, bool code) const;
  HRESULT Apply(std::vector<CTetherAddress>& list);
  std::vector<CTetherAddress> Detect(std::size_t capacity) const;
  HRESULT Auto();
  HRESULT Manual(std::vector<CTetherAddress> list);
  HRESULT SetOne(CTetherAddress entry, LONG number);
  HRESULT ClearOne(LONG number);
  HRESULT ClearAll();
  std::string StatusText() const;
  const CTetherAddress* ByNumber(LONG number) const;
  void SaveProfile() const;
  HRESULT LoadProfile();

  std::vector<CTetherAddress> entries;
  bool autoFlag = true;
  bool priorityKseg0 = false;

 private:
  // The entries made free and the list copied in.
  void Replace(const std::vector<CTetherAddress>& list);
  CTraceFunctionMirraQuor& owner_;
};

class CTraceFunctionMirraQuor : public fxhistvorn::CTraceFunctionVorn {
 public:
  CTraceFunctionMirraQuor();
  ~CTraceFunctionMirraQuor();

  HRESULT Initialize() override;
  HRESULT Terminate() override;
  HRESULT SaveProfile() override;
  HRESULT LoadProfile() override;
  HRESULT GetExtendedFunctionID(BSTR name, LONG* id) override;
  HRESULT ReservedFunction(LONG, VARIANT*) override { return 0; }
  HRESULT ExecuteExtendedFunction(LONG id, VARIANT in, VARIANT* out) override;
  HRESULT OnDebugEvent(LONG id, VARIANT first, VARIANT second) override;

  HRESULT GetStatusText(LONG, SHORT*, BSTR*) override { return 1; }
  HRESULT GetTraceCapability(LONG* value) override;
  HRESULT SetTraceOptionB(LONG frame) override;
  HRESULT SetTraceOptionA(LONG frame) override;
  HRESULT GetTraceData(LONG frame, LONG* address, LONG* data, LONG* status, SHORT* flags) override;
  HRESULT SelectAvailableStatus(SHORT n) override;
  HRESULT SetTraceSettingB(SHORT value) override;
  HRESULT UploadTrace() override;
  HRESULT CheckRecordIndex(LONG frame) override;
  HRESULT GetRecordBusText(LONG frame, BSTR* text) override;
  HRESULT GetRecordText(LONG frame, BSTR* text) override;
  HRESULT GetHeaderText(BSTR* text) override;
  HRESULT SetRecordMode(SHORT mode) override;
  HRESULT GetRecordMode(SHORT* mode) override;
  HRESULT SetTraceTrigger(LONG point, LONG sample) override;
  HRESULT SetTraceModeAndSize(LONG point, LONG delay) override;
  HRESULT SetTraceMode(SHORT mode) override;
  HRESULT ClearTraceMemory() override;
  HRESULT LoadTraceFormat(LONG token) override;
  HRESULT GetDisplayRadix(SHORT*) override { return 0; }
  HRESULT SetDisplayRadix(SHORT) override { return 0; }
  // The source of an executed instruction: the frame's valid PC.
  bool FindRecordSource(LONG frame, std::string& path, LONG& line) override;

  // A head's value by name with its flags: 1 present, 2 no group, 4 valid.
  struct HeadValue {
    ULONG value = 0;
    int flags = 0;
    bool Present() const { return flags & 1; }
    bool Valid() const { return flags & 4; }
  };
  HeadValue Value(LONG frame, const std::string& name) const;
  int HeadIndex(const std::string& name) const;

  // --- fields beyond the Vorn object's ---
  std::uint32_t scopeValidBit = 0, instructionBusValidBit = 0, isaValidBit = 0;
  std::string addDataHeader, scopeBusHeader, gpcCheckHeader;
  std::string scopeName;
  std::unique_ptr<CAddressGroup> groups;

 private:
  // Pauses recording around a change; the change's answer.
  template <class Change>
  HRESULT Paused(Change&& change);
  bool OperandAccess(LONG frame, LONG& address, LONG& data, LONG& status, int& count) const;
  std::string Cell(LONG frame, const std::string& column, bool& shown) const;
};

CTraceFunctionMirraQuor& TheMirraQuorFunction();

}  // namespace fxhistmq
