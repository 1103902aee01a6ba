// FxHistVorn's trace function object: the Vorn in-circuit emulators'
// bus-cycle trace, its settings and profile section, the record texts and
// the executed-instruction addresses found by the definition's PC source.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbgfunc/dbgfunction.h"
#include "fxcommon/partners.h"
#include "fxtrace/bustrace.h"
#include "fxtrace/emuframe.h"

class CTetherTrace;
class CTetherInfo;
struct CTetherTraceProgress;

namespace fxhistvorn {

fxc::Partners& ThePartners();

// Executed addresses rebuilt from the instruction-queue codes of each frame
// (PC source 1), indexed by frame number from the first uploaded frame.
class CTraceExecutePC {
 public:
  virtual ~CTraceExecutePC() = default;
  // address[f] and code[f] of the uploaded frames in order; none leaves
  // the tables as they were.
  void Rebuild(const std::vector<std::uint32_t>& address, const std::vector<std::uint32_t>& code);
  bool IsExecuted(LONG n) const { return n >= 0 && std::size_t(n) < valid.size() && valid[std::size_t(n)] != 0; }
  LONG Address(LONG n) const { return IsExecuted(n) ? LONG(pc[std::size_t(n)]) : -1; }

  std::vector<std::uint32_t> pc;
  std::vector<std::uint16_t> valid;
};

class CTraceFunctionVorn;

// The VornL1 emulator's instruction-read signals (PC source 3): executed
// instructions marked per frame, and each frame's tag.
class CTraceICEVornL1 {
 public:
  explicit CTraceICEVornL1(CTraceFunctionVorn& owner);
  virtual ~CTraceICEVornL1() = default;
  void Rebuild(LONG first, LONG last);
  LONG Address(LONG n) const {
    return n >= 0 && std::size_t(n) < marks.size() && (marks[std::size_t(n)] & 0x80000000u)
               ? LONG(marks[std::size_t(n)] & 0xFFFFFF)
               : -1;
  }
  std::uint32_t Tag(LONG n) const { return n >= 0 && std::size_t(n) < tags.size() ? tags[std::size_t(n)] : 0; }

  bool sampling = false;
  std::uint32_t iropBit = 0, irnvldBit = 0, nqfl0Bit = 0, nqfl1Bit = 0, absfBit = 0, dbsfBit = 0, tagBit = 0;
  std::vector<std::uint32_t> marks, tags;

 private:
  bool StartsRead(LONG i) const;
  CTraceFunctionVorn& owner_;
};

class CTraceFunctionVorn : public fxtrace::CBusTraceFunction {
 public:
  CTraceFunctionVorn();
  ~CTraceFunctionVorn();

  FXTRACE_BUS_TRACE_OVERRIDES;
  HRESULT SetTraceType(SHORT) override { return dbgfunc::kNotCarriedOut; }

  // --- frames ---
  // The target's status block; false without a target.
  bool Buffer(CTetherTraceProgress& status) const;
  bool InRange(LONG frame) const override;
  std::uint32_t Head(const std::uint8_t* frame, int index) const { return std::uint32_t(desc.HeadValue(frame, index)); }
  bool Bit(const std::uint8_t* frame, std::uint32_t position) const { return desc.Bit(frame, position); }
  bool HasValidAddress(const std::uint8_t* frame) const;
  bool IsByteLaneTarget() const;
  // The executed address of a frame by the PC source; -1 when none.
  LONG ExecutedAddress(LONG frame);
  int WordBytes(std::uint32_t address, std::uint32_t status) const;
  // The data text of a frame and its first character; false when none.
  bool DataText(LONG frame, bool wantStart, std::string& text, int& start);
  // The data bus width the target reports (bits).
  LONG BusWidth() const;
  // The source of an executed-instruction frame; false when none.
  bool FindRecordSource(LONG frame, std::string& path, LONG& line) override;

  // --- fields ---
  LONG frameCount = 0, tag100ns = 0;
  char executeLetter = 0;
  LONG statusMask = -1, uploadRadix = 3;
  LONG uploadToken = -1;
  CTraceExecutePC executed;
  std::unique_ptr<CTraceICEVornL1> vornL1;

 private:
  HRESULT SettingsCheck() const override;
  std::string CellText(LONG frame, const std::uint8_t* bytes, const std::string& column);
  std::uint32_t TriggerFrame() const;
};

CTraceFunctionVorn& TheTraceFunction();

}  // namespace fxhistvorn
