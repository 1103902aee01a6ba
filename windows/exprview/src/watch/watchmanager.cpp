/*
 * Owns the page managers behind the watch pages, the automatic-variable window and the evaluation
 * window, and turns debugger notifications into refreshes of them. Notify passes an event on to
 * RefreshedPages, a registry of plain pointers: a stop empties it and registers the current page
 * and the recording ones, and later change events refresh whatever is registered. ReleaseList
 * takes a list out of the registry and out of current_ before deleting it. Work that takes long
 * runs under a BusyNotice, whose worker thread reports until the notice is destroyed.
 */
#include "watch/watchmanager.h"

#include <algorithm>
#include <utility>

#include "addin.h"
#include "addin/addin.h"
#include "dbglock/debuggerlock.h"
#include "mfc/dialog.h"
#include "model/variable.h"
#include "oleaut/bstr.h"
#include "ui/queue.h"
#include "watch/rammonitor.h"
#include "window/notation.h"
#include "window/page.h"
#include "win/clock.h"
#include "win/kernel.h"

namespace exprview {
namespace {

WatchManager* g_watchManager = nullptr;
// Null until first use and again after RefreshedPages::Free; the timer callback in RefreshLater
// tests it so that it does no work once the registry is gone.
std::vector<PageManager*>* g_refreshed = nullptr;
// The target stopped since the last load began: a page that becomes the
// current one shows values worth following.
bool g_stoppedSinceLoad = false;
// The refresh of a change sent from another thread, waiting for the UI
// thread's next turn: that thread (the console's worker writing a
// variable) holds the symbol reader the pages' values need until its
// notice is answered.
LONG g_laterFlags = 0;
// Nonzero while a deferred refresh is pending; further requests then only add their flags to
// g_laterFlags.
UINT_PTR g_laterTimer = 0;

std::vector<PageManager*>& Refreshed() {
  if (!g_refreshed) {
    g_refreshed = new std::vector<PageManager*>;
    g_refreshed->reserve(10);
  }
  return *g_refreshed;
}

// Gives -1 for a type it doesn't handle, so an empty variant can't match the value that OnNotify
// compares with.
LONG IntOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_I2:
      return v.iVal;
    case VT_I4:
    case VT_UI4:
      return v.lVal;
    default:
      return -1;
  }
}

}  // namespace

// --- WatchManager ---

WatchManager& WatchManager::Get() {
  if (!g_watchManager) {
    g_watchManager = new WatchManager;
    // A link the add-in was given (tests) stays.
    if (!Addin().watches) Addin().watches = g_watchManager;
  }
  return *g_watchManager;
}

// Deletes the lists but not the windows, which the entries merely point to. The add-in's link is
// cleared only when it is this manager; a link supplied from elsewhere stays.
void WatchManager::Free() {
  if (g_watchManager) {
    if (Addin().watches == g_watchManager) Addin().watches = nullptr;
    for (Entry& page : g_watchManager->pages_) delete page.list;
    delete g_watchManager->autoVar_.list;
    delete g_watchManager->eval_.list;
    delete g_watchManager;
    g_watchManager = nullptr;
  }
  RefreshedPages::Free();
}

WatchManager::WatchManager() {
  if (pilothub::IManager* manager = Addin().manager) {
    CComBSTR section("Watch"), key("Refresh");
    LONG value = 0;
    if (SUCCEEDED(manager->GetConfigInt(section, key, 0, &value))) refreshConfig_ = value;
  }
}

// Returns null for an unknown kind, or when all ten watch pages have a list. The
// automatic-variable and evaluation windows have one slot each, so a second call for them replaces
// the list.
PageManager* WatchManager::CreateList(int kind, PageWindow* window) {
  Entry* entry = nullptr;
  if (kind == kAutoVariable) {
    entry = &autoVar_;
  } else if (kind == kEvaluation) {
    entry = &eval_;
  } else if (kind == kWatchPage) {
    auto free = std::find_if(pages_.begin(), pages_.end(), [](const Entry& e) { return e.list == nullptr; });
    if (free == pages_.end()) return nullptr;
    entry = &*free;
    ++pageCount_;
  } else {
    return nullptr;
  }
  // ReleaseList resets the whole entry, window included, so the new window is stored only
  // afterwards. A watch page never gets here with a list, because its slot was chosen for having
  // none.
  if (entry->list) ReleaseList(entry->window);
  entry->window = window;
  entry->list = new PageManager(window);
  return entry->list;
}

PageManager* WatchManager::GetPageList(int index) const {
  return index >= 0 && index < kWatchPageCount ? pages_[static_cast<std::size_t>(index)].list : nullptr;
}

int WatchManager::PageIndexOf(const PageManager* list) const {
  // Without this test a null list would match the first free slot, whose list is null too.
  if (!list) return -1;
  for (int i = 0; i < kWatchPageCount; ++i)
    if (pages_[static_cast<std::size_t>(i)].list == list) return i;
  return -1;
}

bool WatchManager::MakeWindow() {
  // An installed maker decides alone, even when pages exist. Otherwise the count is read again
  // after GetWatchBar, since a bar that created no page is no use to the callers.
  if (windowMaker_) return windowMaker_();
  if (pageCount_ > 0) return true;
  return GetWatchBar() && pageCount_ > 0;
}

VariableDecorator* WatchManager::AddItemToPage(const std::string& text, int& page) {
  if (!MakeWindow()) return nullptr;
  // The caller gets the resolved index back through page. With no current page the index stays -1,
  // GetPageList returns null and nothing is added.
  if (page == -1) page = PageIndexOf(current_);
  PageManager* list = GetPageList(page);
  if (!list) return nullptr;
  VariableDecorator* item = list->AddItem(text, defaultRadix_, ItemPosition::Tail());
  list->Redraw();
  return item;
}

// With page -1 the pages are searched in index order, and page is set to the first one with a
// match; it stays -1 when there is none.
VariableDecorator* WatchManager::FindItemOnPages(const std::string& text, int& page) const {
  if (page != -1) {
    PageManager* list = GetPageList(page);
    return list ? list->FindItem(text) : nullptr;
  }
  for (int i = 0; i < kWatchPageCount; ++i)
    if (PageManager* list = GetPageList(i))
      if (VariableDecorator* item = list->FindItem(text)) {
        page = i;
        return item;
      }
  return nullptr;
}

void WatchManager::ClearChangesAllPages() {
  for (Entry& page : pages_)
    if (page.list) page.list->ClearChanges();
}

void WatchManager::RemoveAllPages() {
  for (Entry& page : pages_)
    if (page.list) page.list->RemoveAll();
}

void WatchManager::ReleaseList(PageWindow* window) {
  // The order matters: the registry and current_ must forget the list before it is deleted.
  // Resetting the entry makes the slot free for CreateList.
  auto release = [this](Entry& entry) {
    RefreshedPages::Remove(entry.list);
    if (current_ == entry.list) current_ = nullptr;
    delete entry.list;
    entry = Entry{};
  };
  if (!window) return;
  if (autoVar_.window == window && autoVar_.list) return release(autoVar_);
  if (eval_.window == window && eval_.list) return release(eval_);
  for (Entry& page : pages_)
    if (page.window == window && page.list) {
      release(page);
      // Only watch pages are counted, matching the increment in CreateList.
      --pageCount_;
      return;
    }
}

void WatchManager::Update() {
  if (IsTargetRunning())
    RamMonitor::Get().Tick();
  else if (current_)
    current_->RefreshAll(kRefreshFull);
}

void WatchManager::AddTexts(const std::vector<std::string>& texts) {
  if (!MakeWindow() || !current_) return;
  // The items are made unattached and handed to the page in one go after the loop, so it is
  // redrawn once.
  std::vector<VariableDecorator*> made;
  {
    BusyNotice notice;
    for (const std::string& text : texts) {
      if (VariableDecorator* item = current_->MakeItem(text, nullptr, defaultRadix_)) made.push_back(item);
      RunMessagesDroppingInput();
    }
    if (!current_) {
      // Items not yet attached belong to nobody else, so they are deleted here.
      for (VariableDecorator* item : made) delete item;
      return;
    }
    current_->AttachItems(made);
    current_->Redraw();
  }
}

// A single expression goes through AddItemToPage even for page -1; several for page -1 go as one
// batch to the current page, and several for a numbered page are added one by one.
void WatchManager::AddItems(int page, const std::vector<std::string>& expressions) {
  if (expressions.size() == 1) {
    AddItemToPage(expressions.front(), page);
  } else if (page == -1) {
    AddTexts(expressions);
  } else {
    for (const std::string& text : expressions) AddItemToPage(text, page);
  }
}

void WatchManager::Notify(LONG id, const VARIANT& v1, const VARIANT& v2) {
  // The ages of the value tips count to the stop while the target stands.
  if (id == 0x2011) lastStopTick_ = GetTickCount();
  if (CWatchBar* bar = Addin().watchBar) {
    if (id == 0x2010) bar->StartPeriodicTimer();
    if (id == 0x2011) bar->StopPeriodicTimer();
  }
  RefreshedPages::OnNotify(id, v1, v2);
}

void WatchManager::Redraw() {
  if (current_) current_->Redraw();
  if (autoVar_.list) autoVar_.list->Redraw();
}

void WatchManager::ApplyFonts() {
  for (Entry& page : pages_)
    if (page.window) page.window->ApplyFontAndColors();
  for (Entry* entry : {&autoVar_, &eval_})
    if (entry->window) entry->window->ApplyFontAndColors();
}

bool WatchManager::ReleaseRamTrace(bool ask) { return ReleaseWatchRamTrace(ask); }

// --- RefreshedPages ---

void RefreshedPages::Register(PageManager* list) {
  // A list that is already registered is left alone and gets no second full refresh.
  if (!list || IsRegistered(list)) return;
  Refreshed().push_back(list);
  list->RefreshAll(kRefreshFull);
}

void RefreshedPages::Remove(PageManager* list) { std::erase(Refreshed(), list); }

void RefreshedPages::Clear() { Refreshed().clear(); }

bool RefreshedPages::IsRegistered(const PageManager* list) {
  const std::vector<PageManager*>& lists = Refreshed();
  return std::find(lists.begin(), lists.end(), list) != lists.end();
}

void RefreshedPages::Free() {
  delete g_refreshed;
  g_refreshed = nullptr;
  g_stoppedSinceLoad = false;
  // A timer left running would call back after the registry is gone; its pending flags are dropped
  // with it.
  if (g_laterTimer) ::KillTimer(HWND(), std::exchange(g_laterTimer, 0));
  g_laterFlags = 0;
}

void RefreshedPages::RefreshAll(LONG flags) {
  // Walks a copy, since a refresh may change the registry, and asks again before each call so that
  // a list removed meanwhile is skipped.
  for (PageManager* list : std::vector<PageManager*>(Refreshed()))
    if (IsRegistered(list)) list->RefreshAll(flags);
}

void RefreshedPages::RefreshLater(LONG flags) {
  g_laterFlags |= flags;
  if (g_laterTimer) return;
  // With no window the system picks the timer's id, and the callback runs when this thread next
  // dispatches messages.
  g_laterTimer = ::SetTimer(HWND(), 0, 0, [](HWND, UINT, UINT_PTR timer, DWORD) {
    ::KillTimer(HWND(), timer);
    // Cleared before the refresh, so that a request arriving during it starts a new timer.
    g_laterTimer = 0;
    const LONG flags = std::exchange(g_laterFlags, 0);
    if (g_refreshed) RefreshAll(flags);
  });
}

LONG RefreshedPages::OnNotify(LONG id, const VARIANT& v1, const VARIANT&) {
  // InSendMessage is true while this thread handles a message sent from another thread; the
  // refresh is then deferred.
  auto refreshAll = [](LONG flags) {
    if (::InSendMessage())
      RefreshLater(flags);
    else
      RefreshAll(flags);
  };
  switch (id) {
    case 0x2800:
      Clear();
      g_stoppedSinceLoad = false;
      break;
    case 0x2011:
    case 0x2801:
    case 0x2802: {
      // Only the stop empties the registry. The other two events add missing pages, and a
      // recording page takes a further sample on each of the three.
      if (id == 0x2011) {
        Clear();
        g_stoppedSinceLoad = true;
      }
      WatchManager& manager = WatchManager::Get();
      for (int i = 0; i < kWatchPageCount; ++i) {
        PageManager* list = manager.GetPageList(i);
        if (!list || (list != manager.GetCurrentList() && !list->IsRecording())) continue;
        Register(list);
        if (list->IsRecording()) {
          WatchErrorState& errors = WatchErrorState::Instance();
          errors.Reset();
          if (!list->Recorder().SampleNumbered()) {
            // The sample limit ends the recording; a running script gets
            // the text as a debugger message instead of a box.
            errors.SetMessage(zaddin::LoadAddinString(11038));
            if (WatchScriptRuns())
              errors.Report(errors.Message());
            else
              AfxMessageBox(errors.Message().c_str(), MB_OK | MB_ICONSTOP);
            // Recording is switched off before the export, so later events take no more samples
            // from this page.
            list->SetRecording(false);
            list->Recorder().Export();
          }
        }
      }
      break;
    }
    case 0x2012:
    case 0x2020:
    case 0x2021:
    case 0x2022:
    case 0x2404:
      // A page shown first after the stop follows the changes too (kept as
      // it is: its values' history stays).
      if (PageManager* current = WatchManager::Get().GetCurrentList();
          g_stoppedSinceLoad && current && !IsRegistered(current))
        Refreshed().push_back(current);
      refreshAll(kRefreshSample);
      break;
    case 0x2400:
      // Any other value, or a type IntOf doesn't handle, causes no refresh.
      if (IntOf(v1) == 5) refreshAll(kRefreshFull | kRefreshTrigger);
      break;
    default:
      break;
  }
  return 0;
}

// --- BusyNotice ---

namespace {

// Passed to the worker on the heap, which copies and deletes it; the events themselves stay with
// the BusyNotice.
struct BusyWork {
  HANDLE stop;
  HANDLE done;
};

DWORD WINAPI BusyWorker(LPVOID parameter) {
  BusyWork work = *static_cast<BusyWork*>(parameter);
  delete static_cast<BusyWork*>(parameter);
  const std::string text = zaddin::LoadAddinString(17694);
  // The wait is both the interval and the stop signal: work of 3 seconds reports nothing, work of
  // 12 seconds reports after about 5 and 10.
  while (WaitForSingleObject(work.stop, 5000) == WAIT_TIMEOUT) {
    zdbg::DebuggerLockHeld lock;
    WatchErrorState::Instance().Report(text);
  }
  // The worker's last use of the handles, because the destructor closes them once this event is
  // set.
  SetEvent(work.done);
  return 0;
}

}  // namespace

BusyNotice::BusyNotice() {
  if (IsTargetRunning()) return;
  stop_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  done_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!stop_ || !done_) return;
  HANDLE thread = CreateThread(nullptr, 0, BusyWorker, new BusyWork{stop_, done_}, 0, nullptr);
  if (thread) {
    CloseHandle(thread);
  } else {
    // With no worker to set it, the event is set here, or the destructor would wait forever.
    SetEvent(done_);
  }
}

BusyNotice::~BusyNotice() {
  if (stop_ && done_) {
    SetEvent(stop_);
    // The worker may be waiting for the debugger lock to make a report; keeping the lock during
    // this wait would block both threads.
    zdbg::DebuggerLockReleased unlocked;
    WaitForSingleObject(done_, INFINITE);
  }
  if (stop_) CloseHandle(stop_);
  if (done_) CloseHandle(done_);
}

void RunMessagesDroppingInput() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    const UINT m = msg.message;
    // The ranges are keyboard, client-area mouse and non-client mouse messages. They have already
    // been removed from the queue, so they are lost, while timer and paint messages are still
    // dispatched and can run other code inside the caller's loop.
    if ((m >= 0x0100 && m <= 0x0109) || (m >= 0x0200 && m <= 0x020D) || (m >= 0x00A0 && m <= 0x00A9)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace exprview
