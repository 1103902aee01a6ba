// The debugger server's data objects as classes: creation, and the 32-bit
// tokens by which they travel in VT_UI4 values and lists.  Every data
// object takes a token when it is made and withdraws it when it is
// destroyed, so a stale token names nothing.
#pragma once

#include <cstddef>

#include "com/base.h"

namespace pilothub {

struct DataClass {
  const char* name;  // "MappingInfo": the ProgID is "PilotHub.<name>"
  const CLSID* clsid;
  const IID* iid;
  const char* interfaceName;
  HRESULT (*create)(IUnknown* outer, REFIID riid, void** ppv);
};

extern const DataClass kDataClasses[12];
inline constexpr std::size_t kDataClassCount = 12;

// The class of a name ("MappingInfo"), compared without case; null when none.
const DataClass* FindDataClass(const char* name);

// The token of a live data object (any of its interfaces); 0 for an object
// that is not one of ours.
ULONG TokenOfDataObject(IUnknown* object);
// Whether a pointer is the main interface of a live data object; the
// pointer itself is not used.
bool IsLiveDataObject(const IUnknown* pointer);
// The interface riid of the data object a token names, with a reference
// for the caller; E_INVALIDARG for a stale or unknown token.
HRESULT DataObjectFromToken(ULONG token, REFIID riid, void** ppv);

}  // namespace pilothub
