// The trace mode page of the trace settings sheet, its upper half: the
// record mode, the trigger delay count, sampling and the recording size,
// read back from the trace command object and written on apply.
#pragma once

#include "caps.h"
#include "mfc/propsheet.h"

namespace histview {

class CTraceModePage : public CPropertyPage {
 public:
  enum { IDD = 9168 };
  enum : UINT {
    kModeLabel = 10252,
    kMode = 10253,
    kCount = 10254,
    kSpin = 10255,
    kSampling = 10256,
    kSamplingCode = 10257,
    kCountLabel = 10258,
    kSamplingLabel = 10259,
    kSize = 10565,
    kSizeUnit = 10568,
    kSizeLabel = 10648
  };
  CTraceModePage();

  LONG m_recordMode = 0, m_delayCount = 1, m_samplingOn = 0, m_samplingCode = 0, m_sizeCode = 0;
  LONG m_delayLimit = 1;
  bool m_modified = false, m_sizeModified = false;

  // The trace kind and its settings as record mode, count and sampling.
  void ReadBack();
  // The upper controls a record mode uses.
  void EnableForMode(LONG mode);
  BOOL OnApply() override;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void Show();
  void Take();
  bool m_hasSampling = false, m_hasSizes = false, m_mode6Rule = false;
  bool m_showing = false;  // the controls are being set: their notices are not the user's
  NumberList m_samplingCodes, m_sizes;
};

}  // namespace histview
