#include "mfc/globals.h"

#include <atomic>

#include "win/module.h"

namespace {
std::atomic<std::uint32_t> g_instance{0};
std::atomic<std::uint32_t> g_resource{0};
}  // namespace

HINSTANCE AfxGetInstanceHandle() {
  std::uint32_t v = g_instance.load();
  return v ? HINSTANCE(v) : zw::ProgramModule();
}
void AfxSetInstanceHandle(HINSTANCE hInst) { g_instance.store(hInst.v); }

HINSTANCE AfxGetResourceHandle() {
  std::uint32_t v = g_resource.load();
  return v ? HINSTANCE(v) : AfxGetInstanceHandle();
}
void AfxSetResourceHandle(HINSTANCE hInstResource) { g_resource.store(hInstResource.v); }
