// A variant's section dialog run on an option list: the fixture the Quor and
// Vorn section-dialog tests share.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "compilesection.h"
#include "mfc/resscope.h"
#include "optdeck.h"
#include "optiontable.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "ui/controls.h"
#include "win/module.h"

namespace settingstest {

struct SectionVariant {
  const settings::AddinVariant* variant;
  const char* resources;  // the add-in's resource module in OPTDECK_RES_DIR
  settings::OptionRow* (*table)();
  const char* cpuKind;
  int okId;  // the dialog's OK button
};

class SectionDialogFixture : public zt::SandboxTest {
 protected:
  explicit SectionDialogFixture(const SectionVariant& v) : v_(v) {}
  void SetUp() override {
    zt::SandboxTest::SetUp();
    settings::SetCurrentVariant(*v_.variant);
    settings::SetResourceModule(Resources());
  }
  void TearDown() override {
    settings::SetResourceModule(HINSTANCE());
    settings::SetCurrentVariant(settings::kKavelVariant);
    zt::SandboxTest::TearDown();
  }
  HINSTANCE Resources() const { return LoadLibraryA((std::string(OPTDECK_RES_DIR "/") + v_.resources).c_str()); }
  // Opens the dialog on the options, runs drive on it, presses OK and
  // answers what the list then holds.
  std::string Run(const char* options, const std::function<void(HWND)>& drive) {
    zmfc::ResourceHandleScope resources(Resources());
    settings::CProjOPtString list(v_.table());
    list.SetCpuKind(v_.cpuKind);
    list.ParseEx(options, FALSE);
    settings::CCompileSection dialog;
    dialog.SetOptions(list);
    zt::ModalHookScope hook([&](HWND window) {
      drive(window);
      zui::PressDialogButton(window, v_.okId);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    CString out;
    dialog.Options().Compose(out);
    return out.str();
  }
  static int Selection(HWND dialog, int id) {
    return static_cast<int>(::SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0));
  }
  static std::string Text(HWND dialog, int id) {
    char text[64] = {};
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
  }

 private:
  SectionVariant v_;
};

}  // namespace settingstest
