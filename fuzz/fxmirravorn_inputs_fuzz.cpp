// FxMirraVorn's inputs from outside: the first byte chooses the reader,
// the rest is its input.  0: a coverage data file, loaded, loaded again
// (the same bits) and merged over itself (no bit lost).  1: address group
// entry texts for the Quor emulator's trace object ("SetManualTrace-
// AddressGroup", then each line to "SetTraceAddressGroup"): no two groups
// share a slot.  2: a performance profile, "section|key=value" lines
// ("Performance|MaxNum", "PerfEntry%d|..."): loaded, saved and loaded again
// to the same sections.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "com/server.h"
#include "coveragevorn.h"
#include "debuggerfakes/fakeperformance.h"
#include "mirraquor.h"
#include "perfvorn.h"
#include "oleaut/bstr.h"
#include "oleaut/dispkit.h"
#include "pilothub/services.h"
#include "tetherif/CTetherCoverage.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherObject.h"

namespace {

// Feeds one input to the coverage, address group or performance code and traps when a result
// breaks a rule that must hold for any input. The function objects under test live for the whole
// process, so each path resets its object before use. They are connected once to a fake manager
// and a fake target. This table is the manager's profile storage, keyed by section and key; the
// profile path fills it from the input, and the manager's profile methods read and change it.
std::map<std::pair<std::string, std::string>, std::string> g_mirraProfile;

// The manager's answers the readers ask for, with the profile in a table.
class MirraFuzzManager : public zc::ComClass<MirraFuzzManager, zo::DispatchImpl<IDispatch, MirraFuzzManager>> {
 public:
  HRESULT GetStopCount(LONG* count) {
    *count = 1;
    return S_OK;
  }
  HRESULT IsStopped() { return S_OK; }
  // The fallback serves only a missing key; a stored text that is no number gives 0. Base 0 lets
  // the text choose its radix, so "0x10" reads as 16 and "010" as 8.
  HRESULT GetProfileInt(BSTR, BSTR section, BSTR key, LONG fallback, LONG* value) {
    auto it = g_mirraProfile.find({zo::AnsiFromBstr(section), zo::AnsiFromBstr(key)});
    *value = it == g_mirraProfile.end() ? fallback : LONG(std::strtol(it->second.c_str(), nullptr, 0));
    return S_OK;
  }
  // A key stored with an empty value gives the empty text, not the fallback. The caller gets a new
  // BSTR and must free it.
  HRESULT GetProfileString(BSTR, BSTR section, BSTR key, BSTR fallback, BSTR* value) {
    auto it = g_mirraProfile.find({zo::AnsiFromBstr(section), zo::AnsiFromBstr(key)});
    *value = zo::BstrFromAnsi(it == g_mirraProfile.end() ? zo::AnsiFromBstr(fallback) : it->second);
    return S_OK;
  }
  // Stored as decimal text, which GetProfileInt reads back as the same number.
  HRESULT WriteProfileInt(BSTR, BSTR section, BSTR key, LONG value) {
    g_mirraProfile[{zo::AnsiFromBstr(section), zo::AnsiFromBstr(key)}] = std::to_string(value);
    return S_OK;
  }
  HRESULT WriteProfileString(BSTR, BSTR section, BSTR key, BSTR value) {
    g_mirraProfile[{zo::AnsiFromBstr(section), zo::AnsiFromBstr(key)}] = zo::AnsiFromBstr(value);
    return S_OK;
  }
  // The section name must match in full, so deleting "PerfEntry1" keeps "PerfEntry10". The loop
  // goes on from the iterator erase returns, as the erased one is no longer valid.
  HRESULT DeleteProfileSection(VARIANT, BSTR section) {
    const std::string name = zo::AnsiFromBstr(section);
    for (auto it = g_mirraProfile.begin(); it != g_mirraProfile.end();)
      it = it->first.first == name ? g_mirraProfile.erase(it) : std::next(it);
    return S_OK;
  }
  HRESULT get_LoadPending(SHORT* value) {
    *value = 0;
    return S_OK;
  }
  HRESULT FormatAddress(LONG address, BSTR* text) {
    *text = zo::BstrFromAnsi(std::to_string(address));
    return S_OK;
  }
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv) {
    if (riid == pilothub::IID_IManager) {
      *ppv = static_cast<IDispatch*>(this);
      // The pointer handed out carries its own reference, which the caller releases.
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
};

const zo::DispatchTable& DispatchTableOf(MirraFuzzManager*) {
  using F = MirraFuzzManager;
  // The VT lists repeat the parameters of the methods above in order, with VT_BYREF for the out
  // pointers, so a changed signature needs its row changed too.
  static const zo::DispatchTable table(
      "IManager", pilothub::IID_IManager,
      {
          zo::Method<&F::GetStopCount, VT_I4 | VT_BYREF>("GetStopCount"),
          zo::Method<&F::IsStopped>("IsStopped"),
          zo::Method<&F::GetProfileInt, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, VT_I4 | VT_BYREF>("GetProfileInt"),
          zo::Method<&F::GetProfileString, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR | VT_BYREF>("GetProfileString"),
          zo::Method<&F::WriteProfileInt, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4>("WriteProfileInt"),
          zo::Method<&F::WriteProfileString, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR>("WriteProfileString"),
          zo::Method<&F::DeleteProfileSection, VT_VARIANT, VT_BSTR>("DeleteProfileSection"),
          zo::PropGet<&F::get_LoadPending, VT_I2 | VT_BYREF>("LoadPending"),
          zo::Method<&F::FormatAddress, VT_I4, VT_BSTR | VT_BYREF>("FormatAddress"),
      });
  return table;
}

// A 20-bit address space (256 pages) with an emulator that covers nothing.
class MirraFuzzTarget : public CTetherObject, public CTetherInfo, public CTetherCoverage {
 public:
  // The casts choose the base subobject for the kind asked; the bases lie at different places in
  // the object, so the pointers are not interchangeable.
  CTetherCommand* GetInterface(int kind) override {
    if (kind == kTetherInfo) return static_cast<CTetherInfo*>(this);
    if (kind == kTetherCoverage) return static_cast<CTetherCoverage*>(this);
    return nullptr;
  }
  int ExtendedCommand(const char*, int, void*, void*) override { return 0; }
  int GetCpuInfo(int, ULONG* value) override {
    *value = 20;
    return 0;
  }
  void GetInfoValue(int, int* value) override { *value = 0; }
  void SetProcessorName(const char*) override {}
  int SetTargetProcessorName(CString) override { return 0; }
  int GetTargetProcessorNames(CStringArray&) override { return 0; }
  int GetTargetType() override { return 0; }
  int SetCoverage(int) override { return 0; }
  // Fills the whole buffer with zeros and leaves the size as it was asked.
  int ReadCoverage(ULONG*, unsigned* size, unsigned char* buffer) override {
    for (unsigned i = 0; i < *size; ++i) buffer[i] = 0;
    return 0;
  }
};

// Flattens the pages into one bit per address, lowest bit first: page 2, byte 3, bit 5 becomes
// index 2 * 4096 + 3 * 8 + 5 = 8221. A page without storage adds 4096 clear bits, which keeps
// later indexes in place and makes it equal to a page of zeros.
std::vector<bool> MirraBits(const fxmirra::CCoverageFunctionVorn& fn) {
  std::vector<bool> bits;
  for (const auto& page : fn.Pages())
    for (std::size_t j = 0; j < 512; ++j)
      for (int k = 0; k < 8; ++k) bits.push_back(page.bits && (((*page.bits)[j] >> k) & 1));
  return bits;
}

void MirraFuzzCoverageFile(const std::uint8_t* data, std::size_t size) {
  // The process's own file: another run of this target writing between the
  // two loads would change the second load's bits.
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("fxmirravorn_fuzz-" + std::to_string(getpid()) + ".cov")).string();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return;
  std::fwrite(data, 1, size, out);
  std::fclose(out);
  fxmirra::CCoverageFunctionVorn& fn = fxmirra::TheCoverageFunction();
  fn.Terminate();
  BSTR name = zo::BstrFromAnsi(path);
  const HRESULT first = fn.LoadCoverageData(name);
  // Only 0 and 1 are accepted results. After 1 the reload and merge checks are left out.
  if (first != 0 && first != 1) __builtin_trap();
  const std::vector<bool> loaded = MirraBits(fn);
  if (first == 0) {
    if (fn.LoadCoverageData(name) != 0 || MirraBits(fn) != loaded) __builtin_trap();
    if (fn.AddCoverageData(name) != 0) __builtin_trap();
    const std::vector<bool> merged = MirraBits(fn);
    // Checked in one direction: a loaded bit must survive the merge, while an additional bit would
    // pass.
    for (std::size_t i = 0; i < loaded.size(); ++i)
      if (loaded[i] && !merged[i]) __builtin_trap();
  }
  SysFreeString(name);
  std::remove(path.c_str());
}

// Starts with one empty line, so the result has a first element even for no data. A final line
// feed adds an empty line: "a\nb\n" gives "a", "b" and "".
std::vector<std::string> MirraLines(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < size; ++i)
    if (data[i] == '\n')
      lines.emplace_back();
    else
      lines.back() += char(data[i]);
  return lines;
}

void MirraFuzzGroups(const std::uint8_t* data, std::size_t size) {
  fxhistmq::CTraceFunctionMirraQuor& fn = fxhistmq::TheMirraQuorFunction();
  // A new group object for each input keeps entries of an earlier one out of the checks below.
  fn.groups = std::make_unique<fxhistmq::CAddressGroup>(fn);
  const std::vector<std::string> lines = MirraLines(data, size);
  VARIANT out;
  VariantInit(&out);
  VARIANT in;
  VariantInit(&in);
  in.vt = VT_BSTR;
  in.bstrVal = zo::BstrFromAnsi(lines[0]);
  // The first line goes to function 2002, each later line to 2007, and 2010 closes the sequence
  // with an empty argument. The results are ignored, since refused text is normal; only the
  // entries left behind are judged.
  fn.ExecuteExtendedFunction(2002, in, &out);
  VariantClear(&in);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    in.vt = VT_BSTR;
    in.bstrVal = zo::BstrFromAnsi(lines[i]);
    fn.ExecuteExtendedFunction(2007, in, &out);
    VariantClear(&in);
    VariantClear(&out);
  }
  fn.ExecuteExtendedFunction(2010, in, &out);
  VariantClear(&out);
  if (fn.groups->entries.size() > fxhistmq::CAddressGroup::kMaxEntries) __builtin_trap();
  // Code and data slots are counted apart, so code slot 3 and data slot 3 may both be in use. A
  // negative slot means none and is not checked for duplicates.
  std::set<LONG> codeSlots, dataSlots;
  for (const auto& e : fn.groups->entries) {
    if (!e.Used()) continue;
    if (e.codeSlot >= 16 || e.dataSlot >= 16) __builtin_trap();
    if (e.codeSlot >= 0 && !codeSlots.insert(e.codeSlot).second) __builtin_trap();
    if (e.dataSlot >= 0 && !dataSlots.insert(e.dataSlot).second) __builtin_trap();
  }
}

// Several keys of one section count once, as the names go into a set.
std::set<std::string> MirraPerfSections() {
  std::set<std::string> names;
  for (const auto& [key, value] : g_mirraProfile)
    if (key.first.rfind("PerfEntry", 0) == 0) names.insert(key.first);
  return names;
}

void MirraFuzzProfile(const std::uint8_t* data, std::size_t size) {
  static dbgfake::FakePerformanceInfoClass infoClass;
  infoClass.made.clear();
  g_mirraProfile.clear();
  for (const std::string& line : MirraLines(data, size)) {
    // Splits at the first bar and the first equals sign: "Performance|MaxNum=3" has them at 11 and
    // 18, so the key is the 6 characters from 12. Later equals signs stay in the value, and a
    // repeated key keeps its last value.
    const std::size_t bar = line.find('|'), eq = line.find('=');
    if (bar == std::string::npos || eq == std::string::npos || eq < bar) continue;
    g_mirraProfile[{line.substr(0, bar), line.substr(bar + 1, eq - bar - 1)}] = line.substr(eq + 1);
  }
  fxmirra::CPerformanceFunctionVorn& fn = fxmirra::ThePerformanceFunction();
  fn.Terminate();
  const HRESULT loaded = fn.LoadProfile();
  // Arbitrary settings may be refused here, but what SaveProfile wrote must load with 0 below.
  if (loaded != 0 && loaded != pilothub::kSettingsNotApplied) __builtin_trap();
  std::size_t listed = 0;
  for (const auto& e : fn.Entries()) {
    if (!e.info) continue;
    ++listed;
    // Starts as null so that freeing it is harmless when GetItemText sets nothing.
    BSTR text = nullptr;
    const HRESULT hr = fn.GetItemText(e.token, &text);
    SysFreeString(text);
    if (hr != 0 && hr != pilothub::kNotCarriedOut) __builtin_trap();
  }
  // Each listed entry needs a section of its own; more sections than entries are allowed.
  if (fn.SaveProfile() != 0 || MirraPerfSections().size() < listed) __builtin_trap();
  if (fn.LoadProfile() != 0) __builtin_trap();
  std::size_t again = 0;
  for (const auto& e : fn.Entries()) again += e.info ? 1 : 0;
  if (again != listed) __builtin_trap();
  fn.Terminate();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static MirraFuzzTarget target;
  // Runs once, before the size check, so even an empty first input connects the partners. The
  // static pointer keeps the manager alive between inputs.
  static zc::ComPtr<zc::ComObject<MirraFuzzManager>> manager = [] {
    auto m = zc::MakeObject<MirraFuzzManager>();
    fxmirra::ThePartners().Connect(nullptr, m.Get());
    fxmirra::ThePartners().SetTarget(&target);
    fxmirra::ThePerformanceFunction().Terminate();
    return m;
  }();
  if (size < 1 || size > 65536) return 0;
  switch (data[0] % 3) {
    case 0:
      MirraFuzzCoverageFile(data + 1, size - 1);
      break;
    case 1:
      MirraFuzzGroups(data + 1, size - 1);
      break;
    case 2:
      MirraFuzzProfile(data + 1, size - 1);
      break;
    default:
      break;
  }
  return 0;
}
