// The document template class shared by the host and the add-ins: an MDI
// template with one identifier text.  The host finds an add-in's
// templates by this class's run-time class name and tells them apart by
// the identifier when it restores a workspace's windows.
#pragma once

#include "mfc/doc.h"

class CZeltBaseDocTemplate : public CMultiDocTemplate {
  DECLARE_DYNAMIC(CZeltBaseDocTemplate)
 public:
  CZeltBaseDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                       CRuntimeClass* pViewClass, LPCSTR lpszName = "");
  ~CZeltBaseDocTemplate() override;

  const CString& GetTemplateName() const { return m_strTemplateName; }
  void SetTemplateName(LPCSTR lpszName) { m_strTemplateName = lpszName ? lpszName : ""; }

  CString m_strTemplateName;
};
