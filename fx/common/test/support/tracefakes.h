// A target object with a recording trace service for the trace modules'
// tests: frames and buffer state are set by the test, register reads
// answer from a table, every request is logged.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fxcfakes.h"
#include "tetherif/CTetherTimer.h"
#include "tetherif/CTetherTrace.h"

namespace fxcfake {

class TraceTarget : public FakeTarget, public CTetherTrace {
 public:
  // The trace memory and its buffer state.
  std::vector<std::array<std::uint8_t, 16>> frames;
  CTetherTraceProgress buffer{};
  std::function<void()> onBuffer;  // runs inside GetTraceBuffer
  int bufferReads = 0;
  // "Name arg ..." per trace request.
  std::vector<std::string> trace;
  std::map<int, ULONG> registers;  // what TraceReserved1 reads
  // The trace requests whose text begins with prefix.
  std::vector<std::string> Of(const std::string& prefix) const;

  CTetherCommand* GetInterface(int kind) override;
  int ReadTrace(int start) override;
  void* GetFrameValue(int frame) override;
  int GetTraceBuffer(CTetherTraceProgress* progress) override;
  int SetTraceMode(int kind, int value) override;
  int SetTraceCondition(int kind, int value) override;
  int EnableTrace(int on) override;
  int ClearTrace() override;
  int SetTraceFullBreak(void*, int on, int frame) override;
  int SetTraceAddressTable(int, CPtrArray&) override { return 0; }
  int GetTraceValue(int) override { return 8192; }
  int NotifyTraceFrames(int value, int mode) override;
  int TraceReserved1(void* value, int reg, int, int) override;
  int TraceReserved2(int value, int reg, int bit, int width) override;
  int ClearTraceRange(int) override { return 0; }

 private:
  int Log(const std::string& text);
};

// The emulators' trace memory for the emulator trace modules' tests: frames
// of any size (null past the last), the timer service, and a failure
// answer per request ("SetTraceCondition 0" -> -5: the request with that
// beginning answers -5).
class EmuTraceTarget : public TraceTarget, public CTetherTimer {
 public:
  std::vector<std::vector<std::uint8_t>> emuFrames;
  std::map<std::string, int> failures;
  // Runs inside ReadTrace(1) (an upload asked).
  std::function<void()> onRead;
  // The frames from hex lines (two digits a byte, blanks ignored, ';'
  // comments); false on a bad digit.
  bool LoadFrames(const std::string& text);
  // Buffer values for frames 0 .. n-1, a finished recording.
  void Finished(int count, int mark = -1, int flags = 0);

  CTetherCommand* GetInterface(int kind) override;
  void* GetFrameValue(int frame) override;
  int ReadTrace(int start) override;
  int SetTraceMode(int kind, int value) override;
  int SetTraceCondition(int kind, int value) override;
  int EnableTrace(int on) override;
  int ClearTrace() override;
  int SetTraceFullBreak(void*, int on, int count) override;
  int NotifyTraceFrames(int value, int mode) override;
  int ClearTraceRange(int count) override;
  int GetTraceValue(int kind) override { return kind == 0 ? traceSize : capability; }
  int traceSize = 0x10000, capability = 0x1F;
  // CTetherTimer
  int SetTimer(int timer, int mode) override;
  int ClearTimer(int, int, int) override { return 0; }
  int ReadTimer(int, int, ULONG*) override { return 0; }
  int GetTimerProperty(int) override { return 0; }
  int ReadTimerEx(int, int, ULONG*, ULONG*, ULONG*, ULONG*, ULONG*, ULONG*) override { return 0; }

 private:
  int Answer(const std::string& text);
};

// The source editor's source service as the trace modules call it: source
// names to paths, and the code bytes the disassembly reads.
class EmuSourceService : public zc::ComClass<EmuSourceService, zo::DispatchImpl<IDispatch, EmuSourceService>> {
 public:
  std::map<std::string, std::string> paths;
  std::map<ULONG, unsigned char> memory;  // absent bytes read 0
  LONG reads = 0;
  LONG bytesPerRead = 0;  // not 0: every read gives that many bytes, whatever the count
  HRESULT SourceFilePathName(BSTR name, BSTR* path);
  HRESULT ReadDisasmMemory(LONG address, LONG count, VARIANT* data);
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);
};
const zo::DispatchTable& DispatchTableOf(EmuSourceService*);

// The object-file manager's source objects for the trace modules' tests:
// each address of the table is the one statement of its line.
struct EmuSourceLine {
  std::string source;
  LONG line = 0;
};
std::map<ULONG, EmuSourceLine>& EmuSourceLines();
class EmuOmfSource : public zc::ComClass<EmuOmfSource, zo::DispatchImpl<IDispatch, EmuOmfSource>> {
 public:
  HRESULT AttachByAddress(LONG address);
  HRESULT GetLineOfAddress(LONG address, LONG* line, IDispatch** other);
  HRESULT GetStatementCount(LONG line, LONG* count);
  HRESULT GetLineAddress(LONG line, LONG n, LONG* address);
  HRESULT GetName(BSTR* name);
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);

 private:
  ULONG attached_ = 0;
  bool found_ = false;
};
const zo::DispatchTable& DispatchTableOf(EmuOmfSource*);
// Registers the source class for the caller; revoke the answer with
// CoRevokeClassObject.
DWORD RegisterEmuOmfSource();

}  // namespace fxcfake

namespace dbgfake {
class FakeHost;
}

namespace fxcfake {

// The host's objects a trace object needs to start: a source service and
// an object-file manager that answers its interface (and nothing more).
void OfferTraceHostObjects(dbgfake::FakeHost& host);

}  // namespace fxcfake
