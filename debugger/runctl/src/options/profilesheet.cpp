#include "options/profilesheet.h"

namespace runctl::options {
namespace {

CProfilePropertySheet*& TheCurrent() {
  static CProfilePropertySheet* current = nullptr;
  return current;
}

}  // namespace

CProfilePropertySheet::CProfilePropertySheet() {
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  m_psh.dwFlags &= ~static_cast<DWORD>(PSH_HASHELP);
  TheCurrent() = this;
}

CProfilePropertySheet::~CProfilePropertySheet() {
  if (TheCurrent() == this) TheCurrent() = nullptr;
}

BOOL CProfilePropertySheet::OnInitDialog() {
  const BOOL result = CPropertySheet::OnInitDialog();
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  return result;
}

CProfilePropertySheet* CProfilePropertySheet::Current() { return TheCurrent(); }

}  // namespace runctl::options
