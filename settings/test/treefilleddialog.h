// The build-settings dialog with its tree filled by the test, as the
// project service fills it from the file view.
#pragma once

#include <functional>

#include "prjsetdlg.h"

namespace settingstest {

class TreeFilledDialog : public settings::CZeltPrjSetDlg {
 public:
  using CZeltPrjSetDlg::CZeltPrjSetDlg;
  std::function<void(settings::CFileTreeCtrl&)> fill;

 protected:
  void FillTree() override {
    if (fill) fill(*GetTree());
  }
};

}  // namespace settingstest
