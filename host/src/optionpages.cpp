#include "zelt/optionpages.h"

#include <cstdlib>

#include "mfc/commdlg.h"
#include "mfc/ddx.h"
#include "mfc/msgmap.h"
#include "mfc/waitcursor.h"
#include "oleaut/bstr.h"
#include "shell/htmlhelp.h"
#include "ui/controls.h"
#include "win/text.h"
#include "zelt/servermgr.h"
#include "zelt/zeltapp.h"

namespace zelt {

namespace {

constexpr int kWindowList = 13326;
constexpr int kResetButton = 13327;
constexpr int kFaceCombo = 13329;
constexpr int kSizeCombo = 13330;
constexpr int kItemList = 13332;
constexpr int kForeCombo = 13334;
constexpr int kBackCombo = 13336;
constexpr int kSampleButton = 13340;

// A colour as three components; -1, -1, -1 stands for automatic.
struct Rgb {
  LONG red = -1, green = -1, blue = -1;
  bool Automatic() const { return red == -1 && green == -1 && blue == -1; }
  COLORREF Color() const { return RGB(red & 0xFF, green & 0xFF, blue & 0xFF); }
};

const int kTrueTypeSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48};

}  // namespace

// ------------------------------------------------------------- workspace

IMPLEMENT_DYNAMIC(CPageWorkspace, CHelpPage)

CPageWorkspace::CPageWorkspace() : CHelpPage(IDD) {}

void CPageWorkspace::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, 13363, m_nRecentFiles);
  DDV_MinMaxUInt(pDX, m_nRecentFiles, 1, 8);
  DDX_Text(pDX, 13362, m_nRecentWorkspaces);
  DDV_MinMaxUInt(pDX, m_nRecentWorkspaces, 1, 8);
  DDX_Check(pDX, 13361, m_bReopenLast);
}

// ---------------------------------------------------------------- search

IMPLEMENT_DYNAMIC(CPageSearch, CHelpPage)

CPageSearch::CPageSearch() : CHelpPage(IDD) {}

void CPageSearch::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Check(pDX, 13374, m_bShowNotFound);
}

// ----------------------------------------------------------- font colour

IMPLEMENT_DYNAMIC(CPageFontColor, CHelpPage)

BEGIN_MESSAGE_MAP(CPageFontColor, CHelpPage)
ON_LBN_SELCHANGE(kWindowList, OnWindowChange)
ON_LBN_SELCHANGE(kItemList, OnItemChange)
ON_CBN_SELCHANGE(kFaceCombo, OnFaceChange)
ON_CBN_SELCHANGE(kSizeCombo, OnSizeChange)
ON_CBN_SELCHANGE(kForeCombo, OnForeChange)
ON_CBN_SELCHANGE(kBackCombo, OnBackChange)
ON_BN_CLICKED(kResetButton, OnReset)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CPageFontColor::CPageFontColor(CServerManager* manager) : CHelpPage(IDD), manager_(manager) {}

CPageFontColor::~CPageFontColor() {
  records_.clear();
  for (zaddin::IFontColor* object : objects_) object->Release();
}

void CPageFontColor::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, kItemList, m_wndItems);
  DDX_Control(pDX, kWindowList, m_wndWindows);
  DDX_Control(pDX, kForeCombo, m_wndFore);
  DDX_Control(pDX, kBackCombo, m_wndBack);
  DDX_Control(pDX, kSizeCombo, m_wndSize);
}

CPageFontColor::CAddinObj* CPageFontColor::Record(int window) const {
  if (window < 0 || window >= WindowCount()) return nullptr;
  auto it = records_.find(names_[static_cast<size_t>(window)]);
  return it == records_.end() ? nullptr : it->second.get();
}

int CPageFontColor::CurrentWindow() const {
  int sel = m_wndWindows.GetCurSel();
  return sel < 0 ? 0 : sel;
}

void CPageFontColor::CollectWindows() {
  CServerManager* manager = manager_;
  if (!manager) {
    CZeltApp* app = GetZeltApp();
    manager = app ? app->GetManager() : nullptr;
  }
  if (!manager) return;
  for (int i = 0; i < manager->GetCount(); ++i) {
    CServer* server = manager->GetAt(i);
    if (!server || !server->command) continue;
    BSTR name = zo::BstrFromAnsi(server->name + ".FontColor");
    IDispatch* answer = nullptr;
    HRESULT hr = server->command->get_Object(name, &answer);
    SysFreeString(name);
    if (FAILED(hr) || !answer) {
      if (answer) answer->Release();
      continue;
    }
    zaddin::IFontColor* object = nullptr;
    answer->QueryInterface(zaddin::IID_IFontColor, reinterpret_cast<void**>(&object));
    answer->Release();
    if (!object) continue;
    BSTR window = nullptr;
    object->GetWindowName(&window);
    std::string windowName = zo::TakeText(window);
    objects_.push_back(object);
    names_.push_back(windowName);
    m_wndWindows.AddString(windowName.c_str());
  }
}

void CPageFontColor::BuildRecords(BOOL useDefaults) {
  for (size_t w = 0; w < objects_.size(); ++w) {
    if (records_.count(names_[w])) continue;
    zaddin::IFontColor* object = objects_[w];
    LONG count = 0;
    object->GetItemCount(&count);
    if (count < 0) count = 0;
    auto record = std::make_unique<CAddinObj>();
    record->itemCount = static_cast<int>(count);
    Rgb c;
    if (count == 0) {
      record->foreAuto.push_back(1);
      record->backAuto.push_back(1);
      object->GetAutoForeColor(&c.red, &c.green, &c.blue, -1);
      record->autoForeColors.push_back(c.Color());
      c = Rgb();
      object->GetAutoBackColor(&c.red, &c.green, &c.blue, -1);
      record->autoBackColors.push_back(c.Color());
    }
    for (LONG i = 0; i < count; ++i) {
      Rgb fore, back, autoFore, autoBack;
      if (useDefaults)
        object->GetDefaultForeColor(&fore.red, &fore.green, &fore.blue, i);
      else
        object->GetForeColor(&fore.red, &fore.green, &fore.blue, i);
      if (useDefaults)
        object->GetDefaultBackColor(&back.red, &back.green, &back.blue, i);
      else
        object->GetBackColor(&back.red, &back.green, &back.blue, i);
      record->foreAuto.push_back(fore.Automatic() ? 1 : 0);
      record->foreColors.push_back(fore.Color());
      record->backAuto.push_back(back.Automatic() ? 1 : 0);
      record->backColors.push_back(back.Color());
      object->GetAutoForeColor(&autoFore.red, &autoFore.green, &autoFore.blue, i);
      object->GetAutoBackColor(&autoBack.red, &autoBack.green, &autoBack.blue, i);
      record->autoForeColors.push_back(autoFore.Color());
      record->autoBackColors.push_back(autoBack.Color());
    }
    VARIANT_BOOL fixed = VARIANT_FALSE;
    BSTR face = nullptr;
    LONG size = 0;
    if (useDefaults)
      object->GetDefaultFontAndSize(&fixed, &face, &size);
    else
      object->GetFontAndSize(&fixed, &face, &size);
    bool hasFace = face != nullptr;
    std::string faceName = zo::TakeText(face);
    if (hasFace && size != 0) {
      record->fixedPitchOnly = fixed ? 1 : 0;
      record->face = faceName.c_str();
      record->pointSize = static_cast<int>(size);
      LONG smallest = 0, largest = 0;
      object->GetSizeMinMax(&smallest, &largest);
      record->minSize = static_cast<int>(smallest);
      record->maxSize = static_cast<int>(largest);
    }
    records_[names_[w]] = std::move(record);
  }
}

BOOL CPageFontColor::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_wndFace.SubclassDlgItem(kFaceCombo, this);
  m_wndFore.SetCurSel(1);
  m_nForeEntry = 1;
  m_wndBack.SetCurSel(16);
  m_nBackEntry = 16;
  {
    CWaitCursor wait;
    CollectWindows();
  }
  BuildRecords(FALSE);
  m_pSample = new CSampleTextButton;
  if (!m_pSample->SubclassDlgItem(kSampleButton, this)) {
    delete m_pSample;
    m_pSample = nullptr;
  }
  m_wndWindows.SetCurSel(0);
  OnWindowChange();
  return TRUE;
}

void CPageFontColor::OnWindowChange() {
  int window = CurrentWindow();
  CAddinObj* record = Record(window);
  BOOL hasItems = record && record->itemCount > 0;
  m_wndFore.EnableWindow(hasItems);
  m_wndBack.EnableWindow(hasItems);
  {
    CWaitCursor wait;
    m_wndItems.ResetContent();
    if (window < WindowCount()) {
      zaddin::IFontColor* object = objects_[static_cast<size_t>(window)];
      LONG count = 0;
      object->GetItemCount(&count);
      for (LONG i = 0; i < count; ++i) {
        BSTR name = nullptr;
        object->GetItemName(i, &name);
        // A nameless item keeps its line so that positions stay indices.
        m_wndItems.AddString(zo::TakeText(name).c_str());
      }
    }
  }
  m_wndItems.SetCurSel(0);
  OnItemChange();
  if (record && !record->face.IsEmpty() && record->pointSize != 0) {
    m_wndFace.m_bFixedPitchOnly = record->fixedPitchOnly == 1 ? 1 : 0;
    m_wndFace.ResetContent();
    m_wndFace.ClearFaces();
    m_wndFace.FillFontList();
    int count = m_wndFace.GetCount();
    CString text;
    for (int i = 0; i < count; ++i) {
      m_wndFace.GetLBText(i, text);
      if (_strnicmp(text, record->face, static_cast<size_t>(record->face.GetLength())) == 0) {
        m_wndFace.SetCurSel(i);
        break;
      }
    }
  }
  FillSizes();
  ShowSample();
}

void CPageFontColor::OnItemChange() {
  int item = m_wndItems.GetCurSel();
  if (item < 0) item = 0;
  CAddinObj* record = Record(m_wndWindows.GetCurSel());
  if (!record) return;
  size_t at = static_cast<size_t>(item);
  if (at >= record->foreAuto.size()) return;
  m_wndFore.m_colors[CColorComboEx::kAuto] = record->autoForeColors[at];
  m_wndBack.m_colors[CColorComboEx::kAuto] = record->autoBackColors[at];
  auto show = [](CColorComboEx& combo, int automatic, const std::vector<COLORREF>& colors, size_t index) {
    int entry = CColorComboEx::kAuto;
    if (!automatic) {
      COLORREF color = index < colors.size() ? colors[index] : 0;
      entry = combo.FindColor(color);
      if (entry < 0) {
        combo.m_colors[CColorComboEx::kMore] = color;
        entry = CColorComboEx::kMore;
      }
    }
    combo.SetCurSel(entry);
    return entry;
  };
  m_nForeEntry = show(m_wndFore, record->foreAuto[at], record->foreColors, at);
  m_nBackEntry = show(m_wndBack, record->backAuto[at], record->backColors, at);
  ShowSample();
}

void CPageFontColor::OnFaceChange() {
  CAddinObj* record = Record(m_wndWindows.GetCurSel());
  int sel = m_wndFace.GetCurSel();
  if (record && sel >= 0) m_wndFace.GetLBText(sel, record->face);
  FillSizes();
  ShowSample();
}

void CPageFontColor::FillSizes() {
  m_wndSize.ResetContent();
  CAddinObj* record = Record(CurrentWindow());
  if (!record || record->minSize == 0 || record->maxSize == 0 || record->minSize > record->maxSize) return;
  std::vector<int> candidates;
  int sel = m_wndFace.GetCurSel();
  CString face;
  if (sel >= 0) m_wndFace.GetLBText(sel, face);
  CFontObj* fontObj = m_wndFace.FindFace(face);
  if (fontObj && fontObj->m_bTrueType) {
    candidates.assign(std::begin(kTrueTypeSizes), std::end(kTrueTypeSizes));
  } else if (fontObj) {
    for (const CString& s : fontObj->m_sizes) candidates.push_back(static_cast<int>(std::strtol(s, nullptr, 10)));
  }
  for (int size : candidates)
    if (size >= record->minSize && size <= record->maxSize) m_wndSize.AddString(std::to_string(size).c_str());
  m_wndSize.SetCurSel(0);
  int exact = m_wndSize.FindStringExact(-1, std::to_string(record->pointSize).c_str());
  if (exact >= 0) m_wndSize.SetCurSel(exact);
}

void CPageFontColor::OnSizeChange() {
  int window = m_wndWindows.GetCurSel();
  CAddinObj* record = Record(window);
  int sel = m_wndSize.GetCurSel();
  if (record && sel >= 0) {
    CString text;
    m_wndSize.GetLBText(sel, text);
    record->pointSize = static_cast<int>(std::strtol(text, nullptr, 10));
  }
  ShowSample();
}

void CPageFontColor::ShowSample() {
  int face = m_wndFace.GetSafeHwnd() ? m_wndFace.GetCurSel() : -1;
  int size = m_wndSize.GetSafeHwnd() ? m_wndSize.GetCurSel() : -1;
  if (!m_pSample || face < 0 || size < 0) return;
  CString faceText, sizeText;
  m_wndFace.GetLBText(face, faceText);
  m_wndSize.GetLBText(size, sizeText);
  m_pSample->SetSample(m_wndFore.m_colors[m_nForeEntry], m_wndBack.m_colors[m_nBackEntry], faceText,
                       static_cast<int>(std::strtol(sizeText, nullptr, 10)), 1);
}

void CPageFontColor::ColorChange(CColorComboEx& combo, int& remembered, bool fore) {
  int window = m_wndWindows.GetCurSel();
  if (window < 0) return;
  int item = m_wndItems.GetCurSel();
  CAddinObj* record = Record(window);
  int entry = combo.GetCurSel();
  if (entry == CColorComboEx::kMore) {
    CColorDialog dialog(RGB(0, 0, 0), 0, this);
    if (dialog.DoModal() == IDOK) {
      combo.m_colors[CColorComboEx::kMore] = dialog.GetColor();
    } else {
      combo.SetCurSel(remembered);
      entry = remembered;
    }
  }
  remembered = entry;
  if (record && item >= 0 && static_cast<size_t>(item) < (fore ? record->foreColors : record->backColors).size()) {
    size_t at = static_cast<size_t>(item);
    (fore ? record->foreColors : record->backColors)[at] = combo.m_colors[entry];
    (fore ? record->foreAuto : record->backAuto)[at] = entry == CColorComboEx::kAuto ? 1 : 0;
  }
  ShowSample();
}

void CPageFontColor::OnForeChange() { ColorChange(m_wndFore, m_nForeEntry, true); }

void CPageFontColor::OnBackChange() { ColorChange(m_wndBack, m_nBackEntry, false); }

void CPageFontColor::OnReset() {
  if (objects_.empty()) return;
  {
    CWaitCursor wait;
    records_.clear();
    BuildRecords(TRUE);
  }
  m_wndWindows.SetCurSel(0);
  m_wndItems.SetCurSel(0);
  OnItemChange();
  OnWindowChange();
}

void CPageFontColor::OnOK() {
  for (size_t w = 0; w < objects_.size(); ++w) {
    CAddinObj* record = Record(static_cast<int>(w));
    if (!record) continue;
    zaddin::IFontColor* object = objects_[w];
    // A window that never reported a font keeps its own.
    if (!record->face.IsEmpty() && record->pointSize != 0) {
      BSTR face = zo::BstrFromAnsi(static_cast<const char*>(record->face));
      object->SetFontAndSize(face, record->pointSize);
      SysFreeString(face);
    }
    for (int j = 0; j < record->itemCount; ++j) {
      size_t at = static_cast<size_t>(j);
      COLORREF fore = record->foreColors[at], back = record->backColors[at];
      if (record->foreAuto[at])
        object->SetForeColor(-1, -1, -1, j);
      else
        object->SetForeColor(GetRValue(fore), GetGValue(fore), GetBValue(fore), j);
      if (record->backAuto[at])
        object->SetBackColor(-1, -1, -1, j);
      else
        object->SetBackColor(GetRValue(back), GetGValue(back), GetBValue(back), j);
    }
    object->Apply();
  }
  CPropertyPage::OnOK();
}

}  // namespace zelt
