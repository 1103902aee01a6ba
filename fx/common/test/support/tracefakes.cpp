#include "tracefakes.h"

#include <cctype>

#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/omfsymbolstub.h"
#include "fxcommon/bytearray.h"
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
  auto it = paths.find(zo::AnsiFromBstr(name));
  *path = zo::BstrFromAnsi(it == paths.end() ? std::string() : it->second);
  return S_OK;
}

HRESULT EmuSourceService::ReadDisasmMemory(LONG address, LONG count, VARIANT* data) {
  ++reads;
  if (bytesPerRead > 0) count = bytesPerRead;
  std::vector<unsigned char> bytes;
  for (LONG i = 0; i < count; ++i) {
    auto it = memory.find(static_cast<ULONG>(address + i));
    bytes.push_back(it == memory.end() ? 0 : it->second);
  }
  fxc::PutByteArray(bytes, data->vt == (VT_VARIANT | VT_BYREF) ? data->pvarVal : data);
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

// --- the source objects ---

namespace {
constexpr IID kEmuIidOmfSource = zc::MakeGuid("{9B4B99D5-0917-11D4-A140-080090000179}");
constexpr CLSID kEmuClsidOmfSource = zc::MakeGuid("{9B4B99D6-0917-11D4-A140-080090000179}");
}  // namespace

std::map<ULONG, EmuSourceLine>& EmuSourceLines() {
  static std::map<ULONG, EmuSourceLine> lines;
  return lines;
}

HRESULT EmuOmfSource::AttachByAddress(LONG address) {
  attached_ = static_cast<ULONG>(address);
  found_ = EmuSourceLines().count(attached_) != 0;
  return found_ ? S_OK : S_FALSE;
}

HRESULT EmuOmfSource::GetLineOfAddress(LONG address, LONG* line, IDispatch** other) {
  if (other) *other = nullptr;
  auto it = EmuSourceLines().find(static_cast<ULONG>(address));
  if (it == EmuSourceLines().end()) return S_FALSE;
  *line = it->second.line;
  return S_OK;
}

HRESULT EmuOmfSource::GetStatementCount(LONG, LONG* count) {
  *count = 1;
  return S_OK;
}

HRESULT EmuOmfSource::GetLineAddress(LONG line, LONG, LONG* address) {
  auto it = EmuSourceLines().find(attached_);
  if (!found_ || it == EmuSourceLines().end() || it->second.line != line) return S_FALSE;
  *address = static_cast<LONG>(attached_);
  return S_OK;
}

HRESULT EmuOmfSource::GetName(BSTR* name) {
  auto it = EmuSourceLines().find(attached_);
  *name = zo::BstrFromAnsi(found_ && it != EmuSourceLines().end() ? it->second.source : std::string());
  return S_OK;
}

HRESULT EmuOmfSource::QueryInterfaceExtra(REFIID riid, void** ppv) {
  if (riid == kEmuIidOmfSource) {
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

const zo::DispatchTable& DispatchTableOf(EmuOmfSource*) {
  using F = EmuOmfSource;
  constexpr unsigned kRefI4 = VT_I4 | VT_BYREF;
  static const zo::DispatchTable table(
      "IOmfSource", kEmuIidOmfSource,
      {
          zo::Method<&F::AttachByAddress, VT_I4>("AttachByAddress"),
          zo::Method<&F::GetLineOfAddress, VT_I4, kRefI4, VT_DISPATCH | VT_BYREF>("GetLineOfAddress"),
          zo::Method<&F::GetStatementCount, VT_I4, kRefI4>("GetStatementCount"),
          zo::Method<&F::GetLineAddress, VT_I4, VT_I4, kRefI4>("GetLineAddress"),
          zo::Method<&F::GetName, VT_BSTR | VT_BYREF>("GetName"),
      });
  return table;
}

DWORD RegisterEmuOmfSource() {
  auto factory = zc::MakeObject<dbgfake::ObjectFactory<EmuOmfSource>>();
  DWORD cookie = 0;
  CoRegisterClassObject(kEmuClsidOmfSource, static_cast<IClassFactory*>(factory.Get()), CLSCTX_INPROC_SERVER,
                        REGCLS_MULTIPLEUSE, &cookie);
  return cookie;
}

}  // namespace fxcfake

namespace fxcfake {

namespace {

// The object-file manager's interface and no member.
class BareOmf : public zc::ComClass<BareOmf, IDispatch> {
 public:
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv) {
    if (riid != zc::MakeGuid("{23F4BA33-E819-11D3-A11F-080090000179}")) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
};

}  // namespace

void OfferTraceHostObjects(dbgfake::FakeHost& host) {
  host.SetObject("TextDesk.SourceService", zc::MakeObject<EmuSourceService>().Get());
  host.SetObject("SymStore.Omf", zc::MakeObject<BareOmf>().Get());
}

}  // namespace fxcfake
