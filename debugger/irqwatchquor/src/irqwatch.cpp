/*
 * Releases the reference that OnConnection receives, answers the server type as a new string that
 * the caller frees, and lists the two creatable classes in the server record that the module's
 * entry points are built from.
 */
#include "irqwatch.h"

#include "oleaut/bstr.h"

namespace irqwatch {

// The host hands over a counted reference; nothing is kept.
HRESULT CConnect::OnConnection(IUnknown* pUnk, VARIANT_BOOL, LONG) {
  if (pUnk) pUnk->Release();
  return S_OK;
}

HRESULT CConnect::QueryServerType(BSTR* ppServerType) {
  if (!ppServerType) return E_POINTER;
  *ppServerType = zo::BstrFromAnsi("ADDIN");
  return S_OK;
}

namespace {
const zc::ClassEntry kClasses[] = {
    zc::ClassOf<CConnect>(CLSID_Connect, "Connect").Threading("Apartment"),
    zc::ClassOf<CCommand>(CLSID_Command, "Command").Threading("Apartment"),
};
}  // namespace

const zc::ServerInfo kIrqWatchServer =
    zc::MakeServerInfo("IrqWatchQuor", LIBID_IrqWatchQuor, kClasses, "Interrupt monitor add-in");

}  // namespace irqwatch
