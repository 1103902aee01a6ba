/*
 * Keeps the debugger tree in step with the debugger: the active profile with its break, event and
 * timer folders, and the folder of the other profiles. OnServiceNotify receives numbered
 * notifications and turns them into refreshes and into saves and restores of which items are open.
 * Items are recognised by their item data, either a folder kind or an event number, and folders
 * also by their image. Refilling a folder deletes its items and with them their open state, so a
 * save has to come before the refill; it sets a flag that lets the next restore act once. These
 * states live in the profile's "DebugView" section, except that of the profile folder, which has a
 * file beside the workspace.
 */
#include "tree/debugview.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "conn/liveobjects.h"
#include "timertext.h"
#include "tree/connections.h"
#include "tree/droptarget.h"
#include "tree/profilefiles.h"
#include "tree/treecmds.h"
#include "ui/commctrl.h"
#include "ui/imagelist.h"
#include "gdi/gdi.h"
#include "res/res.h"
#include "win/profile.h"
#include "win/text.h"

namespace runctl {
namespace {

constexpr UINT kFolderCaptionBase = 11310;  // break, event, timer, profile folder
constexpr UINT kUnknownProfileText = 11328;
constexpr UINT kMainTimerCaption = 11358;
constexpr UINT kLapTimerCaption = 11359;
constexpr char kSection[] = "DebugView";
constexpr UINT kBaseBitmap = 8219;
constexpr COLORREF kMaskColour = 0xFFFFFF;

// These are the names under which states are stored, so changing one makes states already saved
// unreadable. A kind without a case of its own gets the profile folder's key.
const char* FolderKey(int kind) {
  switch (kind) {
    case kActiveProfileItem:
      return "ActiveFolderProfileExpand";
    case kBreakFolder:
      return "BreakFolderPointExpand";
    case kEventFolder:
      return "EventFolderExpand";
    case kTimerFolder:
      return "TimerFolderExpand";
    default:
      return "ProfileFolderExpand";
  }
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// From the first digit on; fallback when there is none.
std::string FromFirstDigit(const std::string& text, const std::string& fallback) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (std::isdigit(static_cast<unsigned char>(text[i]))) return text.substr(i);
  return fallback;
}

}  // namespace

int CDebugView::profileFolderExpanded = 0;
int CDebugView::baseImageCount = 0;

bool IsFolderImage(int image) { return image == kFolderImage || image == kOpenFolderImage; }

// Image 0, which MakeProfileItemText gives a profile of unknown type, is outside both ranges, so
// BeginLabelEdit refuses such an item.
bool IsProfileImage(int image) { return (image >= 2 && image <= 6) || (image >= 11 && image <= 14); }

std::string CompleteProfilePath(const std::string& path, const std::string& projectFile) {
  // A drive colon or a double backslash marks a complete path. Others are taken from the project's
  // folder: "a.ini" with "C:\prj\x.prj" gives "C:\prj\a.ini".
  if (path.empty() || Contains(path, ":") || Contains(path, "\\\\")) return path;
  const std::size_t slash = projectFile.rfind('\\');
  return (slash == std::string::npos ? std::string() : projectFile.substr(0, slash + 1)) + path;
}

CDebugView::CDebugView(TreePartners& partners)
    : partners_(partners), commands_(std::make_unique<TreeCommands>(*this, partners)) {
  // -1 means not known yet; SaveLapTimerExpand writes nothing while the first entry still holds
  // it.
  lapTimerExpanded_.fill(-1);
}

// Defined in this file because deleting the TreeCommands object needs its complete type, which
// treecmds.h supplies here.
CDebugView::~CDebugView() = default;

LRESULT CDebugView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The casts to short keep the sign of coordinates left of or above the window, which would
  // otherwise turn into large positive numbers.
  const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
  LRESULT answer = 0;
  // OnInput sees each message first; one it answers reaches neither the cases below nor the base
  // class.
  if (OnInput(message, wParam, lParam, answer)) return answer;
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == 0 && lParam == 0 && commands_->OnCommand(LOWORD(wParam))) return 0;
      break;
    case WM_LBUTTONDBLCLK: {
      UINT flags = 0;
      if (commands_->DoubleClick(HitTest(point, &flags))) return 0;
      break;
    }
    case WM_LBUTTONUP:
      if (dragging) {
        EventConnections connections(*this, partners_, *commands_);
        connections.Drop();
        // connections lives only for this drop, so its wish for a menu is copied into the view
        // before it goes.
        dropMenuWanted_ = connections.dropMenuWanted;
      } else {
        SelectDropTarget(HTREEITEM());
        UINT flags = 0;
        HTREEITEM item = HitTest(point, &flags);
        // When ImageClick answers false the click ends here, and the tree control does not get the
        // button release.
        if (item && (flags & TVHT_ONITEMICON) && !commands_->ImageClick(item)) return 0;
      }
      break;
    default:
      break;
  }
  return SECTreeCtrl::WindowProc(message, wParam, lParam);
}

BOOL CDebugView::CreateView(CWnd* parent, const CRect& rect, UINT id) {
  if (!Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                  TVS_EDITLABELS,
              rect, parent, id))
    return FALSE;
  SetListCtrlStyle(TVXS_MULTISEL);
  if (images_.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 8)) {
    if (HBITMAP base = LoadBitmapA(partners_.Resources(), MAKEINTRESOURCE(kBaseBitmap))) {
      // The image list keeps its own copy of the pictures, so the bitmap can be deleted at once.
      ImageList_AddMasked(images_, base, kMaskColour);
      DeleteObject(base);
    }
    // Must be taken between the two bitmaps: event images are appended behind the base images, and
    // InsertEvent adds this count to an event's image index.
    baseImageCount = images_.GetImageCount();
    if (HBITMAP strip = partners_.GetEventImageList(16)) ImageList_AddMasked(images_, strip, kMaskColour);
    // Makes image 1 the first overlay, the mark RebuildWholeTree puts on the active profile.
    ImageList_SetOverlayImage(images_, 1, 1);
    SetImageList(&images_, TVSIL_NORMAL);
  }
  for (UINT i = 0; i < 4; ++i) captions_[i] = partners_.String(kFolderCaptionBase + i);
  RegisterDropTarget();
  ApplyViewFont();
  return TRUE;
}

std::vector<HTREEITEM> CDebugView::Children(HTREEITEM item) const {
  std::vector<HTREEITEM> out;
  // The children are collected before the caller touches them, so DeleteChildren can delete items
  // without losing its way through the siblings.
  for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) out.push_back(child);
  return out;
}

void CDebugView::DeleteChildren(HTREEITEM item) {
  for (HTREEITEM child : Children(item)) DeleteItem(child);
}

// An item without children counts as closed whatever its state says, so the state of a folder has
// to be read before it is emptied.
bool CDebugView::IsOpen(HTREEITEM item) const { return item && GetChildItem(item) && IsExpanded(item); }

void CDebugView::SetOpen(HTREEITEM item, bool open) { Expand(item, open ? TVE_EXPAND : TVE_COLLAPSE); }

int CDebugView::ImageOf(HTREEITEM item) const {
  int image = -1;
  int selected = -1;
  if (!item || !GetItemImage(item, image, selected)) return -1;
  return image;
}

HTREEITEM CDebugView::FindItemByKind(DWORD kind, HTREEITEM start) const {
  // Searches below start, or the whole tree for a null item, and goes down each branch before the
  // next sibling. Event numbers are item data too, so start should name a branch where kind cannot
  // be mistaken for one.
  for (HTREEITEM child = start ? GetChildItem(start) : GetRootItem(); child; child = GetNextSiblingItem(child)) {
    if (GetItemData(child) == kind) return child;
    if (HTREEITEM below = FindItemByKind(kind, child)) return below;
  }
  return HTREEITEM();
}

HTREEITEM CDebugView::TopFolderOf(HTREEITEM item) const {
  while (item && !IsFolderImage(ImageOf(item))) item = GetParentItem(item);
  // Climbs until an item with a folder image is found. A folder returns itself, and an item with
  // no folder above it, such as the active profile, gives a null item.
  return item;
}

HTREEITEM CDebugView::Folder(int kind) const {
  HTREEITEM level = GetRootItem();
  if (kind == kBreakFolder || kind == kEventFolder || kind == kTimerFolder) {
    // The break, event and timer folders hang below the active profile, which has to be the first
    // root item; otherwise they count as missing. Other kinds are looked for among the root items.
    if (!level || GetItemData(level) != kActiveProfileItem) return HTREEITEM();
    level = GetChildItem(level);
  }
  for (HTREEITEM item = level; item; item = GetNextSiblingItem(item))
    if (GetItemData(item) == static_cast<DWORD>(kind)) return item;
  return HTREEITEM();
}

std::string CDebugView::ActiveProfilePath() {
  return CompleteProfilePath(partners_.ActiveProfile(), partners_.CurrentProjectName());
}

std::string CDebugView::MakeProfileItemText(const std::string& path, int& image) {
  std::string fallback = partners_.String(kUnknownProfileText) + "(" + FileNameOf(path);
  const std::size_t dot = fallback.rfind('.');
  if (dot != std::string::npos) fallback.erase(dot);
  fallback += ")";
  image = 0;
  ConvertTargetType(partners_, path);
  ConvertConnectTarget(partners_, path);
  const std::string type = partners_.ProfileFileString(path, "Target", "Type2");
  const std::string target = partners_.ProfileFileString(path, "Connection", "TargetType2");
  // The known types below set images of their own, so this one remains only when the fallback text
  // is returned.
  if (Contains(target, "Security")) image = kSecurityProfileImage;
  if (Contains(type, "InCircuitEmulator")) {
    image = 2;
  } else if (type.rfind("OnChipDebugEmulator", 0) == 0) {
    image = partners_.ProfileFileInt(path, "Connection", "StandAloneConnect", 0) == 1 ? 14 : 12;
  } else if (zw::EqualNoCase(type, "DebugMonitor")) {
    image = 3;
  } else if (zw::EqualNoCase(type, "Simulator")) {
    image = 4;
  } else {
    return fallback;
  }
  std::string text = FileNameOf(path);
  const std::size_t ext = text.rfind('.');
  if (ext != std::string::npos) text.erase(ext);
  text += ":";
  switch (partners_.ProfileFileInt(path, "Connection", "ConnectType", -1)) {
    case 0:
      text += "LAN_" + partners_.ProfileFileString(path, "Connection", "HostName");
      break;
    case 1:
      // Port "COM2" with Baud "9600" gives "SIO2(9600)"; a port without a digit counts as 1.
      text += "SIO" + FromFirstDigit(partners_.ProfileFileString(path, "Connection", "Port"), "1") + "(" +
              partners_.ProfileFileString(path, "Connection", "Baud") + ")";
      break;
    case 2:
      text += "SIM";
      break;
    case 3:
      text += "USB";
      break;
    default:
      break;
  }
  const std::string processor = partners_.ProfileFileString(path, "Target", "Processor");
  // A simulator profile "demo" with processor "CPU100" reads "demo:SIM_100". Other functions rely
  // on the colon to find where the name ends.
  if (!processor.empty()) text += "_" + FromFirstDigit(processor, processor);
  return text;
}

void CDebugView::RefreshTree(int mode) {
  // Mode 0 rebuilds everything, 1 the events, 2 the timers and 3 both; 4 does the events and then
  // the mapping pages. Timer values are fetched only if the folder is open.
  switch (mode) {
    case 0:
      RebuildWholeTree();
      break;
    case 1:
      FillEventFolders();
      break;
    case 2:
      RefreshTimerFolder(false);
      break;
    case 3:
      FillEventFolders();
      RefreshTimerFolder(false);
      if (m_hWnd) Invalidate();
      break;
    case 4:
      FillEventFolders();
      partners_.UpdateMappingPages();
      break;
    default:
      break;
  }
}

void CDebugView::Refresh() {
  HTREEITEM active = Folder(kActiveProfileItem);
  // A text without a colon is the fallback of a profile that could not be recognised. Forgetting
  // the shown path makes RebuildWholeTree read the same profile again, which it otherwise skips.
  if (active && std::string(GetItemText(active)).find(':') == std::string::npos) shownProfile_.clear();
  RefreshTree(0);
}

void CDebugView::RebuildWholeTree() {
  const std::string path = ActiveProfilePath();
  HTREEITEM active = Folder(kActiveProfileItem);
  if (path.empty()) {
    shownProfile_.clear();
    if (active) DeleteItem(active);
  } else if (path != shownProfile_) {
    int image = 0;
    const std::string text = MakeProfileItemText(path, image);
    // An existing item is renamed in place, which keeps its folders and their open state. The two
    // folders are made just once, with the item.
    if (active) {
      SetItemText(active, text.c_str());
      SetItemImage(active, image, image);
    } else {
      // TVI_FIRST is needed because Folder accepts the active profile only as the first root item.
      active = InsertItem(text.c_str(), image, image, TVI_ROOT, TVI_FIRST);
      SetItemData(active, kActiveProfileItem);
      SetItemState(active, INDEXTOOVERLAYMASK(1), TVIS_OVERLAYMASK);
      for (const DWORD kind : {kBreakFolder, kEventFolder}) {
        HTREEITEM folder = InsertItem(captions_[kind - kBreakFolder].c_str(), kFolderImage, kFolderImage, active);
        SetItemData(folder, kind);
      }
    }
    // Set before the steps below, which depend on it: restores read from this path, and the
    // profile list marks the entry that equals it.
    shownProfile_ = path;
  }
  FillEventFolders();
  RefreshTimerFolder(false);

  HTREEITEM folder = Folder(kProfileFolder);
  if (folder) {
    DeleteChildren(folder);
  } else {
    folder = InsertItem(captions_[3].c_str(), kFolderImage, kFolderImage);
    SetItemData(folder, kProfileFolder);
  }
  bool any = false;
  for (const std::string& piece : SplitProfileList(partners_.ProfileList())) {
    const std::string entryPath = CompleteProfilePath(piece, partners_.CurrentProjectName());
    int image = 0;
    const std::string text = MakeProfileItemText(entryPath, image);
    HTREEITEM entry = InsertItem(text.c_str(), image, image, folder);
    SetItemData(entry, kProfileEntryItem);
    if (zw::EqualNoCase(entryPath, shownProfile_)) SetItemState(entry, INDEXTOOVERLAYMASK(1), TVIS_OVERLAYMASK);
    any = true;
  }
  // The folder is created before it is known whether the list has entries, so an empty one is
  // taken away again.
  if (!any) DeleteItem(folder);
}

HTREEITEM CDebugView::InsertEvent(HTREEITEM parent, ULONG event) {
  const std::string text = partners_.GetEventDisplayText(event);
  const int image = baseImageCount + partners_.GetEventImageIndex(event);
  HTREEITEM item = InsertItem(text.c_str(), image, image, parent);
  SetItemData(item, event);
  // The answer 1, the value of S_FALSE, stands for an event that is not enabled.
  if (partners_.IsEventEnabled(event) == 1) SetItemUserState(item, kDisabledItemState);
  return item;
}

void CDebugView::FillFolder(HTREEITEM folder, const std::vector<ULONG>& events, bool eventFolder) {
  for (const ULONG event : events) {
    if (event == 0) continue;
    const LONG kind = partners_.GetEventKind(event);
    // These four kinds are left out of the event folder but not out of the break folder.
    // DropOnSequence tests for the same four.
    if (eventFolder && (kind == 0 || kind == 1 || kind == 3 || kind == 8)) continue;
    HTREEITEM item = InsertEvent(folder, event);
    // Kinds 4 to 6 are connections and get their members as child items, one level deep. If the
    // members cannot be read, the connection stands without children.
    if (kind < 4 || kind > 6) continue;
    std::vector<ULONG> members;
    if (SUCCEEDED(partners_.GetConnectionMembers(event, members)))
      for (const ULONG member : members)
        if (member != 0) InsertEvent(item, member);
  }
}

void CDebugView::FillEventFolders() {
  HTREEITEM breakFolder = Folder(kBreakFolder);
  if (!breakFolder) return;
  DeleteChildren(breakFolder);
  std::vector<ULONG> events;
  // After a failure the break folder stays empty, and the event folder keeps its old items because
  // it is not reached.
  if (FAILED(partners_.GetBreakpointList(events))) return;
  FillFolder(breakFolder, events, false);
  // The groups were just made anew and are closed. Their states come back only if SaveGroupExpand
  // ran since the last restore.
  RestoreGroupExpand(kBreakFolder);

  HTREEITEM eventFolder = Folder(kEventFolder);
  if (!eventFolder) return;
  DeleteChildren(eventFolder);
  events.clear();
  if (SUCCEEDED(partners_.GetTopLevelList(events))) FillFolder(eventFolder, events, true);
  RestoreGroupExpand(kEventFolder);
}

int CDebugView::LapTimerCount() {
  LONG level = 0;
  // Lap timers are ruled out only when the level was read and is 0; a failed read still asks for
  // the count.
  if (FAILED(partners_.GetDebugLevel("DSULevel", level)) || level != 0) return partners_.GetTimerCount(1);
  return 0;
}

void CDebugView::RefreshTimerFolder(bool valuesWanted) {
  HTREEITEM folder = Folder(kTimerFolder);
  if (!partners_.DebugMode() || partners_.IsTimerEnabled() == 0) {
    // Outside debug mode, or with the timers disabled, the folder is removed and not just emptied.
    if (folder) DeleteItem(folder);
    return;
  }
  if (!folder) {
    HTREEITEM active = Folder(kActiveProfileItem);
    if (!active) return;
    folder = InsertItem(captions_[2].c_str(), kFolderImage, kFolderImage, active);
    SetItemData(folder, kTimerFolder);
  }
  // Whether the folder is open is asked before its children go: a folder
  // without children reads as closed, and its new items would lose their
  // values.
  const bool open = IsOpen(folder);
  // Clears lap items that are no longer valid. The main timer's item goes with them and is made
  // again by UpdateTimerItems.
  if (LapTimerCount() == 0) DeleteChildren(folder);
  // A closed folder gets its items without values, which saves fetching them;
  // OnTimerFolderExpanding fills them in when it is opened.
  UpdateTimerItems(folder, valuesWanted || open);
  if (open) SetOpen(folder, true);
  RestoreFolderExpand(kTimerFolder);
}

void CDebugView::OnTimerFolderExpanding() {
  if (!partners_.DebugMode()) return;
  if (HTREEITEM folder = Folder(kTimerFolder)) UpdateTimerItems(folder, true);
}

void CDebugView::UpdateTimerItems(HTREEITEM folder, bool valuesWanted) {
  const int laps = LapTimerCount();
  const bool details = partners_.ConfigInt("Timer", "ExpandLapTimer", 0) != 0;
  const bool cycleDisplay = partners_.ConfigInt("Timer", "MachineCycleDisp", 0) == 2;
  // True when cycles are to be shown but the clock reads 0. Lap timers then get a label without a
  // value and no detail lines.
  const bool cycleOnly = cycleDisplay && partners_.GetTimerClock(1) == 0;

  auto placeItem = [&](DWORD data, int image, const std::string& text) {
    // Items are reused by their data, so a refresh changes texts without disturbing selection or
    // open state. The flag returned tells whether the item is new.
    HTREEITEM item = FindItemByKind(data, folder);
    if (item) {
      SetItemText(item, text.c_str());
      return std::make_pair(item, false);
    }
    item = InsertItem(text.c_str(), image, image, folder);
    SetItemData(item, data);
    return std::make_pair(item, true);
  };

  if (partners_.GetTimerCount(0) != 0) {
    const std::string label = MainTimerLabel(partners_.String(kMainTimerCaption), laps);
    placeItem(kMainTimerItem, kMainTimerImage,
              valuesWanted ? ShownTimerLine(label, partners_.GetTimerValueText(0, 1)) : std::string());
  }
  for (int lap = 1; lap <= laps; ++lap) {
    const std::string label = LapTimerLabel(partners_.String(kLapTimerCaption), lap, laps);
    std::array<std::string, 6> values;
    // The zeros stand when details are not fetched or the call fails, so the lines below have
    // something to show.
    values.fill("0");
    if (details && !cycleOnly && valuesWanted) {
      std::string answer;
      const HRESULT hr = partners_.GetLapExpandValueString(lap, answer);
      if (FAILED(hr))
        partners_.ShowFailure(hr);
      else
        values = SplitLapDetailValues(answer);
    }
    std::string text;
    if (cycleOnly)
      text = label + " = ";
    else if (valuesWanted)
      text = ShownTimerLine(label, details ? values[1] : partners_.GetTimerValueText(1, lap));
    // The lap number is added to the main timer's data, so lap 2 is found under kMainTimerItem +
    // 2.
    const auto [item, created] = placeItem(kMainTimerItem + static_cast<DWORD>(lap), kLapTimerImage, text);
    if (!details) continue;
    if (cycleOnly) {
      DeleteChildren(item);
      continue;
    }
    std::vector<HTREEITEM> lines = Children(item);
    // An existing lap item without lines is left so, unless cycles are shown and the clock is no
    // longer 0: the lines were deleted while it was 0 and have to be made again.
    if (lines.empty() && !created && !(cycleDisplay && partners_.GetTimerClock(1) != 0)) continue;
    for (int i = 0; i < 4; ++i) {
      const std::string line =
          valuesWanted ? ShownTimerLine(partners_.String(kLapDetailCaptions[i]), values[kLapDetailValueIndex[i]])
                       : std::string();
      // Lines already there are renamed by position, and missing ones are added, so the lines must
      // keep the order of kLapDetailCaptions.
      if (i < static_cast<int>(lines.size())) {
        SetItemText(lines[i], line.c_str());
      } else {
        HTREEITEM detail = InsertItem(line.c_str(), kLapDetailImage, kLapDetailImage, item);
        // Data 0 keeps a detail line from being taken for a timer item when FindItemByKind
        // searches the folder.
        SetItemData(detail, 0);
      }
    }
  }
}

// Expansion states.

int CDebugView::ReadShownInt(const std::string& key) {
  // -1 means that nothing is stored, which restores keep apart from a stored 0 for closed.
  return partners_.ProfileFileInt(shownProfile_, kSection, key, -1);
}

bool CDebugView::WriteIfDiffers(const std::string& key, int state) {
  // True means that something was written; SaveTreeState uses this to decide whether the section
  // has to be rewritten.
  if (partners_.GetProfileInt(kSection, key, -1) == state) return false;
  partners_.WriteProfileInt(kSection, key, state);
  return true;
}

bool CDebugView::SaveFolderExpand(int kind) {
  HTREEITEM folder = Folder(kind);
  if (kind == kTimerFolder) {
    // Allows the next restore to act, even when the folder itself is gone by now.
    timerFolderSaved_ = true;
    if (partners_.ConfigInt("Timer", "ExpandLapTimer", 0) != 0) SaveLapTimerExpand();
    if (partners_.GetProfileInt(kSection, FolderKey(kind), -1) == -1) {
      // Without a stored value, the state last read by RestoreFolderExpand is written instead of
      // the one on screen.
      partners_.WriteProfileInt(kSection, FolderKey(kind), timerFolderState_);
      return true;
    }
  }
  if (!folder) return false;
  return WriteIfDiffers(FolderKey(kind), IsOpen(folder) ? 1 : 0);
}

void CDebugView::RestoreFolderExpand(int kind) {
  HTREEITEM active = Folder(kActiveProfileItem);
  const bool activeOpen = IsOpen(active);
  int value = ReadShownInt(FolderKey(kind));
  if (kind == kTimerFolder) {
    // A timer folder with nothing stored counts as closed, while other folders without a stored
    // value are left as they are.
    if (value == -1) value = 0;
    timerFolderState_ = value;
  } else if (value == -1) {
    return;
  }
  HTREEITEM folder = Folder(kind);
  // An empty folder cannot be opened. Leaving before the saved flag is cleared keeps the timer
  // restore pending until the folder has items.
  if (!folder || !GetChildItem(folder)) return;
  if (kind == kTimerFolder) {
    if (!timerFolderSaved_) return;
    timerFolderSaved_ = false;
    if (partners_.ConfigInt("Timer", "ExpandLapTimer", 0) != 0) RestoreLapTimerExpand();
  }
  SetOpen(folder, value == 1);
  // Puts the active profile back as it was, in case opening or closing the folder changed it.
  if (kind != kActiveProfileItem && active) SetOpen(active, activeOpen);
}

std::string CDebugView::GroupKey(int folder, const std::string& text) const {
  static const char* const kWords[3] = {"Sequence", "OR", "AND"};
  // The spelling "Sequencial" is part of the stored keys and has to stay, or saved states would no
  // longer be found.
  static const char* const kKeyWords[3] = {"Sequencial", "OR", "AND"};
  for (int i = 0; i < 3; ++i) {
    const std::string word = kWords[i];
    if (text.rfind(word, 0) != 0) continue;
    // The one character behind the word supplies the number, or 0 if it is no digit. "Sequence3"
    // in the break folder gives "BreakpointSequencial3Expand", and "OR" in the event folder
    // "EventOR0Expand".
    const char next = text.size() > word.size() ? text[word.size()] : '\0';
    const int number = std::isdigit(static_cast<unsigned char>(next)) ? next - '0' : 0;
    return std::string(folder == kBreakFolder ? "Breakpoint" : "Event") + kKeyWords[i] + std::to_string(number) +
           "Expand";
  }
  return {};
}

bool CDebugView::SaveGroupExpand(int folderKind) {
  (folderKind == kBreakFolder ? breakGroupsSaved_ : eventGroupsSaved_) = true;
  HTREEITEM folder = Folder(folderKind);
  if (!folder) return false;
  bool wrote = false;
  for (HTREEITEM child : Children(folder)) {
    const std::string key = GroupKey(folderKind, std::string(GetItemText(child)));
    if (!key.empty() && WriteIfDiffers(key, IsOpen(child) ? 1 : 0)) wrote = true;
  }
  return wrote;
}

void CDebugView::RestoreGroupExpand(int folderKind) {
  bool& saved = folderKind == kBreakFolder ? breakGroupsSaved_ : eventGroupsSaved_;
  // One save permits one restore, so a refill without a save before it leaves the groups closed.
  if (!saved) return;
  saved = false;
  HTREEITEM folder = Folder(folderKind);
  if (!folder) return;
  HTREEITEM active = Folder(kActiveProfileItem);
  const bool activeOpen = IsOpen(active);
  const bool folderOpen = IsOpen(folder);
  for (HTREEITEM child : Children(folder)) {
    const std::string key = GroupKey(folderKind, std::string(GetItemText(child)));
    if (key.empty()) continue;
    const int value = ReadShownInt(key);
    if (value != -1 && value != (IsOpen(child) ? 1 : 0)) SetOpen(child, value == 1);
  }
  // Opening a group may have opened the items above it; those that were closed are closed again.
  if (!folderOpen) SetOpen(folder, false);
  if (active && !activeOpen) SetOpen(active, false);
}

void CDebugView::SaveLapTimerExpand() {
  // Nothing is saved until RestoreLapTimerExpand has read a state for the first lap timer.
  if (lapTimerExpanded_[0] == -1) return;
  HTREEITEM folder = Folder(kTimerFolder);
  const std::vector<HTREEITEM> items = folder ? Children(folder) : std::vector<HTREEITEM>();
  for (int n = 1; n <= 10; ++n) {
    // Item 0 is taken as the main timer, so lap n is items[n]. With no items on screen the
    // remembered states are written instead.
    if (!items.empty()) {
      if (n >= static_cast<int>(items.size())) break;
      lapTimerExpanded_[n - 1] = IsOpen(items[n]) ? 1 : 0;
    }
    if (lapTimerExpanded_[n - 1] == -1) continue;
    char key[40];
    std::snprintf(key, sizeof key, "LapTimerFolder%dExpand", n);
    WriteIfDiffers(key, lapTimerExpanded_[n - 1]);
  }
}

void CDebugView::RestoreLapTimerExpand() {
  HTREEITEM folder = Folder(kTimerFolder);
  if (!folder) return;
  HTREEITEM active = Folder(kActiveProfileItem);
  const bool activeOpen = IsOpen(active);
  const bool folderOpen = IsOpen(folder);
  const std::vector<HTREEITEM> items = Children(folder);
  // Ten lap timers are remembered; the keys run from "LapTimerFolder1Expand" to
  // "LapTimerFolder10Expand".
  for (int n = 1; n < static_cast<int>(items.size()) && n <= 10; ++n) {
    char key[40];
    std::snprintf(key, sizeof key, "LapTimerFolder%dExpand", n);
    const int value = ReadShownInt(key);
    if (value == -1) continue;
    SetOpen(items[n], value == 1);
    lapTimerExpanded_[n - 1] = value;
  }
  if (!folderOpen) SetOpen(folder, false);
  if (active && !activeOpen) SetOpen(active, false);
}

bool CDebugView::SaveTreeState(bool force) {
  bool wrote = false;
  // The save stands left of the || so that it runs for each kind; the other way round, the first
  // write would skip the saves that follow.
  for (const int kind : {kBreakFolder, kEventFolder, kActiveProfileItem}) wrote = SaveFolderExpand(kind) || wrote;
  wrote = SaveGroupExpand(kBreakFolder) || wrote;
  wrote = SaveGroupExpand(kEventFolder) || wrote;
  if (wrote && force) {
    if (partners_.ConfigInt("Window", "SaveWindowState", 1) != 0) partners_.SetProfileModified();
    // Emptying the section drops keys of groups that no longer exist. All keys now read as -1, so
    // the second pass writes each state again, and with force false it goes no deeper.
    partners_.DeleteProfileSection(kSection);
    SaveTreeState(false);
    SaveFolderExpand(kTimerFolder);
  }
  return wrote;
}

void CDebugView::RestoreTreeState() {
  for (const int kind : {kBreakFolder, kEventFolder, kActiveProfileItem, kTimerFolder}) RestoreFolderExpand(kind);
}

// The profile folder's state lives in the workspace's ".zop" file.

std::string CDebugView::ZopPath() {
  std::string path = partners_.WorkspaceName();
  if (path.empty()) return path;
  // A workspace path that names a folder has no options file.
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (path.back() == '\\' || path.back() == '/' ||
      (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)))
    return {};
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.find_last_of("\\/");
  // A dot counts as the start of an extension only behind the last slash: "C:\ws\demo.x" gives
  // "C:\ws\demo.zop", while the dot in "C:\a.b\demo" is kept.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  return path + ".zop";
}

namespace {

int ReadZop(const std::string& file) {
  if (file.empty()) return -1;
  char text[10] = {};
  GetPrivateProfileStringA(kSection, FolderKey(kProfileFolder), "", text, sizeof text, file.c_str());
  // Empty text means a missing file or key and gives -1, which strtol alone would turn into 0, the
  // value for closed.
  if (text[0] == '\0') return -1;
  return static_cast<int>(std::strtol(text, nullptr, 10));
}

}  // namespace

bool CDebugView::SaveProfileFolderExpand() {
  // Without a profile folder the last known state is kept and saved.
  if (HTREEITEM folder = Folder(kProfileFolder)) profileFolderExpanded = IsOpen(folder) ? 1 : 0;
  const std::string file = ZopPath();
  if (file.empty() || ReadZop(file) == profileFolderExpanded) return false;
  WritePrivateProfileStringA(kSection, FolderKey(kProfileFolder), std::to_string(profileFolderExpanded).c_str(),
                             file.c_str());
  // With three null arguments Windows writes its cached copy of the file to disk.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
  return true;
}

bool CDebugView::RestoreProfileFolderExpand(bool keep) {
  if (!keep) profileFolderExpanded = 0;
  HTREEITEM folder = Folder(kProfileFolder);
  if (folder)
    profileFolderExpanded = IsOpen(folder) ? 1 : 0;
  else if (keep)
    return false;
  const int stored = ReadZop(ZopPath());
  if (stored == -1) return false;
  // Without a folder the stored state counts as different; it is kept in profileFolderExpanded,
  // and a later ReapplyProfileFolderExpand can use it.
  const bool differs = !folder || stored != (IsOpen(folder) ? 1 : 0);
  profileFolderExpanded = stored;
  if (!differs) return false;
  ReapplyProfileFolderExpand();
  return true;
}

void CDebugView::RememberProfileFolderExpand() {
  // Pairs with ReapplyProfileFolderExpand: the state is noted before a change to the tree and set
  // again afterwards, without touching the file.
  if (HTREEITEM folder = Folder(kProfileFolder)) profileFolderExpanded = IsOpen(folder) ? 1 : 0;
}

void CDebugView::ReapplyProfileFolderExpand() {
  if (HTREEITEM folder = Folder(kProfileFolder)) SetOpen(folder, profileFolderExpanded == 1);
}

int CDebugView::FindProfileIndex(const std::string& name) const {
  HTREEITEM folder = Folder(kProfileFolder);
  if (!folder) return -1;
  int index = 0;
  for (HTREEITEM entry = GetChildItem(folder); entry; entry = GetNextSiblingItem(entry), ++index) {
    const std::string text(GetItemText(entry));
    // The name ends at the colon; a text without one is compared whole. The index counts entries
    // from 0 in tree order.
    if (zw::EqualNoCase(text.substr(0, text.find(':')), name)) return index;
  }
  return -1;
}

bool CDebugView::BeginLabelEdit(HTREEITEM item, bool handlingDoubleClick, std::string& shown) {
  if (!item || handlingDoubleClick || !IsProfileImage(ImageOf(item))) return false;
  // The active profile at the root cannot be renamed, only entries in the profile folder.
  if (!GetParentItem(item) && GetItemData(item) == kActiveProfileItem) return false;
  const std::string text(GetItemText(item));
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  // Of "demo:SIM_100" only "demo" is offered for editing, and editedLabel_ keeps the old name.
  shown = editedLabel_ = text.substr(0, colon);
  return true;
}

std::string CDebugView::GetDropServiceName(CPoint point) {
  UINT flags = 0;
  HTREEITEM item = HitTest(point, &flags);
  if (!item || !(flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL))) return {};
  auto serviceOf = [](DWORD_PTR folder) -> std::string {
    if (folder == kBreakFolder) return "StopView.Service";
    if (folder == kEventFolder) return "TriggerView.Service";
    return {};
  };
  if (IsFolderImage(ImageOf(item))) return serviceOf(GetItemData(item));
  // Of the items below a folder, one with children is a connection and takes a drop only while the
  // target is stopped. An empty name means that nothing can be dropped here.
  if (GetChildItem(item) && !partners_.IsStopped()) return {};
  HTREEITEM folder = TopFolderOf(item);
  return folder ? serviceOf(GetItemData(folder)) : std::string();
}

void CDebugView::BeginDrag() {
  dragging = true;
  dropTargetItem = HTREEITEM();
  draggedEvents.clear();
  for (HTREEITEM item = GetFirstSelectedItem(); item; item = GetNextSelectedItem(item))
    draggedEvents.push_back(static_cast<ULONG>(GetItemData(item)));
  HTREEITEM first = GetFirstSelectedItem();
  const DWORD_PTR folder = first && TopFolderOf(first) ? GetItemData(TopFolderOf(first)) : 0;
  // A selection outside both folders leaves the flag as it was.
  if (folder == kBreakFolder) dragFromBreakFolder = true;
  if (folder == kEventFolder) dragFromBreakFolder = false;
}

void CDebugView::EndDrag() {
  // draggedEvents is left alone because ConnectByDrop still needs it after the drag has ended.
  dragging = false;
  if (m_hWnd) SelectDropTarget(HTREEITEM());
}

// Enabling helpers.

bool CDebugView::CanSetEvents(bool forBreakpoints) {
  if (!partners_.DebugMode()) return false;
  if (!forBreakpoints && partners_.GetEventSensitive() == 0) return false;
  VARIANT empty;
  VariantInit(&empty);
  // An empty argument asks whether events can be set at all, while CanChangeEvent asks about one
  // event. Only S_OK is a yes; S_FALSE is not.
  return partners_.IsEnableEventSetRun(empty) == S_OK;
}

bool CDebugView::CanChangeEvent(ULONG event) {
  VARIANT argument = conn::VariantOf(VT_UI4, &VARIANT::ulVal, event);
  return partners_.IsEnableEventSetRun(argument) == S_OK;
}

bool CDebugView::CanChangeSelectedEvents(bool allowMany) {
  const UINT count = GetSelectedCount();
  if (count == 0) return false;
  // For several items the events are not asked one by one; it is enough that the command allows
  // many and the target is stopped.
  if (count > 1) return allowMany && partners_.IsStopped();
  return CanChangeEvent(static_cast<ULONG>(GetItemData(GetFirstSelectedItem())));
}

void CDebugView::OnServiceNotify(LONG id, LONG value, bool queryRefused) {
  switch (id) {
    case 4097:
      RestoreTreeState();
      RestoreProfileFolderExpand(false);
      break;
    case 4096:
    case 4098:
    case 4107:
      SaveProfileFolderExpand();
      break;
    case 4099:
      ReapplyProfileFolderExpand();
      break;
    case 4110:
    case 4111:
    case 4112:
      // These notifications ask whether something may go on; after a refusal the tree stays, so
      // there is no state to keep.
      if (!queryRefused) {
        SaveTreeState(false);
        RememberProfileFolderExpand();
      }
      break;
    case 0x2000:
      SaveFolderExpand(kActiveProfileItem);
      SaveFolderExpand(kEventFolder);
      SaveGroupExpand(kEventFolder);
      SaveFolderExpand(kBreakFolder);
      SaveGroupExpand(kBreakFolder);
      break;
    case 0x2001:
    case 0x2051:
      RefreshTree(2);
      break;
    case 0x2008:
      // With a start request (a profile activated or connected) the refresh
      // command runs first: the connection may have named the target.
      if (value != 0) Refresh();
      // The rebuild comes before the restore, since states can only be set on items that exist.
      RefreshTree(0);
      RestoreTreeState();
      break;
    case 0x2009:
      RefreshTree(0);
      break;
    case 0x200B:
      RefreshTree(3);
      break;
    case 0x200C:
      SaveTreeState(true);
      break;
    case 0x200E:
      // The timer, break and event states are saved only while debugging, when the timer folder
      // can exist.
      if (partners_.DebugMode()) {
        SaveFolderExpand(kTimerFolder);
        SaveFolderExpand(kBreakFolder);
        SaveGroupExpand(kBreakFolder);
        SaveFolderExpand(kEventFolder);
        SaveGroupExpand(kEventFolder);
      }
      break;
    case 0x2011:
      RefreshTree(4);
      RefreshTree(2);
      break;
    case 0x2030:
      RefreshTree(1);
      break;
    case 0x2800:
      SaveFolderExpand(kTimerFolder);
      break;
    case 0x2400:
      if (value == 6) targetUpdating_ = true;
      if (value == 7) targetUpdating_ = false;
      // Value 6 also refills the events and the mapping pages, while 7 only clears the flag.
      if (value == 6) RefreshTree(4);
      break;
    case 0x2403:
      if (value == 4) RefreshTree(1);
      break;
    case 0x3012:
      ApplyViewFont();
      break;
    default:
      break;
  }
}

}  // namespace runctl
