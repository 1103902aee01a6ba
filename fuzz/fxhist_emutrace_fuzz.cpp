// The emulator trace modules on arbitrary definitions and frames: the input
// is "key=value" lines of a "Trace" section up to a line "--", then the
// bytes of the frames.  The descriptions are read, every frame goes
// through the decoded values, the record, status and instruction texts of
// both modules, the Kavel/C1 path rebuild, and the Vorn PC sources 1 and 3.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "com/server.h"
#include "dbgfunc/commands.h"
#include "mfc/coll.h"
#include "oleaut/bstr.h"
#include "oleaut/dispkit.h"
#include "pilothub/services.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherTrace.h"
#include "tracekavelc.h"
#include "tracevorn.h"

namespace {

// Refilled for every input. FuzzManager and FuzzConfig both look here, so a module sees the same
// definition whether it asks the manager or reads a frame description.
std::map<std::string, std::string> g_keys;
SHORT g_word0 = 3, g_item1 = 0;

// The manager and memory command, answering from the input's section.
class FuzzManager : public zc::ComClass<FuzzManager, zo::DispatchImpl<IDispatch, FuzzManager>> {
 public:
  // The section name is ignored, as the input has only one section. The fallback serves a missing
  // key only: a key that is present but holds no number gives 0.
  HRESULT GetConfigInt(BSTR, BSTR key, LONG fallback, LONG* value) {
    auto it = g_keys.find(zo::AnsiFromBstr(key));
    *value = it == g_keys.end() ? fallback : LONG(std::strtoul(it->second.c_str(), nullptr, 0));
    return S_OK;
  }
  // The caller owns the returned string, which is newly made on every path. A fallback that is not
  // a string becomes an empty text.
  HRESULT GetConfigString(BSTR, BSTR key, VARIANT fallback, BSTR* value) {
    auto it = g_keys.find(zo::AnsiFromBstr(key));
    *value = it != g_keys.end() ? zo::BstrFromAnsi(it->second)
                                : (fallback.vt == VT_BSTR ? SysAllocString(fallback.bstrVal) : zo::BstrFromAnsi(""));
    return S_OK;
  }
  // Profile numbers do not come from the input: the caller's own default is handed back.
  HRESULT GetProfileInt(BSTR, BSTR, BSTR, LONG fallback, LONG* value) {
    *value = fallback;
    return S_OK;
  }
  // The answer is the result code itself: 1 is S_FALSE, which still passes a SUCCEEDED test.
  HRESULT IsStopped() { return 1; }
  HRESULT MaskAddress(LONG*) { return S_OK; }
  HRESULT GetMaxAddress(LONG* value) {
    *value = 0xFFFF;
    return S_OK;
  }
  HRESULT Word0(SHORT* v) {
    *v = g_word0;
    return S_OK;
  }
  HRESULT Item1(SHORT* v) {
    *v = g_item1;
    return S_OK;
  }
  HRESULT FormatAddress(LONG address, BSTR* text) {
    *text = zo::BstrFromAnsi(std::to_string(address));
    return S_OK;
  }
  // The length comes from the low three bits of the address and lies between 1 and 8, so a walk
  // over instructions moves on at every step: address 0x1005 gives 5 + 1 = 6. The text carries a
  // tab and a control byte after the mnemonic.
  HRESULT DisassembleMemory(LONG, LONG address, VARIANT, SHORT* length, BSTR* text) {
    *length = SHORT(1 + (address & 7));
    *text = zo::BstrFromAnsi("OP\t\x01");
    return S_OK;
  }
  // Both interfaces are answered with the one IDispatch pointer, with a reference added for the
  // caller as COM requires.
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv) {
    if (riid == pilothub::IID_IManager || riid == pilothub::IID_IMemoryCommand) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
};

// Binds the names callers use to the methods above; Word0 and Item1 are reached under longer
// names. The listed types must follow each method's parameters in order, with the by-reference
// kinds for the outputs. The table is built once and shared by later calls.
const zo::DispatchTable& DispatchTableOf(FuzzManager*) {
  using F = FuzzManager;
  constexpr unsigned kRefI4 = VT_I4 | VT_BYREF, kRefI2 = VT_I2 | VT_BYREF, kRefBstr = VT_BSTR | VT_BYREF;
  static const zo::DispatchTable table(
      "IManager", pilothub::IID_IManager,
      {
          zo::Method<&F::GetConfigInt, VT_BSTR, VT_BSTR, VT_I4, kRefI4>("GetConfigInt"),
          zo::Method<&F::GetConfigString, VT_BSTR, VT_BSTR, VT_VARIANT, kRefBstr>("GetConfigString"),
          zo::Method<&F::GetProfileInt, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, kRefI4>("GetProfileInt"),
          zo::Method<&F::IsStopped>("IsStopped"),
          zo::Method<&F::MaskAddress, kRefI4>("MaskAddress"),
          zo::Method<&F::GetMaxAddress, kRefI4>("GetMaxAddress"),
          zo::Method<&F::Word0, kRefI2>("GetTargetInfoWord0"),
          zo::Method<&F::Item1, kRefI2>("GetTargetInfoItem1"),
          zo::Method<&F::FormatAddress, VT_I4, kRefBstr>("FormatAddress"),
          zo::Method<&F::DisassembleMemory, VT_I4, VT_I4, VT_VARIANT, kRefI2, kRefBstr>("DisassembleMemory"),
      });
  return table;
}

// Frames of the input, and nothing else the modules could ask.
class FuzzTarget : public CTetherObject, public CTetherTrace, public CTetherInfo {
 public:
  std::vector<std::vector<std::uint8_t>> frames;
  ULONG busWidth = 16;
  // The command base is reached through more than one parent class, so the cast chooses which part
  // of the object the caller gets. Other kinds get null.
  CTetherCommand* GetInterface(int kind) override {
    if (kind == kTetherTrace) return static_cast<CTetherTrace*>(this);
    if (kind == kTetherInfo) return static_cast<CTetherInfo*>(this);
    return nullptr;
  }
  int ExtendedCommand(const char*, int, void*, void*) override { return 0; }
  int ReadTrace(int) override { return 0; }
  // Indexes outside the input's frames give null, which FuzzTexts provokes at both ends. A pointer
  // handed out holds only until the next input replaces the frames.
  void* GetFrameValue(int frame) override {
    return frame >= 0 && std::size_t(frame) < frames.size() ? frames[std::size_t(frame)].data() : nullptr;
  }
  // Without frames the total is 0 and the last index is -1, an empty range.
  int GetTraceBuffer(CTetherTraceProgress* p) override {
    *p = CTetherTraceProgress{};
    p->total = LONG(frames.size());
    p->to = LONG(frames.size()) - 1;
    return 0;
  }
  int SetTraceMode(int, int) override { return 0; }
  int SetTraceCondition(int, int) override { return 0; }
  int EnableTrace(int) override { return 0; }
  int ClearTrace() override { return 0; }
  int SetTraceFullBreak(void*, int, int) override { return 0; }
  int SetTraceAddressTable(int, CPtrArray&) override { return 0; }
  int GetTraceValue(int) override { return 0x10000; }
  int NotifyTraceFrames(int, int) override { return 0; }
  int TraceReserved1(void*, int, int, int) override { return 0; }
  int TraceReserved2(int, int, int, int) override { return 0; }
  int ClearTraceRange(int) override { return 0; }
  int GetCpuInfo(int, ULONG* value) override {
    *value = busWidth;
    return 0;
  }
  void GetInfoValue(int, int* value) override { *value = 0; }
  void SetProcessorName(const char*) override {}
  int SetTargetProcessorName(CString) override { return 0; }
  int GetTargetProcessorNames(CStringArray&) override { return 0; }
  int GetTargetType() override { return 1; }
};

// The same lookup as the manager's, in the form a frame description reads. Numbers are parsed
// unsigned and then narrowed, so "0xFFFFFFFF" arrives as -1.
fxtrace::EmuConfig FuzzConfig() {
  return {[](const std::string& key, const std::string& fallback) {
            auto it = g_keys.find(key);
            return it == g_keys.end() ? fallback : it->second;
          },
          [](const std::string& key, std::int32_t fallback) {
            auto it = g_keys.find(key);
            return it == g_keys.end() ? fallback : std::int32_t(std::strtoul(it->second.c_str(), nullptr, 0));
          }};
}

template <class F>
void FuzzTexts(F& fn, LONG frames) {
  // Runs from -1 to the frame count inclusive, so one index before the first frame and one after
  // the last are asked for too.
  for (LONG i = -1; i <= frames; ++i) {
    BSTR text = nullptr;
    fn.GetRecordText(i, &text);
    SysFreeString(text);
    // Cleared after each free: a call that fails without setting its output would otherwise leave
    // the old string to be freed twice.
    text = nullptr;
    fn.GetRecordBusText(i, &text);
    SysFreeString(text);
    text = nullptr;
    SHORT start = 0;
    fn.GetStatusText(i, &start, &text);
    SysFreeString(text);
    LONG address = 0, data = 0, status = 0;
    for (SHORT in : {SHORT(0), SHORT(2), SHORT(6)}) {
      // The flags are passed by address, so each call gets its own copy and cannot alter the list
      // of starting values.
      SHORT flags = in;
      fn.GetTraceData(i, &address, &data, &status, &flags);
    }
    fn.CheckRecordIndex(i);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 8192) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  // The separator needs a line break on both sides. Without it the whole input is the section and
  // there are no frames.
  const std::size_t split = input.find("\n--\n");
  const std::string section = input.substr(0, split);
  const std::string bytes = split == std::string::npos ? std::string() : input.substr(split + 4);
  g_keys.clear();
  std::size_t from = 0;
  while (from < section.size()) {
    std::size_t end = section.find('\n', from);
    if (end == std::string::npos) end = section.size();
    const std::string line = section.substr(from, end - from);
    const std::size_t equal = line.find('=');
    // Only the first "=" divides the line: "a=b=c" stores "b=c" under "a". A key given twice keeps
    // its last value.
    if (equal != std::string::npos) g_keys[line.substr(0, equal)] = line.substr(equal + 1);
    from = end + 1;
  }
  // Detached so that this one reference lasts for the whole process; each input connects the
  // modules to the same object.
  static auto* manager = zc::MakeObject<FuzzManager>().Detach();
  static FuzzTarget target;
  // Read ahead of the modules only to learn the frame size, which is needed to cut the bytes into
  // frames.
  fxtrace::EmuFrameDescription probe;
  probe.Read(FuzzConfig());
  // Sizes from 1 to 256 are taken from the definition; anything else falls back to 28, which also
  // keeps the cutting loop moving.
  const std::size_t frameBytes = probe.frameBytes > 0 && probe.frameBytes <= 256 ? probe.frameBytes : 28;
  target.frames.clear();
  for (std::size_t at = 0; at < bytes.size() && target.frames.size() < 64; at += frameBytes) {
    // Starts as zeros, so a short last frame is padded. With 28-byte frames, 60 bytes make three
    // frames, the last holding 4 input bytes and 24 zeros.
    std::vector<std::uint8_t> frame(frameBytes, 0);
    for (std::size_t k = 0; k < frameBytes && at + k < bytes.size(); ++k) frame[k] = std::uint8_t(bytes[at + k]);
    target.frames.push_back(std::move(frame));
  }
  const LONG count = LONG(target.frames.size());
  // The target's variants follow from the input's length, so no byte of the input is spent on
  // them. A length of 24 gives word 4, item 0x700 and a bus width of 32.
  g_word0 = SHORT(size % 5);
  g_item1 = (size & 8) ? 0x700 : 0x690;
  target.busWidth = (size & 16) ? 32 : 16;

  fxhistkc::ThePartners().Connect(nullptr, manager);
  fxhistkc::ThePartners().SetTarget(&target);
  fxhistkc::CTraceFunctionKavelC& kc = fxhistkc::TheTraceFunction();
  kc.desc.Read(FuzzConfig());
  kc.getPC = LONG(size % 3);
  kc.columns = {"PC",       "Address",     "Data", "status", "trigger status", "event out",
                "bus size", "access size", "Ei",   "Trg",    "Address/PC"};
  kc.UploadTrace();
  // Set after the upload, so that the range covers the input's frames whatever the upload left
  // there.
  kc.firstFrame = 0;
  kc.lastFrame = count;
  FuzzTexts(kc, count);
  kc.ReconstructPath(0, count);
  // The target is withdrawn before the manager is disconnected, and both before the other module
  // is given the same two objects.
  fxhistkc::ThePartners().SetTarget(nullptr);
  fxhistkc::ThePartners().Disconnect();

  fxhistvorn::ThePartners().Connect(nullptr, manager);
  fxhistvorn::ThePartners().SetTarget(&target);
  fxhistvorn::CTraceFunctionVorn& vn = fxhistvorn::TheTraceFunction();
  vn.desc.Read(FuzzConfig());
  vn.columns = {"PC", "Address", "Data", "status", "Tag", "event out", "bus size", "Trg"};
  vn.traceMode = SHORT(size % 3);
  // Ranges from -1 to 5, so negative and zero counts occur as well.
  vn.sampleCount = LONG(size % 7) - 1;
  for (LONG source : {1L, 3L}) {
    vn.getPC = source;
    // Repeated for each PC source, so that the texts follow an upload made with that source; the
    // description and columns stay as set above.
    vn.UploadTrace();
    FuzzTexts(vn, count);
  }
  fxhistvorn::ThePartners().SetTarget(nullptr);
  fxhistvorn::ThePartners().Disconnect();
  return 0;
}
