// The communication-disorder dialogs: the error dialog shown when the
// target's communication breaks down, and the ready dialog that resumes it
// by reconnecting; with the module-wide flags of their flow.
#pragma once

#include "conn/connhost.h"
#include "conn/topicdialog.h"

namespace runctl::conn {

enum : int {
  IDD_COMM_ERROR = 9299,
  IDD_COMM_READY = 9300,
  IDC_COMMERR_ICON = 10397,
  IDC_COMMERR_DONTSHOW = 10399,
  IDC_COMMREADY_ICON = 10499,
  IDC_COMMREADY_CANCEL = 10500,
  IDC_COMMREADY_OK = 10505,
  IDC_COMMREADY_AUTO = 10684,
};

inline constexpr LONG kCommReconnecting = 0x010B0C00;
inline constexpr LONG kCommReconnected = 0x010B0D00;

// What the ready flow asks of the execution server.
class DisorderPartners {
 public:
  virtual ~DisorderPartners() = default;
  // RunCtl::IService::put_DebugMode.
  virtual HRESULT SetDebugMode(bool on) = 0;
  // Host event 0x2406 with a reference to the 32-bit integer 1.
  virtual void NotifyResumed() = 0;
};

class ComDisorderOccurDialog : public CTopicDialog {
 public:
  explicit ComDisorderOccurDialog(ConnHost& host, CWnd* parent = nullptr);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

class ComDisorderReadyDialog : public CTopicDialog {
 public:
  explicit ComDisorderReadyDialog(ConnHost& host, CWnd* parent = nullptr);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

struct ComDisorderState {
  ComDisorderOccurDialog* errorDialog = nullptr;
  bool errorDialogOff = false;
  bool readyFlow = false;
  bool autoConfirm = false;
  bool reconnecting = false;
};
ComDisorderState& DisorderState();

// Notification 0x2406 with 0.
void ShowCommErrorDialog(ConnHost& host);
// Notification 0x2406 with 2 (reconnect) or 3 (resume).
void ShowCommReadyDialog(ConnHost& host, DisorderPartners& partners, LONG kind);
void EndCommErrorDialog();
void DestroyModelessDialog();

}  // namespace runctl::conn
