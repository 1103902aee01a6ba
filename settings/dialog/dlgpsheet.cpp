#include "dlgpsheet.h"

#include "quorcompile.h"

#include <algorithm>
#include <vector>

namespace settings {

namespace {

// Tab positions of the logical pages per mode (0 to 7); -1: absent.
constexpr int kPositions[kLogicalPageCount][8] = {
    // mode:   0   1   2   3   4   5   6   7
    /* path */ {0, 0, 0, 0, -1, 0, 0, -1},
    /* compile */ {1, 1, -1, -1, -1, -1, 1, -1},
    /* link or library */ {2, -1, -1, -1, -1, -1, 2, -1},
    /* converter */ {3, -1, -1, -1, -1, -1, -1, -1},
    /* custom build */ {4, -1, -1, -1, -1, 1, 3, -1},
    /* before-build */ {5, -1, -1, -1, -1, -1, 4, -1},
    /* before-link */ {6, -1, -1, -1, -1, -1, 5, -1},
    /* after-build */ {7, -1, -1, -1, -1, -1, 6, -1},
};

const AddinVariant& PageVariant() { return CurrentVariant(); }

std::unique_ptr<CpCompile> MakeCompilePage() {
  if (&PageVariant() == &kQuorVariant) return std::make_unique<CpQuorCompile>();
  return std::make_unique<CpCompile>();
}

}  // namespace

int PagePosition(int logicalPage, int mode) {
  if (logicalPage < 0 || logicalPage >= kLogicalPageCount || mode < 0 || mode > 7) return -1;
  return kPositions[logicalPage][mode];
}

int PageAfterModeChange(int previousMode, int activeIndex, int newMode) {
  if (previousMode < 0 || previousMode > 6 || newMode < 0 || newMode > 7) return 0;
  for (int page = 0; page < kLogicalPageCount; ++page) {
    if (kPositions[page][previousMode] != activeIndex) continue;
    const int position = kPositions[page][newMode];
    return position < 0 ? 0 : position;
  }
  return 0;
}

UINT VariantResource(const AddinVariant& variant, UINT kavelNumber) {
  if (variant.ownNumbers)
    for (const NumberPair* pair = variant.ownNumbers; pair->kavel; ++pair)
      if (pair->kavel == kavelNumber) return pair->own;
  return kavelNumber - (kKavelVariant.dialogTemplate - variant.dialogTemplate);
}

IMPLEMENT_DYNAMIC(CDlgPSheet, CPropertySheet)

CDlgPSheet::CDlgPSheet(CWnd* parent, UINT firstPage)
    : CPropertySheet(VariantResource(PageVariant(), 7601), parent, firstPage),
      m_compilePage(MakeCompilePage()),
      m_compile(*m_compilePage) {
  ShowPages(0);
  EnableStackedTabs(FALSE);
}

CDlgPSheet::~CDlgPSheet() {
  // The pages are members: the window goes while they still exist.
  if (m_hWnd) DestroyWindow();
}

BOOL CDlgPSheet::OnInitDialog() {
  for (int id : {ID_APPLY_NOW, IDHELP, IDOK, IDCANCEL})
    if (CWnd* button = GetDlgItem(id)) button->ShowWindow(SW_HIDE);
  return CPropertySheet::OnInitDialog();
}

BOOL CDlgPSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if ((id == IDCANCEL || id == IDOK) && HIWORD(wParam) == BN_CLICKED) {
    if (CWnd* dialog = GetParent()) {
      dialog->PostMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
      return TRUE;
    }
  }
  return CPropertySheet::OnCommand(wParam, lParam);
}

BOOL CDlgPSheet::ShowPages(int mode) {
  if (mode == m_mode) return TRUE;
  RemovePage(&m_library);
  std::vector<CPropertyPage*> wanted;
  switch (mode) {
    case 0:
      wanted = {&m_path,        &m_compile,     &m_link,       &m_converter,
                &m_customBuild, &m_beforeBuild, &m_beforeLink, &m_afterBuild};
      break;
    case 1:
      wanted = {&m_path, &m_compile};
      break;
    case 3:
      wanted = {&m_path};
      break;
    case 5:
      wanted = {&m_path, &m_customBuild};
      break;
    case 6:
      wanted = {&m_path, &m_compile, &m_library, &m_customBuild, &m_beforeBuild, &m_beforeLink, &m_afterBuild};
      break;
    default:
      break;
  }
  if (!wanted.empty()) {
    // The pages in front that already stand where the new set wants them
    // stay; every other page goes, the rest of the set is appended.
    std::size_t kept = 0;
    for (int i = 0; i < GetPageCount(); ++i) {
      CPropertyPage* page = GetPage(i);
      if (std::find(wanted.begin(), wanted.end(), page) == wanted.end()) continue;
      if (kept < wanted.size() && wanted[kept] == page)
        ++kept;
      else
        break;
    }
    for (int i = GetPageCount() - 1; i >= 0; --i) {
      CPropertyPage* page = GetPage(i);
      if (std::find(wanted.begin(), wanted.begin() + static_cast<std::ptrdiff_t>(kept), page) ==
          wanted.begin() + static_cast<std::ptrdiff_t>(kept))
        RemovePage(i);
    }
    for (std::size_t i = kept; i < wanted.size(); ++i) AddPage(wanted[i]);
  }
  m_mode = mode;
  return FALSE;
}

int CDlgPSheet::SetCustomBuildPage(BOOL on, BOOL compilable) {
  if (on) {
    if (compilable) RemovePage(&m_compile);
    if (!Holds(&m_customBuild)) AddPage(&m_customBuild);
    m_mode = 5;
  } else {
    RemovePage(&m_customBuild);
    if (compilable) {
      if (!Holds(&m_compile)) AddPage(&m_compile);
      m_mode = 1;
    } else {
      m_mode = 3;
    }
  }
  return m_mode;
}

}  // namespace settings
