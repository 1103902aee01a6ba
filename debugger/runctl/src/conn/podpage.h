// The pod option page of the Kavel emulator pod: clock source, operation
// mode, target voltage and the pod's I/O data value, on the profile or on
// the connected pod.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "conn/pagebase.h"
#include "conn/pagepartners.h"

namespace runctl::conn {

enum : int {
  IDC_POD_CLOCKGROUP = 10586,
  IDC_POD_CLOCK0 = 10587,
  IDC_POD_CLOCK1 = 10588,
  IDC_POD_CLOCK2 = 10589,
  IDC_POD_MODE0 = 10590,
  IDC_POD_MODE1 = 10591,
  IDC_POD_MODE2 = 10592,
  IDC_POD_DEFAULTVOLTAGE = 10595,
  IDC_POD_VOLTAGE = 10596,
  IDC_POD_VOLTAGESPIN = 10597,
  IDC_POD_IOREGISTER = 10598,
  IDC_POD_IODATA = 10599,
};

// The I/O data text as a 16-bit value: a whole C number (decimal, "0x"
// hexadecimal, leading-0 octal) up to 0xFFFE; 0xFFFF would read back as
// "no I/O data".
std::optional<SHORT> ParseIoData(const std::string& text);
// Volts to millivolts, truncated.
LONG VoltageMillivolts(double volts);

class CSelectPodOption : public CConnectionPage {
 public:
  CSelectPodOption(ConnHost& host, PagePartners& partners, const std::string& profile);

  double m_voltage = 1.8;
  CString m_ioRegister, m_ioData;
  BOOL m_clock0 = TRUE, m_clock1 = FALSE, m_clock2 = FALSE;
  BOOL m_mode0 = TRUE, m_mode1 = FALSE, m_mode2 = FALSE;
  BOOL m_useDefault = TRUE;

  bool ClockAvailable() const { return clockAvailable_; }
  bool IoDataShown() const { return ioShown_; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void InitPage() override;
  bool ApplyPage() override;
  // As a page of the new-profile wizard.
  bool WizardActivate() override;
  LRESULT WizardNext() override;
  LRESULT WizardBack() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  struct Choices {
    BOOL clock0, clock1, clock2, mode0, mode1, mode2, useDefault;
    double voltage;
    CString ioData;
  };
  Choices Current() const;
  void Restore(const Choices& choices);
  void LoadSettings();
  // The settings to the pod or the profile; beforeIoData runs between the
  // pod's settings and its I/O data (false stops there).
  bool StoreSettings(const std::function<bool()>& beforeIoData = {});
  bool ValidateVoltage();
  bool ValidateIoData();
  bool IsClockOrModeChanged() const;
  void SetConnectModeFlags(bool mode0);
  void OnVoltageSpin(int delta);
  void ShowVoltage();

  PagePartners& partners_;
  bool clockAvailable_ = true;
  bool ioShown_ = false;
  bool running_ = false;
  Choices initial_{};
};

}  // namespace runctl::conn
