// What the views ask of TimelineScope's main frame.
#pragma once

#include "mfc/formview.h"

class CSplitterWnd;

namespace timeline {

class CScaleBar;
class CTrackObjView;

struct TrackEvent;

// The finder as the chart's search sees it: the active page's match and
// the direction (Left 0, Right 1).
class ITrackFinder {
 public:
  virtual ~ITrackFinder() = default;
  virtual BOOL MatchEvent(const TrackEvent* event) = 0;
  virtual int GetDirection() const = 0;
  virtual void SetDirection(int direction) = 0;
};

class ITimelineFrame {
 public:
  virtual ~ITimelineFrame() = default;
  virtual CScaleBar* GetScaleBar() = 0;
  virtual CSplitterWnd* GetSplitter() = 0;
  // The tree of the chart's splitter row (column 0), null when none.
  virtual CTrackObjView* GetObjViewFor(CView* chart) = 0;
  virtual void SyncScrollSizes(int how, CScrollView* view) = 0;
  // The status bar's message pane; null gives the idle message.
  virtual void SetStatusMessage(LPCSTR text) { (void)text; }
  // The finder once made, else null.
  virtual ITrackFinder* GetFinder() { return nullptr; }
};

// The main frame of a window (its parent frame), null outside one.
ITimelineFrame* TimelineFrameOf(const CWnd* wnd);

}  // namespace timeline
