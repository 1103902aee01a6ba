#include "hooks.h"

#include <memory>

#include "addin/addin.h"
#include "kernelcodes.h"
#include "mfc/dialog.h"
#include "oleaut/bstr.h"
#include "osdialogs.h"
#include "osnames.h"
#include "quori4reader.h"
#include "quorreader.h"
#include "rtosmessage.h"
#include "vornreader.h"

namespace osmo {

namespace {
std::unique_ptr<COSObjTyp>& TypeTable() {
  static std::unique_ptr<COSObjTyp> types;
  return types;
}
}  // namespace

COSsrv* MakeKernelReader(DWORD kind) {
  TypeTable().reset(MakeObjectTypeTable(kind));
  ObjectTypes() = TypeTable().get();
  if (kind == kKernelQuor) return new COSsrvQuor;
  if (kind == kKernelVorn) return new COSsrvVorn;
  if (kind == kKernelQuori4) return new COSsrvQuori4;
  return nullptr;
}

void ReleaseKernelNames() {
  NameManager().tables.clear();
  ObjectTypes() = nullptr;
  TypeTable().reset();
}

void RefreshNames() { NameManager().Refresh(); }

bool BuildNamesFromIdFile(const COSIDFile& file) { return NameManager().Refresh() && NameManager().ApplyIdFile(file); }

void SelectOsIdFile() {
  CString name;
  const BOOL named = COSIDFile::GetFileName(name);
  if (named && name.IsEmpty()) return;
  if (named) {
    COSIDFile file;
    if (file.Load(name)) {
      if (file.IsUpToDate() && BuildNamesFromIdFile(file)) return;
      AfxMessageBox(zaddin::LoadAddinString(14204).c_str(), MB_OK | MB_ICONEXCLAMATION);
    } else {
      AfxMessageBox(FormatWithArgument(zaddin::LoadAddinString(14194), name).c_str(), MB_OK | MB_ICONEXCLAMATION);
    }
  }
  COSIDFile chosen;
  CDialogSelectIDFile dialog(nullptr, chosen, FALSE);
  dialog.path = name;
  const INT_PTR result = dialog.DoModal();
  if (result == CDialogSelectIDFile::kNoFileResult)
    COSIDFile::StoreFileName("");
  else if (result == IDOK && BuildNamesFromIdFile(chosen))
    COSIDFile::StoreFileName(dialog.path);
}

bool QueryRamTraceClear(LONG channel, LONG ask) {
  ShellState& s = Shell();
  LONG quorAH = 0;
  CComBSTR section("Trace"), key("OCDQuorAH");
  if (channel != 3 || !s.manager || FAILED(s.manager->GetConfigInt(section, key, 0, &quorAH)) || quorAH == 0 ||
      !s.hooks.trackerCaptureActive || !s.hooks.trackerCaptureActive())
    return true;
  if (ask != 0 && RamTraceNoAsk() == 0) {
    CDlgRamTraceClear dialog;
    if (dialog.DoModal() != IDOK) return false;
  }
  if (s.hooks.trackerStopCapture) s.hooks.trackerStopCapture();
  return true;
}

void InstallDefaultHooks(ShellHooks& hooks) {
  if (!hooks.makeKernel) hooks.makeKernel = MakeKernelReader;
  if (!hooks.namesRefresh) hooks.namesRefresh = RefreshNames;
  if (!hooks.selectOsIdFile) hooks.selectOsIdFile = SelectOsIdFile;
}

}  // namespace osmo
