#include "quorcompile.h"

#include <mfc/ddx.h>

#include <cstdlib>
#include <vector>

#include "compilesection.h"
#include "dlgpsheet.h"
#include "kitbag/cpufamily.h"
#include "prjsetdlg.h"

namespace settings {

namespace {

// The controls of each category.
const std::vector<UINT> kQuorCategoryControls[6] = {
    {6226, 6228, 6242, 6244, 6246, 6241, 6243, 6245, 6282, 6231, 6268, 6248, 6266, 6483, 6484},
    {6306, 6252, 6254, 6257, 6258, 6247, 6253, 6255, 6256, 6232, 6233, 6235, 6234},
    {6260, 6238, 6237, 6236, 6272, 6285, 6286},
    {6269, 6270, 6261, 6262},
    {6240, 6271, 6274, 6276, 6273, 6275, 6277},
    {6278, 6280, 6281, 6288, 6287, 6299, 6295, 6298, 6289, 6290, 6291},
};

// Check boxes that switch one option each.
struct QuorSwitch {
  UINT id;
  const char* option;
  int CpQuorCompile::*value;
};

const QuorSwitch kQuorSwitches[] = {
    {6306, "-Xec", &CpQuorCompile::m_xec},
    {6232, "-Rei", &CpQuorCompile::m_rei},
    {6233, "-Rmi", &CpQuorCompile::m_rmi},
    {6234, "-cpp", &CpQuorCompile::m_cpp},
    {6235, "-zn", &CpQuorCompile::m_zn},
    {6285, "-gn", &CpQuorCompile::m_gn},
    {6286, "-Ros", &CpQuorCompile::m_ros},
    {6291, "-pc_relative", &CpQuorCompile::m_pcRelative},
    {6298, "-Os", &CpQuorCompile::m_sizeFirst},
    {6289, "-loop_unroll", &CpQuorCompile::m_loopUnroll},
    {6290, "-loop_rotation", &CpQuorCompile::m_loopRotation},
    {6292, "-isa16_lib", &CpQuorCompile::m_isa16},
    {6293, "-put_rom", &CpQuorCompile::m_putRom},
    {6294, "-use_div", &CpQuorCompile::m_useDiv},
    {6297, "-Om", &CpQuorCompile::m_om},
};

// Alt letters of the page: the check box, and the one tried when the
// first is disabled.
constexpr QuorLetter kQuorKeys[] = {
    {'D', 6232, 6270}, {'E', 6286, 0},    {'G', 6289, 6294}, {'H', 6226, 0}, {'L', 6293, 0},
    {'N', 6290, 0},    {'S', 6235, 6298}, {'U', 6292, 6293}, {'W', 6234, 0},
};

int QuorDecimal(const CString& text) { return std::atoi(text); }

void EnableControl(CWnd& page, UINT id, bool enable) {
  if (CWnd* control = page.GetDlgItem(id)) control->EnableWindow(enable);
}

}  // namespace

CpQuorCompile::CpQuorCompile() = default;

bool CpQuorCompile::QuorA() const { return m_options.GetCpuKind() == kCpuQuorA; }

void CpQuorCompile::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  ExchangeCommon(dx);
  DDX_CBIndex(dx, 6268, m_nr);
  DDX_CBIndex(dx, 6272, m_nr2);
  DDX_CBIndex(dx, 6266, m_byteOrder);
  DDX_CBIndex(dx, 6484, m_fpu);
  DDX_CBIndex(dx, 6238, m_pointer);
  DDX_CBIndex(dx, 6287, m_oa);
  DDX_CBIndex(dx, 6295, m_global);
  DDX_Check(dx, 6270, m_listingC);
  for (const QuorSwitch& s : kQuorSwitches) DDX_Check(dx, s.id, this->*s.value);
}

void CpQuorCompile::FillCombos() {
  auto fill = [this](UINT combo, std::initializer_list<UINT> strings) { FillCombo(combo, strings, true); };
  fill(6209, {6578, 6579, 6580, 6581, 6582, 6583});
  fill(6241, {6410, 6411, 6412, 6413, 6610});
  fill(6243, {6419, 6661, 6662, 6421, 6610});
  fill(6280, {6419, 6661, 6662, 6421, 6610});
  fill(6245, {6422, 6424, 6425});
  fill(6262, {6426, 6427, 6428, 6429, 6430});
  for (UINT combo : {6247u, 6253u, 6255u, 6256u, 6287u, 6268u, 6272u, 6266u, 6238u, 6295u, 6484u})
    FillFromTemplate(combo);
  m_category = 0;
  m_listing = 0;
}

void CpQuorCompile::FillGlobalOptimisation() {
  // QuorA's global optimisation is a switch with texts of its own; Quor
  // takes the template's choices.
  if (QuorA())
    FillCombo(6295, {6659, 6660}, true);
  else
    FillFromTemplate(6295, true);
}

void CpQuorCompile::OnCategoryChange() {
  CString text;
  if (CWnd* box = GetDlgItem(6209)) box->GetWindowText(text);
  int category = -1;
  for (int i = 0; i < 6; ++i)
    if (text == CompileText(6578 + i)) category = i;
  if (category < 0) return;
  for (int i = 0; i < 6; ++i)
    for (UINT id : kQuorCategoryControls[i]) ShowControl(id, i == category);
  if (category == 3) UpdateListingXEnabled();
  if (category == 5) EnableLoopOptions();
  const bool a = QuorA();
  switch (category) {
    case 0:
      for (UINT id : {6483u, 6484u}) ShowControl(id, a);
      break;
    case 1:
      if (a) {
        for (UINT id : {6232u, 6233u, 6234u, 6235u}) EnableControl(*this, id, false);
        if (CWnd* box = GetDlgItem(6234)) box->ShowWindow(SW_HIDE);
      } else if (!IsSupportCPP()) {
        EnableControl(*this, 6234, false);
      }
      break;
    case 2:
      if (a) {
        for (UINT id : {6230u, 6286u}) EnableControl(*this, id, false);
      } else {
        for (UINT id : {6237u, 6238u, 6292u, 6293u, 6294u}) EnableControl(*this, id, false);
      }
      break;
    case 5:
      if (a) {
        for (UINT id : {6281u, 6290u, 6291u}) EnableControl(*this, id, false);
        EnableControl(*this, 6289, true);
      } else {
        for (UINT id : {6297u, 6298u, 6301u}) EnableControl(*this, id, false);
      }
      break;
    default:
      break;
  }
  if (!m_project) {
    EnableControl(*this, 6248, false);
    EnableControl(*this, 6266, false);
  }
}

void CpQuorCompile::ReadOptions(const CString& options, const CString& defaults, const CString& warning) {
  FillGlobalOptimisation();
  StartReading(options, warning);
  if (!m_project) {
    // A folder or a source follows the project's byte order.
    CProjOPtString inherited(m_options.GetOptionTable());
    inherited.SetCpuKind(m_owner ? static_cast<const char*>(m_owner->GetCpu()) : "");
    inherited.ParseEx(defaults, FALSE);
    CString order;
    if (inherited.GetOptionValue("-R", order))
      m_options.ReplaceOption("-R", order);
    else
      m_options.DeleteOption("-R");
  }
  auto choiceOf = [this](const char* option, int none) {
    CString value;
    if (!m_options.GetOptionValue(option, value)) return none;
    return m_options.FindChoice(option, value);
  };
  m_warningLevel = LevelOf("-w");
  m_optimise = m_optimise2 = LevelOf("-O");
  {
    CString value;
    if (!m_options.GetOptionValue("-g", value)) {
      m_debug = 0;
    } else if (value.IsEmpty()) {
      m_debug = 1;
    } else if (value == "0") {
      m_options.ReplaceOption("-g", "");
      m_debug = 1;
    } else {
      m_debug = 2;
    }
  }
  ReadSwitchCombos();
  m_nr = m_nr2 = choiceOf("-Nr", 2);
  m_byteOrder = choiceOf("-R", 2);
  m_fpu = m_options.HasOption("-FPU") ? 1 : 0;
  m_pointer = choiceOf("-Xp", 3);
  m_small = m_options.HasOption("-Xs") ? 1 : 0;
  CCompileSection::DropDefaultModels(m_options);
  ReadListing();
  if (m_options.HasOption("-P")) {
    m_listingC = m_options.HasOption("-C") ? 1 : 0;
  } else {
    m_options.DeleteOption("-C");
    m_listingC = 0;
  }
  ReadLists();
  // The loop options hold only at level 3; QuorA keeps its unrolling.
  const bool level3 = m_options.HasOptionValue("-O", "3");
  if (!level3) {
    m_options.DeleteOption("-loop_rotation");
    if (!QuorA()) m_options.DeleteOption("-loop_unroll");
  }
  for (const QuorSwitch& s : kQuorSwitches) this->*s.value = m_options.HasOption(s.option) ? 1 : 0;
  m_oa = m_options.HasOption("-Oa") ? 1 : 0;
  if (QuorA())
    m_global = m_options.HasOption("-XFGO") ? 1 : 0;
  else
    m_global = choiceOf("-XMGO", 2);
  FinishReading();
  ApplyNr(false);
  EnableLoopOptions();
}

void CpQuorCompile::EnableLoopOptions() {
  if (QuorA()) return;
  CWnd* copy = GetDlgItem(6280);
  const bool on = m_optimise == 3 && copy && copy->IsWindowEnabled();
  EnableControl(*this, 6289, on);
  EnableControl(*this, 6290, on);
}

void CpQuorCompile::ApplyNr(bool store) {
  if (GetSafeHwnd()) Take();
  if (m_nr == 0 || m_nr == 1) {
    if (m_options.SetOptionChoice("-Nr", m_nr)) {
      m_options.DeleteOption("-ZT");
      m_options.DeleteOption("-Zt");
    }
  } else if (m_nr == 2) {
    m_options.DeleteOption("-Nr");
  }
  if (store) {
    Refresh();
    Store();
  } else {
    ComposeText();
    Refresh();
  }
}

void CpQuorCompile::OnNrChange() {
  Take();
  m_nr2 = m_nr;
  Refresh();
  ApplyNr();
}

void CpQuorCompile::OnNrCopyChange() {
  Take();
  m_nr = m_nr2;
  Refresh();
  ApplyNr();
}

void CpQuorCompile::OnRChange() {
  Take();
  if (m_byteOrder == 2)
    m_options.DeleteOption("-R");
  else if (m_byteOrder >= 0)
    m_options.SetOptionChoice("-R", m_byteOrder);
  if (m_project) {
    CString order;
    const bool present = m_options.GetOptionValue("-R", order) != FALSE;
    PropagateOption(HTREEITEM(), "-R", order, !present);
  }
  Store();
}

void CpQuorCompile::PropagateOption(HTREEITEM item, const char* option, const CString& value, BOOL remove) {
  CZeltPrjSetDlg* dialog = Dialog();
  CAllProjectData* data = Data();
  if (!dialog || !data || !dialog->GetTree()) return;
  CFileTreeCtrl& tree = *dialog->GetTree();
  if (!item) item = tree.GetSelectedItem();
  for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child)) {
    COneProject* project = nullptr;
    COneFolder* folder = nullptr;
    COneSource* source = nullptr;
    data->FindNode(child, project, folder, source);
    CValueNode* node = folder ? static_cast<CValueNode*>(folder) : source;
    if (!node) continue;
    CString text, blank;
    node->GetValue(kFvCompile, m_configuration, text);
    node->GetValue(kFvBlankCompileOption, m_configuration, blank);
    if (!text.IsEmpty() || QuorDecimal(blank) != 0) {
      m_options.ReplaceInString(text, option, value, remove);
      node->SetValue(kFvCompile, m_configuration, text);
      node->SetValue(kFvBlankCompileOption, m_configuration, text.IsEmpty() ? "1" : "0");
    }
    if (folder) PropagateOption(child, option, value, remove);
  }
}

void CpQuorCompile::ReloadPropagatingR() {
  if (!m_project) {
    LoadNode();
    return;
  }
  CString before, after;
  const bool had = m_options.GetOptionValue("-R", before) != FALSE;
  LoadNode();
  const bool has = m_options.GetOptionValue("-R", after) != FALSE;
  if (had != has || before != after) PropagateOption(HTREEITEM(), "-R", after, !has);
}

void CpQuorCompile::OnOptimizeChange() {
  TakeOptimiseLevel();
  if (!QuorA()) {
    if (m_optimise == 3) {
      m_options.SetSwitch("-loop_unroll", m_loopUnroll);
      m_options.SetSwitch("-loop_rotation", m_loopRotation);
    } else {
      m_options.DeleteOption("-loop_unroll");
      m_options.DeleteOption("-loop_rotation");
      m_loopUnroll = m_loopRotation = 0;
    }
  }
  Refresh();
  EnableLoopOptions();
  DropSizeForLevel();
  Store();
}

void CpQuorCompile::OnOptimizeCopyChange() { OnSelchangeOptimise2(); }

void CpQuorCompile::DropSizeForLevel() {
  if (!QuorA()) return;
  CString level;
  if (!m_options.GetOptionValue("-O", level)) return;
  if (level != "0" && level != "1" && level != "2" && level != "3") return;
  m_options.DeleteOption("-Os");
  m_sizeFirst = 0;
  if (CButton* box = static_cast<CButton*>(GetDlgItem(6298))) box->SetCheck(BST_UNCHECKED);
}

void CpQuorCompile::DropLevelForSize() {
  if (!QuorA() || !m_options.HasOption("-Os")) return;
  m_options.DeleteOption("-O");
  CComboBox* copy = static_cast<CComboBox*>(GetDlgItem(6280));
  if (!copy) return;
  const int none = copy->FindString(-1, CompileText(6610));
  if (none < 0) return;
  copy->SetCurSel(none);
  OnOptimizeCopyChange();
}

void CpQuorCompile::OnFpuChange() {
  Take();
  m_options.DeleteOption("-FPU");
  if (m_fpu == 1) m_options.UpdateOption("-FPU", "");
  Store();
}

void CpQuorCompile::OnDebugChange() {
  Take();
  if (m_debug <= 0) {
    m_options.SetSwitch("-g", FALSE);
  } else if (m_project || m_folder || (m_source && m_source->IsSourceKind())) {
    if (m_debug == 1)
      m_options.SetSwitch("-g", TRUE);
    else
      m_options.SetOptionIf("-g", TRUE, "1");
  } else {
    m_options.SetSwitch("-g", TRUE);
  }
  Store();
}

void CpQuorCompile::ApplyListingC() {
  if (m_listing == 4)
    m_options.SetSwitch("-C", m_listingC);
  else
    m_options.DeleteOption("-C");
}

void CpQuorCompile::ApplyListingX() {
  CpCompile::ApplyListingX();
  ApplyListingC();
}

void CpQuorCompile::UpdateListingXEnabled() {
  CpCompile::UpdateListingXEnabled();
  CWnd* kind = GetDlgItem(6262);
  if (kind && kind->IsWindowEnabled()) EnableControl(*this, 6270, m_options.HasOption("-P") != FALSE);
}

void CpQuorCompile::OnListingC() {
  Take();
  ApplyListingC();
  Store();
  if (CWnd* box = GetDlgItem(6270)) box->SetFocus();
}

void CpQuorCompile::OnQuorSwitch(UINT id) {
  Take();
  for (const QuorSwitch& s : kQuorSwitches)
    if (s.id == id) m_options.SetSwitch(s.option, this->*s.value);
  Store();
  if (id == 6298) DropLevelForSize();
}

BOOL CpQuorCompile::SyncLinkOptions() {
  CProjOPtString links(CurrentVariant().linkerTable());
  COneProject* project = ReadLinkOptions(links);
  if (!project) return FALSE;
  if (m_project == project) {
    CString value;
    if (m_options.GetOptionValue("-R", value))
      links.ReplaceOption("-R", value);
    else
      links.DeleteOption("-R");
    if (QuorA()) {
      links.DeleteOption("-FPU");
      if (m_options.GetOptionValue("-FPU", value)) links.AppendOption("-FPU", value, 0);
    }
  }
  CString composed;
  links.Compose(composed);
  project->SetValue(kPvProjectLink, m_configuration, composed);
  return TRUE;
}

void CpQuorCompile::OnKillfocusText() {
  if (!Modified(6283)) return;
  WriteCommittedText();
  ReloadPropagatingR();
  UpdateListingXEnabled();
  DropSizeForLevel();
  DropLevelForSize();
  Store();
  SyncLinkOptions();
  CheckListingFocusLater();
}

CWnd* CpQuorCompile::ListingFocusTarget(UINT focusId) {
  // The "-C" box keeps the focus with "-XF" and "-l" or with "-P"; with
  // "-l" alone it goes to "-lx".
  if (focusId != 6270) return CpCompile::ListingFocusTarget(focusId);
  if (m_listing == 3 || m_listing == 4) return nullptr;
  return GetDlgItem(m_listing == 2 ? 6269 : 6262);
}

bool CpQuorCompile::ToggleByKey(UINT id) {
  CButton* box = static_cast<CButton*>(GetDlgItem(id));
  if (!box || !box->IsWindowEnabled()) return false;
  box->SetCheck(box->GetCheck() ? BST_UNCHECKED : BST_CHECKED);
  if (id == 6226)
    Store();
  else if (id == 6269)
    OnListingX();
  else if (id == 6270)
    OnListingC();
  else
    OnQuorSwitch(id);
  return true;
}

BOOL CpQuorCompile::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_SYSKEYDOWN) return CpCompile::PreTranslateMessage(msg);
  const int key = static_cast<int>(msg->wParam) & ~0x20;  // letters without case
  Take();
  if (key == 'F') {
    if (m_category == 1 && ToggleByKey(6306)) return TRUE;
    if (m_category == 3 && ToggleByKey(6269)) return TRUE;
  }
  for (const QuorLetter& k : kQuorKeys)
    if (k.key == key && (ToggleByKey(k.first) || (k.second && ToggleByKey(k.second)))) return TRUE;
  return CPropertyPage::PreTranslateMessage(msg);
}

BOOL CpQuorCompile::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT code = HIWORD(wParam);
  const UINT id = LOWORD(wParam);
  if (code == CBN_SELCHANGE) {
    switch (id) {
      case 6245:
        OnDebugChange();
        return TRUE;
      case 6268:
        OnNrChange();
        return TRUE;
      case 6272:
        OnNrCopyChange();
        return TRUE;
      case 6266:
        OnRChange();
        return TRUE;
      case 6484:
        OnFpuChange();
        return TRUE;
      case 6238:
        Take();
        if (m_pointer == 3)
          m_options.DeleteOption("-Xp");
        else if (m_pointer >= 0)
          m_options.SetOptionChoice("-Xp", m_pointer);
        Store();
        return TRUE;
      case 6287:
        Take();
        m_options.SetSwitch("-Oa", m_oa == 1);
        Store();
        return TRUE;
      case 6295:
        Take();
        if (QuorA())
          m_options.SetSwitch("-XFGO", m_global == 1);
        else if (m_global == 2)
          m_options.DeleteOption("-XMGO");
        else if (m_global >= 0)
          m_options.SetOptionChoice("-XMGO", m_global);
        Store();
        return TRUE;
      default:
        break;
    }
  } else if (code == BN_CLICKED) {
    if (id == 6270) {
      OnListingC();
      return TRUE;
    }
    if (id == 6301) return TRUE;
    for (const QuorSwitch& s : kQuorSwitches)
      if (s.id == id) {
        OnQuorSwitch(id);
        return TRUE;
      }
  }
  return CpCompile::OnCommand(wParam, lParam);
}

}  // namespace settings
