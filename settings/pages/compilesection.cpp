/*
 * Edits a copy of an option list through a grid of four rows (code, data, area, const), each with
 * a model box and one name box per column tiny, near and far. SetOptions fills the copy first;
 * OnInitDialog then puts default entries into the controls, and a load method reads them into the
 * members and lays the stored options over them. Nothing is written to the list until OK, when
 * ApplyOptions turns the members back into options. The current variant picks one of three pairs
 * of load and apply methods, which share the helpers for named sections, the io name and "-Zx".
 */
#include "compilesection.h"

#include <mfc/ctrl.h>
#include <mfc/ddx.h>

#include "compilepage.h"
#include "dlgpsheet.h"
#include "optdeck.h"
#include "prjsetdlg.h"

#include <vector>

namespace settings {

namespace {

// A section is stored in one of two ways: the model option carries only the model word, as in
// "-ZDnear", and the named option carries "name,model". The default name of a column decides which
// one is written.
struct SectionRow {
  const char* modelOption;
  const char* namedOption;
  const char* defaults[3];  // tiny, near, far
  UINT boxes[3];
  UINT modelBox;
};

// The row order is fixed: m_model is indexed by row and m_names by row * 3 + column, so data/far
// is 1 * 3 + 2 = 5. The box numbers are Kavel numbers and must go through Id before they reach a
// window call. Loops over the table stop at 4, before the closing null row.
const SectionRow kSectionRows[] = {
    {"-ZT", "-Zt", {"", "n_code", "f_code"}, {7705, 7709, 7713}, 7559},
    {"-ZD", "-Zd", {"t_data", "n_data", ""}, {7706, 7710, 7714}, 7560},
    {"-ZA", "-Za", {"t_area", "n_area", ""}, {7707, 7711, 7716}, 7561},
    {"-ZC", "-Zc", {"", "n_const", ""}, {7708, 7712, 7718}, 7562},
    {nullptr, nullptr, {nullptr, nullptr, nullptr}, {0, 0, 0}, 0},
};
constexpr UINT kIoBox = 7717;
// Same order as the columns, so an index found here serves as a column too.
const char* const kModelWords[3] = {"tiny", "near", "far"};

// On the Kavel C1, "-Nc" with 2 or 3 makes far the default code model; with another value or
// another CPU kind it is near.
bool FarCodeDefaultOf(const CProjOPtString& list) {
  return list.GetCpuKind() == kCpuKavelC1 && (list.HasOptionValue("-Nc", "2") || list.HasOptionValue("-Nc", "3"));
}

// The Vorn add-in: far is every row's default and has its default name.
bool VornSections() { return &CurrentVariant() == &kVornVariant; }
// Compared with the name in a box when options are written: an equal name gives the model option,
// a different one the named option.
const char* const kVornDefaults[4][3] = {{"", "n_code", "f_code"},
                                         {"t_data", "n_data", "f_data"},
                                         {"t_area", "n_area", "f_area"},
                                         {"", "n_const", "f_const"}};
struct VornSwitch {
  UINT box;  // Kavel number of the box
  const char* on;
  const char* off;
};
// The table order gives the m_switches index, and the position in each box is 0 for `on` and 1 for
// `off`.
const VornSwitch kVornSwitches[3] = {{7556, "-XD1", "-XD2"}, {7557, "-XA1", "-XA2"}, {7558, "-XC1", "-XC2"}};

// The Quor add-in: rows without a default model; the code row's
// instruction sets isa16 (near column) and isa32 (far column).
bool QuorSections() { return &CurrentVariant() == &kQuorVariant; }
const char* const kQuorDefaults[4][3] = {{"", "n_code", "f_code"},
                                         {"t_data", "n_data", "f_data"},
                                         {"t_area", "n_area", "f_area"},
                                         {"t_const", "n_const", "f_const"}};
constexpr UINT kQuorZxCheck = 7616;   // Kavel number of 6116
constexpr UINT kQuorZxChoice = 7617;  // Kavel number of 6117

// The comparison is case-sensitive, and -1 stands for any word but the three. Callers must handle
// -1 before they use the result as a column.
int ModelIndex(const CString& word) {
  for (int i = 0; i < 3; ++i)
    if (word == kModelWords[i]) return i;
  return -1;
}

}  // namespace

// The list starts out on the default table; SetOptions has to run before the dialog opens, because
// the controls are set up from the list's CPU kind and options.
CCompileSection::CCompileSection(CWnd* parent)
    : CDialog(VariantResource(CurrentVariant(), 7538), parent),
      m_options(std::make_unique<CProjOPtString>(DefaultOptionTable())) {}

CCompileSection::~CCompileSection() = default;

int CCompileSection::Id(UINT kavel) const { return static_cast<int>(VariantResource(CurrentVariant(), kavel)); }

BOOL CCompileSection::SetOptions(const CProjOPtString& source) { return source.CopyTo(m_options.get()); }

bool CCompileSection::FarCodeDefault() const { return FarCodeDefaultOf(*m_options); }

// Splits at the first comma: "d1,near" gives name "d1" and model "near". Without a comma both
// results are empty, so the text is not taken for a name.
void CCompileSection::SplitSectionValue(const CString& value, CString& name, CString& model) {
  name.Empty();
  model.Empty();
  const int comma = value.Find(',');
  if (comma < 0) return;
  name = value.Left(comma);
  model = value.Mid(comma + 1);
}

// Removes only options whose value is the default model; named options stay whatever their model.
// The CPU kind and "-Nc" are read from the list passed in, so on a C1 with "-Nc" 2 "-ZTfar" goes
// and "-ZTnear" stays. Quor rows have no default model, so nothing is dropped there.
BOOL CCompileSection::DropDefaultModels(CProjOPtString& list) {
  if (QuorSections()) return TRUE;
  if (VornSections()) {
    for (const VornSwitch& s : kVornSwitches) list.RemoveOptionValue(s.off, "");
    for (const char* option : {"-ZT", "-ZD", "-ZA", "-ZC"}) list.RemoveOptionValue(option, "far");
    return TRUE;
  }
  list.RemoveOptionValue("-ZT", FarCodeDefaultOf(list) ? "far" : "near");
  list.RemoveOptionValue("-ZD", "near");
  list.RemoveOptionValue("-ZA", "near");
  list.RemoveOptionValue("-ZC", "near");
  return TRUE;
}

// The model boxes exchange positions, not words, so the order of their entries is what ties an
// index to a model. A box without a selection gives -1.
void CCompileSection::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  for (int row = 0; row < 4; ++row) {
    DDX_CBIndex(dx, Id(kSectionRows[row].modelBox), m_model[row]);
    for (int column = 0; column < 3; ++column)
      DDX_Text(dx, Id(kSectionRows[row].boxes[column]), m_names[row * 3 + column]);
  }
  DDX_Text(dx, Id(kIoBox), m_io);
  if (VornSections())
    for (int i = 0; i < 3; ++i) DDX_CBIndex(dx, Id(kVornSwitches[i].box), m_switches[i]);
  if (QuorSections()) {
    DDX_Check(dx, Id(kQuorZxCheck), m_hasZx);
    DDX_CBIndex(dx, Id(kQuorZxChoice), m_zxIndex);
  }
}

// Sets the name boxes of one row only, not its model box. The code row has no tiny model, so its
// first box stays disabled whatever the caller passes.
void CCompileSection::EnableControls(int row, BOOL tiny, BOOL nearBox, BOOL farBox) {
  const BOOL states[3] = {row == 0 ? FALSE : tiny, nearBox, farBox};
  for (int column = 0; column < 3; ++column)
    if (CWnd* box = GetDlgItem(Id(kSectionRows[row].boxes[column]))) box->EnableWindow(states[column]);
}

BOOL CCompileSection::OnInitDialog() {
  CDialog::OnInitDialog();
  // Every grid box but the code row's tiny box filters what is typed.
  for (int box = 1; box < 12; ++box) {
    // The edit objects are members and can still be attached from an earlier run of the dialog; an
    // MFC window object must be released before it can take another window.
    if (m_nameEdits[box].GetSafeHwnd()) m_nameEdits[box].UnsubclassWindow();
    // Box 5, for example, is row 5 / 3 = 1 and column 5 % 3 = 2, the far name of the data row.
    m_nameEdits[box].SubclassDlgItem(Id(kSectionRows[box / 3].boxes[box % 3]), this);
  }
  if (m_ioEdit.GetSafeHwnd()) m_ioEdit.UnsubclassWindow();
  m_ioEdit.SubclassDlgItem(Id(kIoBox), this);
  std::vector<UINT> boxes;
  for (int row = 0; row < 4; ++row) boxes.push_back(kSectionRows[row].modelBox);
  if (VornSections())
    for (const VornSwitch& s : kVornSwitches) boxes.push_back(s.box);
  if (QuorSections()) boxes.push_back(kQuorZxChoice);
  for (UINT id : boxes) {
    CComboBox* box = static_cast<CComboBox*>(GetDlgItem(Id(id)));
    // Entries have to be there before the Init methods run, since those select, insert and delete
    // by position. A box that already has entries is left alone so that none appear twice.
    if (box && box->GetCount() == 0)
      for (const std::string& entry : TemplateComboEntries(Id(7538), Id(id))) box->AddString(entry.c_str());
  }
  // In each branch the Init method writes defaults to the controls and the Load method begins by
  // reading the controls back. In the other order the defaults would overwrite the loaded options.
  if (VornSections()) {
    InitVornControls();
    LoadVornOptions();
    return TRUE;
  }
  if (QuorSections()) {
    InitQuorControls();
    LoadQuorOptions();
    return TRUE;
  }
  InitControls();
  LoadOptions();
  return TRUE;
}

// Shapes the code box by CPU kind. On the C1 the entry of the model that is not the default is
// replaced by one that shows the option it writes, and the default model is selected. On other CPU
// kinds the second entry is deleted and the box disabled, which ClearCodeOptions later reports to
// ApplyOptions.
void CCompileSection::InitControls() {
  CComboBox* code = static_cast<CComboBox*>(GetDlgItem(Id(7559)));
  const bool c1 = m_options->GetCpuKind() == kCpuKavelC1;
  if (code) {
    if (c1 && FarCodeDefault()) {
      code->InsertString(0, "near[-ZTnear]");
      code->DeleteString(1);
      code->SetCurSel(1);
      EnableControls(0, FALSE, FALSE, TRUE);
    } else if (c1) {
      code->InsertString(1, "far[-ZTfar]");
      code->DeleteString(2);
      code->SetCurSel(0);
      EnableControls(0, FALSE, TRUE, FALSE);
    } else {
      code->DeleteString(1);
      code->SetCurSel(0);
      code->EnableWindow(FALSE);
      EnableControls(0, FALSE, TRUE, FALSE);
    }
  }
  // Position 1 is near, the default of the data and area rows.
  for (UINT id : {7560u, 7561u})
    if (CComboBox* box = static_cast<CComboBox*>(GetDlgItem(Id(id)))) box->SetCurSel(1);
  if (CComboBox* box = static_cast<CComboBox*>(GetDlgItem(Id(7562)))) {
    box->SetCurSel(0);
    box->EnableWindow(FALSE);
  }
  // The selections were made above, so -1 leaves them and only the names are filled in.
  for (int row = 0; row < 4; ++row) ShowRowDefaults(row, -1, kSectionRows[row].defaults);
  SetDlgItemText(Id(kIoBox), "io");
  if (!c1) SetDlgItemText(Id(7713), "");
}

// Writes to the controls and not to the members; the UpdateData(TRUE) at the start of the load
// methods carries the texts over.
void CCompileSection::ShowRowDefaults(int row, int selection, const char* const names[3]) {
  if (selection >= 0)
    if (CComboBox* box = static_cast<CComboBox*>(GetDlgItem(Id(kSectionRows[row].modelBox)))) box->SetCurSel(selection);
  for (int column = 0; column < 3; ++column) SetDlgItemText(Id(kSectionRows[row].boxes[column]), names[column]);
}

void CCompileSection::LoadOptions() {
  // Takes in the defaults shown by InitControls, so a row without an option in the list keeps its
  // default name. Model options are read first and named options after them, so a named option
  // decides where both are present.
  UpdateData(TRUE);
  CProjOPtString& list = *m_options;
  const bool c1 = list.GetCpuKind() == kCpuKavelC1;
  CString value, name, model;
  // Code row.
  if (!c1) {
    m_model[0] = 0;
  } else if (list.HasOptionValue("-ZT", "near")) {
    m_model[0] = 0;
    EnableControls(0, FALSE, TRUE, FALSE);
  } else if (list.HasOptionValue("-ZT", "far")) {
    m_model[0] = 1;
    EnableControls(0, FALSE, FALSE, TRUE);
  }
  // Data and area rows: every model the box offers is shown.
  for (int row = 1; row <= 2; ++row) {
    const SectionRow& r = kSectionRows[row];
    int index = 1;
    if (list.GetOptionValue(r.modelOption, value)) {
      index = ModelIndex(value);
      // An unknown word in a model option is shown as near.
      if (index < 0) index = 1;
    }
    m_model[row] = index;
    EnableControls(row, index == 0, index == 1, index == 2);
  }
  m_model[3] = 0;
  EnableControls(3, FALSE, TRUE, FALSE);
  // On the C1 "boot,far" puts "boot" into m_names[2], sets the model index to 1 and enables only
  // the far box. A word that is neither near nor far follows the default code model, and the other
  // CPU kinds use the near column in every case.
  if (list.GetOptionValue("-Zt", value)) {
    SplitSectionValue(value, name, model);
    bool useFar = false;
    if (c1) {
      if (model.CompareNoCase("far") == 0)
        useFar = true;
      else if (model.CompareNoCase("near") != 0)
        useFar = FarCodeDefault();
    }
    m_names[useFar ? 2 : 1] = name;
    m_model[0] = useFar ? 1 : 0;
    EnableControls(0, FALSE, !useFar, useFar);
  }
  for (int row = 1; row <= 2; ++row) {
    const SectionRow& r = kSectionRows[row];
    if (!list.GetOptionValue(r.namedOption, value)) continue;
    SplitSectionValue(value, name, model);
    const int index = ModelIndex(model);
    // Unlike above, an unknown model stays -1 here: the box shows no entry, the three name boxes
    // are disabled, and ApplyOptions passes the row over.
    m_model[row] = index;
    if (index >= 0) m_names[row * 3 + index] = name;
    EnableControls(row, index == 0, index == 1, index == 2);
  }
  if (list.GetOptionValue("-Zc", value)) {
    SplitSectionValue(value, name, model);
    // Index 10 is the near column of the const row, the only one this variant offers; its position
    // in the box is 0.
    m_names[3 * 3 + 1] = name;
    m_model[3] = 0;
    EnableControls(3, FALSE, TRUE, FALSE);
  }
  LoadIoAndZx(list, true);
  UpdateData(FALSE);
}

// Without "-Zi" m_io keeps the "io" that was read from its box. The "-Zx" members are loaded for
// every variant, although only Quor has controls for them, because ApplyIoAndZx deletes the option
// and can put it back only from these members.
void CCompileSection::LoadIoAndZx(CProjOPtString& list, bool quorAWithoutIo) {
  CString value;
  if (quorAWithoutIo && list.GetCpuKind() == kCpuQuorA) {
    if (CWnd* box = GetDlgItem(Id(kIoBox))) box->EnableWindow(FALSE);
  } else if (list.GetOptionValue("-Zi", value)) {
    m_io = value;
  }
  m_hasZx = list.HasOption("-Zx");
  m_zxIndex = 2;
  if (m_hasZx && list.GetOptionValue("-Zx", value)) m_zxIndex = list.FindChoice("-Zx", value);
}

// Both options are deleted first and written again only where needed. The name "io" is the default
// and gives no option, while "port" gives "-Zi" with the value "port".
void CCompileSection::ApplyIoAndZx(CProjOPtString& list) {
  list.DeleteOption("-Zi");
  // An empty io name is not an option the driver accepts.
  if (m_io != "io" && !m_io.IsEmpty()) list.ReplaceOption("-Zi", m_io);
  list.DeleteOption("-Zx");
  if (m_hasZx && m_zxIndex >= 0) list.SetOptionChoice("-Zx", m_zxIndex);
}

// Deletes in every case, also when the result is false. On false, ApplyOptions writes the default
// code column, and the Vorn and Quor methods write no code option.
bool CCompileSection::ClearCodeOptions(CProjOPtString& list) {
  list.DeleteOption("-Nr");
  list.DeleteOption("-ZT");
  list.DeleteOption("-Zt");
  CWnd* codeBox = GetDlgItem(Id(7559));
  return codeBox && codeBox->IsWindowEnabled();
}

// Moves the enabled name box to the column of the chosen model. In a box with near and far only,
// position 0 means column 1 and position 1 column 2; in the others position and column agree. No
// selection, or a Quor "no option" entry, disables all three boxes.
void CCompileSection::OnModelChange(int row) {
  CComboBox* box = static_cast<CComboBox*>(GetDlgItem(Id(kSectionRows[row].modelBox)));
  const int index = box ? box->GetCurSel() : -1;
  // The code row and the Vorn const row offer near and far only.
  if (row == 0 || (row == 3 && VornSections()))
    EnableControls(row, FALSE, index == 0, index == 1);
  else
    EnableControls(row, index == 0, index == 1, index == 2);
}

// Takes the real control id, already mapped by Id, not a Kavel number. An untouched box is
// skipped. Plain blanks and the two-byte blank 81 40 are taken out, so "my sec" becomes "mysec",
// and the box is rewritten only if something was removed.
void CCompileSection::OnNameKillFocus(int box) {
  CWnd* edit = GetDlgItem(box);
  if (!edit || !edit->SendMessage(EM_GETMODIFY, 0, 0)) return;
  CString text;
  edit->GetWindowText(text);
  std::string raw = text.str(), cleaned;
  bool removed = false;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (static_cast<unsigned char>(raw[i]) == 0x81 && i + 1 < raw.size() &&
        static_cast<unsigned char>(raw[i + 1]) == 0x40) {
      // Steps over the second byte of the pair, which would otherwise be copied as "@".
      ++i;
      removed = true;
    } else if (raw[i] == ' ') {
      removed = true;
    } else {
      cleaned += raw[i];
    }
  }
  if (removed) edit->SetWindowText(cleaned.c_str());
}

void CCompileSection::InitVornControls() {
  // Position 1 is the `off` switch, the default.
  for (int i = 0; i < 3; ++i)
    if (CComboBox* box = static_cast<CComboBox*>(GetDlgItem(Id(kVornSwitches[i].box)))) box->SetCurSel(1);
  // The position of far differs by row: the code and const boxes list near and far, the data and
  // area boxes tiny, near and far.
  const int farIndex[4] = {1, 2, 2, 1};
  for (int row = 0; row < 4; ++row) {
    ShowRowDefaults(row, farIndex[row], kVornDefaults[row]);
    EnableControls(row, FALSE, FALSE, TRUE);
  }
  SetDlgItemText(Id(kIoBox), "io");
}

void CCompileSection::LoadVornOptions() {
  UpdateData(TRUE);
  CProjOPtString& list = *m_options;
  // The `on` switch wins if both are in the list; with neither, the index read from the box stays.
  for (int i = 0; i < 3; ++i) {
    if (list.HasOption(kVornSwitches[i].on))
      m_switches[i] = 0;
    else if (list.HasOption(kVornSwitches[i].off))
      m_switches[i] = 1;
  }
  // Models: near or tiny where the list says so, else far.
  const bool codeNear = list.HasOptionValue("-ZT", "near");
  m_model[0] = codeNear ? 0 : 1;
  EnableControls(0, FALSE, codeNear, !codeNear);
  for (int row = 1; row <= 2; ++row) {
    const char* option = kSectionRows[row].modelOption;
    const int index = list.HasOptionValue(option, "tiny") ? 0 : list.HasOptionValue(option, "near") ? 1 : 2;
    m_model[row] = index;
    EnableControls(row, index == 0, index == 1, index == 2);
  }
  if (list.HasOptionValue("-ZC", "near")) {
    m_model[3] = 0;
    EnableControls(3, FALSE, TRUE, FALSE);
  } else if (list.HasOptionValue("-ZC", "tiny")) {
    m_model[3] = 0;
    EnableControls(3, TRUE, FALSE, FALSE);
  } else {
    m_model[3] = 1;
    EnableControls(3, FALSE, FALSE, TRUE);
  }
  // Runs after the model options so that a named section sets both name and model. It stops at row
  // 2 because the const box has two entries and needs the index mapping below.
  LoadNamedSections(list, "near", 2);
  CString value, name, model;
  if (list.GetOptionValue("-Zc", value)) {
    SplitSectionValue(value, name, model);
    // A model the row does not offer shows no entry and stays as stored.
    const int index = model == "near" ? 0 : model == "far" ? 1 : -1;
    if (index >= 0) m_names[3 * 3 + index + 1] = name;
    m_model[3] = index;
    EnableControls(3, FALSE, index == 0, index == 1);
  }
  LoadIoAndZx(list, false);
  UpdateData(FALSE);
}

// Shared by Vorn ("near", rows 1 to 2) and Quor ("isa16", rows 1 to 3). For Quor "boot,isa16" sets
// m_names[1] and index 0; any other model word of the code row goes to the far column with index
// 1.
void CCompileSection::LoadNamedSections(CProjOPtString& list, const char* firstModel, int lastRow) {
  CString value, name, model;
  // Row 0 names its section in the first model or the second.
  if (list.GetOptionValue("-Zt", value)) {
    SplitSectionValue(value, name, model);
    const bool first = model.CompareNoCase(firstModel) == 0;
    m_names[first ? 1 : 2] = name;
    m_model[0] = first ? 0 : 1;
    EnableControls(0, FALSE, first, !first);
  }
  for (int row = 1; row <= lastRow; ++row) {
    if (!list.GetOptionValue(kSectionRows[row].namedOption, value)) continue;
    SplitSectionValue(value, name, model);
    // A model the row does not offer shows no entry and stays as stored.
    const int index = ModelIndex(model);
    m_model[row] = index;
    if (index >= 0) m_names[row * 3 + index] = name;
    EnableControls(row, index == 0, index == 1, index == 2);
  }
}

void CCompileSection::ApplyVornOptions() {
  UpdateData(TRUE);
  CProjOPtString& list = *m_options;
  // A data section in far named "f_data" becomes "-ZD" with "far", which DropDefaultModels removes
  // again at the end; one named "d1" becomes "-Zd" with "d1,far" and stays.
  auto append = [&list](int row, int column, const CString& name) {
    const SectionRow& r = kSectionRows[row];
    if (name == kVornDefaults[row][column])
      list.ReplaceOption(r.modelOption, kModelWords[column]);
    else
      list.ReplaceOption(r.namedOption, name + "," + kModelWords[column]);
  };
  // Both switches of each pair are deleted, but only a chosen `on` switch is written, because
  // `off` is the default and needs no option.
  for (const VornSwitch& s : kVornSwitches) {
    list.DeleteOption(s.on);
    list.DeleteOption(s.off);
  }
  for (int i = 0; i < 3; ++i)
    if (m_switches[i] == 0) list.AppendOption(kVornSwitches[i].on, "", 0);
  // ClearCodeOptions must stand first in the condition: it also deletes the old options, which has
  // to happen even if no model is chosen.
  if (ClearCodeOptions(list) && (m_model[0] == 0 || m_model[0] == 1))
    append(0, m_model[0] + 1, m_names[m_model[0] + 1]);
  for (int row = 1; row <= 2; ++row) {
    if (m_model[row] < 0 || m_model[row] > 2) continue;
    list.DeleteOption(kSectionRows[row].modelOption);
    list.DeleteOption(kSectionRows[row].namedOption);
    append(row, m_model[row], m_names[row * 3 + m_model[row]]);
  }
  // Positions 0 and 1 are the near and far columns, hence the + 1. With -1 the stored options are
  // not touched.
  if (m_model[3] == 0 || m_model[3] == 1) {
    list.DeleteOption("-ZC");
    list.DeleteOption("-Zc");
    append(3, m_model[3] + 1, m_names[3 * 3 + m_model[3] + 1]);
  }
  ApplyIoAndZx(list);
  DropDefaultModels(list);
  UpdateData(FALSE);
}

void CCompileSection::InitQuorControls() {
  // Position of the "no option" entry: after isa16 and isa32 in the code box, after the three
  // models in the others.
  const int noOption[4] = {2, 3, 3, 3};
  for (int row = 0; row < 4; ++row) ShowRowDefaults(row, noOption[row], kQuorDefaults[row]);
  SetDlgItemText(Id(kIoBox), "io");
}

void CCompileSection::LoadQuorOptions() {
  UpdateData(TRUE);
  CProjOPtString& list = *m_options;
  CString value;
  if (list.GetOptionValue("-Nr", value)) {
    m_model[0] = list.FindChoice("-Nr", value);
    EnableControls(0, FALSE, m_model[0] == 0, m_model[0] != 0);
  }
  for (int row = 1; row <= 3; ++row) {
    if (!list.GetOptionValue(kSectionRows[row].modelOption, value)) continue;
    const int index = ModelIndex(value);
    if (index < 0) continue;
    m_model[row] = index;
    EnableControls(row, index == 0, index == 1, index == 2);
  }
  LoadNamedSections(list, "isa16", 3);
  LoadIoAndZx(list, true);
  UpdateData(FALSE);
  // Enabling is not part of the data exchange, so the choice box is set by hand to follow the
  // check box.
  if (CWnd* choice = GetDlgItem(Id(kQuorZxChoice))) choice->EnableWindow(m_hasZx);
}

void CCompileSection::OnZxCheck() {
  UpdateData(TRUE);
  if (CWnd* choice = GetDlgItem(Id(kQuorZxChoice))) choice->EnableWindow(m_hasZx);
  UpdateData(FALSE);
}

// Works like the other apply methods but does not call DropDefaultModels: no model is a default
// here, so near with "n_data" is written out as "-ZD" with "near".
void CCompileSection::ApplyQuorOptions() {
  UpdateData(TRUE);
  CProjOPtString& list = *m_options;
  auto append = [&list](int row, int column, const CString& name, const char* modelOption, const char* word) {
    const SectionRow& r = kSectionRows[row];
    if (name == kQuorDefaults[row][column])
      list.AppendOption(modelOption ? modelOption : r.modelOption, word, 0);
    else
      list.AppendOption(r.namedOption, name + "," + word, 0);
  };
  // Position 0 with the name "n_code" gives "-Nr" 16, and with "boot" it gives "-Zt" with
  // "boot,isa16". At position 2, "no option", the old options are deleted and nothing takes their
  // place.
  if (ClearCodeOptions(list) && (m_model[0] == 0 || m_model[0] == 1)) {
    const int column = m_model[0] + 1;
    const CString& name = m_names[column];
    if (name == kQuorDefaults[0][column])
      list.AppendOption("-Nr", m_model[0] == 0 ? "16" : "32", 0);
    else
      list.AppendOption("-Zt", name + (m_model[0] == 0 ? ",isa16" : ",isa32"), 0);
  }
  for (int row = 1; row <= 3; ++row) {
    if (m_model[row] < 0 || m_model[row] > 2) {
      // No option (index 3) writes nothing; an unknown model stays.
      if (m_model[row] == 3) {
        list.DeleteOption(kSectionRows[row].modelOption);
        list.DeleteOption(kSectionRows[row].namedOption);
      }
      continue;
    }
    list.DeleteOption(kSectionRows[row].modelOption);
    list.DeleteOption(kSectionRows[row].namedOption);
    append(row, m_model[row], m_names[row * 3 + m_model[row]], nullptr, kModelWords[m_model[row]]);
  }
  ApplyIoAndZx(list);
  UpdateData(FALSE);
}

void CCompileSection::ApplyOptions() {
  if (VornSections()) {
    ApplyVornOptions();
    return;
  }
  if (QuorSections()) {
    ApplyQuorOptions();
    return;
  }
  UpdateData(TRUE);
  CProjOPtString& list = *m_options;
  // Writes the short form when the name is the column's default, otherwise "name,model".
  auto append = [&list](const SectionRow& row, int column, const CString& name) {
    if (name == row.defaults[column])
      list.ReplaceOption(row.modelOption, kModelWords[column]);
    else
      list.ReplaceOption(row.namedOption, name + "," + kModelWords[column]);
  };
  // An enabled code box maps position 0 to column 1 and position 1 to column 2, and no selection
  // writes nothing. A disabled or absent box uses the default column. "-Nc" is not among the
  // deleted options, so FarCodeDefault still answers correctly here.
  int codeColumn = -1;
  if (ClearCodeOptions(list))
    codeColumn = m_model[0] == 0 ? 1 : m_model[0] == 1 ? 2 : -1;
  else
    codeColumn = FarCodeDefault() ? 2 : 1;
  if (codeColumn > 0) append(kSectionRows[0], codeColumn, m_names[codeColumn]);
  for (int row = 1; row <= 2; ++row) {
    const SectionRow& r = kSectionRows[row];
    // A model the dialog does not offer keeps its options as they were.
    if (m_model[row] < 0 || m_model[row] > 2) continue;
    list.DeleteOption(r.modelOption);
    list.DeleteOption(r.namedOption);
    append(r, m_model[row], m_names[row * 3 + m_model[row]]);
  }
  list.DeleteOption("-ZC");
  list.DeleteOption("-Zc");
  // The const row is written in the near column. With the name "n_const" this gives "-ZC" with
  // "near", which DropDefaultModels takes out again, so only a changed name leaves an option.
  append(kSectionRows[3], 1, m_names[3 * 3 + 1]);
  ApplyIoAndZx(list);
  DropDefaultModels(list);
  UpdateData(FALSE);
}

// Closes with 1 after the list is written; cancelling closes with 0 and leaves the list as
// SetOptions filled it.
void CCompileSection::OnOK() {
  ApplyOptions();
  EndDialog(1);
}

// Control ids depend on the current variant, so they are compared at run time through Id.
BOOL CCompileSection::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT code = HIWORD(wParam);
  const int id = LOWORD(wParam);
  if (code == BN_CLICKED && id == Id(7540)) {
    OnOK();
    return TRUE;
  }
  if (code == BN_CLICKED && id == Id(7541)) {
    EndDialog(0);
    return TRUE;
  }
  if (code == BN_CLICKED && QuorSections() && id == Id(kQuorZxCheck)) {
    OnZxCheck();
    return TRUE;
  }
  if (code == CBN_SELCHANGE)
    for (int row = 0; row < 4; ++row)
      if (id == Id(kSectionRows[row].modelBox)) {
        OnModelChange(row);
        return TRUE;
      }
  // These are the far boxes of the four rows and the io box.
  if (code == EN_KILLFOCUS)
    for (UINT box : {7713u, 7714u, 7716u, 7718u, kIoBox})
      if (id == Id(box)) {
        OnNameKillFocus(id);
        return TRUE;
      }
  return CDialog::OnCommand(wParam, lParam);
}

LRESULT CCompileSection::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // If the topic is not shown, the message goes on to the base class.
  if (message == WM_HELP && ShowHelpTopicOf("html\\BLD_DLG_ProfileSection.htm")) return TRUE;
  return CDialog::WindowProc(message, wParam, lParam);
}

}  // namespace settings
