// The object's life cycle, profile section, settings, notifications and
// extended functions.
#include <cstdlib>

#include "dbgfunc/commands.h"
#include "fxcommon/hostobject.h"
#include "mirraquor.h"
#include "oleaut/ccomvariant.h"
#include "pilothub/results.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherTimer.h"
#include "tetherif/CTetherTrace.h"

namespace fxhistmq {

namespace {

// Drives the emulator's trace through the tether trace object and keeps the matching settings in
// the fields inherited from the Vorn object. Most setters refuse while the target runs; without a
// trace object they only store the value and answer 1, otherwise they make the change with
// recording paused. LoadTraceFormat stores an upload token and starts the read, and UploadTrace
// later announces that token until nothing remains. Address group requests go by number through
// ExecuteExtendedFunction to the CAddressGroup that Initialize creates and Terminate drops.
HRESULT MqRefused(int rc) { return pilothub::OrCode(pilothub::kSettingRefused, rc); }
// Maps trigger points 0, 1, 2 to driver codes 2, 1, 0. Point 3 and values out of range share code
// 2 with point 0, so the code can't be turned back into a point.
int MqPointCode(int point) {
  static const int kCodes[4] = {2, 1, 0, 2};
  return point >= 0 && point < 4 ? kCodes[point] : 2;
}
// Mode 1 gives driver mode 2. Mode 2 gives 1 only with trigger point 1, otherwise 2 as well; other
// modes give 0.
int MqModeCode(int mode, int point) { return mode == 1 ? 2 : mode == 2 ? (point == 1 ? 1 : 2) : 0; }
// Together with MqPointOfProfile this round-trips points 0, 1 and 2 as 3, 2 and 1. Point 3 is
// saved as 2 and so comes back as 1.
LONG MqProfilePoint(int point) { return point == 0 ? 3 : point == 2 ? 1 : 2; }
SHORT MqPointOfProfile(LONG code) { return code == 1 ? 2 : code == 3 ? 0 : 1; }

// The numbers must agree with the cases in ExecuteExtendedFunction, since callers look up a name
// here first and then call by number.
const fxc::ExtendedFunctionEntry kMqFunctions[] = {
    {"GetAutoTraceAddressGroup", 2000},     {"SetAutoTraceAddressGroup", 2001},  {"SetManualTraceAddressGroup", 2002},
    {"GetAutoTraceAddressGroupFlag", 2003}, {"SetAddressConvertPriority", 2004}, {"GetAddressConvertPriority", 2005},
    {"GetTraceAddressGroup", 2006},         {"SetTraceAddressGroup", 2007},      {"ClearTraceAddressGroup", 2008},
    {"ClearTraceAddressGroupAll", 2009},    {"StatusTraceAddressGroup", 2010},
};

std::string MqText(const VARIANT& in) {
  const VARIANT& v = fxc::Referenced(in);
  return v.vt == VT_BSTR ? fxc::TextOf(v.bstrVal) : std::string();
}
// A VT_BOOL true arrives as -1, and a VT_I2 keeps its sign; case 2004 relies on this.
LONG MqNumber(const VARIANT& in) {
  const VARIANT& v = fxc::Referenced(in);
  return v.vt == VT_I2 ? v.iVal : v.vt == VT_BOOL ? v.boolVal : fxc::Payload(v);
}

}  // namespace

CTraceFunctionMirraQuor& TheMirraQuorFunction() {
  static CTraceFunctionMirraQuor object;
  return object;
}

CTraceFunctionMirraQuor::CTraceFunctionMirraQuor() = default;
CTraceFunctionMirraQuor::~CTraceFunctionMirraQuor() = default;

// A stop that fails is returned before the change runs. A change that fails returns before the
// restart, so recording then stays off, while positive answers such as 1 count as success and
// restart it. The restart's own answer is dropped.
template <class Change>
HRESULT CTraceFunctionMirraQuor::Paused(Change&& change) {
  const bool wasOn = recording != 0;
  if (wasOn)
    if (HRESULT hr = CTraceFunctionVorn::SetTraceRecording(0)) return hr;
  const HRESULT hr = change();
  if (FAILED(hr)) return hr;
  if (wasOn) CTraceFunctionVorn::SetTraceRecording(1);
  return hr;
}

HRESULT CTraceFunctionMirraQuor::Initialize() {
  return fxc::Shielded([&]() -> HRESULT {
    fxc::Partners& p = ThePartners();
    if (!p.Manager()) throw fxc::MissingPartner{};
    if (!fxc::HostObject(p, "TextDesk.SourceService", fxc::kIidSourceService)) return 1;
    sensitive = ConfigInt("Sensitive", 1) != 0;
    CTetherTrace* t = Trace();
    // The configured count wins over the trace object's value 0; with no trace object the count is
    // 0 whatever the configuration says.
    frameCount = t ? ConfigInt("FrameCount", t->GetTraceValue(0)) : 0;
    scopeCount = ConfigInt("ScopeCount", 1);
    scope = 0;
    ReadFrameDescription();
    scopeValidBit = std::uint32_t(ConfigInt("ScopeValidBit", 0));
    instructionBusValidBit = std::uint32_t(ConfigInt("InstructionBusValidBit", 0));
    isaValidBit = std::uint32_t(ConfigInt("IsaValidBit", 0));
    addDataHeader = Config("AddDataHeader", "");
    scopeBusHeader = Config("ScopeBusHeader", "");
    gpcCheckHeader = Config("GpcCheckHeader", "");
    uploadToken = -1;
    StartSettings(64, 0);
    groups = std::make_unique<CAddressGroup>(*this);
    return 0;
  });
}

HRESULT CTraceFunctionMirraQuor::Terminate() {
  // The groups hold a reference to this object, which is static and outlives Terminate. Until the
  // next Initialize or extended function call the pointer is null, so its users test it.
  groups.reset();
  CTraceFunctionVorn::Terminate();
  // Set after the base's Terminate, so 64 stands whatever the base leaves there.
  sampleCount = 64;
  return 0;
}

namespace {
const fxhistvorn::CTraceFunctionVorn::ProfileForm kMqForm = {MqProfilePoint, MqPointOfProfile, false, false, false};
}  // namespace

HRESULT CTraceFunctionMirraQuor::SaveProfile() {
  const HRESULT hr = WriteProfile(kMqForm);
  // The groups are written only after the base section succeeded with exactly 0.
  if (hr == 0 && groups) return fxc::Shielded([&]() -> HRESULT { return groups->SaveProfile(), 0; });
  return hr;
}

HRESULT CTraceFunctionMirraQuor::LoadProfile() {
  const HRESULT hr = ReadProfile(kMqForm);
  // The comma drops the answer of the groups' load, so groups that can't be loaded don't turn a
  // good base profile into a failure.
  if (hr == 0 && groups) return fxc::Shielded([&]() -> HRESULT { return groups->LoadProfile(), 0; });
  return hr;
}

HRESULT CTraceFunctionMirraQuor::GetExtendedFunctionID(BSTR name, LONG* id) {
  const std::string text = fxc::TextOf(name);
  // The match is exact and case-sensitive. An unknown name also sets the id to 0, which no
  // function uses.
  for (const auto& row : kMqFunctions)
    if (text == row.name) {
      if (id) *id = row.id;
      return 0;
    }
  if (id) *id = 0;
  return pilothub::kNotCarriedOut;
}

HRESULT CTraceFunctionMirraQuor::ExecuteExtendedFunction(LONG id, VARIANT in, VARIANT* out) {
  return fxc::Shielded([&]() -> HRESULT {
    // Covers calls before Initialize or after Terminate, which would otherwise dereference a null
    // pointer.
    if (!groups) groups = std::make_unique<CAddressGroup>(*this);
    CAddressGroup& g = *groups;
    // A caller may pass no out variant; the result is then dropped and the call still succeeds.
    // Otherwise the variant must be initialized, because its old content is released first.
    auto giveText = [&](const std::string& text) {
      if (!out) return;
      VariantClear(out);
      out->vt = VT_BSTR;
      out->bstrVal = fxc::NewBstr(text);
    };
    auto giveBool = [&](bool value) {
      if (!out) return;
      VariantClear(out);
      out->vt = VT_BOOL;
      out->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    };
    switch (id) {
      case 2000: {
        std::string text;
        const std::vector<CTetherAddress> found = g.Detect(CAddressGroup::kMaxEntries);
        // The number before the colon is the position in the list, the one after it the group's
        // own number, as in "1:1, 0x80200000, 2;". Nothing is applied here.
        for (std::size_t i = 0; i < found.size(); ++i) text += std::to_string(i) + ":" + GroupEntryText(found[i]) + ";";
        giveText(text);
        return 0;
      }
      case 2001:
        return g.Auto();
      case 2002: {
        std::vector<CTetherAddress> list;
        const std::string text = MqText(in);
        std::size_t at = 0;
        // Reads the form that 2000 writes. Each item must end in a semicolon: "0:0, 0x00000000,
        // 1;1:1, 0x80200000, 2" yields only the first entry. The index before the colon is
        // optional and ignored, and items that don't parse are skipped.
        for (std::size_t end;
             list.size() < CAddressGroup::kMaxEntries && (end = text.find(';', at)) != std::string::npos;
             at = end + 1) {
          const std::string item = text.substr(at, end - at);
          const std::size_t colon = item.find(':');
          CTetherAddress e;
          if (ParseGroupEntry(colon == std::string::npos ? item : item.substr(colon + 1), e)) list.push_back(e);
        }
        return g.Manual(list);
      }
      case 2003:
        giveBool(g.autoFlag);
        return 0;
      case 2004:
        // Only a low word of 0xFFFF, which is VARIANT_TRUE, switches this on; a plain 1 switches
        // it off.
        g.priorityKseg0 = (MqNumber(in) & 0xFFFF) == 0xFFFF;
        return 0;
      case 2005:
        giveBool(g.priorityKseg0);
        return 0;
      case 2006: {
        const CTetherAddress* e = g.ByNumber(SHORT(MqNumber(in)));
        if (!e) return pilothub::kNotCarriedOut;
        giveText(GroupEntryText(*e));
        return 0;
      }
      case 2007: {
        const std::string text = MqText(in);
        const std::size_t colon = text.find(':');
        CTetherAddress e;
        if (colon == std::string::npos) return pilothub::kNotCarriedOut;
        std::string item = text.substr(colon + 1);
        if (const std::size_t semi = item.find(';'); semi != std::string::npos) item.resize(semi);
        if (!ParseGroupEntry(item, e)) return pilothub::kNotCarriedOut;
        // The target number is the one before the colon and is passed apart from the entry's own:
        // "3:0, 0x00200000, 1;" hands over 3 with an entry numbered 0. Without digits there it is
        // 0.
        return g.SetOne(e, LONG(std::strtol(text.c_str(), nullptr, 10)));
      }
      case 2008:
        return g.ClearOne(SHORT(MqNumber(in)));
      case 2009:
        return g.ClearAll();
      case 2010:
        giveText(g.StatusText());
        return 0;
      default:
        return pilothub::kNotCarriedOut;
    }
  });
}

HRESULT CTraceFunctionMirraQuor::OnDebugEvent(LONG id, VARIANT, VARIANT) {
  // The inner results are dropped, so the sender gets 0 even when a handler was refused.
  fxc::Shielded([&]() -> HRESULT {
    switch (id) {
      case 0x2013:
        ClearTraceMemory();
        break;
      case 0x2022:
      case 0x2801:
        // Groups set by hand survive these events, because only the automatic flag lets them be
        // detected again.
        if (groups && groups->autoFlag) groups->Auto();
        break;
      case 0x2300:
        SetTraceRecording(0);
        break;
      case 0x2301:
        UploadTrace();
        break;
      default:
        break;
    }
    return 0;
  });
  return 0;
}

// ---------------------------------------------------------------- settings

HRESULT CTraceFunctionMirraQuor::SetTraceMode(SHORT modeArg) {
  if (!ThePartners().IsStopped()) return pilothub::kRefusedWhileRunning;
  int mode = modeArg;
  CTetherTrace* t = Trace();
  if (!t) {
    if (mode < 0 || mode > 2) mode = 0;
    traceMode = SHORT(mode);
    return 1;
  }
  return Paused([&]() -> HRESULT {
    // The trigger point is made to fit before it is translated. Mode 2 with point 3 falls back to
    // point 1, so the driver gets (1, 1); mode 0 gives (0, 1).
    if ((mode != 1 && mode != 2) || (mode == 2 && triggerPoint == 3)) triggerPoint = 1;
    traceMode = SHORT(mode);
    const int rc = t->SetTraceMode(MqModeCode(mode, triggerPoint), MqPointCode(triggerPoint));
    return rc < 0 ? MqRefused(rc) : 0;
  });
}

HRESULT CTraceFunctionMirraQuor::SetTraceModeAndSize(LONG point, LONG delay) {
  if (!ThePartners().IsStopped()) return pilothub::kRefusedWhileRunning;
  if (traceMode != 1) return 1;
  CTetherTrace* t = Trace();
  if (!t) {
    triggerPoint = SHORT(point);
    delayCount = delay;
    return 1;
  }
  return Paused([&]() -> HRESULT {
    // The delay isn't part of this call; it is only kept in delayCount. Both fields change after
    // the driver accepts, so a refusal leaves the old pair.
    const int rc = t->SetTraceMode(2, MqPointCode(int(point)));
    if (rc < 0) return MqRefused(rc);
    delayCount = delay;
    triggerPoint = SHORT(point);
    return 0;
  });
}

HRESULT CTraceFunctionMirraQuor::SetTraceTrigger(LONG point, LONG sample) {
  if (!ThePartners().IsStopped()) return pilothub::kRefusedWhileRunning;
  if (traceMode != 2) return 1;
  CTetherTrace* t = Trace();
  if (!t) {
    triggerPoint = SHORT(point);
    sampleCount = sample;
    return 1;
  }
  // Points other than 1 belong to mode 1. The mode must be switched first, because
  // SetTraceModeAndSize answers 1 in any other; the sample is not stored on this path.
  if (point != 1) {
    traceMode = 1;
    return SetTraceModeAndSize(point, delayCount);
  }
  return Paused([&]() -> HRESULT {
    int rc = t->SetTraceMode(1, 1);
    if (rc < 0) return MqRefused(rc);
    rc = t->SetTraceCondition(1, int(sample));
    if (rc >= 0) rc = t->SetTraceCondition(2, 1);
    if (rc < 0) {
      // The driver mode was already changed, so it is set again with the old trigger point, and
      // the fields keep their old values.
      t->SetTraceMode(1, MqPointCode(triggerPoint));
      return MqRefused(rc);
    }
    triggerPoint = 1;
    sampleCount = sample;
    return 0;
  });
}

HRESULT CTraceFunctionMirraQuor::SetRecordMode(SHORT mode) {
  if (!ThePartners().IsStopped()) return pilothub::kRefusedWhileRunning;
  if (traceMode == 1 || traceMode == 2) return 1;
  const std::string text = Config("RecordMode", "0,1,2,3,4,5,6");
  // An empty list in the configuration admits every mode.
  bool listed = text.empty();
  for (const std::string& item : fxc::SplitText(text, ',')) listed = listed || LONG(fxc::ParsePrefixed(item)) == mode;
  if (!listed) return 1;
  CTetherTrace* t = Trace();
  if (!t) {
    overwrite = mode == 2;
    return 1;
  }
  return Paused([&]() -> HRESULT {
    const int rc = t->SetTraceCondition(2, mode == 2);
    if (rc < 0) return MqRefused(rc);
    // Only mode 2 differs here: an accepted mode 5 reads back from GetRecordMode as 0.
    overwrite = mode == 2;
    return 0;
  });
}

HRESULT CTraceFunctionMirraQuor::GetRecordMode(SHORT* mode) {
  if (mode) *mode = overwrite ? 2 : 0;
  return HasTarget() && traceMode == 0 ? 0 : 1;
}

HRESULT CTraceFunctionMirraQuor::SelectAvailableStatus(SHORT n) {
  if (scopeCount == 0) return 0;
  if (n < 0 || n >= scopeCount) return 1;
  CTetherTrace* t = Trace();
  if (!t) {
    scope = n;
    return 1;
  }
  return Paused([&]() -> HRESULT {
    const int rc = t->SetTraceCondition(5, n);
    if (rc < 0) return MqRefused(rc);
    // The next LoadTraceFormat picks its ScopeName and FormatScope entries by this number.
    scope = n;
    return 0;
  });
}

HRESULT CTraceFunctionMirraQuor::SetTraceSettingB(SHORT value) {
  const HRESULT hr = CTraceFunctionVorn::SetTraceSettingB(value);
  if (hr == 0)
    if (auto* timer = ThePartners().Get<CTetherTimer>(kTetherTimer)) timer->SetTimer(2, 1);
  return hr;
}

HRESULT CTraceFunctionMirraQuor::ClearTraceMemory() {
  const HRESULT hr = CTraceFunctionVorn::ClearTraceMemory();
  if (hr == 0)
    if (auto* timer = ThePartners().Get<CTetherTimer>(kTetherTimer)) timer->SetTimer(2, 1);
  return hr;
}

HRESULT CTraceFunctionMirraQuor::GetTraceCapability(LONG* value) { return fxc::Give(value, 0x6400077); }

HRESULT CTraceFunctionMirraQuor::LoadTraceFormat(LONG token) {
  return fxc::Shielded([&]() -> HRESULT {
    // Recording is stopped for the read and not resumed here, unlike in the setters that use
    // Paused.
    if (recording)
      if (HRESULT hr = CTraceFunctionVorn::SetTraceRecording(0)) return hr;
    columns.clear();
    scopeName = Config("ScopeName" + std::to_string(scope), "");
    for (const std::string& c : fxc::SplitText(Config("FormatScope" + std::to_string(scope), ""), ','))
      if (!fxc::Trimmed(c).empty()) columns.push_back(fxc::Trimmed(c));
    // Stored before the read starts, so an upload event arriving during that call already finds
    // it.
    uploadToken = token;
    if (CTetherTrace* t = Trace()) t->ReadTrace(1);
    formatLoaded = 1;
    return 0;
  });
}

HRESULT CTraceFunctionMirraQuor::UploadTrace() {
  return fxc::Shielded([&]() -> HRESULT {
    CTetherTraceProgress b{};
    if (!Buffer(b)) return 0;
    // Copied because the last round clears the field before notifying. With token 7, each event
    // announces 7, including the one with nothing remaining; later ones are silent. Clearing first
    // also keeps a new token that a listener sets during the notification.
    const LONG token = uploadToken;
    if (b.remaining == 0) {
      formatLoaded = 0;
      uploadToken = -1;
    }
    if (token >= 0) {
      CComVariant value(token), empty;
      ThePartners().Notify(0x2040, value, empty);
    }
    return 0;
  });
}

}  // namespace fxhistmq
