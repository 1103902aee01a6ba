// The coverage window's modal dialogs: the settings dialog, the bus-cycle
// dialog it opens, the recording-stop warning, the filter list editor and
// the filter selection dialog.
#pragma once

#include <string>
#include <vector>

#include "addin/dbgdialogs.h"
#include "filters.h"
#include "mfc/ctrl.h"
#include "dbgwin/addindialog.h"
#include "mfc/dialog.h"
#include "model.h"

namespace reachview {

class CReachView;

// A dialog whose template comes from the add-in's resource module.
using CReachDialog = dbgwin::CAddinDialog;

// Kinds 0 to 5: radio, description text.
struct BusCycleKind {
  UINT radio;
  unsigned text;
};
inline constexpr BusCycleKind kBusCycleKinds[6] = {{10175, 11235}, {10177, 11237}, {10174, 11234},
                                                   {10176, 11236}, {10646, 17732}, {10647, 17733}};

class CBusCycleSetDlg : public CReachDialog {
 public:
  enum { IDD = 9152 };
  CBusCycleSetDlg(CoverageModel& model, CReachView* view, SHORT enabled, SHORT kind, CWnd* parent);
  SHORT m_nEnable;
  SHORT m_nKind;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowDescription();
  CoverageModel& model_;
  CReachView* view_;
};

class CCoverageProperty : public CReachDialog {
 public:
  enum { IDD = 9150 };
  CCoverageProperty(CoverageModel& model, CReachView* view, CWnd* parent);
  int m_nDisplayForm = 1;
  bool m_bKindAvailable = false;
  SHORT m_nEnable = 0, m_nKind = 0;
  bool m_bAutoUpdate = false;
  bool m_bDataView = false;
  bool m_bFixed = false;
  int m_nRowWidth = 32;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  void EnableRowWidth();
  CoverageModel& model_;
  CReachView* view_;
};

// The warning shown when another window asks to stop recording.
class CCoverageClearDlg : public CReachDialog {
 public:
  enum { IDD = 9281 };
  explicit CCoverageClearDlg(CWnd* parent);
  // Cleared for the rest of the program by the "do not ask again" box.
  static bool& AskFlag();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

class CFilterEditDlg : public CReachDialog {
 public:
  enum { IDD = 9149 };
  CFilterEditDlg(const std::vector<UserFilter>& filters, CWnd* parent);
  std::vector<UserFilter> m_filters;
  bool m_bModified = false;
  // The Add button's work (public for the tests that press it).
  void Add();
  void Delete();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  void FillList(int select);
  void UpdateDelete();
  zaddin::CCoverageRangeFields fields_;
};

class CSelectFilter : public CReachDialog {
 public:
  enum { IDD = 9148 };
  CSelectFilter(const std::vector<UserFilter>& filters, int selection, CWnd* parent);
  std::vector<UserFilter> m_filters;
  int m_nSelection = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void FillCombo();
};

// The stop-recording request of another window (0x2600 for window 2):
// S_OK when recording is off afterwards, S_FALSE when refused.
HRESULT StopRecordingRequest(CoverageModel& model, CReachView* view, bool ask);

}  // namespace reachview
