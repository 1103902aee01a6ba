// The warning dialog (notice and confirmation forms) and the pages the
// breakpoint window adds to the debugger option sheet: the break options
// and the external trigger output (four fixed durations, or a free
// duration with unit, switch and level).
#pragma once

#include <string>

#include "mfc/dialog.h"
#include "mfc/propsheet.h"

namespace stopview {

// A modal run with the add-in's resources.
INT_PTR RunModal(CDialog& dialog);
// Shows a topic of the CPU family's help file.
void OpenHelp(const char* topic);
// For WM_HELP: shows the topic and answers true.
bool AnswerHelp(UINT message, const char* topic);

class CBreakWarningDlg : public CDialog {
 public:
  enum { IDD = 9126 };
  CBreakWarningDlg(const std::string& text, bool singleButton, CWnd* parent = nullptr);
  std::string m_text;
  bool m_singleButton;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// An option page that answers F1 with its help topic.
class CTopicPage : public CPropertyPage {
 public:
  CTopicPage(UINT templateId, const char* topic);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  const char* m_topic;
};

class CBreakOptionPage : public CTopicPage {
 public:
  enum { IDD = 9223 };
  CBreakOptionPage();
  BOOL OnApply() override;
  bool m_modified = false;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CExternalOptionPage : public CTopicPage {
 public:
  enum { IDD = 9224 };
  CExternalOptionPage();
  BOOL OnApply() override;
  LONG m_duration = 16;
  bool m_modified = false;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CExternalOptionICEVornPage : public CTopicPage {
 public:
  enum { IDD = 9296 };
  CExternalOptionICEVornPage();
  BOOL OnApply() override;
  int m_kind = 2;
  BOOL m_enable = FALSE;
  LONG m_number = 0;
  int m_unit = 0;
  int m_level = 0;
  SHORT m_initialLevel = 0;
  LONG m_initialTime = 0;

  // The duration as the server keeps it: number by unit, bit 31 when off.
  static LONG EncodeDuration(bool on, LONG number, int unit);
  // The switch, number and unit a stored duration opens with.
  static void DecodeDuration(LONG stored, bool& on, LONG& number, int& unit);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void UpdateEnable();
  void ReadControls();
};

}  // namespace stopview
