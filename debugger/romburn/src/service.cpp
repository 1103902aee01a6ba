// "RomBurn.Service": the flash operations of the dialog and the script
// objects, each one memory-command call through the call rule.
#include "service.h"

#include "oleaut/bstr.h"
#include "ui/msgbox.h"
#include "win/text.h"

namespace romburn {

namespace {

// A confirmation with OK and Cancel, Cancel the default button.
bool Confirmed(UINT text) { return Ask(Text(text), MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDOK; }

}  // namespace

const zo::DispatchTable& DispatchTableOf(IService*) {
  using ListedInterface = IService;
  static const zo::DispatchTable table("IService", IID_IService, {ZELT_ROMBURN_SERVICE_MEMBERS(ZO_LIST_ENTRY)});
  return table;
}

HRESULT WriteFileTo(BSTR file, LONG compare, const VARIANT& area, const VARIANT& device) {
  if (compare == 1) {
    const HRESULT verified = CallVerifyFlash(file, area, device);
    if (FAILED(verified) || verified == S_OK) return verified;
  }
  return CallWriteFlash(file, area, device);
}

HRESULT CService::EraseBlocks(VARIANT blocks, VARIANT area) { return CallEraseFlash(area, blocks, Empty()); }

HRESULT CService::ProtectBlocks(VARIANT blocks, VARIANT area) { return CallProtectFlash(area, blocks, 1, Empty()); }

HRESULT CService::SecurityLock(VARIANT area) {
  if (!Confirmed(zw::EqualNoCase(TargetFamily(), "KavelC1") ? 17709 : 17633)) return S_OK;
  return CallLockFlash(area, Empty());
}

HRESULT CService::UnprotectBlocks(VARIANT blocks, VARIANT area) {
  return CallProtectFlash(area, blocks, 0, CComVariant(SHORT{0}));
}

HRESULT CService::WriteFile(BSTR file, VARIANT compare, VARIANT area) {
  CComVariant flag;
  LONG value = 0;
  if (SUCCEEDED(VariantChangeType(&flag, &compare, 0, VT_I4))) value = flag.lVal;
  return WriteFileTo(file, value, area, Empty());
}

HRESULT CService::SecurityLockBlock(VARIANT blocks, VARIANT area) {
  if (!Confirmed(17641)) return S_OK;
  return CallLockFlash(area, blocks);
}

HRESULT CService::SecurityBlockCommand(VARIANT blocks, VARIANT area) {
  if (!Confirmed(17642)) return S_OK;
  return CallFlashBlockCommand(CComVariant(LONG{0}), area, blocks, 0);
}

HRESULT CService::ProtectSecondaryBlocks(VARIANT blocks, VARIANT area) { return ProtectBlocks(blocks, area); }

HRESULT CService::UnprotectSecondaryBlocks(VARIANT blocks, VARIANT area) {
  return CallProtectFlash(area, blocks, 0, CComVariant(SHORT{2}));
}

}  // namespace romburn
