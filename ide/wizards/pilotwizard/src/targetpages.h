// The wizard's own pages: which USB pod, the debug unit's security code,
// the processor (and byte order), the pod's FPGA data and firmware; and the
// processor search dialog.
#pragma once

#include <string>
#include <vector>

#include "conn/connpage.h"
#include "conn/pagebase.h"
#include "mfc/dialog.h"

namespace pilotwizard {

using runctl::conn::CConnectionPage;
using runctl::conn::ConnHost;

enum : int {
  IDC_UNIQNAME_LIST = 10654,
  IDC_SERIALNUMBER_TEXT = 10685,
  IDC_MASK_PROCESSOR = 10496,
  IDC_MASK_ENDIAN = 10497,
  IDC_MASK_FIND = 10653,
  IDC_MASK_DESCRIPTION = 10029,
  IDC_FIND_TEXT = 10651,
  IDC_FIND_LIST = 10652,
  IDC_FW_CHOOSE = 10032,
  IDC_FW_UPDATE = 10033,
  IDC_FW_MESSAGE = 10034,
  IDC_FW_FILENAME = 10035,
  IDC_FW_FILEVERSION = 10036,
  IDC_FW_PODNAME = 10037,
  IDC_FW_PODVERSION = 10038,
  IDC_FW_TITLE = 10412,
  IDC_FW_PICTURE = 10051,
};

// Texts of the pages.
inline constexpr UINT IDS_ROM_CHECK_FAILED = 17704;
inline constexpr UINT IDS_OTHERS = 17723;
inline constexpr UINT IDS_CAPTION = 17736;
inline constexpr LONG kNotifySecurityCodeError = 0x2730;

// "Vorn" 0, "Quor" 1, "QuorA" 2, "Kavel/C" 3, "Kavel/C1" 4 (without case),
// any other name 1.
int FamilyNumber(const std::string& family);
// The simulator's processor names of a family: "Simulator.dll"'s
// GetCpuList; empty when the library or its export is missing.
std::vector<std::string> SimulatorProcessors(int family);
// The ROM check of a processor: passes unless the definition's value is
// below the project's (as signed 16-bit numbers); a project value of 64 or
// a definition value of 124 always passes.
bool RomCheckPasses(LONG projectValue, LONG definitionValue);

class CSelectTargetUniqname : public CConnectionPage {
 public:
  CSelectTargetUniqname(ConnHost& host, runctl::conn::WizardCalls& wizard);
  CString m_name;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void WizardInitPage() override {}
  bool WizardActivate() override;
  LRESULT WizardNext() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void UpdateButtons();
};

class CSelectTargetSerialNumber : public CConnectionPage {
 public:
  CSelectTargetSerialNumber(ConnHost& host, runctl::conn::WizardCalls& wizard, IDispatch* manager);
  CString m_code;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void WizardInitPage() override {}
  bool WizardActivate() override;
  LRESULT WizardNext() override;
  void WizardCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void UpdateButtons();
  IDispatch* manager_;
};

class CSelectTargetMask : public CConnectionPage {
 public:
  CSelectTargetMask(ConnHost& host, runctl::conn::WizardCalls& wizard);
  CString m_processor;
  int m_endian = -1;
  const std::vector<std::string>& Processors() const { return processors_; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void WizardInitPage() override {}
  bool WizardActivate() override;
  LRESULT WizardNext() override;
  LRESULT WizardBack() override;
  void WizardCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void UpdateButtons();
  void ShowDescription();
  bool EndianShown();
  std::vector<std::string> processors_;
  bool others_ = false;
};

// The processor search: the names that contain the typed text (without
// case); OK answers the chosen one.
class CProcessorFind : public CDialog {
 public:
  // host, when given, shows the dialog's help topic.
  CProcessorFind(const std::vector<std::string>& names, ConnHost* host = nullptr, CWnd* parent = nullptr);
  std::string m_chosen;
  static std::vector<std::string> Matching(const std::vector<std::string>& names, const std::string& text);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Refill();
  std::vector<std::string> names_;
  ConnHost* host_;
};

// The pod's FPGA data (firmware false) or firmware (true) against the
// copy in the firmware folder.
class CSelectPodImage : public CConnectionPage {
 public:
  CSelectPodImage(ConnHost& host, runctl::conn::WizardCalls& wizard, bool firmware);
  ~CSelectPodImage() override;
  CSelectPodImage(const CSelectPodImage&) = delete;
  CSelectPodImage& operator=(const CSelectPodImage&) = delete;

  // Posted at each activation: the focus goes to the update button when it
  // is enabled, else to the choose button.
  static constexpr UINT kFocusMessage = WM_APP + 2;
  // The picture made at the first activation (null before).
  HBITMAP Picture() const { return picture_; }

  // Copies the chosen file into the firmware folder (made when missing);
  // false with the system's error when it cannot.
  bool CopyIntoFirmwareFolder(const std::string& path);

 protected:
  void WizardInitPage() override {}
  bool WizardActivate() override;
  LRESULT WizardNext() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  SHORT Status();
  bool ShowStatus(SHORT status);
  // Bitmap 8203, or 8204 for a pod that must be updated, stretched to the
  // picture control.
  void MakePicture(bool mustUpdate);
  void OnChooseFile();
  void OnUpdate();
  void ShowFailure(HRESULT hr);
  bool firmware_;
  HBITMAP picture_{};
};

// The folder each kind of pod image was last chosen from ("" at first: the
// dialog starts where the process is).
std::string& LastImageFolder(bool firmware);

class CSelectFpga : public CSelectPodImage {
 public:
  CSelectFpga(ConnHost& host, runctl::conn::WizardCalls& wizard) : CSelectPodImage(host, wizard, false) {}
};
class CSelectFirmware : public CSelectPodImage {
 public:
  CSelectFirmware(ConnHost& host, runctl::conn::WizardCalls& wizard) : CSelectPodImage(host, wizard, true) {}
};

}  // namespace pilotwizard
