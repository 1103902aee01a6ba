// The target page: target kind, emulator model, pod, processor, USB pod
// (or the wireless emulator's serial number) and byte order, with the
// lists read from the firmware folder's target definition files.
#pragma once

#include <string>
#include <vector>

#include "conn/pagebase.h"

class CTargetProgramDefine;

namespace runctl::conn {

enum : int {
  IDC_TARGET_KIND = 10042,
  IDC_TARGET_MODEL = 10043,
  IDC_TARGET_POD = 10044,
  IDC_TARGET_PROCESSOR = 10045,
  IDC_TARGET_USB = 10654,
  IDC_TARGET_ENDIAN = 10497,
};

bool IsMirraKavelC1Wireless(const std::string& model);

class CSelectTarget : public CConnectionPage {
 public:
  CSelectTarget(ConnHost& host, const std::string& profile);
  ~CSelectTarget() override;

  CString m_kind, m_model, m_pod, m_processor, m_usb;
  int m_endian = -1;

  static bool IsEmulatorKind(const std::string& kind);
  // -1: the endian list is hidden.
  int GetEndianIndex();
  bool DefinitionsLoaded() const { return definition_ != nullptr; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void InitPage() override;
  bool ApplyPage() override;
  // As a page of the new-profile wizard.
  void WizardInitPage() override {}
  bool WizardActivate() override;
  LRESULT WizardNext() override;
  LRESULT WizardBack() override;
  void WizardCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void LoadDefinitions();
  std::string ConvertModelByConfig(const std::string& model);
  std::vector<std::string> GetPodNames(const std::string& model);
  void FillModels(bool fallback);
  void FillPods(bool fallback);
  void FillProcessors();
  void OnKindChanged();
  void OnModelChanged();

  HMODULE maker_{};
  CTargetProgramDefine* definition_ = nullptr;
  std::vector<std::string> processors_;
};

}  // namespace runctl::conn
