// The trace mode page of the trace settings sheet, its upper half: the
// record mode, the trigger delay count, sampling and the recording size,
// read back from the trace command object and written on apply.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "caps.h"
#include "dbgwin/eventeditor.h"
#include "dbgwin/triggerview.h"
#include "mfc/bitmapbutton.h"
#include "mfc/ctrl.h"
#include "mfc/menu.h"
#include "mfc/propsheet.h"

namespace histview {

class CTraceModePage;

// The trigger-event tree of the mode page: the events the trace may start
// on, by view mode and filter flag.
class CModeEventTree : public CTriggerView {
 public:
  CTraceModePage* m_page = nullptr;

 protected:
  zc::ComPtr<pilothub::IEventCommand> EventCommand() override;
  void OnDropEvents(std::uint32_t target) override;
};

// The event command of the trace's debugger (null when none).
zc::ComPtr<pilothub::IEventCommand> TraceEventCommand();
// How many event numbers the target has (the event command asked with -1; 0 without one).
int TraceEventNumbers();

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
    kSizeLabel = 10648,
    kTree = 10128,
    kEntry = 10140,
    kDelete = 10141,
    kToggle = 10142,
    kFilter = 10143,
    kSequence = 10311,
    kAndOr = 10312
  };
  using Ids = std::vector<std::uint32_t>;
  CTraceModePage();

  LONG m_recordMode = 0, m_delayCount = 1, m_samplingOn = 0, m_samplingCode = 0, m_sizeCode = 0;
  LONG m_delayLimit = 1;
  bool m_modified = false, m_sizeModified = false;

  // The trace kind and its settings as record mode, count and sampling.
  void ReadBack();
  // The upper controls a record mode uses.
  void EnableForMode(LONG mode);
  BOOL OnApply() override;

  // --- the trigger-event tree ---
  CModeEventTree m_tree;
  CImageList m_images;
  CBitmapButton m_buttons[4];
  CBitmap m_toggleBitmap, m_filterBitmap;
  int m_viewMode = 2, m_filterFlag = 0, m_toggleState = 0;
  dbgwin::EventButtons m_enables;
  Ids m_menuGroups[3];  // the connections the last menu listed (AND, OR, sequence)
  std::uint32_t m_dropTarget = 0;

  // Refills the tree, recomputes the buttons; full also reads the mode back.
  void RefreshTree(bool full);
  void UpdateTreeButtons();
  // The menus as they would be shown now (false: none).
  bool BuildContextMenu(CMenu& menu, CMenu*& popup);
  bool BuildDropMenu(CMenu& menu, CMenu*& popup);
  void OnTreeDrop(std::uint32_t target);
  // Handles a tree command (buttons and menu items); false when not one.
  bool OnTreeCommand(UINT id);
  // After a tree change: the settings read back, modified when they moved.
  void RefreshModeSettings();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void SetUpTree();
  Ids SelectedIds() const { return m_tree.GetSelectedIds(); }
  bool RootSelected() const;
  int Group(std::uint32_t id) const { return m_tree.FindItemIndex(id); }
  void OnEntry();
  void OnDelete();
  void OnToggleEnable();
  void OnAndOrSet(LONG value);
  void OnSequenceButton();
  void OnEditSequence();
  void OnTakeOut(LONG kind);
  void OnDissolve(int group);
  void OnAddToListed(int group, std::size_t n);
  void OnDropConnect(SHORT type);
  void OnDropSequence();
  void SequenceDrop(std::uint32_t target, std::uint32_t sequence);
  // The sequence set dialog (nothing for an empty list); true on S_OK.
  bool OpenSequenceDialog(std::uint32_t sequence, const Ids& members, const Ids& levels, SHORT classValue,
                          SHORT created);
  // A connection change retried once after an accepted release dialog.
  HRESULT RetryAfterRelease(const std::function<HRESULT()>& call, bool reportFirst);
  void ShowTreeMenu(CMenu* popup, CPoint point);
  // Dragged connections replaced by their members, duplicates dropped.
  Ids DraggedEvents(const Ids& start) const;

  void Show();
  void Take();
  bool m_hasSampling = false, m_hasSizes = false, m_mode6Rule = false;
  bool m_showing = false;  // the controls are being set: their notices are not the user's
  NumberList m_samplingCodes, m_sizes;
};

}  // namespace histview
