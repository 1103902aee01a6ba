// The coverage operations and routines that the per-family coverage
// function objects share, each on the calling object's own data.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fxcommon/partners.h"
#include "fxcommon/slots.h"

namespace fxc {

// One area of a coverage request: {start, size}.
struct CoverageArea {
  ULONG start = 0;
  LONG size = 0;
};

// The memory map's areas through the memory command object; false when the
// map cannot be read.
bool MemoryMapAreas(const Partners& partners, std::vector<CoverageArea>& areas);

// The areas a request names: a 16-bit integer -1 none, 1 the program's
// functions, any other integer all map areas; a text the areas of an
// address group (the program's source of that name, through the
// object-file manager's source object); two 32-bit integers one area; any
// other type none.
void CoverageRequestAreas(const Partners& partners, const VARIANT& request, std::vector<CoverageArea>& areas);

// What the operations below need of the calling object.
struct CoverageObject {
  std::string* dataFileName;
  int* mergeMode;
  std::function<HRESULT(BSTR)> load;
  std::function<HRESULT(VARIANT)> getData;
  // (start, size, reached): the object's range refresh; false on failure.
  std::function<bool(LONG, LONG, SHORT*)> rangeRefresh;
};

HRESULT GetDataFileName(const CoverageObject& object, BSTR* name);
HRESULT MergeCoverageData(const CoverageObject& object, BSTR file);
HRESULT GetExAddSize(const Partners& partners, LONG* size);
HRESULT GetEnableCycle(const Partners& partners, SHORT* value);
HRESULT RefreshCoverage(const CoverageObject& object);
HRESULT GetCoverageRange(const CoverageObject& object, LONG start, LONG size, SHORT* reached);
HRESULT HasBusCycle(const Partners& partners);
// The program's variables with their coverage: names (VT_ARRAY | VT_BSTR)
// and reached flags (VT_ARRAY | VT_UI1), through the object-file manager
// and its symbol object; assembler sources give their static variables
// that lie in the program's other sections.
HRESULT GetCoverageResult(const Partners& partners, const CoverageObject& object, VARIANT* flags, VARIANT* names);
// The same variables as areas {address, type size}.
void ProgramSymbolAreas(const Partners& partners, std::vector<CoverageArea>& areas);

}  // namespace fxc

namespace fxc {

// The program sections of the program's source of that name: the source's
// module and, for each of its sections that is a program section, the area
// {start, size}; none when the name or the module is unknown.
void SourceSectionAreas(BSTR name, std::vector<CoverageArea>& areas);

}  // namespace fxc

namespace fxc {

// The coverage window's settings that a coverage object keeps for it, with
// the profile section "Coverage" and the definition's record and image
// flags.
struct CoverageSettings {
  LONG autoUpdate = 0;
  SHORT displayForm = 1;
  SHORT fixDisp = 0;
  SHORT fixDispLen = 16;
  SHORT recordEnable = 0;
  SHORT imageDisplay = 0;

  // The window's settings back to their first values.
  void ResetView();
  // "RecordEnable" and "ImageDisp" of the definition's section "Coverage".
  void ReadDefinition(const Partners& partners);
  void Save(const Partners& partners, SHORT kind) const;
  // Loads the profile's "DataFile" through the object while it names no
  // data file yet, then the keys; the kind from "BusCycle" (defaultKind).
  void Load(const Partners& partners, const CoverageObject& object, LONG defaultKind, SHORT& kind);
};

}  // namespace fxc

namespace fxc {

// What the families' coverage classes share over their own pages: the data
// file, merge mode, kind, availability and window settings, the profile
// slots over them, and the view of the object that the operations above
// take.  Derived makes the base its friend for DoLoadCoverageData,
// DoGetCoverageData and RangeRefresh.
template <class Derived>
class CoverageFunctionBase : public WithoutExtendedFunctions<CCoverageFunction> {
 public:
  // Nothing while the target does not measure coverage.
  HRESULT SaveProfile() override {
    return Shielded([&]() -> HRESULT {
      if (!available_) return S_FALSE;
      settings_.Save(partners_, kind_);
      return S_OK;
    });
  }
  HRESULT LoadProfile() override {
    return Shielded([&]() -> HRESULT {
      if (!available_) return S_FALSE;
      settings_.Load(partners_, Shared(), defaultKind_, kind_);
      return S_OK;
    });
  }

  // For tests.
  const std::string& DataFileName() const { return dataFileName_; }

 protected:
  CoverageFunctionBase(Partners& partners, LONG defaultKind, LONG available)
      : partners_(partners), defaultKind_(defaultKind), available_(available) {}
  ~CoverageFunctionBase() = default;

  CoverageObject Shared() {
    Derived* self = static_cast<Derived*>(this);
    CoverageObject shared;
    shared.dataFileName = &dataFileName_;
    shared.mergeMode = &mergeMode_;
    shared.load = [self](BSTR file) { return self->DoLoadCoverageData(file); };
    shared.getData = [self](VARIANT request) { return self->DoGetCoverageData(request); };
    shared.rangeRefresh = [self](LONG start, LONG size, SHORT* reached) {
      return self->RangeRefresh(start, size, reached);
    };
    return shared;
  }
  // The kind slot's answer.
  HRESULT KindOut(SHORT* kind) const {
    if (kind) *kind = kind_;
    return S_OK;
  }

  Partners& partners_;
  SHORT kind_ = 0;
  LONG defaultKind_;
  std::string dataFileName_;
  int mergeMode_ = 0;
  // The target measures coverage (cleared when it refuses to).
  LONG available_;
  CoverageSettings settings_;
};

}  // namespace fxc

// The bodies of the settings' getter and setter slots of a coverage class
// whose CoverageSettings member is `s`.
#define ZELT_FX_COVERAGE_SETTING_BODIES(Class, s)                                                         \
  HRESULT Class::DoGetDisplayForm(SHORT* v) { return (v ? *v = s.displayForm : 0), S_OK; }                \
  HRESULT Class::DoSetDisplayForm(SHORT v) { return s.displayForm = v, S_OK; }                            \
  HRESULT Class::DoGetAutoUpdate(LONG* v) { return (v ? *v = s.autoUpdate : 0), S_OK; }                   \
  HRESULT Class::DoSetAutoUpdate(LONG v) { return s.autoUpdate = v, S_OK; }                               \
  HRESULT Class::DoGetFixDisp(SHORT* v) { return (v ? *v = s.fixDisp : 0), S_OK; }                        \
  HRESULT Class::DoSetFixDisp(SHORT v) { return s.fixDisp = v, S_OK; }                                    \
  HRESULT Class::DoGetFixDispLen(SHORT* v) { return (v ? *v = s.fixDispLen : 0), S_OK; }                  \
  HRESULT Class::DoSetFixDispLen(SHORT v) { return s.fixDispLen = v, S_OK; }                              \
  HRESULT Class::DoIsRecordEnabled(SHORT* v) { return (v ? *v = s.recordEnable : 0), S_OK; }              \
  HRESULT Class::DoIsImageDisplayEnabled(SHORT* v) { return (v ? *v = s.imageDisplay : 0), S_OK; }        \
  HRESULT Class::DoGetDataFileName(BSTR* file) { return fxc::GetDataFileName(Shared(), file); }           \
  HRESULT Class::DoAddCoverageData(BSTR file) { return fxc::MergeCoverageData(Shared(), file); }          \
  HRESULT Class::DoGetExAddSize(LONG* size) { return fxc::GetExAddSize(ThePartners(), size); }            \
  HRESULT Class::DoGetEnableCycle(SHORT* enabled) { return fxc::GetEnableCycle(ThePartners(), enabled); } \
  HRESULT Class::DoRefreshCoverage() { return fxc::RefreshCoverage(Shared()); }                           \
  HRESULT Class::DoHasBusCycle() { return fxc::HasBusCycle(ThePartners()); }                              \
  HRESULT Class::DoReservedCoverage18(LONG, LONG, LONG) { return S_OK; }
