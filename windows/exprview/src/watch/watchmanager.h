// The watch manager: the page manager of every window that shows watch
// items (ten watch pages, the automatic-variable window, the evaluation
// window), the current watch page, the default radixes and the KeepChange
// switch; the list of pages that debugger events refresh; the busy notice
// of long operations and the message pump of long loops.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "watch/pagemanager.h"
#include "watchlink.h"

namespace exprview {

inline constexpr int kWatchPageCount = 10;

class WatchManager : public WatchManagerLink {
 public:
  enum Kind { kWatchPage = 0, kAutoVariable = 1, kEvaluation = 2 };

  // Created on first use; it becomes the add-in's watch link.
  static WatchManager& Get();
  static void Free();

  PageManager* CreateList(int kind, PageWindow* window);
  PageManager* GetPageList(int index) const;
  int PageCount() const { return pageCount_; }
  int PageIndexOf(const PageManager* list) const;
  PageManager* GetAutoVariableList() const { return autoVar_.list; }
  PageManager* GetEvaluationList() const { return eval_.list; }
  void SetCurrentList(PageManager* list) { current_ = list; }
  PageManager* GetCurrentList() const { return current_; }

  VariableDecorator* AddItemToPage(const std::string& text, int& page);
  VariableDecorator* FindItemOnPages(const std::string& text, int& page) const;
  void ClearChangesAllPages();
  void RemoveAllPages();
  void ReleaseList(PageWindow* window);
  void Update();
  void AddTexts(const std::vector<std::string>& texts);

  bool GetKeepChange() const { return keepChange_ != 0; }
  void SetKeepChange(bool on) { keepChange_ = on; }
  SHORT GetDefaultRadix() const { return defaultRadix_; }
  void SetDefaultRadix(SHORT radix) { defaultRadix_ = radix; }
  SHORT GetAutoVariableRadix() const { return autoRadix_; }
  void SetAutoVariableRadix(SHORT radix) { autoRadix_ = radix; }
  DWORD GetLastStopTick() const { return lastStopTick_; }
  void SetLastStopTick(DWORD tick) { lastStopTick_ = tick; }
  // "Watch"/"Refresh" of the processor definition.
  LONG GetRefreshConfig() const { return refreshConfig_; }

  // Makes the watch window when it is missing; false when it cannot be
  // (by default the add-in's watch bar, which creates the pages).
  void SetWindowMaker(std::function<bool()> maker) { windowMaker_ = std::move(maker); }

  // WatchManagerLink
  void AddItems(int page, const std::vector<std::string>& expressions) override;
  void Notify(LONG id, const VARIANT& v1, const VARIANT& v2) override;
  void Redraw() override;
  void ApplyFonts() override;
  bool ReleaseRamTrace(bool ask) override;

 private:
  WatchManager();
  bool MakeWindow();

  struct Entry {
    PageWindow* window = nullptr;
    PageManager* list = nullptr;
  };
  std::array<Entry, kWatchPageCount> pages_{};
  int pageCount_ = 0;
  Entry autoVar_, eval_;
  PageManager* current_ = nullptr;
  LONG keepChange_ = 0;
  DWORD lastStopTick_ = 0;
  SHORT defaultRadix_ = 0;
  SHORT autoRadix_ = 0;
  LONG refreshConfig_ = 0;
  std::function<bool()> windowMaker_;
};

// The pages that debugger events refresh.
class RefreshedPages {
 public:
  static void Register(PageManager* list);
  static void Remove(PageManager* list);
  static void Clear();
  static bool IsRegistered(const PageManager* list);
  static LONG OnNotify(LONG id, const VARIANT& v1, const VARIANT& v2);
  static void Free();

 private:
  // Every registered list refreshed now; or at the UI thread's next turn
  // (the flags of several changes together).
  static void RefreshAll(LONG flags);
  static void RefreshLater(LONG flags);
};

// While it lives and the target is stopped, a worker reports string 17694
// through the debugger output every five seconds.
class BusyNotice {
 public:
  BusyNotice();
  ~BusyNotice();
  BusyNotice(const BusyNotice&) = delete;
  BusyNotice& operator=(const BusyNotice&) = delete;

 private:
  HANDLE stop_ = nullptr;
  HANDLE done_ = nullptr;
};

// Runs the waiting messages of this thread; keyboard and mouse input is
// dropped so that no other command starts during a long loop.
void RunMessagesDroppingInput();

}  // namespace exprview
