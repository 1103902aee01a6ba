// The coverage operations and routines that the per-family coverage
// function objects share, each on the calling object's own data.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fxcommon/partners.h"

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
