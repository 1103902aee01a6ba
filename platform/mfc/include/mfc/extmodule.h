// Extension modules: libraries that extend the application's framework
// classes and resources.  Each dynamic-link-library record puts its
// module into the chain that string lookups search after the
// application's resource handle.
#pragma once

#include <vector>

#include "mfc/cmdtarget.h"

struct AFX_EXTENSION_MODULE {
  BOOL bInitialized = FALSE;
  HMODULE hModule = nullptr;
  HMODULE hResource = nullptr;
};

// Records the module (and its resources) once; TRUE.
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule);
// Deletes the dynamic-link-library records of the module and forgets it.
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);

class CDynLinkLibrary : public CCmdTarget {
 public:
  explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
  ~CDynLinkLibrary() override;

  HMODULE m_hModule;
  HMODULE m_hResource;
  BOOL m_bSystem;
};

namespace zmfc {
// The resource modules of the chain, oldest record first.
std::vector<HINSTANCE> ResourceChain();
}  // namespace zmfc
