#include "context.h"

#include "dbgfunc/targetkind.h"
#include "dbgwin/errors.h"
#include "dbgwin/profile.h"
#include "oleaut/ccomvariant.h"

namespace cpustateview {

AddinState& Addin() {
  static AddinState state;
  return state;
}

zc::ComPtr<pilothub::IManager> Manager() { return dbgwin::ManagerOf(Addin().registerCommand); }

bool TargetRunning() {
  auto manager = Manager();
  return manager && manager->IsStopped() == S_OK;
}

bool RunningAccess() {
  auto manager = Manager();
  SHORT word0 = 0;
  return manager && SUCCEEDED(manager->GetTargetInfoWord0(&word0)) && word0 == dbgfunc::kTargetSimulator;
}

bool HasRegisterBanks(int* value) {
  pilothub::IRegisterCommand* command = Addin().registerCommand;
  if (!command) return false;
  CComVariant answer;
  const HRESULT hr = command->HasExtendedSet(&answer);
  if (value) {
    *value = 0;
    if (SUCCEEDED(VariantChangeType(&answer, &answer, 0, VT_I4))) *value = answer.lVal;
  }
  return hr == S_OK;
}

int BankCount(int kind) {
  SHORT count = 0;
  if (!Addin().registerCommand || FAILED(Addin().registerCommand->GetBankCount(kind, &count))) return 0;
  return count;
}

void ReportError(HRESULT code, const char* parameter) {
  auto manager = Manager();
  dbgwin::ReportServerError(manager.Get(), code, kErrorBase, parameter);
}

}  // namespace cpustateview
