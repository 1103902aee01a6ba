// The trace mode and trace trigger dialogs that other windows open through
// the trace service: a free-running record mode, or a trigger position, a
// delay count or sampling, read from the trace command and written on OK.
#pragma once

#include "caps.h"
#include "dlgkit.h"

namespace histview {

class CTraceModeDialog : public CHistDialog {
 public:
  enum { IDD = 9159 };
  enum : UINT { kFirst = 10192, kSecond = 10193, kThird = 10194 };
  explicit CTraceModeDialog(CWnd* parent = nullptr);
  int m_choice = 1;  // 1..3: free-run modes 0..2
  // TRUE when the mode was written.
  BOOL Run();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CTraceTriggerDialog : public CHistDialog {
 public:
  enum { IDD = 9160 };
  enum : UINT {
    kState3 = 10195,
    kState2 = 10196,
    kState1 = 10197,
    kState4 = 10198,
    kCount = 10199,
    kSampling = 10200,
    kSamplingCode = 10201,
    kSpin = 10202,
    kCountLabel = 10203,
    kCodeLabel = 10204
  };
  explicit CTraceTriggerDialog(CWnd* parent = nullptr);
  ~CTraceTriggerDialog() override;
  int m_state = 1;
  LONG m_samplingOn = 0, m_samplingCode = -1, m_count = 1, m_minimum = 1, m_maximum = 1;
  bool m_samplingAvailable = false, m_twoCodes = false, m_resume = false;
  // TRUE when the trigger was written; recording paused at opening is resumed.
  BOOL Run();
  void Enable();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void OnOK() override;

 private:
  void ReadSetting();
  void Resume();
  NumberList m_codes;
  bool m_showing = false;
};

}  // namespace histview
