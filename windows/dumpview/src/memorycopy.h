// CMemoryCopy: the copy-or-fill dialog of a memory window.  The source
// range fields (first, last, size) are kept consistent; OK checks the
// destination (copy) or the fill value (fill).
#pragma once

#include <cstdint>

#include "dbgwin/addindialog.h"
#include "mfc/dialog.h"

class CMemoryCopy : public dbgwin::CAddinDialog {
 public:
  enum { IDD = 9100 };
  enum : UINT {
    kEnd = 10002,
    kSize = 10003,
    kStart = 10004,
    kFillData = 10005,
    kDest = 10006,
    kDestEnd = 10007,
    kCopyMode = 10008,
    kFillMode = 10009,
    kRangeMessage = 11007,
    kFillMessage = 11403,
  };

  explicit CMemoryCopy(CWnd* pParent = nullptr);
  ~CMemoryCopy() override;

  // The source check over m_strStart, m_strEnd and m_strSize (which: 2 the
  // last-address field, 1 the size field, 0 otherwise).  FALSE when a text
  // is refused; a complete range is stored in m_nStart/m_nEnd/m_nSize and
  // the three texts are rewritten.
  BOOL CheckSourceTexts(int which);
  // The destination check over m_strDest, m_strDestEnd and m_strSize
  // (which: 1 the destination last-address field); a complete range is
  // stored in m_nDestStart/m_nDestEnd and both texts rewritten.
  BOOL CheckDestTexts(int which);
  // The checks of OK over the members: 0 when all pass, else the string
  // to show, with the field to focus in focusField.
  UINT CheckForOK(int which, int& focusField);
  // The size text: "0x" and lower-case hex as wide as the target's maximum
  // address, one digit more above it.
  static CString FormatSize(std::uint64_t size);

  CString m_strEnd, m_strSize, m_strStart, m_strDest, m_strFillData;
  CString m_strDestEnd;  // control 10007
  int m_nMode = 1;
  DWORD m_nStart = 0xFFFFFFFF, m_nEnd = 0;
  std::uint64_t m_nSize = 0;
  DWORD m_nDest = 0;
  DWORD m_nDestStart = 0xFFFFFFFF, m_nDestEnd = 0;
  BYTE* m_pFillData = nullptr;  // C allocator; the caller frees it
  int m_nFillDataLength = 0;
  int m_nErrorField = -1;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void SetMode(BOOL fill);
  void Refuse(UINT message, int field);
  afx_msg void OnKillFocusSource(UINT id);
  afx_msg void OnKillFocusDest(UINT id);
  afx_msg void OnSetFocusField(UINT id);
  afx_msg void OnModeCopy();
  afx_msg void OnModeFill();
  DECLARE_MESSAGE_MAP()
};
