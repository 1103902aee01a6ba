/*
 * Ties the memory windows to the host: it registers the commands and offered objects, reacts to
 * numbered notifications and keeps each window's settings as one comma-separated profile text. The
 * state shared by nearly all functions is Addin(), whose bars array has one slot per window, null
 * while that window does not exist. A notification runs through HandleNotify, which may answer it
 * at once, then updates shared state, then walks the windows. An open request goes from CCommand
 * to CService::OpenWindow, which picks a slot, makes the bar if needed and sets the address.
 * ConnectShell has to succeed first, and DisconnectShell destroys the bars before it releases the
 * shared objects.
 */
#include "addin.h"

#include <cstdio>
#include <cstdlib>

#include "cuehost/service.h"
#include "dbgwin/connect.h"
#include "dbgwin/notifyargs.h"
#include "dbgwin/profile.h"
#include "dbgwin/split.h"
#include "dumpview.h"
#include "memorybar.h"
#include "memoryoption.h"
#include "mfc/app.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"
#include "toolkit/mdiframe.h"
#include "win/handles.h"
#include "win/text.h"

namespace dumpview {
namespace {

constexpr LONG kOpenCommand = 38922;
// Paired by index with kCustomTexts: command 39179 takes text 17347, and so on for nine pairs.
// ConnectShell loops over the length of this table, so both must grow together.
constexpr LONG kCustomCommands[] = {39179, 38916, 38917, 38918, 38920, 39512, 38919, 39513, 39514};
constexpr UINT kCustomTexts[] = {17347, 17348, 17349, 17350, 17351, 17462, 17467, 17465, 17466};

std::string AddinText(UINT id) { return zaddin::LoadAddinString(id); }

using dbgwin::KeyOf;

LONG ProfileInt(const std::string& key, LONG fallback) {
  auto manager = Manager();
  return dbgwin::ProfileInt(manager.Get(), key, fallback);
}

std::string ProfileString(const std::string& key) {
  auto manager = Manager();
  return dbgwin::ProfileString(manager.Get(), key);
}

// Decides whether a window's settings are written at all, so a new property must be compared here
// too or a change to it alone is never saved. The two text fields ignore case: 0xAB and 0xab are
// equal.
bool SameProperties(const DumpViewProperties& a, const DumpViewProperties& b) {
  return a.unitSize == b.unitSize && a.showAscii == b.showAscii && a.keepMarks == b.keepMarks &&
         a.displayFormat == b.displayFormat && a.manualRefresh == b.manualRefresh &&
         zw::EqualNoCase(a.refreshCycle, b.refreshCycle) && zw::EqualNoCase(a.topAddress, b.topAddress) &&
         a.fixedWidth == b.fixedWidth && a.fixedBytesPerLine == b.fixedBytesPerLine && a.triggerMode == b.triggerMode;
}

// Takes a 16-bit integer directly or by reference and nothing else. On false, out is left as it
// was, so the caller's initial value stands.
bool ShortOf(const VARIANT& v, SHORT& out) {
  if (v.vt == VT_I2) {
    out = v.iVal;
    return true;
  }
  if (v.vt == (VT_I2 | VT_BYREF) && v.piVal) {
    out = *v.piVal;
    return true;
  }
  return false;
}

// Marks the boot-ROM area of a Kavel target in every memory window.
void MarkBootRom(bool stopped, const VARIANT& value1) {
  zaddin::IApplication* app = Addin().app;
  if (!app || !Addin().service2) return;
  CComBSTR name("PilotHubLib.TargetKavelCommand");
  zc::ComPtr<IDispatch> object;
  // A target without this command object ends here, with the mark range untouched.
  if (FAILED(app->get_Object(name, object.GetAddressOf())) || !object) return;
  zc::ComPtr<pilothub::ITargetKavelCommand> kavel;
  if (FAILED(
          object->QueryInterface(pilothub::IID_ITargetKavelCommand, reinterpret_cast<void**>(kavel.GetAddressOf()))) ||
      !kavel)
    return;
  // The two callers differ. After a stop the target is asked whether the boot ROM is accessible,
  // and if not the current range stays. Otherwise value1 carries the answer, and anything but a
  // true VT_BOOL clears the range.
  if (stopped) {
    SHORT flag = 0;
    if (FAILED(kavel->GetBootRomAccess(&flag)) || flag != 1) return;
  } else if (!(value1.vt == VT_BOOL && value1.boolVal != VARIANT_FALSE)) {
    Addin().service2->SetMarkRange(0, 0);
    return;
  }
  LONG first = 0, last = 0;
  // The test is for S_OK and not for success in general, so S_FALSE also counts as no range known.
  if (kavel->GetBootRomArea(&first, &last) == S_OK)
    Addin().service2->SetMarkRange(first, last);
  else if (!stopped)
    Addin().service2->SetMarkRange(0, 0);  // no range known: the mark is cleared
}

}  // namespace

void MarkBootRomArea() {
  VARIANT none;
  VariantInit(&none);
  MarkBootRom(true, none);
}

std::vector<zaddin::ColorItem>& ColorItems() {
  // Static because the font-and-colour object is given the address of this vector, which must
  // outlive the call.
  static std::vector<zaddin::ColorItem> items = {
      {11296, "Text", zaddin::kAutoColor, zaddin::kAutoColor, zaddin::kAutoColor, zaddin::kAutoColor},
      {11008, "WriteModify", RGB(255, 0, 0), zaddin::kAutoColor, RGB(255, 0, 0), zaddin::kAutoColor},
      {11449, "AutoUpdateW", RGB(255, 0, 0), zaddin::kAutoColor, RGB(255, 0, 0), zaddin::kAutoColor},
      {11453, "AutoUpdateR", RGB(0, 0, 255), zaddin::kAutoColor, RGB(0, 0, 255), zaddin::kAutoColor},
      {11454, "AutoUpdateRW", RGB(0, 255, 0), zaddin::kAutoColor, RGB(0, 255, 0), zaddin::kAutoColor},
      {17675, "SpecificData", zaddin::kAutoColor, RGB(0, 255, 255), zaddin::kAutoColor, RGB(0, 255, 255)},
      {17770, "MirrorArea", zaddin::kAutoColor, RGB(0, 255, 255), zaddin::kAutoColor, RGB(0, 255, 255)},
  };
  return items;
}

// The field order is the stored format and must match ParseWindowProperties. The default values
// give "0,1,0,2,0,1.0,-1,0,16,-1".
std::string FormatProperties(const DumpViewProperties& p) {
  // Five ints of at most 11 characters, each with a comma, need 60 characters plus the terminator,
  // so 96 is enough. The two texts have no fixed length and are joined as strings below.
  char head[96];
  std::snprintf(head, sizeof head, "%d,%d,%d,%d,%d,", p.unitSize, p.showAscii, p.keepMarks, p.displayFormat,
                p.manualRefresh);
  char tail[64];
  std::snprintf(tail, sizeof tail, ",%d,%d,%d", p.fixedWidth, p.fixedBytesPerLine, p.triggerMode);
  return head + p.refreshCycle + "," + p.topAddress + tail;
}

void ParseWindowProperties(const std::string& text, bool takeAddress, DumpViewProperties& out) {
  // Starting from the values in out lets a short or damaged text keep the rest: sscanf stops at
  // the first field that is no number, so "4,0" changes just unitSize and showAscii.
  int fields[5] = {out.unitSize, out.showAscii, out.keepMarks, out.displayFormat, out.manualRefresh};
  std::sscanf(text.c_str(), "%d,%d,%d,%d,%d", &fields[0], &fields[1], &fields[2], &fields[3], &fields[4]);
  out.unitSize = fields[0];
  out.showAscii = fields[1];
  out.keepMarks = fields[2];
  out.displayFormat = fields[3];
  out.manualRefresh = fields[4];
  const std::vector<std::string> pieces = dbgwin::SplitAt(text, ',');
  auto piece = [&](std::size_t i) -> const std::string* {
    // A missing and an empty piece both give null, which leaves that property as it was. Texts
    // with fewer fields therefore still load.
    return i < pieces.size() && !pieces[i].empty() ? &pieces[i] : nullptr;
  };
  if (const std::string* s = piece(5)) out.refreshCycle = *s;
  if (const std::string* s = piece(6)) {
    // A stored address is taken only while the target is stopped.
    if (takeAddress) out.topAddress = *s;
  }
  if (const std::string* s = piece(7)) out.fixedWidth = std::strtoul(s->c_str(), nullptr, 0) != 0 ? 1 : 0;
  if (const std::string* s = piece(8)) out.fixedBytesPerLine = static_cast<int>(std::strtoul(s->c_str(), nullptr, 0));
  // A stored -1 survives the unsigned conversion: strtoul wraps it to the largest value, and the
  // cast to int yields -1 again. Base 0 also accepts hexadecimal, so 0x10 reads as 16.
  if (const std::string* s = piece(9)) out.triggerMode = static_cast<int>(std::strtoul(s->c_str(), nullptr, 0));
}

// Fills out in every case: when it returns FALSE, the caller still holds the defaults, with the
// trigger mode taken from the configuration.
BOOL LoadWindowProperty(int n, DumpViewProperties& out) {
  out = DumpViewProperties();
  out.triggerMode = static_cast<int>(ConfigInt("RamTrace", "TriggerMode", -1));
  // A window that was not recorded as open has no valid settings, even if an old text is still
  // there.
  if (ProfileInt(KeyOf("Memory%d", n), 0) == 0) return FALSE;
  const std::string text = ProfileString(KeyOf("DumpViewProperty%d", n));
  if (text.empty()) return FALSE;
  ParseWindowProperties(text, !TargetRunning(), out);
  return TRUE;
}

BOOL GetWindowProperty(int n, DumpViewProperties& out) {
  out = DumpViewProperties();
  out.triggerMode = static_cast<int>(ConfigInt("RamTrace", "TriggerMode", -1));
  CDumpView* view = n >= 0 && n < kWindowCount && Addin().bars[n] ? Addin().bars[n]->GetView() : nullptr;
  if (!view) {
    out.topAddress.clear();
    return FALSE;
  }
  out.unitSize = view->m_nUnitSize;
  out.showAscii = view->m_bShowAscii ? 1 : 0;
  out.keepMarks = view->m_bKeepMarks ? 1 : 0;
  out.displayFormat = view->m_nDisplayFormat;
  out.manualRefresh = view->m_bManualRefresh ? 1 : 0;
  out.refreshCycle = static_cast<LPCSTR>(view->m_strRefreshCycle);
  char top[32];
  std::snprintf(top, sizeof top, "0x%x", view->m_nTopAddress);
  out.topAddress = top;
  out.fixedWidth = view->m_bFixedWidth ? 1 : 0;
  out.fixedBytesPerLine = view->m_nFixedBytesPerLine;
  out.triggerMode = view->m_nTriggerMode;
  return TRUE;
}

void StoreWindowProperties(int n) {
  auto manager = Manager();
  if (!manager || !dbgwin::SaveWindowState(manager.Get())) return;
  DumpViewProperties stored, current;
  const BOOL haveStored = LoadWindowProperty(n, stored);
  const BOOL live = GetWindowProperty(n, current);
  const std::string key = KeyOf("DumpViewProperty%d", n);
  if (!live) {
    // For a window that is gone, a null text replaces the stored one. Without a stored text there
    // is nothing to replace, and the profile is not marked as modified.
    if (haveStored) {
      dbgwin::WriteProfileString(manager.Get(), key, nullptr);
      dbgwin::SetProfileModified(manager.Get());
    }
    return;
  }
  if (SameProperties(stored, current)) return;
  dbgwin::WriteProfileString(manager.Get(), key, FormatProperties(current).c_str());
  dbgwin::SetProfileModified(manager.Get());
}

BOOL CreateMemoryBar(int n) {
  if (n < 0 || n >= kWindowCount) return FALSE;
  auto* frame = dynamic_cast<SECMDIFrameWnd*>(AfxGetMainWnd());
  if (!frame) return FALSE;
  // A bar already in this slot is destroyed first, since overwriting the pointer would leak it.
  DestroyMemoryBar(n);
  auto* bar = new CMemoryBar(n);
  // The slot is filled before the window is created because DestroyMemoryBar finds the bar through
  // it when CreateBar fails.
  Addin().bars[n] = bar;
  if (!bar->CreateBar(frame, kBarBaseId + static_cast<UINT>(n))) {
    DestroyMemoryBar(n);
    return FALSE;
  }
  return TRUE;
}

void DestroyMemoryBar(int n) {
  if (n < 0 || n >= kWindowCount) return;
  CMemoryBar* bar = Addin().bars[n];
  if (!bar) return;
  // The slot is emptied before the window goes down, so a lookup made while it is being destroyed
  // finds no bar instead of a dying one.
  Addin().bars[n] = nullptr;
  if (bar->m_hWnd) bar->DestroyWindow();
  delete bar;
}

CDumpView* ViewAt(int n) {
  if (n < 0 || n >= kWindowCount || !Addin().bars[n]) return nullptr;
  CDumpView* view = Addin().bars[n]->GetView();
  // A view object without a window counts as no view, so callers may send to the result without a
  // further check.
  return view && view->m_hWnd ? view : nullptr;
}

bool WindowVisible(int n) {
  return n >= 0 && n < kWindowCount && Addin().bars[n] && Addin().bars[n]->m_hWnd && Addin().bars[n]->IsWindowVisible();
}

bool CanOpenWindow() {
  for (int n = 0; n < kWindowCount; ++n)
    if (!WindowVisible(n)) return true;
  return false;
}

HRESULT HandleNotify(LONG id, const VARIANT& v1, const VARIANT& v2) {
  // Step 1: handled alone.
  switch (id) {
    case 0x2600: {
      // The start value -1 keeps an argument of another type from passing as kind 0.
      SHORT kind = -1, ask = 0;
      if (ShortOf(v1, kind) && kind == 0) {
        ShortOf(v2, ask);
        // A cancelled question vetoes the other window's monitor.
        return StopAllRamMonitors(ask != 0) ? S_OK : S_FALSE;
      }
      break;
    }
    case 0x2403:
      return S_OK;
    case 0x200D: {
      // True means save the windows, false means restore them. An argument that is neither VT_BOOL
      // nor VT_I4 counts as false.
      const bool store = v1.vt == VT_BOOL ? v1.boolVal != VARIANT_FALSE : (v1.vt == VT_I4 && v1.lVal != 0);
      for (int n = 0; n < kWindowCount; ++n) {
        const LONG wasOpen = ProfileInt(KeyOf("Memory%d", n), 0);
        if (store) {
          // A hidden window counts as closed when saving: its bar goes first, so it is neither
          // stored nor recorded as open.
          if (Addin().bars[n] && !WindowVisible(n)) DestroyMemoryBar(n);
          // Must come before the MemoryN flag is rewritten. LoadWindowProperty reads that flag,
          // and with it already 0 the text of a window just closed would look absent and stay in
          // the profile.
          StoreWindowProperties(n);
          const LONG holds = Addin().bars[n] ? 1 : 0;
          if ((wasOpen != 0) != (holds != 0)) {
            auto manager = Manager();
            dbgwin::WriteProfileInt(manager.Get(), KeyOf("Memory%d", n), holds);
          }
        } else if (wasOpen != 0) {
          CreateMemoryBar(n);
        }
      }
      return S_OK;
    }
    case 0x2700:
      if (dbgwin::AnswerPresenceQuery(v1)) return S_OK;
      break;
    default:
      break;
  }

  // Step 2: add-in-wide reactions.
  if (id == 0x2011 && Addin().service2) Addin().service2->ClearMarkRange();
  if (id == 0x2100 && v1.vt == VT_I2) {
    if (v1.iVal == 0) InsertMemoryOptionPage();
    if (v1.iVal == 1) DeleteMemoryOptionPage();
  }
  // Values that say nothing about the link leave targetBusy alone. It is set before the loops
  // below, where the same notification updates the windows' enabled state.
  if (id == 0x2400)
    if (const auto down = dbgwin::LinkSuspended(v1)) Addin().targetBusy = *down;

  // Step 3: the windows.  First the visible windows whose RAM monitor runs.
  for (int n = 0; n < kWindowCount; ++n) {
    CDumpView* view = ViewAt(n);
    if (!view || !WindowVisible(n) || !view->m_bRamMonitor) continue;
    if (id == 0x2011 || id == 0x2022) {
      // While a load runs, windows with a RAM monitor are not reread; the second loop skips them
      // for the same reason.
      if (Addin().loadInProgress) continue;
      view->RefreshRange(TRUE, 0, 0xFFFFFFFF);
      view->RefreshRamMonitor(2);
    } else if (id == 0x2500 && TargetRunning()) {
      view->RefreshRamMonitor(2);
    }
  }
  for (int n = 0; n < kWindowCount; ++n) {
    CDumpView* view = ViewAt(n);
    if (!view) continue;
    // Placed before the visibility test so that hidden windows keep a current enabled state too.
    if (id == 0x2010 || id == 0x2011 || id == 0x2400) view->UpdateEnableState();
    if (!WindowVisible(n)) continue;
    switch (id) {
      case 0x2010:
      case 0x2021:
        view->OnRunStart();
        break;
      case 0x2011:
      case 0x2022:
        if (view->m_bRamMonitor && Addin().loadInProgress) break;
        MarkBootRom(true, v1);
        view->RefreshRange(TRUE, 0, 0xFFFFFFFF);
        view->RefreshRamMonitor(4);
        break;
      case 0x2015:
        view->ResumeTrace();
        break;
      case 0x2020:
        // Two VT_UI4 values limit the refresh to that range and two empty ones mean the whole
        // address space. Any other mix refreshes nothing.
        if (v1.vt == VT_UI4 && v2.vt == VT_UI4)
          view->RefreshRange(FALSE, v1.ulVal, v2.ulVal);
        else if (v1.vt == VT_EMPTY && v2.vt == VT_EMPTY)
          view->RefreshRange(FALSE, 0, 0xFFFFFFFF);
        break;
      case 0x2023:
        view->RefreshRange(FALSE, 0, 0xFFFFFFFF);
        break;
      case 0x2404:
        MarkBootRom(false, v1);
        view->RefreshRange(TRUE, 0, 0xFFFFFFFF);
        view->RefreshRamMonitor(2);
        break;
      case 0x2500:
        if (view->m_bRamMonitor && TargetRunning()) view->RefreshRamMonitor(4);
        break;
      case 0x2801:
      case 0x2802:
      case 0x2811:
        view->RestartRamMonitor();
        break;
      default:
        break;
    }
  }

  // These flags change after the window loops, so RestartRamMonitor on 0x2801 still runs with
  // loadInProgress set.
  if (id == 0x2800) Addin().loadInProgress = true;
  if (id == 0x2801 || id == 0x2802 || id == 0x2811) Addin().loadInProgress = false;
  if (id == 0x2902) Addin().scriptStopRequested = true;
  return S_OK;
}

// --- CConnect ---

HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie) {
  AddinState& state = Addin();
  if (!state.Attach(app, cookie,
                    {{"PilotHubLib.MemoryCommand", pilothub::IID_IMemoryCommand, &state.memoryCommand},
                     {"PilotHubLib.RamtraceCommand", pilothub::IID_IRamtraceCommand, &state.ramtraceCommand}}))
    return S_FALSE;
  if (!dbgwin::RegisterShowCommand(app, cookie, first, 8256, 8257, 11006, kOpenCommand)) return S_FALSE;
  const LONG instance = static_cast<LONG>(static_cast<std::uint32_t>(zaddin::AddinResourceHandle()));
  LONG result = FALSE;
  for (std::size_t i = 0; i < std::size(kCustomCommands); ++i) {
    CComBSTR text(AddinText(kCustomTexts[i]).c_str());
    app->AddCommand(text, kCustomCommands[i], FALSE, cookie, &result);
  }
  {
    CComBSTR category(AddinText(17346).c_str());
    LONG ids[std::size(kCustomCommands)];
    std::copy(std::begin(kCustomCommands), std::end(kCustomCommands), ids);
    app->SetCommandCategory(category, ids, static_cast<LONG>(std::size(ids)), cookie, &result);
    app->AddKeyBinding(instance, 9088, cookie, &result);
  }
  // The add-in's own objects.
  {
    IService2* service2 = nullptr;
    if (FAILED(CService::CreateComObject(nullptr, IID_IService2, reinterpret_cast<void**>(&service2))) || !service2)
      return S_FALSE;
    state.service2 = service2;
    service2->QueryInterface(IID_IService, reinterpret_cast<void**>(&state.service));
    zaddin::OfferObject("Service", service2);
  }
  if (!dbgwin::MakeOfferedFontColor({"DumpView", 17346, &ColorItems(),
                                     [] {
                                       // The views are looked up anew on each call, so the
                                       // callback keeps no pointer to a window that may be gone by
                                       // then.
                                       for (int n = 0; n < kWindowCount; ++n)
                                         if (CDumpView* view = ViewAt(n)) view->UpdateView(-1, nullptr);
                                     }},
                                    state.fontColor))
    return S_FALSE;
  state.KeepVersion();
  if (!dbgwin::MakeOfferedObject<CMemoryAuto>("Memory", IID_IDispatch, state.memoryAuto)) return S_FALSE;
  if (!state.FindCueService()) return S_FALSE;
  state.bars.fill(nullptr);
  return S_OK;
}

void DisconnectShell() {
  AddinState& state = Addin();
  DeleteMemoryOptionPage();
  // The bars go while the service and command objects still exist, and the shared font is deleted
  // after the windows that use it.
  for (int n = 0; n < kWindowCount; ++n) DestroyMemoryBar(n);
  if (WindowFont().GetSafeHandle()) WindowFont().DeleteObject();
  dbgwin::ReleaseObjects(state.memoryCommand, state.ramtraceCommand, state.service2, state.memoryAuto);
  state.ReleaseCore();
}

// --- CCommand ---

void CCommand::Command(LONG id) {
  if (id != kOpenCommand || !Addin().service) return;
  // Tells NoAddress that the 0xFFFFFFFF passed next means no address, even on a target where it is
  // a real one. It is reset right after, so later callers are judged by the target's range again.
  Addin().noAddress = TRUE;
  Addin().service->OpenWindow(static_cast<LONG>(0xFFFFFFFF), -1);
  Addin().noAddress = FALSE;
}

void CCommand::CommandUI(LONG id, LONG& flags, std::string& text) {
  if (id != kOpenCommand) return;
  flags = CanOpenWindow() ? zaddin::CMDUI_ENABLE : 0;
  // The item names the window it opens: the first missing or hidden one.
  int next = -1;
  // With every window visible next stays -1, and the item is disabled as well, since CanOpenWindow
  // makes the same test.
  for (int n = 0; n < kWindowCount && next < 0; ++n)
    if (!WindowVisible(n)) next = n;
  flags |= zaddin::CMDUI_TEXT;
  text = zaddin::NumberedWindowText(11006, next);
}

// --- CService ---

namespace {

// 0xFFFFFFFF is ambiguous: it is a real address when the target's space reaches that far. With a
// highest address of 0x00FFFFFF it means none; with 0xFFFFFFFF, or without a manager to ask, it is
// taken as an address.
bool NoAddress(DWORD address) {
  if (address != 0xFFFFFFFF) return false;
  if (Addin().noAddress) return true;
  auto manager = Manager();
  LONG maxAddress = static_cast<LONG>(0xFFFFFFFF);
  if (manager) manager->GetMaxAddress(&maxAddress);
  return static_cast<DWORD>(maxAddress) != 0xFFFFFFFF;
}

}  // namespace

HRESULT CService::OpenWindow(LONG address, SHORT index) {
  const DWORD a = static_cast<DWORD>(address);
  const bool none = NoAddress(a);
  // With no window chosen, one that already starts at this address is brought up and reread
  // instead of opening a second one. ViewAt also finds hidden windows, so these are reused too.
  if (index == -1 && !none) {
    for (int n = 0; n < kWindowCount; ++n) {
      CDumpView* view = ViewAt(n);
      if (view && view->m_nTopAddress == a) {
        Addin().bars[n]->ActivateBar();
        view->RefreshRange(TRUE, 0, 0xFFFFFFFF);
        return S_OK;
      }
    }
  }
  int taken = -1;
  for (int n = 0; n < kWindowCount && taken < 0; ++n) {
    // A given index restricts the search to that slot; with -1 the first missing or hidden window
    // in order is taken.
    if (index != -1 && n != index) continue;
    // A window made here is taken as a hidden one would be.
    const bool created = !Addin().bars[n] && CreateMemoryBar(n);
    // Creation failed, so with index -1 the next slot gets its turn.
    if (!Addin().bars[n]) continue;
    if (created || !WindowVisible(n)) {
      taken = n;
    } else if (n == index && !none) {
      CDumpView* view = ViewAt(n);
      // A visible window is not taken over for another address: if this comparison fails, taken
      // stays -1 and the call ends in kServiceFailed.
      if (view && view->m_nTopAddress == a) {
        view->RefreshRange(TRUE, 0, 0xFFFFFFFF);
        return S_OK;
      }
    }
  }
  if (taken < 0) return kServiceFailed;
  CMemoryBar* bar = Addin().bars[taken];
  bar->ActivateBar();
  TakePendingShow(bar);
  CDumpView* view = bar->GetView();
  if (!view || !view->m_hWnd) return kServiceFailed;
  if (none) {
    // Without an address the window keeps its own and is just reread; nothing enters the history.
    view->RefreshRange(TRUE, 0, 0xFFFFFFFF);
    return S_OK;
  }
  // The RAM monitor is switched off before the window moves to the new address.
  if (view->m_bRamMonitor) view->SetRamMonitor(FALSE);
  view->SetTopAddress(a, TRUE);
  CDumpView::AddToHistory(FormatAddressText(a));
  return S_OK;
}

HRESULT CService::ClearMarkRange() {
  // The start lies above the end, which IsInMarkRange takes as no range. The windows are not
  // redrawn here, unlike in SetMarkRange.
  markStart_ = 0xFFFFFFFF;
  markEnd_ = 0;
  return S_OK;
}

HRESULT CService::SetMarkRange(LONG start, LONG end) {
  markStart_ = static_cast<DWORD>(start);
  markEnd_ = static_cast<DWORD>(end);
  for (int n = 0; n < kWindowCount; ++n)
    if (CDumpView* view = ViewAt(n); view && WindowVisible(n)) view->RefreshRange(TRUE, 0, 0xFFFFFFFF);
  return S_OK;
}

HRESULT CService::IsInMarkRange(LONG address, VARIANT_BOOL* inside) {
  if (!inside) return E_POINTER;
  // An end equal to the start also counts as empty, which is why SetMarkRange(0, 0) serves to
  // clear the mark.
  if (markEnd_ <= markStart_) {
    *inside = VARIANT_FALSE;
    return S_FALSE;
  }
  // Compared unsigned, because addresses from 0x80000000 up are negative as LONG. Both ends belong
  // to the range: with 0x100 to 0x1FF, 0x1FF is inside and 0x200 is not.
  const DWORD a = static_cast<DWORD>(address);
  *inside = markStart_ <= a && a <= markEnd_ ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

}  // namespace dumpview
