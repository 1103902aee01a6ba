// The wait control page: the live "WaitControl" level of a target that
// supports it; nothing is stored in the profile.
#pragma once

#include <string>

#include "conn/pagebase.h"
#include "conn/pagepartners.h"

namespace runctl::conn {

enum : int { IDC_WAIT_LABEL = 10410, IDC_WAIT_LIST = 10411 };

// List index of a level read back (levels other than 2 and 3 show the
// first entry) and the level an index writes.
int WaitIndexOfLevel(LONG level);
LONG WaitLevelOfIndex(int index);

class CSelectWait : public CConnectionPage {
 public:
  CSelectWait(ConnHost& host, PagePartners& partners, const std::string& profile);

  int m_index = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void InitPage() override;
  bool ApplyPage() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  PagePartners& partners_;
  bool shown_ = false;
};

}  // namespace runctl::conn
