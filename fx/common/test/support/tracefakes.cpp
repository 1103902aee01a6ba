#include "tracefakes.h"

#include <cctype>

#include "oleaut/bstr.h"
#include "oleaut/safearray.h"

namespace fxcfake {

namespace {
std::string Numbers(std::initializer_list<long> values) {
  std::string out;
  for (long v : values) out += " " + std::to_string(v);
  return out;
}
}  // namespace

std::vector<std::string> TraceTarget::Of(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& l : trace)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

int TraceTarget::Log(const std::string& text) {
  trace.push_back(text);
  return 0;
}

CTetherCommand* TraceTarget::GetInterface(int kind) {
  if (kind == kTetherTrace) return static_cast<CTetherCommand*>(static_cast<CTetherTrace*>(this));
  return FakeTarget::GetInterface(kind);
}

int TraceTarget::ReadTrace(int start) { return Log("ReadTrace" + Numbers({start})); }

void* TraceTarget::GetFrameValue(int frame) {
  return frame >= 0 && std::size_t(frame) < frames.size() ? frames[std::size_t(frame)].data() : nullptr;
}

int TraceTarget::GetTraceBuffer(CTetherTraceProgress* progress) {
  ++bufferReads;
  if (onBuffer) onBuffer();
  *progress = buffer;
  return 0;
}

int TraceTarget::SetTraceMode(int kind, int value) { return Log("SetTraceMode" + Numbers({kind, value})); }
int TraceTarget::SetTraceCondition(int kind, int value) { return Log("SetTraceCondition" + Numbers({kind, value})); }
int TraceTarget::EnableTrace(int on) { return Log("EnableTrace" + Numbers({on})); }
int TraceTarget::ClearTrace() { return Log("ClearTrace"); }
int TraceTarget::SetTraceFullBreak(void*, int on, int frame) { return Log("SetTraceFullBreak" + Numbers({on, frame})); }
int TraceTarget::NotifyTraceFrames(int value, int mode) { return Log("NotifyTraceFrames" + Numbers({value, mode})); }

int TraceTarget::TraceReserved1(void* value, int reg, int, int) {
  *static_cast<ULONG*>(value) = registers[reg];
  return 0;
}

int TraceTarget::TraceReserved2(int value, int reg, int bit, int width) {
  return Log("WriteRegister" + Numbers({reg, bit, width, value}));
}

// --- the emulators' trace memory ---

bool EmuTraceTarget::LoadFrames(const std::string& text) {
  emuFrames.clear();
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    from = end + 1;
    const std::size_t comment = line.find(';');
    if (comment != std::string::npos) line.resize(comment);
    std::string digits;
    for (char c : line)
      if (!std::isspace(static_cast<unsigned char>(c))) digits += c;
    if (digits.empty()) continue;
    if (digits.size() % 2 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    std::vector<std::uint8_t> frame;
    for (std::size_t i = 0; i < digits.size(); i += 2)
      frame.push_back(std::uint8_t(std::stoul(digits.substr(i, 2), nullptr, 16)));
    emuFrames.push_back(std::move(frame));
  }
  return true;
}

void EmuTraceTarget::Finished(int count, int mark, int flags) {
  buffer.total = count;
  buffer.remaining = 0;
  buffer.from = 0;
  buffer.to = count - 1;
  buffer.mark = mark;
  buffer.flag = flags;
}

CTetherCommand* EmuTraceTarget::GetInterface(int kind) {
  if (kind == kTetherTimer) return static_cast<CTetherCommand*>(static_cast<CTetherTimer*>(this));
  return TraceTarget::GetInterface(kind);
}

void* EmuTraceTarget::GetFrameValue(int frame) {
  return frame >= 0 && std::size_t(frame) < emuFrames.size() ? emuFrames[std::size_t(frame)].data() : nullptr;
}

int EmuTraceTarget::Answer(const std::string& text) {
  trace.push_back(text);
  for (const auto& [prefix, answer] : failures)
    if (text.rfind(prefix, 0) == 0) return answer;
  return 0;
}

int EmuTraceTarget::ReadTrace(int start) {
  const int answer = Answer("ReadTrace" + Numbers({start}));
  if (start && onRead) onRead();
  return answer;
}
int EmuTraceTarget::SetTraceMode(int kind, int value) { return Answer("SetTraceMode" + Numbers({kind, value})); }
int EmuTraceTarget::SetTraceCondition(int kind, int value) {
  return Answer("SetTraceCondition" + Numbers({kind, value}));
}
int EmuTraceTarget::EnableTrace(int on) { return Answer("EnableTrace" + Numbers({on})); }
int EmuTraceTarget::ClearTrace() { return Answer("ClearTrace"); }
int EmuTraceTarget::SetTraceFullBreak(void*, int on, int count) {
  return Answer("SetTraceFullBreak" + Numbers({on, count}));
}
int EmuTraceTarget::NotifyTraceFrames(int value, int mode) {
  return Answer("NotifyTraceFrames" + Numbers({value, mode}));
}
int EmuTraceTarget::ClearTraceRange(int count) { return Answer("ClearTraceRange" + Numbers({count})); }
int EmuTraceTarget::SetTimer(int timer, int mode) { return Answer("SetTimer" + Numbers({timer, mode})); }

// --- the source service ---

HRESULT EmuSourceService::SourceFilePathName(BSTR name, BSTR* path) {
  auto it = paths.find(name ? zo::AnsiFromBstr(name) : std::string());
  *path = zo::BstrFromAnsi(it == paths.end() ? std::string() : it->second);
  return S_OK;
}

HRESULT EmuSourceService::ReadDisasmMemory(LONG address, LONG count, VARIANT* data) {
  ++reads;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(count > 0 ? count : 0));
  for (LONG i = 0; i < count; ++i) {
    auto it = memory.find(static_cast<ULONG>(address + i));
    unsigned char b = it == memory.end() ? 0 : it->second;
    SafeArrayPutElement(array, &i, &b);
  }
  VARIANT* out = data->vt == (VT_VARIANT | VT_BYREF) ? data->pvarVal : data;
  VariantClear(out);
  out->vt = VT_ARRAY | VT_UI1;
  out->parray = array;
  return S_OK;
}

HRESULT EmuSourceService::QueryInterfaceExtra(REFIID riid, void** ppv) {
  if (riid == zc::MakeGuid("{A1A51111-F3E6-11D3-ADAE-00A0C960FD47}")) {
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

const zo::DispatchTable& DispatchTableOf(EmuSourceService*) {
  using F = EmuSourceService;
  static const zo::DispatchTable table(
      "ISourceService", zc::MakeGuid("{A1A51111-F3E6-11D3-ADAE-00A0C960FD47}"),
      {
          zo::Method<&F::SourceFilePathName, VT_BSTR, VT_BSTR | VT_BYREF>("SourceFilePathName"),
          zo::Method<&F::ReadDisasmMemory, VT_I4, VT_I4, VT_VARIANT | VT_BYREF>("ReadDisasmMemory"),
      });
  return table;
}

}  // namespace fxcfake
