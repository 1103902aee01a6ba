// The docking bars of the debugger windows: F1 shows the window's help
// topic; the view a bar shows is made with the bar and is its child
// window from then on.
#pragma once

#include "addin/addinbar.h"
#include "dbgwin/windowservice.h"

namespace dbgwin {

class WindowBar : public CAddinBar {
 public:
  explicit WindowBar(const char* helpTopic) : helpTopic_(helpTopic) {}

 protected:
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()

 private:
  const char* helpTopic_;
};

template <class View>
class ViewBar : public WindowBar {
 public:
  View* GetView() const { return view_; }

 protected:
  explicit ViewBar(const char* helpTopic, bool childTools = false) : WindowBar(helpTopic), view_(new View) {
    m_pChildWnd = view_;
    if (childTools) m_pChildToolBar = new CChildToolBar;
  }
  View* view_;
};

// A view bar whose list view stands below its child tool bar (View has
// CreateList): made in frame, titled by string titleId.
template <class View>
class ListViewBar : public ViewBar<View> {
 public:
  BOOL CreateBar(CFrameWnd* frame, UINT id) {
    return CreateListBar(*this, frame, id, titleId_, tools_, *this->view_, listId_);
  }

 protected:
  ListViewBar(const char* helpTopic, UINT titleId, const ChildTools& tools, UINT listId)
      : ViewBar<View>(helpTopic, true), titleId_(titleId), tools_(tools), listId_(listId) {}

 private:
  UINT titleId_;
  ChildTools tools_;
  UINT listId_;
};

// The view of a bar while its window exists (null without the bar or
// the window).
template <class Bar>
auto* LiveView(Bar* bar) {
  auto* view = bar ? bar->GetView() : nullptr;
  return view && view->m_hWnd ? view : nullptr;
}

}  // namespace dbgwin
