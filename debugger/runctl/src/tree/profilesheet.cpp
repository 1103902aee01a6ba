#include "tree/profilesheet.h"

#include "ui/dlgids.h"

namespace runctl {

bool ShowProfileProperties(conn::ConnHost& host, conn::PagePartners& partners, HINSTANCE resources,
                           const std::string& profile, CWnd* parent, const conn::SheetPageTests& tests) {
  return conn::RunProfileSheet(host, partners, resources, profile, parent, tests) == IDOK;
}

}  // namespace runctl
