/*
 * Keeps one process-wide list of CDynLinkLibrary records behind a mutex. A record adds itself when
 * constructed and removes itself when destroyed, and ResourceChain copies out the non-null
 * resource handles in the order the records were created. Ending a module deletes the records that
 * carry its handle.
 */
#include "mfc/extmodule.h"

#include <algorithm>
#include <mutex>

namespace {

struct Chain {
  std::mutex m;
  std::vector<CDynLinkLibrary*> records;
};

// Never destroyed: records may be removed while the process ends.
Chain& TheChain() {
  static Chain* chain = new Chain;
  return *chain;
}

}  // namespace

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule) {
  if (state.bInitialized) return TRUE;
  state.hModule = hModule;
  state.hResource = hModule;
  state.bInitialized = TRUE;
  return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL) {
  if (!state.bInitialized) return;
  std::vector<CDynLinkLibrary*> mine;
  {
    Chain& chain = TheChain();
    std::lock_guard<std::mutex> lk(chain.m);
    for (CDynLinkLibrary* r : chain.records)
      if (r->m_hModule == state.hModule) mine.push_back(r);
  }
  // The lock is released before this loop because the destructor takes the same non-recursive
  // mutex and erases from records. Deleting inside the loop above would deadlock.
  for (CDynLinkLibrary* r : mine) delete r;
  state.bInitialized = FALSE;
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(bSystem) {
  Chain& chain = TheChain();
  std::lock_guard<std::mutex> lk(chain.m);
  chain.records.push_back(this);
}

CDynLinkLibrary::~CDynLinkLibrary() {
  Chain& chain = TheChain();
  std::lock_guard<std::mutex> lk(chain.m);
  chain.records.erase(std::remove(chain.records.begin(), chain.records.end(), this), chain.records.end());
}

namespace zmfc {

std::vector<HINSTANCE> ResourceChain() {
  Chain& chain = TheChain();
  std::lock_guard<std::mutex> lk(chain.m);
  std::vector<HINSTANCE> modules;
  for (CDynLinkLibrary* r : chain.records)
    if (r->m_hResource) modules.push_back(r->m_hResource);
  return modules;
}

}  // namespace zmfc
