// What the emulators' bus-cycle trace objects share: the settings every
// family keeps alike, the overrides that only read or set them, their
// profile section, the record window's header line, and the declarations of
// the overrides each family answers itself (FXTRACE_BUS_TRACE_OVERRIDES, in
// the family's class).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dbgfunc/dbgfunction.h"
#include "fxcommon/partners.h"
#include "fxtrace/emuframe.h"

class CTetherTrace;

namespace fxtrace {

// The codes the bus-trace commands of the emulators take: the mode (1 and 2
// trade places) and the trigger point, and the point as the profile keeps it
// and back.
int TraceModeCode(int mode);
int TracePointCode(int point);
LONG ProfileTracePoint(int point);
SHORT TracePointOfProfile(LONG value);

class CBusTraceFunction : public CTraceFunction {
 public:
  explicit CBusTraceFunction(fxc::Partners& partners) : partners_(partners) {}

  HRESULT ReservedFunction(LONG, VARIANT*) override { return dbgfunc::kNotCarriedOut; }
  HRESULT GetTraceSensitive(LONG* value) override;
  HRESULT GetTraceSettingC(SHORT* value) override;
  HRESULT SetShowCodeBytes(LONG value) override;
  HRESULT GetShowCodeBytes(LONG* value) override;
  HRESULT GetTraceMode(SHORT* point, LONG* delay) override;
  HRESULT GetTraceModeAndSize(SHORT* point, LONG* sample) override;
  HRESULT GetTraceKind(SHORT* mode) override;
  HRESULT GetTraceRecording(LONG* value) override;
  HRESULT IsTraceAvailable(LONG* value) override;
  HRESULT GetDisplayRadix(SHORT* radix) override;
  HRESULT SetDisplayRadix(SHORT radix) override;
  HRESULT AbortTraceRead() override;
  // "Frame" and the names of the record's columns, tab-separated.
  HRESULT GetHeaderText(BSTR* text) override;
  // The source file and line of a record.
  HRESULT GetRecordString(LONG index, BSTR* path, LONG* line) override;

  CTetherTrace* Trace() const;
  bool HasTarget() const { return Trace() != nullptr; }
  // A frame's bytes as the target keeps them; null without a target.
  const std::uint8_t* Frame(LONG index) const;
  // Whether a frame lies in the uploaded window.
  virtual bool InRange(LONG index) const = 0;
  // Written and read cycles: 0 when the frame's bit is set.
  HRESULT SetTraceOptionA(LONG index) override { return FrameBitState(index, desc.writeBit); }
  HRESULT SetTraceOptionB(LONG index) override { return FrameBitState(index, desc.readBit); }
  HRESULT SetTraceMode(SHORT mode) override;
  HRESULT SetTraceSettingA(SHORT value) override;
  HRESULT GetTraceSettingA(SHORT* value) override { return fxc::Give(value, settingA); }
  HRESULT GetTraceSettingB(SHORT* value) override { return fxc::Give(value, settingB); }
  // 2 overwrites, 1 breaks when full; 0 answered in record mode with a target.
  HRESULT GetRecordMode(SHORT* mode) override;
  // A key of the processor definition's trace section.
  std::string Config(const std::string& key, const char* fallback) const;
  LONG ConfigInt(const std::string& key, LONG fallback) const;
  // A word the debugger server answers for a member call; 0 when it fails.
  SHORT ManagerWord(const char* member) const;
  // The columns of the record window, and the name one shows in its header.
  virtual std::vector<std::string> FormatColumns() const = 0;
  virtual std::string ColumnName(const std::string& column) const = 0;
  // The source of a record; false when it has none.
  virtual bool FindRecordSource(LONG index, std::string& path, LONG& line) = 0;

  fxtrace::EmuFrameDescription desc;
  std::vector<std::string> columns;
  LONG sensitive = 1, scopeCount = 1;
  LONG getFetch = 0, getPC = 0, updateRun = 1, addressVaild = 0;
  SHORT traceMode = 0, triggerPoint = 0, scope = 0;
  LONG sampleCount = 1, delayCount = 1, fullBreak = 0;
  LONG showCode = 1, radix = 3;
  LONG recording = 0, formatLoaded = 0;
  // Record mode 2 (overwrite), and the two pod settings.
  LONG overwrite = 1;
  SHORT settingA = 0, settingB = 0;

  // The trace section of the profile as a family's object keeps it: its
  // trigger-point codes, and the keys it has beside the common ones.
  struct ProfileForm {
    LONG (*pointToProfile)(int point);
    SHORT (*pointOfProfile)(LONG code);
    bool fullBreakKey;  // "brk" in record mode
    bool radixKey;      // "DataRadix"
    bool scopeKept;     // a missing "scope" keeps the current one, else 0
  };

 protected:
  // 0 when a frame's bit is set, 1 when not or without a target,
  // E_INVALIDARG for a frame outside the window.
  HRESULT FrameBitState(LONG index, std::uint32_t bit) const;
  // The definition's frame fields.
  void ReadFrameDescription();
  // The definition's trace keys, with the frame conditions sent to the
  // target; the frames the target's memory holds (0 without a target).
  LONG ReadTraceDefinition();
  // The settings a started object begins with, sent to the target.
  void StartSettings(LONG samples, SHORT status);
  // The settings of an object not started.
  void ResetSettings();

  // The recording settings' target requests, after the family's own checks.
  // Each stores what it sets, also without a target (answering 1); the
  // requests run through RunRequests, and a mode or delayed-trigger change
  // sends the pod settings again (ResendPodSettings).
  HRESULT ChangeTraceMode(int mode);
  HRESULT ChangeDelayedTrigger(LONG point, LONG delay);
  HRESULT ChangeSampledTrigger(LONG point, LONG sample);
  // A trigger mode (modeCode) at a point; sendCount, when given, sends the
  // count (a negative answer restores the former point) and value is kept
  // in count then.
  HRESULT ChangeTrigger(int modeCode, LONG point, LONG value, LONG& count, bool resend,
                        const std::function<int(CTetherTrace&)>& sendCount);
  // A record mode the definition lists: 2 overwrites, 1 breaks when full.
  HRESULT ChangeRecordMode(SHORT mode);
  // The scope of the status lines, sent to a target when there is more
  // than one; 1 for a scope out of range.
  HRESULT ChangeScope(SHORT n);
  // A pod setting sent as trace condition `code`; `done` follows a change
  // the target took.
  HRESULT ChangePodSetting(int code, SHORT value, SHORT& field, const std::function<void()>& done = {});
  virtual HRESULT RunRequests(const std::function<HRESULT()>& requests) { return requests(); }
  void ResendPodSettings();
  // 0 when the settings may change now, else the refusal.
  virtual HRESULT SettingsCheck() const = 0;

  // The section written anew, or read back and applied (1 when the object
  // is not sensitive, kSettingsNotApplied when the mode did not take).
  HRESULT WriteProfile(const ProfileForm& form);
  HRESULT ReadProfile(const ProfileForm& form);
  // A family's keys of its own, after "code" and before "DataRadix".
  virtual void WriteOwnProfileKeys(const std::function<void(const char*, LONG)>&) {}
  virtual void ReadOwnProfileKeys(const std::function<LONG(const char*, LONG)>&) {}

  // The data part of GetTraceData for the request flags `in`: the frame's
  // value (with 4, cut to its access: by byte lanes when laneWord is not
  // negative, laneWord then the word bytes) into *data, its access width
  // into bits 4-7 of *flags and bit 0 set; with 2, a byte at an even
  // address takes the next frame's byte at the odd address as its high
  // byte.  Answers 0.
  HRESULT GiveTraceData(LONG index, SHORT in, std::uint32_t status, std::uint32_t address, std::uint32_t value,
                        int laneWord, LONG* data, SHORT* flags);

  // The status lines a trace offers: the mask kept, or while none is kept
  // (-1) the target's (-1 without a target).
  LONG StatusMask(LONG kept) const;

  // Whether the source line of a record can be read (0) or not (1).
  HRESULT RecordSourceLineState(LONG index);
  // The text of a record's source line into *text.
  HRESULT RecordSourceLine(LONG index, BSTR* text);

 private:
  fxc::Partners& partners_;
};

}  // namespace fxtrace

// The trace overrides a family's object answers itself.
#define FXTRACE_BUS_TRACE_OVERRIDES                                                                 \
  HRESULT Initialize() override;                                                                    \
  HRESULT Terminate() override;                                                                     \
  HRESULT SaveProfile() override;                                                                   \
  HRESULT LoadProfile() override;                                                                   \
  HRESULT GetExtendedFunctionID(BSTR name, LONG* id) override;                                      \
  HRESULT ExecuteExtendedFunction(LONG id, VARIANT in, VARIANT* out) override;                      \
  HRESULT OnDebugEvent(LONG id, VARIANT first, VARIANT second) override;                            \
  HRESULT GetStatusText(LONG index, SHORT* lane, BSTR* text) override;                              \
  HRESULT GetTraceCapability(LONG* value) override;                                                 \
  HRESULT ReadTraceStatus() override;                                                               \
  HRESULT GetTraceData(LONG index, LONG* address, LONG* data, LONG* status, SHORT* flags) override; \
  HRESULT SelectAvailableStatus(SHORT scope) override;                                              \
  HRESULT SetTraceSettingB(SHORT value) override;                                                   \
  HRESULT UploadTrace() override;                                                                   \
  HRESULT GetTraceRange(LONG* total, LONG* state, LONG* first, LONG* last) override;                \
  HRESULT HasRecordSource(LONG index) override;                                                     \
  HRESULT CheckRecordIndex(LONG index) override;                                                    \
  HRESULT GetRecordSourceText(LONG index, BSTR* text) override;                                     \
  HRESULT GetRecordBusText(LONG index, BSTR* text) override;                                        \
  HRESULT GetRecordText(LONG index, BSTR* text) override;                                           \
  HRESULT SetRecordMode(SHORT mode) override;                                                       \
  HRESULT SetTraceTrigger(LONG point, LONG sample) override;                                        \
  HRESULT SetTraceModeAndSize(LONG point, LONG delay) override;                                     \
  HRESULT ClearTraceMemory() override;                                                              \
  HRESULT LoadTraceFormat(LONG index) override;                                                     \
  HRESULT GetTraceFrameCount(LONG* value) override;                                                 \
  HRESULT SetTraceRecording(LONG on) override;                                                      \
  HRESULT GetTraceType(SHORT* value) override;                                                      \
  std::vector<std::string> FormatColumns() const override;                                          \
  std::string ColumnName(const std::string& column) const override
