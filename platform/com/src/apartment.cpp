// Apartments: the per-thread initialisation state.
#include <atomic>
#include <utility>

#include "com/objbase.h"
#include "com_internal.h"

namespace {

std::atomic<int> g_initialisedThreads{0};
std::atomic<int> g_multiThreaded{0};

struct ThreadState {
  int count = 0;
  zc::Apartment mode = zc::Apartment::None;
  IUnknown* errorInfo = nullptr;

  void Close() {
    zc::detail::ClearThreadErrorInfo();
    if (mode == zc::Apartment::MultiThreaded) --g_multiThreaded;
    count = 0;
    mode = zc::Apartment::None;
    if (--g_initialisedThreads == 0) zc::detail::FreeServers();
  }
  // A thread that ends without uninitialising leaves its apartment; its
  // error object goes with it.
  ~ThreadState() {
    if (count > 0) Close();
    if (IUnknown* e = std::exchange(errorInfo, nullptr)) e->Release();
  }
};

thread_local ThreadState t_state;

}  // namespace

HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit) {
  constexpr DWORD known = COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE | COINIT_SPEED_OVER_MEMORY;
  if (reserved || (coInit & ~known)) return E_INVALIDARG;
  zc::Apartment want =
      (coInit & COINIT_APARTMENTTHREADED) ? zc::Apartment::SingleThreaded : zc::Apartment::MultiThreaded;
  ThreadState& s = t_state;
  if (s.count > 0) {
    if (s.mode != want) return RPC_E_CHANGED_MODE;
    ++s.count;
    return S_FALSE;
  }
  s.count = 1;
  s.mode = want;
  ++g_initialisedThreads;
  if (want == zc::Apartment::MultiThreaded) ++g_multiThreaded;
  return S_OK;
}

HRESULT CoInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
  ThreadState& s = t_state;
  if (s.count == 0) return;
  if (--s.count == 0) s.Close();
}

HRESULT OleInitialize(LPVOID reserved) {
  if (reserved) return E_INVALIDARG;
  return CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

void OleUninitialize() { CoUninitialize(); }

HRESULT OleRun(LPUNKNOWN object) { return object ? S_OK : E_INVALIDARG; }

namespace zc {

Apartment CurrentApartment() { return t_state.mode; }

namespace detail {

IUnknown*& ThreadErrorSlot() { return t_state.errorInfo; }
bool ActivationAllowed() { return t_state.count > 0 || g_multiThreaded.load() > 0; }
bool InSingleThreadedApartment() { return t_state.mode == Apartment::SingleThreaded; }

}  // namespace detail
}  // namespace zc
