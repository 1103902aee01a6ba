#include "tree/timercmds.h"

#include <cctype>
#include <cstring>

#include "shell/clipboard.h"
#include "timertext.h"
#include "tree/timerdialog.h"
#include "ui/dlgids.h"
#include "win/globalmem.h"

namespace runctl {
namespace {

constexpr UINT kTimerFolderCaption = 11312;
constexpr UINT kMainCaption = 11358;
constexpr UINT kLapCaption = 11359;

bool IsLapTimerData(DWORD_PTR data) { return data >= 11 && data <= 14; }

// The timer values as the tree shows them.
class TreeTimerValues : public TimerValues {
 public:
  TreeTimerValues(CDebugView& view, TreePartners& partners) : view_(view), partners_(partners) {}
  std::string Caption(unsigned id) override { return partners_.String(id); }
  bool HasMainTimer() override { return partners_.GetTimerCount(0) != 0; }
  std::string MainTimerValue() override { return partners_.GetTimerValueText(0, 1); }
  int LapTimerCount() override { return view_.LapTimerCount(); }
  bool LapDetails() override { return partners_.ConfigInt("Timer", "ExpandLapTimer", 0) != 0; }
  std::string LapTimerValue(int lap) override { return partners_.GetTimerValueText(1, lap); }
  std::array<std::string, 6> LapDetailValues(int lap) override {
    std::string answer;
    const HRESULT hr = partners_.GetLapExpandValueString(lap, answer);
    if (FAILED(hr)) {
      partners_.ShowFailure(hr);
      answer.clear();
    }
    return SplitLapDetailValues(answer);
  }

 private:
  CDebugView& view_;
  TreePartners& partners_;
};

// An item's text up to " =", without trailing blanks.
std::string LabelOf(CDebugView& view, HTREEITEM item) {
  if (!item) return {};
  std::string text(view.GetItemText(item));
  const std::size_t equals = text.find(" =");
  if (equals != std::string::npos) text.erase(equals);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int LapNumberOf(const std::string& label, const std::string& caption) {
  if (label == caption || label.empty()) return 0;
  const char last = label.back();
  return std::isdigit(static_cast<unsigned char>(last)) ? last - '0' : 0;
}

}  // namespace

void ClearAllTimers(CDebugView& view, TreePartners& partners) {
  partners.ClearTimer(-1, 1);
  view.RefreshTree(2);
}

void ClearSelectedTimer(CDebugView& view, TreePartners& partners) {
  HTREEITEM first = view.GetFirstSelectedItem();
  if (!first) return;
  for (HTREEITEM item = first; item; item = view.GetNextSelectedItem(item)) {
    HTREEITEM parent = view.GetParentItem(item);
    if (view.GetItemData(item) == kTimerFolder && !(parent && IsLapTimerData(view.GetItemData(parent)))) {
      ClearAllTimers(view, partners);
      return;
    }
  }
  DWORD_PTR value = view.GetItemData(first);
  HTREEITEM parent = view.GetParentItem(first);
  if (parent && IsLapTimerData(view.GetItemData(parent))) value = view.GetItemData(parent);
  if (value == kMainTimerItem)
    partners.ClearTimer(0, 1);
  else
    partners.ClearTimer(1, static_cast<LONG>(value) - 10);
  view.RefreshTree(2);
}

bool TimerSettings(CDebugView& view, TreePartners& partners) {
  if (!partners.DebugMode() || !partners.IsTimerEnabled()) return false;
  INT_PTR result = IDCANCEL;
  if (partners.ConfigInt("Timer", "IndividuateClock", 0) != 0) {
    // Each unit has its own clock: a lap timer or its line opens the lap
    // unit's page.
    HTREEITEM item = view.GetFirstSelectedItem();
    const bool lap = item && (IsLapTimerData(view.GetItemData(item)) ||
                              (view.GetParentItem(item) && IsLapTimerData(view.GetItemData(view.GetParentItem(item)))));
    result = RunTimerSettingSheet(partners.Resources(), view.GetSafeHwnd(), partners, lap);
  } else {
    result = RunTimerSettingDialog(partners.Resources(), view.GetSafeHwnd(), partners);
  }
  if (result != IDOK) return false;
  view.RefreshTree(2);
  return true;
}

std::string TimerCopyText(CDebugView& view, TreePartners& partners) {
  HTREEITEM item = view.GetFirstSelectedItem();
  if (!item) item = view.GetSelectedItem();
  if (!item) return {};
  TreeTimerValues values(view, partners);
  const std::string label = LabelOf(view, item);
  const std::string parentLabel = LabelOf(view, view.GetParentItem(item));
  const std::string lapCaption = partners.String(kLapCaption);
  std::string text;
  if (label == partners.String(kTimerFolderCaption)) {
    text = TimerFolderCopyText(values);
  } else if (label == partners.String(kMainCaption)) {
    text = MainTimerCopyText(values);
  } else if (!lapCaption.empty() && parentLabel.rfind(lapCaption, 0) == 0) {
    text = LapDetailCopyText(values, LapNumberOf(parentLabel, lapCaption), label);
  } else if (!lapCaption.empty() && label.rfind(lapCaption, 0) == 0) {
    text = LapTimerCopyText(values, LapNumberOf(label, lapCaption), view.GetChildItem(item) != HTREEITEM());
  }
  std::string crlf;
  for (const char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

void CopyTimerText(CDebugView& view, TreePartners& partners) {
  const std::string text = TimerCopyText(view, partners);
  if (text.empty()) return;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
  if (!block) return;
  if (void* bytes = GlobalLock(block)) {
    std::memcpy(bytes, text.data(), text.size());
    GlobalUnlock(block);
  }
  bool given = false;
  if (OpenClipboard(view.m_hWnd)) {
    if (EmptyClipboard()) given = SetClipboardData(CF_TEXT, block) != nullptr;
    CloseClipboard();
  }
  if (!given) GlobalFree(block);
}

}  // namespace runctl
