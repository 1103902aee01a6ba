// A modal dialog of the connection part whose Help button and F1 open one
// help topic.
#pragma once

#include "conn/connhost.h"
#include "mfc/dialog.h"

namespace runctl::conn {

class CTopicDialog : public CDialog {
 public:
  CTopicDialog(ConnHost& host, UINT templateId, const char* topic, CWnd* parent = nullptr)
      : CDialog(templateId, parent), host_(host), topic_(topic) {}

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The system's error icon in the static control.
  void ShowErrorIcon(int id);

  ConnHost& host_;

 private:
  const char* topic_;
};

}  // namespace runctl::conn
