// RunCtl's own pages of the debugger option sheet: the execution page and
// the reset page.
#pragma once

#include <string>

#include "mfc/propsheet.h"
#include "options/optionhost.h"

namespace runctl::options {

enum : UINT {
  IDD_EXECUTE_OPTION = 9199,
  IDD_RESET_OPTION = 9286,
  IDC_EXECUTE_MODE = 10326,
  IDC_STOP_SCRIPT = 10574,
  IDC_STOP_SCRIPT_BROWSE = 10575,
  IDC_MAP_ERROR_ON = 10639,
  IDC_MAP_ERROR_OFF = 10640,
  IDC_RESET_ACTION = 10566,
  IDC_RESET_ACTION2 = 10567,
  IDS_STOP_SCRIPT_FILTER = 17345,
};

// A page with a modified flag: set by a change of its controls, cleared
// when created; a clear page applies nothing.
class COptionPage : public CPropertyPage {
 public:
  COptionPage(OptionHost& host, UINT templateId, const char* helpTopic);
  bool Modified() const { return modified_; }
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  virtual void InitPage() = 0;
  // FALSE keeps the sheet open.
  virtual bool ApplyPage() = 0;
  void Touch() { modified_ = true; }
  int ListIndex(int id);
  void SelectIndex(int id, int index);
  void HideWithLabel(int id);

  OptionHost& host_;

 private:
  const char* helpTopic_;
  bool modified_ = false;
};

class CExecuteOptionPage : public COptionPage {
 public:
  explicit CExecuteOptionPage(OptionHost& host);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The folder the browse button opens (kept for the process).
  static std::string& LastFolder();

 protected:
  void InitPage() override;
  bool ApplyPage() override;

 private:
  void Browse();
  LONG mapErrorAction_ = -1;
};

class CResetOptionPage : public COptionPage {
 public:
  explicit CResetOptionPage(OptionHost& host);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  void InitPage() override;
  bool ApplyPage() override;

 private:
  bool secondAction_ = false;
};

}  // namespace runctl::options
