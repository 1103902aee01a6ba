// The trace settings pages beside the mode and filter pages: the
// whole-trace page, the PC/PD page of on-chip debug units, and the
// target-specific Kavel/C1 mode page and Vorn PC/PD page.  Each reads its
// settings on opening and writes them on apply.
#pragma once

#include "caps.h"
#include "mfc/propsheet.h"

namespace histview {

// The pages keep only a pointer to the view, so a forward declaration is enough and the view's own
// header need not come in here.
class CTraceView;

class CTraceModePageOCDKavelC1 : public CPropertyPage {
 public:
  enum { IDD = 9272 };
  enum : UINT { kLabel = 10252, kMode = 10253, kOptionLabel = 10615, kOption0 = 10609, kOption1 = 10610 };
  explicit CTraceModePageOCDKavelC1(CTraceView* view = nullptr) : CPropertyPage(IDD), m_view(view) {}
  LONG m_recordMode = 2, m_option = 1;
  bool m_optionAvailable = false, m_modified = false;
  // With the Apply button taken off the trace sheet, this runs when OK closes it. A page whose tab
  // was never opened has no window and gets no apply, so its default values are not written.
  BOOL OnApply() override;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  // Not owned. CTraceView::RunSettings passes itself and runs the sheet modally, so the view
  // outlives the page; the constructor's default leaves this null.
  CTraceView* m_view;
};

class CTracePCPDVornPage : public CPropertyPage {
 public:
  enum { IDD = 9263 };
  // The same number is kDistinction on CTracePCPDPage. Control ids are looked up within one
  // dialog, so the two pages can sit in one sheet without a clash.
  enum : UINT { kFunction = 10457 };
  explicit CTracePCPDVornPage(CTraceView* view = nullptr) : CPropertyPage(IDD), m_view(view) {}
  LONG m_function = 1;
  bool m_modified = false;
  BOOL OnApply() override;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CTraceView* m_view;
};

class CTraceWholePage : public CPropertyPage {
 public:
  // Number of the dialog template. RunSettings selects the add-in's resources before the sheet
  // runs, so the template has to be in that module.
  enum { IDD = 9169 };
  enum : UINT {
    kItem = 10258,
    kClock = 10259,
    kScope = 10260,
    kOption = 10261,
    kRadix = 10672,
    kMcuLabel = 10655,
    kMcuBuiltin = 10656,
    kMcuOutput = 10657
  };
  explicit CTraceWholePage(CTraceView* view = nullptr) : CPropertyPage(IDD), m_view(view) {}
  LONG m_item = 0, m_clock = 0, m_scope = 0, m_option = 0, m_radix = 3, m_mcuMode = 2;
  LONG m_openItem = 0, m_openClock = 0, m_openOption = 0;
  bool m_modified = false;
  BOOL OnApply() override;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void Take();
  CTraceView* m_view;
};

class CTracePCPDPage : public CPropertyPage {
 public:
  enum { IDD = 9236 };
  enum : UINT {
    kDistinction = 10457,
    kTpcMode = 10458,
    kTraceMode0 = 10434,
    kTraceMode1 = 10435,
    kSuppress = 10494,
    kCpuReport = 10661,
    kDmaReport = 10662,
    kPdSettings = 10459,
    kSegments = 10439,
    kPdRecording = 10658
  };
  explicit CTracePCPDPage(CTraceView* view = nullptr) : CPropertyPage(IDD), m_view(view) {}
  LONG m_distinction = 1, m_traceMode = 0, m_tpcMode = 1, m_suppress = 0, m_cpuReport = 0, m_dmaReport = 0;
  bool m_modified = false, m_suppressModified = false;
  void Enable();
  BOOL OnApply() override;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void Take();
  CTraceView* m_view;
};

}  // namespace histview
