// TimelineBrowse's application: one instance per user (a second start
// hands its path over and ends), the document template and the frame.
#pragma once

#include <string>

#include "mfc/app.h"

namespace timelinebrowse {

class CTimelineBrowseApp : public CWinApp {
 public:
  CTimelineBrowseApp();
  BOOL InitInstance() override;
  CDocument* OpenDocumentFile(LPCSTR lpszFileName) override;

  BOOL m_bShare = TRUE;
  std::string m_commandLine;
};

}  // namespace timelinebrowse
