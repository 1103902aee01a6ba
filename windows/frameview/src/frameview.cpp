#include "frameview.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "addin.h"
#include "dbgwin/savedialog.h"
#include "dbgwin/split.h"
#include "dbgwin/triggerview.h"
#include "dbgwin/debugobject.h"
#include "dbgwin/itemkeys.h"
#include "dbgwin/errors.h"
#include "dbgwin/fontcolor.h"
#include "dbgwin/output.h"
#include "dbgwin/owncommands.h"
#include "dbgwin/profile.h"
#include "mfc/cmdtarget.h"
#include "mfc/commdlg.h"
#include "mfc/resscope.h"
#include "mfc/waitcursor.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "oleaut/values.h"
#include "properties.h"
#include "res/res.h"
#include "addin/menukeys.h"
#include "ui/menu.h"
#include "shell/clipboard.h"
#include "ui/commctrl.h"
#include "ui/imagelist.h"
#include "ui/messages.h"
#include "win/pathmap.h"
#include "win/textfile.h"
#include "win/text.h"

using namespace frameview;

BEGIN_MESSAGE_MAP(CFrameView, CListCtrl)
ON_WM_DESTROY()
ON_WM_LBUTTONDBLCLK()
ON_WM_CONTEXTMENU()
ON_NOTIFY_REFLECT(LVN_BEGINDRAG, OnBeginDrag)
ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColorChange)
ON_COMMAND_EX_RANGE(38924, 39520, OnCommandRange)
ON_UPDATE_COMMAND_UI_RANGE(38924, 39520, OnUpdateCommandRange)
ON_COMMAND_EX_RANGE(54000, 54002, OnCommandRange)
ON_UPDATE_COMMAND_UI_RANGE(54000, 54002, OnUpdateCommandRange)
ON_COMMAND_EX_RANGE(57604, 57609, OnCommandRange)
ON_UPDATE_COMMAND_UI_RANGE(57604, 57609, OnUpdateCommandRange)
ON_COMMAND_EX_RANGE(57634, 57634, OnCommandRange)
ON_UPDATE_COMMAND_UI_RANGE(57634, 57634, OnUpdateCommandRange)
END_MESSAGE_MAP()

namespace {

constexpr const char* kWidthLabels[4] = {"function:", "line:", "pc:", "file:"};
constexpr UINT kKnownCommands[] = {57634, 38924, 39181, 38944, 39180, 38932, 39179, 38930, 39175,
                                   38933, 39182, 38926, 38927, 38928, 38929, 39173, 39174, 39516,
                                   54000, 54002, 39405, 39520, 57604, 57607, 57609};

constexpr COLORREF kWhite = RGB(255, 255, 255);
const CLSID kClsidOmfSection = zc::MakeGuid("{1D50AB02-00C3-11D4-A138-080090000179}");
const IID kIidOmfSection = zc::MakeGuid("{1D50AB01-00C3-11D4-A138-080090000179}");

constexpr UINT OverlayMask(int image) { return static_cast<UINT>(image) << 8; }

std::string LineOf(const std::vector<std::string>& texts) {
  char line[512];
  std::snprintf(line, sizeof line, "%-40s%-10s%-14s%s", texts[0].c_str(), texts[1].c_str(), texts[2].c_str(),
                texts[3].c_str());
  return line;
}

}  // namespace

CFrameView::CFrameView() = default;

CFrameView::~CFrameView() {
  if (m_hWnd) DestroyWindow();
}

BOOL CFrameView::CreateView(const RECT& rect, CWnd* pParent, UINT nID) {
  const DWORD style =
      WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | LVS_SHAREIMAGELISTS;
  if (!Create(style, rect, pParent, nID)) return FALSE;
  ApplyFontAndColours();
  m_columnTitles = dbgwin::SplitAt(zaddin::LoadAddinString(11009), '\n');
  while (m_columnTitles.size() < 4) m_columnTitles.emplace_back();
  for (int c = 0; c < 4; ++c) InsertColumn(c, m_columnTitles[static_cast<std::size_t>(c)].c_str(), LVCFMT_LEFT, 100);
  SetColumnWidth(0, 200);
  LoadState();
  Rebuild();
  ::RegisterClipboardFormatA("Zelt Debugger");
  return TRUE;
}

void CFrameView::OnDestroy() {
  DeleteRecords();
  CListCtrl::OnDestroy();
}

void CFrameView::DeleteRecords() {
  for (int row = 0; row < GetItemCount(); ++row) delete reinterpret_cast<FrameRecord*>(GetItemData(row));
  if (m_hWnd) DeleteAllItems();
}

const FrameRecord* CFrameView::Record(int row) const {
  if (row < 0 || row >= GetItemCount()) return nullptr;
  return reinterpret_cast<const FrameRecord*>(GetItemData(row));
}

int CFrameView::SelectedRow() const {
  for (int row = 0; row < GetItemCount(); ++row)
    if (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) return row;
  return -1;
}

void CFrameView::SelectRow(int row) { SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED); }

std::vector<std::string> CFrameView::RowTexts(int row) const {
  std::vector<std::string> texts;
  for (int c = 0; c < 4; ++c) texts.push_back(static_cast<LPCSTR>(GetItemText(row, c)));
  return texts;
}

HRESULT CFrameView::Rebuild() {
  DeleteRecords();
  pilothub::IExecutionCommand* execution = Addin().execution;
  if (!execution) return E_FAIL;
  CComVariant levels;
  HRESULT hr = execution->GetCallStackInfoArray(&levels);
  if (hr == S_FALSE || levels.vt == VT_EMPTY) {
    SelectCurrentRow();
    UpdateMarkers();
    return S_OK;
  }
  if (FAILED(hr)) return hr;
  // VT_I4 as the window asks, VT_UI4 as the execution module gives.
  if ((levels.vt != (VT_ARRAY | VT_I4) && levels.vt != (VT_ARRAY | VT_UI4)) || !levels.parray) return E_INVALIDARG;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(levels.parray, 1, &lo);
  SafeArrayGetUBound(levels.parray, 1, &hi);
  for (LONG i = lo; i <= hi; ++i) {
    ULONG frame = 0;
    if (FAILED(hr = SafeArrayGetElement(levels.parray, &i, &frame))) return hr;
    auto record = std::make_unique<FrameRecord>();
    BSTR text = nullptr;
    hr = execution->GetCallStackInfoText(frame, m_bArgumentOption ? 1 : 0, m_nValueForm, &text);
    record->functionText = zo::TakeText(text);
    if (FAILED(hr)) return hr;
    if (FAILED(execution->GetCallStackInfoLineNumber(frame, &record->line))) record->line = 0;
    if (FAILED(hr = execution->GetCallStackInfoAddress(frame, &record->address))) return hr;
    BSTR file = nullptr;
    hr = execution->GetCallStackInfoSourceFile(frame, 1, &file);
    record->sourceFile = zo::TakeText(file);
    if (FAILED(hr)) return hr;
    const int row = GetItemCount();
    const std::string function = record->functionText.empty() ? "<Unknown>" : record->functionText;
    if (InsertItem(row, function.c_str(), 0) < 0) return E_FAIL;
    char line[16] = "";
    if (record->line > 0) std::snprintf(line, sizeof line, "%d", static_cast<int>(record->line));
    SetItemText(row, 1, line);
    std::string address;
    if (Addin().manager) {
      BSTR formatted = nullptr;
      Addin().manager->FormatAddress(record->address, &formatted);
      address = zo::TakeText(formatted);
    }
    SetItemText(row, 2, address.c_str());
    SetItemText(row, 3, record->sourceFile.empty() ? "<Unknown>" : zw::FileNameOf(record->sourceFile).c_str());
    SetItemData(row, reinterpret_cast<DWORD_PTR>(record.release()));
  }
  SelectCurrentRow();
  UpdateMarkers();
  return S_OK;
}

void CFrameView::SelectCurrentRow() {
  for (int row = 0; row < GetItemCount(); ++row) SetItemState(row, 0, LVIS_OVERLAYMASK);
  LONG current = -1;
  if (!Addin().execution || Addin().execution->GetCurrentFrame(&current) != S_OK) return;
  if (current >= 0 && current < GetItemCount()) SetItemState(current, OverlayMask(1), LVIS_OVERLAYMASK);
}

int CFrameView::RowOverlay(int row) const { return static_cast<int>((GetItemState(row, LVIS_OVERLAYMASK) >> 8) & 0xF); }

bool CFrameView::SameAddress(LONG eventAddress, LONG frameAddress) const {
  SHORT item1 = 0;
  if (!Addin().manager || FAILED(Addin().manager->GetTargetInfoItem1(&item1)) || item1 < 4096)
    return eventAddress == frameAddress;
  return CodeAddress(eventAddress) == CodeAddress(frameAddress & ~1);
}

LONG CFrameView::CodeAddress(LONG address) {
  zc::ComPtr<IDispatch> section = dbgwin::NewDispatchObject(kClsidOmfSection, kIidOmfSection);
  if (!section) return address;
  // The section object's 16-bit code test ("IsCode16").
  if (zo::Invoke(section.Get(), "AttachByModuleAddress", DISPATCH_METHOD, {CComVariant(address)}) == S_OK &&
      zo::Invoke(section.Get(), "IsCode16", DISPATCH_METHOD, {}) == S_OK)
    return address | 1;
  return address;
}

BOOL CFrameView::FindFrameEvent(const FrameRecord& frame, ULONG& found) const {
  pilothub::IEventCommand* events = Addin().events;
  if (!events) return FALSE;
  SAFEARRAY* ids = nullptr;
  VARIANT list = dbgwin::IdArrayRef(&ids);
  if (FAILED(events->GetEventItems(list)) || !ids) {
    if (ids) SafeArrayDestroy(ids);
    return FALSE;
  }
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(ids, 1, &lo);
  SafeArrayGetUBound(ids, 1, &hi);
  BOOL answer = FALSE;
  for (LONG i = lo; i <= hi; ++i) {
    ULONG event = 0;
    if (FAILED(SafeArrayGetElement(ids, &i, &event))) break;
    bool match = false;
    LONG line = 0, lineEnd = 0;
    if (frame.line > 0 && events->GetEventSourceLines(event, &line, &lineEnd) == S_OK) {
      BSTR file = nullptr;
      events->GetEventSourceFile(event, &file);
      const std::string path = zo::TakeText(file);  // freed whatever the line
      match = line == frame.line && zw::EqualNoCase(path, frame.sourceFile);
    } else {
      LONG start = 0, end = 0;
      match = SUCCEEDED(events->GetEventAddressRange(event, &start, &end)) && SameAddress(start, frame.address);
    }
    if (!match) continue;
    if (events->IsSoftBreak(event) == S_OK || events->IsRSoftBreak(event) == S_OK ||
        events->IsHardBreak(event) == S_OK) {
      found = event;
      answer = TRUE;
      break;
    }
    if (events->IsEventPoint(event) == S_OK) {
      // An enabled event point outside any sequence (level 0) counts.
      ULONG owner = 0;
      events->GetEventOwner(event, &owner);
      if (events->IsItemSet(event) == S_OK && owner == 0) {
        found = event;
        answer = TRUE;
      }
      break;
    }
  }
  SafeArrayDestroy(ids);
  return answer;
}

void CFrameView::UpdateMarkers() {
  pilothub::IEventCommand* events = Addin().events;
  for (int row = 0; row < GetItemCount(); ++row) {
    auto* record = reinterpret_cast<FrameRecord*>(GetItemData(row));
    if (!record) continue;
    LONG marker = -1;
    if (events) events->GetAddressMarkerImage(record->address, &marker);
    ULONG event = 0;
    if (marker < 0 && events && FindFrameEvent(*record, event)) {
      LONG start = 0, end = 0;
      if (SUCCEEDED(events->GetEventAddressRange(event, &start, &end)) && start != record->address)
        events->GetAddressMarkerImage(start, &marker);
    }
    const int icon = marker >= 0 ? static_cast<int>(marker) + m_nOwnImages : 0;
    if (icon == record->icon) continue;
    record->icon = icon;
    LVITEMA item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    item.iImage = icon;
    SetItem(&item);
  }
}

void CFrameView::SetArgumentOption(BOOL bOn) {
  if ((m_bArgumentOption != 0) == (bOn != 0)) return;
  m_bArgumentOption = bOn;
  Rebuild();
}

void CFrameView::SetValueForm(int form) {
  if (m_nValueForm == form) return;
  m_nValueForm = form;
  Rebuild();
}

void CFrameView::ApplyFontAndColours() {
  dbgwin::LoadWindowFont(Addin().fontColor, m_font);
  if (m_hWnd) SetFont(&m_font, FALSE);
  ApplyColours();
  if (m_hWnd) BuildImages();
}

// Automatic colours follow the system's; the others stay as they are.
void CFrameView::ApplyColours() {
  dbgwin::ItemColours(Addin().fontColor, 0, m_crText, m_crBack);
  if (!m_hWnd) return;
  dbgwin::SetListColours(*this, m_crText, m_crBack);
}

LRESULT CFrameView::OnSysColorChange(WPARAM, LPARAM) {
  ApplyColours();
  Invalidate(TRUE);
  return 0;
}

void CFrameView::BuildImages() {
  int height = 16;
  {
    CClientDC dc(this);
    CFont* old = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
    height = dc.GetTextExtent("Project").cy;
    if (old) dc.SelectObject(old);
  }
  const bool small = height < 16;
  m_images.DeleteImageList();
  {
    zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
    const int size = small ? 8 : 16;
    if (!m_images.Create(small ? 8274 : 8202, size, 64, kWhite))
      m_images.Create(size, size, ILC_COLOR | ILC_MASK, 0, 64);
  }
  m_nOwnImages = m_images.GetImageCount();
  LONG strip = 0;
  if (Addin().events && SUCCEEDED(Addin().events->GetImageStrip(small ? 8 : 16, &strip)) && strip)
    m_images.Add(HBITMAP(static_cast<std::uint32_t>(strip)), kWhite);
  ImageList_SetOverlayImage(m_images.GetSafeHandle(), 1, 1);
  SetImageList(&m_images, LVSIL_SMALL);
  // Rows keep their images by index; markers are reckoned again.
  for (int row = 0; row < GetItemCount(); ++row)
    if (auto* record = reinterpret_cast<FrameRecord*>(GetItemData(row))) record->icon = -1;
  UpdateMarkers();
}

std::string CFrameView::ListText() {
  Rebuild();
  std::string out;
  for (int row = 0; row < GetItemCount(); ++row) out += LineOf(RowTexts(row)) + "\n";
  return out;
}

HRESULT CFrameView::SaveText(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.find_last_of("\\/");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
      !zw::EqualNoCase(path.c_str() + dot + 1, "txt"))
    return E_INVALIDARG;
  // Written whole through a temporary file: a failed save keeps the old one.
  return zw::WriteTextFile(path, ListText(), true) ? S_OK : E_FAIL;
}

void CFrameView::LogToScript() {
  if (m_columnTitles.size() < 3) return;
  std::vector<std::string> titles(m_columnTitles.begin(), m_columnTitles.begin() + 3);
  titles.push_back(m_columnTitles.size() > 3 ? m_columnTitles[3] : std::string());
  dbgwin::ScriptLog(Addin().cueService, LineOf(titles));
  for (int row = 0; row < GetItemCount(); ++row) dbgwin::ScriptLog(Addin().cueService, LineOf(RowTexts(row)));
}

std::string CFrameView::WidthText(const int widths[4]) {
  std::string out;
  for (int c = 0; c < 4; ++c) out += (c ? "," : "") + std::string(kWidthLabels[c]) + std::to_string(widths[c]);
  return out;
}

void CFrameView::ParseWidths(const std::string& text, int widths[4]) {
  std::size_t from = 0;
  for (int c = 0; c < 4 && from <= text.size(); ++c) {
    const std::size_t comma = text.find(',', from);
    std::string part = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    const std::size_t lead = part.find_first_not_of(' ');
    part = lead == std::string::npos ? std::string() : part.substr(lead);
    const std::size_t label = std::strlen(kWidthLabels[c]);
    if (part.size() > label) widths[c] = std::atoi(part.c_str() + label);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
}

void CFrameView::LoadState() {
  pilothub::IManager* manager = Addin().manager;
  const std::string saved = dbgwin::ProfileString(manager, "CallStackColumnWidth");
  if (!saved.empty()) {
    int widths[4];
    for (int c = 0; c < 4; ++c) widths[c] = GetColumnWidth(c);
    ParseWidths(saved, widths);
    for (int c = 0; c < 4; ++c) SetColumnWidth(c, widths[c]);
  }
  m_bArgumentOption = dbgwin::ProfileInt(manager, "CallStackDisplayType", -1) != 0;
}

void CFrameView::StoreState() {
  pilothub::IManager* manager = Addin().manager;
  if (!manager || !dbgwin::SaveWindowState(manager)) return;
  int widths[4];
  for (int c = 0; c < 4; ++c) widths[c] = GetColumnWidth(c);
  const std::string text = WidthText(widths);
  if (text != dbgwin::ProfileString(manager, "CallStackColumnWidth")) {
    dbgwin::WriteProfileString(manager, "CallStackColumnWidth", text.c_str());
    dbgwin::SetProfileModified(manager);
  }
  const LONG option = m_bArgumentOption ? 1 : 0;
  if (dbgwin::ProfileInt(manager, "CallStackDisplayType", -1) != option) {
    dbgwin::WriteProfileInt(manager, "CallStackDisplayType", option);
    dbgwin::SetProfileModified(manager);
  }
}

void CFrameView::OnLButtonDblClk(UINT, CPoint) {
  const int row = SelectedRow();
  if (row < 0 || !Addin().execution) return;
  CComVariant type(static_cast<SHORT>(5));
  CallWindow("TextDesk.SourceService", nullptr, {type});
  const HRESULT hr = Addin().execution->SelectFrame(row);
  if (FAILED(hr)) ShowFailure(hr);
}

void CFrameView::ShowFailure(HRESULT hr) const { dbgwin::ReportServerError(Addin().manager, hr, kErrorBase); }

// A member of another window's service by name (member null: the source
// editor's WindowType property).
HRESULT CFrameView::CallWindow(const char* object, const char* member, std::initializer_list<VARIANT> args) const {
  if (!Addin().app) return E_FAIL;
  CComBSTR name(object);
  zc::ComPtr<IDispatch> service;
  if (FAILED(Addin().app->get_Object(name, service.GetAddressOf())) || !service) return E_FAIL;
  EXCEPINFO excep{};
  const HRESULT hr = member ? zo::Invoke(service.Get(), member, DISPATCH_METHOD, args, nullptr, &excep)
                            : zo::Invoke(service.Get(), "WindowType", DISPATCH_PROPERTYPUT, args, nullptr, &excep);
  const HRESULT code = hr == DISP_E_EXCEPTION ? dbgwin::ExceptionCode(excep) : hr;
  zo::ClearExcepInfo(&excep);
  if (FAILED(code)) ShowFailure(code);
  return code;
}

bool CFrameView::Enabled(UINT id) const {
  const bool stopped = !TargetRunning();
  const int row = SelectedRow();
  const bool hasRow = row >= 0;
  ULONG event = 0;
  const FrameRecord* record = Record(row);
  const bool hasEvent = record && FindFrameEvent(*record, event);
  switch (id) {
    case 57634:
    case 38924:
    case 39181:
      return hasRow;
    case 38944:
    case 39180:
    case 38932:
    case 39179:
    case 38930:
    case 39175:
    case 39173:
      return stopped && hasRow;
    case 38933:
    case 39182: {
      CComBSTR name("ReachView.Service");
      zc::ComPtr<IDispatch> service;
      const bool reach = Addin().app && SUCCEEDED(Addin().app->get_Object(name, service.GetAddressOf())) && service;
      return reach && stopped && hasRow;
    }
    case 38926:
      return stopped && hasRow && !hasEvent;
    case 38927:
    case 39174:
      return stopped && hasRow && hasEvent;
    case 38928:
      return stopped && hasRow && hasEvent && Addin().events->IsItemSet(event) == S_OK;
    case 38929:
      return stopped && hasRow && hasEvent && Addin().events->IsItemSet(event) != S_OK;
    case 39516:
      return stopped && !Addin().linkSuspended && row > 0;
    case 54000:
      return stopped && !Addin().linkSuspended;
    case 54002:
      return !PropertiesDisabled();
    default:
      return true;
  }
}

void CFrameView::Action(UINT id) {
  const FrameRecord* record = Record(SelectedRow());
  pilothub::IEventCommand* events = Addin().events;
  ULONG event = 0;
  switch (id) {
    case 54000:
      if (Addin().execution) Addin().execution->RefreshCallStack();
      return;
    case 39520: {
      CWaitCursor wait;
      Rebuild();
      return;
    }
    case 39405:
      SetArgumentOption(!m_bArgumentOption);
      return;
    case 54002: {
      CCallStackProperty dialog(this);
      dialog.m_nValueForm = m_nValueForm;
      if (dialog.DoModal() == IDOK) {
        m_nValueForm = dialog.m_nValueForm;
        Rebuild();
      }
      return;
    }
    case 57604: {
      if (const auto choice = dbgwin::AskSavePath(this, dbgwin::WindowCaption(GetParent()), "txt", 11339))
        SaveText(choice->path);
      return;
    }
    case 57607:
    case 57609: {
      CWaitCursor wait;
      const HRESULT hr = dbgwin::PrintText(Addin().app, id == 57607 ? "FilePrint" : "FilePrintPreView", ListText(),
                                           zaddin::LoadAddinString(9001));
      if (FAILED(hr) && hr != E_FAIL) ShowFailure(hr);
      return;
    }
    default:
      break;
  }
  if (!record) return;
  const CComVariant file(record->sourceFile.c_str()), line(record->line), address(record->address);
  switch (id) {
    case 38924:
    case 39181: {
      CComVariant type(static_cast<SHORT>(5)), none("");
      CallWindow("TextDesk.SourceService", "OpenSource", {type, file, none, line, address});
      break;
    }
    case 38944:
    case 39180:
      if (SUCCEEDED(CallWindow("InstrView.Service", "OpenWindow", {}))) {
        CComBSTR name("InstrView.Service");
        zc::ComPtr<IDispatch> service;
        if (Addin().app && SUCCEEDED(Addin().app->get_Object(name, service.GetAddressOf())) && service)
          zo::Invoke(service.Get(), "DisplayAddress", DISPATCH_PROPERTYPUT, {address});
      }
      break;
    case 38932:
    case 39179: {
      CComVariant index(static_cast<SHORT>(-1));
      CallWindow("DumpView.Service", "OpenWindow", {address, index});
      break;
    }
    case 38933:
    case 39182:
      if (record->line > 0)
        CallWindow("ReachView.Service", "CoverageOpenWithLine", {file, line});
      else
        CallWindow("ReachView.Service", "CoverageOpenWithAddress", {address});
      break;
    case 38930:
    case 39175:
      if (record->line > 0)
        CallWindow("TriggerView.Service", "AddLineEvent", {file, line, line});
      else
        CallWindow("TriggerView.Service", "AddAddressEvent", {address, address});
      break;
    case 57634:
      if (auto data = RowData(SelectedRow())) dbgwin::CopyToClipboard(data.Get());
      break;
    case 38926:
      if (auto item = FrameItem(*record)) {
        const HRESULT hr = dbgwin::CallItem(item.Get(), "ExecCommand", {CComVariant(LONG{39156})});
        if (FAILED(hr)) ShowFailure(hr);
      }
      break;
    case 38927:
      if (events && FindFrameEvent(*record, event)) {
        const HRESULT hr = events->RemoveEventItems(zo::ULong(event));
        if (FAILED(hr)) ShowFailure(hr);
      }
      break;
    case 38928:
    case 38929:
      if (events && FindFrameEvent(*record, event)) {
        const HRESULT hr = events->SetEventsEnabled(zo::ULong(event), id == 38929 ? 1 : 0);
        if (FAILED(hr)) ShowFailure(hr);
      }
      break;
    case 39173:
      Action(events && FindFrameEvent(*record, event) ? 38927 : 38926);
      break;
    case 39174:
      if (events && FindFrameEvent(*record, event)) Action(events->IsItemSet(event) != S_OK ? 38929 : 38928);
      break;
    case 39516:
      if (Addin().execution) {
        const HRESULT hr = Addin().execution->GoToAddress(record->address);
        if (FAILED(hr)) ShowFailure(hr);
      }
      break;
    default:
      break;
  }
}

// The execution module may forbid the properties ("IsDisableCallStackPropery"
// answering VT_I2 TRUE); without the function they are allowed.
bool CFrameView::PropertiesDisabled() const {
  if (!Addin().execution) return false;
  zc::ComPtr<pilothub::IDebugCommon> common;
  if (FAILED(Addin().execution->QueryInterface(pilothub::IID_IDebugCommon,
                                               reinterpret_cast<void**>(common.GetAddressOf()))) ||
      !common)
    return false;
  CComBSTR name("IsDisableCallStackPropery");
  LONG id = -1;
  if (FAILED(common->GetFunctionIdByName(name, &id)) || id < 0) return false;
  VARIANT in, out;
  VariantInit(&in);
  VariantInit(&out);
  const bool disabled = SUCCEEDED(common->CallFunction(id, in, &out)) && out.vt == VT_I2 && out.iVal != 0;
  VariantClear(&out);
  return disabled;
}

HMENU CFrameView::LoadContextMenu(HMENU& popup) const {
  HMENU menu = dbgwin::LoadContextMenu(9001, popup);
  if (!menu) return HMENU();
  ULONG event = 0;
  const FrameRecord* record = Record(SelectedRow());
  const bool hasEvent = record && FindFrameEvent(*record, event);
  ::DeleteMenu(popup, hasEvent ? 38926 : 38927, MF_BYCOMMAND);
  const bool enabled = hasEvent && Addin().events->IsItemSet(event) == S_OK;
  ::DeleteMenu(popup, enabled ? 38929 : 38928, MF_BYCOMMAND);
  zaddin::SetMenuKeyTexts(popup, Addin().app, [](UINT id) -> UINT {
    switch (id) {
      case 38926:
      case 38927:
        return 39173;
      case 38928:
      case 38929:
        return 39174;
      case 38930:
        return 39175;
      case 39516:
        return 39171;
      default:
        return dbgwin::ItemKeyCommand(id);
    }
  });
  return menu;
}

zc::ComPtr<IDispatch> CFrameView::FrameItem(const FrameRecord& frame) const {
  zc::ComPtr<IDispatch> item = dbgwin::NewDebugItem();
  if (!item) return nullptr;
  const CComVariant cookie(Addin().cookie);
  const HRESULT hr = frame.line > 0
                         ? dbgwin::CallItem(item.Get(), "SetLineData",
                                            {CComVariant(frame.sourceFile.c_str()), CComVariant(frame.line), cookie})
                         : dbgwin::CallItem(item.Get(), "SetAddressData", {CComVariant(frame.address), cookie});
  return SUCCEEDED(hr) ? item : nullptr;
}

zc::ComPtr<IDataObject> CFrameView::RowData(int row) const {
  const FrameRecord* record = Record(row);
  if (!record) return nullptr;
  const std::vector<std::string> texts = RowTexts(row);
  const std::string text = texts[0] + "\t" + texts[1] + "\t" + texts[2] + "\t" + texts[3];
  zc::ComPtr<IDispatch> item = FrameItem(*record);
  return item ? dbgwin::ItemDataObject(item.Get(), &text) : nullptr;
}

void CFrameView::OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const auto* info = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
  if (auto data = RowData(info ? info->iItem : -1)) dbgwin::DragCopy(data.Get());
}

void CFrameView::OnContextMenu(CWnd*, CPoint point) {
  HMENU popup;
  HMENU menu = LoadContextMenu(popup);
  dbgwin::TrackContextMenu(this, point, menu, popup);
}

// A command the window does not know goes on to the frame (Go, Stop, ...).
BOOL CFrameView::OnCommandRange(UINT nID) {
  return dbgwin::RunOwnCommand(
      kKnownCommands, nID, [](UINT) { return true; }, [this](UINT c) { Action(c); });
}

void CFrameView::OnUpdateCommandRange(CCmdUI* pCmdUI) {
  if (dbgwin::UpdateOwnCommand(kKnownCommands, pCmdUI, [this](UINT c) { return Enabled(c); }) && pCmdUI->m_nID == 39405)
    pCmdUI->SetCheck(m_bArgumentOption ? 1 : 0);
}
