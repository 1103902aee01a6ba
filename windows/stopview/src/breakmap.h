// The break map: its text forms (listing and script), the dialog CBreakMap
// and the flow of the breakpoint dialog's break map button.
#pragma once

#include <string>
#include <vector>

#include "mfc/dialog.h"

namespace stopview {

// Mode 0: "(p) start-end" lines; mode 1: "BreakPoints.BreakMap.Set p,"start""
// lines; empty when the server gives no entry list.
std::string BuildBreakMapText(int mode);

// The leading hexadecimal digits of a text (an optional "0x"); 0 without.
DWORD ReadHexPrefix(const std::string& text);

class CBreakMap : public CDialog {
 public:
  enum { IDD = 9121 };
  explicit CBreakMap(CWnd* parent = nullptr);
  bool m_auto = false;
  DWORD m_blockSize = 0;
  std::vector<DWORD> m_starts;
  std::vector<LONG> m_entries;
  // The list line of an entry: start, "-", end.
  std::string LineOf(std::size_t entry) const;
  // The edit's text taken as the selected entry's start.
  void TakeEditedAddress();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int Selected() const;
};

// Reads the break map, runs the dialog and applies OK (automatic: on and
// the warning; manual: each entry's start).  False when no entry list
// comes back or the user cancelled.
bool RunBreakMapDialog(CWnd* parent, bool presetAuto);

}  // namespace stopview
