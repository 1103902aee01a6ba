// FxHistKavelC's trace function object: the Kavel/C emulators' and the
// Kavel/C1 on-chip debug emulators' bus-cycle trace, its settings and
// profile section, the record window and texts, and on the Kavel/C1 the
// rebuilt executed path.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dbgfunc/dbgfunction.h"
#include "fxcommon/partners.h"
#include "fxtrace/bustrace.h"
#include "fxtrace/emuframe.h"
#include "fxtrace/fetchtext.h"
#include "fxtrace/progress.h"

class CTetherTrace;
class CTetherInfo;
class CTetherTimer;

namespace fxhistkc {

fxc::Partners& ThePartners();

class CTraceFunctionKavelC;

// The Kavel/C1 block recorder: blocks of program-counter values between a
// start and an end that "SetBlockPC" or the recording switch give, kept
// across uploads (each block its newest 0x4000 values).
class CTraceOCDEKavelC1FOT {
 public:
  explicit CTraceOCDEKavelC1FOT(CTraceFunctionKavelC& owner) : owner_(owner) {}
  virtual ~CTraceOCDEKavelC1FOT() = default;

  struct Block {
    std::uint32_t start = 0xFFFFFFFFu, end = 0xFFFFFFFFu;
    std::uint32_t flags = 0;
    std::uint32_t kind1 = 0;
    std::vector<std::uint32_t> frames;
  };
  static constexpr std::size_t kBlockFrames = 0x4000;
  static constexpr std::size_t kListingLines = 0x3FFF;

  void SetBlockPC(std::uint32_t address, LONG kind, bool wait);
  void StartUpload();
  // Pumps messages until the upload ended; 1 when it ended by abort (the
  // owner's flag, the module unloading, the target gone or the manager's
  // time-out), else 0.
  int WaitUpload();
  void EndUpload(bool keep);
  void ClearBlocks() { blocks.clear(); }
  void ResetFlags() { blockOpen = uploadPending = entryOpen = 0; }
  bool IsBlockOpen() const { return blockOpen != 0; }
  bool IsUploadPending() const { return uploadPending != 0; }
  void DisassembleRange(std::uint32_t start, std::uint32_t end, std::vector<std::string>& lines);
  // 1 built (or cancelled: both empty), 0 abandoned by the abort flag.
  int BuildListing(std::vector<std::string>& lines, std::vector<std::uint32_t>& addresses);

  std::vector<Block> blocks;
  std::uint32_t pendingStart = 0xFFFFFFFFu, pendingEnd = 0xFFFFFFFFu;
  std::uint32_t kind1 = 0;
  LONG blockOpen = 0, traceSwitchedOff = 0, blockCount = 0, uploadPending = 0, entryOpen = 0;
  std::uint32_t resetVector = 0, highest = 0;

 private:
  CTraceFunctionKavelC& owner_;
};

class CTraceFunctionKavelC : public fxtrace::CBusTraceFunction {
 public:
  CTraceFunctionKavelC();
  ~CTraceFunctionKavelC();

  FXTRACE_BUS_TRACE_OVERRIDES;
  HRESULT SetTraceType(SHORT value) override;

  // --- target variants, read anew at each test ---
  bool IsByteLaneTarget() const;
  bool IsItem700Target() const;
  bool IsWord0Is2Target() const;
  bool IsSizedRecordingTarget() const;
  bool IsPathTarget() const;
  bool IsBlockTraceTarget() const;

  // --- frame decoding ---
  bool InRange(LONG index) const override { return index >= firstFrame && index < lastFrame; }
  bool TestFrameBit(const std::uint8_t* frame, std::uint32_t position) const { return desc.Bit(frame, position); }
  std::uint64_t HeaderValue(const std::uint8_t* frame, int index) const { return desc.HeadValue(frame, index); }
  std::uint32_t MaskTraceAddress(std::uint32_t value) const;
  LONG GetFramePC(LONG index) const;
  LONG GetRecordPC(LONG index) const;
  bool IsAddressValid(const std::uint8_t* frame) const;
  std::uint64_t GetNamedField(LONG index, const std::string& name) const;
  bool IsRecordFrame(const std::uint8_t* frame) const;

  // --- texts ---
  std::string BuildInstructionText(std::uint32_t address, const std::vector<std::uint8_t>& bytes, bool failed,
                                   bool alwaysCode = false, SHORT* length = nullptr);
  bool FindRecordSource(LONG index, std::string& path, LONG& line) override;
  bool FindSourceOfPc(std::uint32_t pc, std::string& path, LONG& line) const;
  // "%5d:  " and the line's text, "(not find)" past the end; empty when
  // the file does not open.
  static bool SourceLineText(const std::string& path, LONG line, std::string& text);

  // --- the rebuilt path ---
  struct Address_Size {
    LONG length = 0;
    std::string text;
  };
  LONG DisassembleCached(std::uint32_t address, std::string& text);
  void ReconstructPath(LONG first, LONG end);
  void BuildBlockListing();
  bool BuildRecordHeads();
  bool BuildSourceLines();
  void ClearPathLists();
  void OpenProgress(int range);
  bool StepProgress(int position);
  bool IsProgressCancelled() const { return progressCancelled_; }
  void CloseProgress();
  CTraceOCDEKavelC1FOT& BlockRecorder();
  void ReadResetVectorAndTop();

  // --- fields: trace state, recording settings, the frame layout, path and progress ---
  LONG totalFrames = 0, traceState = 0, firstFrame = 0, lastFrame = 0, bufferFirst = 0, bufferLast = 0, bufferFlags = 0;
  LONG checkFetch = 1;
  char executeLetter = ' ';
  LONG formatIndex = -1;
  LONG recordType = -1;
  LONG memoryFrames = 0;
  LONG pausing = 0;
  LONG availStatus = -1, availTrgStatus = 254;
  std::uint32_t resetVector = 0, highestAddress = 0;
  std::vector<std::uint32_t> pathAddresses;
  std::vector<std::string> pathHeads, pathCode, pathSource;
  std::map<std::uint32_t, Address_Size> instructionCache;
  LONG uploadRequestedByTarget = 0;
  std::unique_ptr<CTraceOCDEKavelC1FOT> blockRecorder;
  std::string progressCaption, progressText;
  LONG recordingSize = 0, triggerFrame = -1;
  LONG abort = 0;
  LONG unloading = 0;
  LONG uploadGuard = 0;

  CTetherInfo* Info() const;
  CTetherTimer* Timer() const;
  // The identity words, read from the manager, or the ones an operation
  // holds while it runs (one reading for all the cells of a record).
  struct Identity {
    SHORT word0 = 0, word2 = 0, item1 = 0;
  };
  Identity ReadIdentity() const;
  class HeldIdentity {
   public:
    explicit HeldIdentity(const CTraceFunctionKavelC& fn);
    ~HeldIdentity();
    HeldIdentity(const HeldIdentity&) = delete;
    HeldIdentity& operator=(const HeldIdentity&) = delete;

   private:
    const CTraceFunctionKavelC& fn_;
    bool outer_;
  };
  LONG BusWidth() const;
  std::uint32_t TriggerPosition() const;

 private:
  HRESULT SettingsCheck() const override;
  void WriteOwnProfileKeys(const std::function<void(const char*, LONG)>& put) override;
  void ReadOwnProfileKeys(const std::function<LONG(const char*, LONG)>& get) override;
  HRESULT Pause();
  HRESULT RunRequests(const std::function<HRESULT()>& requests) override;
  void TakeTraceMemory();
  std::string CellText(LONG index, const std::uint8_t* frame, const std::string& column, bool& drop);
  std::string StatusCell(LONG index, std::uint64_t value, const fxtrace::EmuHeadDef& head);
  HRESULT CollectAndBuild(LONG index, std::string& text);
  void Notify(LONG format);

  mutable Identity held_;
  mutable bool holding_ = false;
  fxtrace::TraceProgress progress_;
  bool progressCancelled_ = false;
  std::vector<std::string> ring_;
};

CTraceFunctionKavelC& TheTraceFunction();

// Pumps the thread's messages until done() holds; false when the time-out
// (milliseconds on the layer's clock) passed first.
bool PumpMessagesUntil(const std::function<bool()>& done, std::uint32_t timeoutMs);

}  // namespace fxhistkc
