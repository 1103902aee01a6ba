// The connection page: the target kind of the profile and how the
// debugger reaches it (network host, serial line, local, USB), with the
// serial line details, the time-out and the debug communication speed;
// and the small dialogs that go with it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "conn/pagebase.h"
#include "mfc/dialog.h"

namespace runctl::conn {

// Serial line settings as the details dialog's four list indexes.
struct SerialIndexes {
  int dataBits = 4;  // -1: unset
  int parity = 0;    // 0 none, 1 even, 2 odd, 3 mark, 4 space
  int stopBits = 0;
  int fourth = 1;
};
// "Connection"/"Option": data bits | parity code | stop bits | fourth.
SerialIndexes DecodeOptionWord(ULONG value);
ULONG EncodeOptionWord(const SerialIndexes& indexes);

// One key of the processor definition's "ConnectTarget" section.
struct CConnectTarget {
  std::string name;
  std::vector<LONG> kinds;
  std::vector<std::string> bauds;
  SerialIndexes serialDefaults{0, 0, 0, 0};
  LONG defaultTimeout = 20;
  std::vector<LONG> enableIds;
  LONG lastKind = 0;

  static CConnectTarget Parse(const std::string& key, const std::string& line);
  // The text shown: the key up to its first ".".
  std::string ShownText() const;
  bool IsEnabled(ConnHost& host) const;
  bool AllowsKind(LONG kind) const;
};

// Sorted by the decimal value of each entry, ascending.
void SortByNumber(std::vector<std::string>& texts);

// The per-user host history "Lan IP List"; most recent first.
inline constexpr const char* kLanIpListKey = "Software\\Vantori\\Dararezidiziz\\Zelt\\PilotHub\\Lan IP List";
LONG LoadLanIpList(std::vector<std::string>& list);
void SaveLanIpList(const std::vector<std::string>& list, LONG maximum);
void PushRecentHost(std::vector<std::string>& list, const std::string& host, LONG maximum);

// The option word the wizard's connect passes for a serial line: byte 3
// the data bits (A) + 4 (0xFF while unset), byte 2 the parity (C) as the
// debugger server numbers it, byte 1 the stop bits (D) when 1 or 2, byte 0
// the fourth value (B).
ULONG WizardOptionWord(const SerialIndexes& values);
// The library-wide flag of an updated pod firmware: set by the firmware
// page's update, cleared by a successful connection.
bool FirmwareUpdated();
void SetFirmwareUpdated(bool updated);
// Text of the connection page's description: the connection is served by
// the simulator, or by a target.
inline constexpr UINT IDS_CONN_SIMULATOR = 17506;
inline constexpr UINT IDS_CONN_TARGET = 17505;
inline constexpr LONG kNotifyConnectionSelected = 0x2074;

// The time-out typed into the time-out dialog: 1..100.
LONG ClampTimeoutText(const std::string& text);

// Control ids.
enum : int {
  IDC_CONN_NETWORK = 10048,
  IDC_CONN_SERIAL = 10049,
  IDC_CONN_LOCAL = 10404,
  IDC_CONN_USB = 10403,
  IDC_CONN_TARGETKIND = 10405,
  IDC_CONN_HOST = 10050,
  IDC_CONN_PORT = 10040,
  IDC_CONN_BAUD = 10039,
  IDC_CONN_DETAILS = 10022,
  IDC_CONN_TIMEOUT = 10023,
  IDC_CONN_STANDALONE = 10681,
  IDC_CONN_DESCRIPTION = 10406,
  IDC_TIMEOUT_EDIT = 10274,
  IDC_TIMEOUT_SPIN = 10275,
  IDC_TIMEOUT_SPEED = 10683,
  IDC_TIMEOUT_DEFAULT = 10028,
  IDC_TIMEOUT_DEFAULTSPEED = 10029,
  IDC_SERIAL_DATABITS = 10024,
  IDC_SERIAL_PARITY = 10025,
  IDC_SERIAL_STOPBITS = 10026,
  IDC_SERIAL_FOURTH = 10027,
  IDC_SERIAL_DEFAULT = 10028,
  IDC_CONNERR_TEXT = 10344,
  IDC_CONNERR_ICON = 10345,
};

class CSelectConnection : public CConnectionPage {
 public:
  CSelectConnection(ConnHost& host, const std::string& profile);
  ~CSelectConnection() override;

  // Page fields.
  int m_targetIndex = -1;
  CString m_targetText;
  int m_kind = 0;
  CString m_host;
  CString m_port;
  CString m_baud;
  SerialIndexes m_serial;
  LONG m_timeout = 20;
  int m_standAlone = 0;

  const std::vector<std::unique_ptr<CConnectTarget>>& Targets() const { return targets_; }
  const std::vector<std::string>& HostHistory() const { return history_; }
  CConnectTarget* SelectedTarget();
  bool InputComplete();

  // ---- as the wizard's first page: the choices the later pages read
  bool IsSecurityConnection() const { return security_; }
  LONG Kind() const { return m_kind; }
  std::string ConnectionName();
  // A USB connection whose "ConnectTopdown" setting is not 0.
  bool IsTopdown();
  // "ConnectEndian" 1, or 2 on a USB connection.
  bool OffersByteOrder();
  // The attached pods (USB connections only; else 0x8004FF00).
  HRESULT UsbPodNames(std::vector<std::string>& names);
  HRESULT TopdownProcessors(std::vector<std::string>& names);
  HRESULT SetMaskConnectParameter(const std::string& text);
  // Connects with the page's settings; reports its failures itself.
  bool ConnectTarget();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void InitPage() override;
  bool ApplyPage() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void WizardInitPage() override;
  bool WizardActivate() override;
  LRESULT WizardNext() override;

 private:
  void FillTargetKinds();
  void OnTargetKindChanged();
  void SelectConnectType(int id);
  void UpdateWizardButtons();
  void OnHostSelected();
  void OnSerialDetails();
  void OnTimeoutSettings();
  bool HasSerialDetails();
  void FillPorts();

  std::vector<std::unique_ptr<CConnectTarget>> targets_;
  std::vector<std::string> history_;
  LONG historyMax_ = 20;
  bool quor_ = false;
  LONG standAloneRead_ = 0;
  bool security_ = false;
  // Unset serial values take the record's defaults on Next.
  bool serialUnset_ = false;
  bool timeoutUnset_ = false;
  void FillHostHistory();
  void ShowDescription();
};

class CTimeoutSettingDialog : public CDialog {
 public:
  explicit CTimeoutSettingDialog(CWnd* parent = nullptr);
  int m_timeout = 20;
  int m_speedIndex = 0;
  LONG m_defaultTimeout = 20;
  std::vector<std::string> m_speeds;
  // Answers the Help button.
  ConnHost* m_host = nullptr;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CSerialDetailDialog : public CDialog {
 public:
  explicit CSerialDetailDialog(CWnd* parent = nullptr);
  SerialIndexes m_values;
  SerialIndexes m_defaults;
  // Answers the Help button.
  ConnHost* m_host = nullptr;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CConnectErrDlg : public CDialog {
 public:
  CConnectErrDlg(ConnHost& host, CWnd* parent = nullptr);
  CString m_text;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  ConnHost& host_;
};

}  // namespace runctl::conn
