/*
 * Shows and stores the output paths and the exclude and custom-build flags of the node selected in
 * the settings tree, which is a project, a folder or a file. ResolveNode and LoadPaths find the
 * node for the current configuration and fill the members and controls from it. The click and
 * focus handlers take the controls back into the members, and SavePaths writes those to the node.
 * After a save the handlers bring dependent state into step: the tree images, the custom build
 * page, or the link options that name the output file. SavePaths works on the members, so a
 * handler must call Take before it.
 */
#include "pathpage.h"

#include <mfc/ddx.h>

#include <cstdlib>

#include "dlgpsheet.h"
#include "linkpage.h"
#include "optdeck.h"
#include "optionlist.h"
#include "prjsetdlg.h"

namespace settings {

namespace {

// Controls of the path page (Kavel numbers).
enum : UINT {
  kPathTemp = 7705,
  kPathOutput = 7706,
  kPathDebug = 7707,
  kPathWork = 7708,
  kPathWorkLabel = 7569,
  kPathDebugLabel = 7570,
  kPathOutputLabel = 7571,
  kPathTempLabel = 7572,
  kPathExclude = 7573,
  kPathCustom = 7577,
  kPathDefault = 7784,
};

// A flag is stored as "1" for on and as an empty string for off; any other text also reads as off.
bool IsPathOne(const CString& value) { return value == "1"; }

CString NodeValue(const CValueNode& node, int id, const CString& configuration) {
  CString value;
  node.GetValue(id, configuration, value);
  return value;
}

// A count of custom-build outputs that is a number other than 0.
bool HasOutputs(const CValueNode& node, const CString& configuration) {
  return std::atoi(NodeValue(node, kFvCBuildOutputCount, configuration)) != 0;
}

// Trailing backslashes go, but not the one of a drive root or a lone one.
CString WithoutTrailingBackslashes(CString text) {
  while (text.GetLength() > 1 && text[text.GetLength() - 1] == '\\' &&
         !(text.GetLength() >= 2 && text[text.GetLength() - 2] == ':'))
    text = text.Left(text.GetLength() - 1);
  return text;
}

}  // namespace

CpPathInfo::CpPathInfo() : CSettingsPage(Number(7702), CurrentVariant().pathTitle) {}

// The dialog data exchange needs the id returned by Id(), while Item, Enable and IsModified are
// given the Kavel number itself.
void CpPathInfo::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, Id(kPathTemp), m_temp);
  DDX_Text(dx, Id(kPathOutput), m_output);
  DDX_Text(dx, Id(kPathDebug), m_debug);
  DDX_Text(dx, Id(kPathWork), m_work);
  DDX_Check(dx, Id(kPathExclude), m_exclude);
  DDX_Check(dx, Id(kPathCustom), m_custom);
}

CTreeCtrl* CpPathInfo::Tree() const {
  CZeltPrjSetDlg* dialog = Dialog();
  return dialog ? dialog->GetTree() : nullptr;
}

HTREEITEM CpPathInfo::SelectedItem() const {
  CTreeCtrl* tree = Tree();
  return tree ? tree->GetSelectedItem() : HTREEITEM();
}

// The temp folder that files fall back on when they store none of their own. A null project gives
// an empty string.
CString CpPathInfo::ProjectTemp(COneProject* project) const {
  CString value;
  if (project) project->GetEffectiveValue(kPvTemp, m_configuration, value);
  return value;
}

CString CpPathInfo::EditText(UINT kavelNumber) const {
  CString text;
  if (CWnd* edit = Item(kavelNumber)) edit->GetWindowText(text);
  return text;
}

// FALSE means the files of the folder share no single value, and value is then left untouched.
// TRUE with an empty value means they agree on having none, so callers must test the result and
// not just the text.
BOOL CpPathInfo::CommonOfFiles(COneFolder& folder, int id, CString& value) const {
  std::vector<CString> values;
  if (!folder.GetCommonValueOfSources(id, m_configuration, values)) return FALSE;
  value = values.empty() ? CString() : values.front();
  return TRUE;
}

BOOL CpPathInfo::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // Subclassed are the two path boxes that EnablePaths can enable; the debug and work boxes stay
  // disabled.
  m_tempEdit.SubclassDlgItem(Id(kPathTemp), this);
  m_outputEdit.SubclassDlgItem(Id(kPathOutput), this);
  return TRUE;
}

BOOL CpPathInfo::OnSetActive() {
  CZeltPrjSetDlg* dialog = Dialog();
  const CString configuration = dialog ? dialog->GetConfiguration() : CString();
  // A page can come to the front after the configuration was switched elsewhere. Everything shown
  // then belongs to the old configuration, so the node is loaded afresh.
  if (configuration != m_configuration) {
    ResolveNode();
    return COptionPage::OnSetActive();
  }
  if (m_project) {
    // Refresh writes all the members back to the controls, so the controls are taken first to keep
    // what the other boxes hold. Output and debug are then read again, in case they changed while
    // another page was active.
    Take();
    m_project->GetEffectiveValue(kPvOutput, m_configuration, m_output);
    m_project->GetEffectiveValue(kPvDebug, m_configuration, m_debug);
    Refresh();
  }
  UpdateDefaultButton();
  COptionPage::OnSetActive();
  return TRUE;
}

BOOL CpPathInfo::OnKillActive() {
  // Moving the focus to the page itself makes an edit box that holds it send EN_KILLFOCUS, so its
  // text goes through the kill-focus handler before the page is left.
  SetFocus();
  return CPropertyPage::OnKillActive();
}

BOOL CpPathInfo::PreTranslateMessage(MSG* msg) {
  if (msg->message == kPageReload) {
    // ResolveNode comes first because it updates m_configuration, which CheckTargets uses.
    // Clearing the dialog's flag keeps the tree images from being refreshed again for the same
    // change.
    ResolveNode();
    if (CZeltPrjSetDlg* dialog = Dialog(); dialog && dialog->IsConfigurationChanged()) {
      dialog->ClearConfigurationChanged();
      CheckTargets();
    }
    return TRUE;
  }
  return CPropertyPage::PreTranslateMessage(msg);
}

BOOL CpPathInfo::OnHelpInfo(HELPINFO*) { return HelpTopic("html\\BLD_DLG_ProfilePath.htm"); }

// The pointers are cleared before the search because FindNode is skipped when there is no data or
// no selection. LoadPaths then repeats the lookup through the owning project and fills the page.
BOOL CpPathInfo::ResolveNode() {
  CAllProjectData* data = Data();
  CZeltPrjSetDlg* dialog = Dialog();
  const HTREEITEM item = SelectedItem();
  m_project = nullptr;
  m_folder = nullptr;
  m_source = nullptr;
  if (data && item) data->FindNode(item, m_project, m_folder, m_source);
  m_configuration = dialog ? dialog->GetConfiguration() : CString();
  if (m_project) Enable(kPathExclude, FALSE);
  LoadPaths();
  return TRUE;
}

// Returns FALSE when the page has no window yet or the item belongs to no project. It must run
// again whenever the selection or the configuration changes, since the other methods rely on the
// node pointers and m_configuration it leaves behind.
BOOL CpPathInfo::LoadPaths() {
  if (!GetSafeHwnd()) return FALSE;
  Take();
  CAllProjectData* data = Data();
  CTreeCtrl* tree = Tree();
  const HTREEITEM item = SelectedItem();
  // m_owner is the project that contains the item, also when the item is a folder or a file.
  // m_project is for the case where the selected node is itself the project, so code that needs
  // the inherited temp folder asks m_owner.
  m_owner = data && tree && item ? data->FindByTreeItem(*tree, item) : nullptr;
  if (CZeltPrjSetDlg* dialog = Dialog()) m_configuration = dialog->GetConfiguration();
  m_project = nullptr;
  m_folder = nullptr;
  m_source = nullptr;
  if (!m_owner || !m_owner->FindNode(item, m_project, m_folder, m_source)) {
    // An item outside every project: nothing to show or store.
    m_temp.Empty();
    m_output.Empty();
    m_debug.Empty();
    m_work.Empty();
    m_exclude = m_custom = 0;
    Refresh();
    for (UINT id : {kPathTemp, kPathOutput, kPathExclude, kPathCustom, kPathDefault}) Enable(id, FALSE);
    return FALSE;
  }
  int all = 0, sources = 0, headers = 0, others = 0;
  // A folder whose count fails gets blank boxes and disabled controls. This is still a known node,
  // so the result is TRUE.
  if (m_folder && !m_folder->CountSources(3, m_configuration, all, sources, headers, others)) {
    m_temp.Empty();
    m_output.Empty();
    m_debug.Empty();
    m_work.Empty();
    m_exclude = 0;
    Refresh();
    EnablePaths(FALSE, FALSE, FALSE);
    return TRUE;
  }
  BOOL tempOn = TRUE;
  if (m_source) {
    m_source->GetValue(kFvTemp, m_configuration, m_temp);
    // A file without a temp folder of its own shows the project's. SavePaths reverses this by
    // storing an empty value when the text equals the project's.
    if (m_temp.IsEmpty()) m_temp = ProjectTemp(m_owner);
    m_output.Empty();
    m_debug.Empty();
    m_work.Empty();
    m_exclude = IsPathOne(NodeValue(*m_source, kFvNoBuild, m_configuration));
    m_custom = IsPathOne(NodeValue(*m_source, kFvCustomBuild, m_configuration));
  } else if (m_folder) {
    const CString p = ProjectTemp(m_owner);
    // The temp box of a folder depends on what it holds. With 3 sources among 3 files that all
    // store an empty value, and a project temp of "obj", it shows "obj". If the files differ it is
    // blank, and with no sources at all it is also disabled.
    const int files = sources + headers + others;
    CString v;
    if (!CommonOfFiles(*m_folder, kFvTemp, v)) {
      m_temp.Empty();
    } else if (sources == 0) {
      m_temp.Empty();
      tempOn = FALSE;
    } else if (sources == files) {
      m_temp = v.IsEmpty() ? p : v;
    } else {
      m_temp = v == p ? p : CString();
    }
    m_output.Empty();
    m_debug.Empty();
    m_work.Empty();
    CString common;
    // The box shows the value the files share; if they differ, the folder's own stored flag
    // decides.
    m_exclude = CommonOfFiles(*m_folder, kFvNoBuild, common)
                    ? IsPathOne(common)
                    : IsPathOne(NodeValue(*m_folder, kFvNoBuild, m_configuration));
    m_custom = CommonOfFiles(*m_folder, kFvCustomBuild, common)
                   ? IsPathOne(common)
                   : IsPathOne(NodeValue(*m_folder, kFvCustomBuild, m_configuration));
    // Remembers the text as loaded. SavePaths writes to the files only when the text differs from
    // this and is not empty, so the blank shown for differing files does not overwrite their
    // separate values.
    m_folderTemp = m_temp;
  } else {
    m_project->GetEffectiveValue(kPvTemp, m_configuration, m_temp);
    m_project->GetEffectiveValue(kPvDebug, m_configuration, m_debug);
    m_project->GetEffectiveValue(kPvOutput, m_configuration, m_output);
    m_project->GetEffectiveValue(kPvWork, m_configuration, m_work);
    m_exclude = 0;
    m_custom = 0;
  }
  Refresh();
  // Filling the boxes is not an edit by the user. With the marks cleared, leaving a box without
  // typing does not trigger a save.
  for (UINT id : {kPathTemp, kPathOutput}) ClearModified(id);
  // The buttons are enabled before UpdateDefaultButton runs, because that method asks whether the
  // temp and exclude controls are enabled.
  EnablePaths(tempOn, TRUE, m_exclude ? FALSE : TRUE);
  UpdateDefaultButton();
  return TRUE;
}

// The arguments matter for folders and files only; a project ignores them and goes by its kind.
// For a file tempOn is ignored too, since the kind of the file decides whether it has a temp
// folder.
void CpPathInfo::EnablePaths(BOOL tempOn, BOOL excludeOn, BOOL customOn) {
  if (m_project) {
    Enable(kPathExclude, FALSE);
    Enable(kPathCustom, FALSE);
    const BOOL paths = m_project->GetKind() == 0 || m_project->GetKind() == 1;
    for (UINT id : {kPathTemp, kPathTempLabel, kPathOutput, kPathOutputLabel}) Enable(id, paths);
  } else if (m_source) {
    Enable(kPathOutput, FALSE);
    Enable(kPathOutputLabel, FALSE);
    const BOOL compilable = m_source->IsSourceKind();
    Enable(kPathTemp, compilable);
    Enable(kPathTempLabel, compilable);
    if (!compilable) {
      // Both the member and the box are emptied, so that the next Take or Refresh cannot bring the
      // old text back.
      m_temp.Empty();
      if (CWnd* edit = Item(kPathTemp)) edit->SetWindowText("");
    }
    Enable(kPathExclude, excludeOn);
    Enable(kPathCustom, customOn);
  } else {
    Enable(kPathTemp, tempOn);
    Enable(kPathTempLabel, tempOn);
    Enable(kPathOutput, FALSE);
    Enable(kPathOutputLabel, FALSE);
    Enable(kPathExclude, excludeOn);
    Enable(kPathCustom, customOn);
  }
  for (UINT id : {kPathDebug, kPathDebugLabel, kPathWork, kPathWorkLabel}) Enable(id, FALSE);
  if (!IsEnabled(kPathTemp) && !IsEnabled(kPathOutput) && !IsEnabled(kPathExclude)) Enable(kPathDefault, FALSE);
}

// The Default button is on when the controls show something a reset would change. It reads the
// controls rather than the members, so it reflects what is on screen.
void CpPathInfo::UpdateDefaultButton() {
  if (!GetSafeHwnd()) return;
  const CString t = EditText(kPathTemp), o = EditText(kPathOutput), w = EditText(kPathWork);
  CButton* excludeBox = static_cast<CButton*>(Item(kPathExclude));
  CButton* customBox = static_cast<CButton*>(Item(kPathCustom));
  CString x = excludeBox && excludeBox->GetCheck() ? "1" : "";
  CString c = customBox && customBox->GetCheck() ? "1" : "";
  BOOL on = FALSE;
  if (m_project) {
    CString defaultTemp, defaultOutput, defaultWork;
    m_project->GetValue(kPvDefaultTemp, m_configuration, defaultTemp);
    m_project->GetValue(kPvDefaultOutput, m_configuration, defaultOutput);
    m_project->GetValue(kPvDefaultWork, m_configuration, defaultWork);
    on = t != defaultTemp || o != defaultOutput || w != defaultWork;
  } else if (m_source) {
    const CString p = ProjectTemp(m_owner);
    if (m_source->IsSourceKind())
      on = IsEnabled(kPathTemp) && (t != p || x == "1");
    else
      on = x == "1";
    // The custom-build flag counts only while the file is not excluded; an excluded file has
    // already turned the button on through x.
    if (x.IsEmpty() && c == "1") on = TRUE;
  } else if (m_folder) {
    if (!IsEnabled(kPathTemp) && !IsEnabled(kPathExclude)) {
      on = FALSE;
    } else {
      int all = 0, sources = 0, headers = 0, others = 0;
      m_folder->CountSources(3, m_configuration, all, sources, headers, others);
      // Without sources there is no temp folder to compare, so p is set to the box's own text and
      // t != p cannot be true.
      const CString p = sources > 0 ? ProjectTemp(m_owner) : t;
      CString common;
      // Files that disagree on a flag count as set, because a reset would change at least one of
      // them even though the box is clear.
      if (x.IsEmpty() && !CommonOfFiles(*m_folder, kFvNoBuild, common)) x = "1";
      if (c.IsEmpty() && !CommonOfFiles(*m_folder, kFvCustomBuild, common)) c = "1";
      on = t != p || x == "1" || (x.IsEmpty() && c == "1");
    }
  }
  Enable(kPathDefault, on);
}

// Normalizes the paths, shows them in that form and stores them on the selected node. With a
// project temp of "obj", a file's text "obj\" is cut to "obj", found equal and stored as empty, so
// the file goes on following the project.
BOOL CpPathInfo::SavePaths() {
  CString t = m_temp, d = m_debug, o = m_output;
  const CString w = m_work;
  const CString x = m_exclude ? "1" : "";
  const CString c = m_custom ? "1" : "";
  t.Trim();
  d.Trim();
  o.Trim();
  if (!UnquoteText(t)) PostWarning(7980);
  if (!UnquoteText(o)) PostWarning(7980);
  t = WithoutTrailingBackslashes(t);
  o = WithoutTrailingBackslashes(o);
  m_temp = t;
  m_output = o;
  m_debug = d;
  if (GetSafeHwnd()) Refresh();
  UpdateDefaultButton();
  if (m_source) {
    const CString p = ProjectTemp(m_owner);
    m_source->SetValue(kFvTemp, m_configuration, t == p ? CString() : t);
    m_source->SetValue(kFvNoBuild, m_configuration, x);
    // The custom-build flag is written only for a node that has custom-build outputs; otherwise
    // the stored value is left alone.
    if (HasOutputs(*m_source, m_configuration)) m_source->SetValue(kFvCustomBuild, m_configuration, c);
  } else if (m_folder) {
    const CString p = ProjectTemp(m_owner);
    if (t != m_folderTemp && !t.IsEmpty()) {
      const CString own = t == p ? CString() : t;
      m_folder->SetValueOfSources(kFvTemp, m_configuration, own, TRUE);
      m_folder->SetValue(kFvTemp, m_configuration, own);
    }
    CString current;
    if (!CommonOfFiles(*m_folder, kFvNoBuild, current)) current = NodeValue(*m_folder, kFvNoBuild, m_configuration);
    // The files are rewritten only when the flag really differs from what they share, so saving a
    // path does not touch unrelated flags.
    if (current != x) {
      m_folder->SetValueOfSources(kFvNoBuild, m_configuration, x, TRUE);
      m_folder->SetValue(kFvNoBuild, m_configuration, x);
    }
    if (!CommonOfFiles(*m_folder, kFvCustomBuild, current))
      current = NodeValue(*m_folder, kFvCustomBuild, m_configuration);
    if (current != c) {
      // Clearing the flag can go to all the sources at once. Setting it has to walk the tree,
      // because only nodes with outputs may receive it.
      if (c.IsEmpty())
        m_folder->SetValueOfSources(kFvCustomBuild, m_configuration, "", TRUE);
      else
        MarkCustomBuildChildren(SelectedItem());
      if (HasOutputs(*m_folder, m_configuration)) m_folder->SetValue(kFvCustomBuild, m_configuration, c);
    }
  } else if (m_project) {
    m_project->SetValue(kPvTemp, m_configuration, t);
    m_project->SetValue(kPvDebug, m_configuration, d);
    m_project->SetValue(kPvOutput, m_configuration, o);
    m_project->SetValue(kPvWork, m_configuration, w);
    if (CTreeCtrl* tree = Tree()) m_project->DropInheritedTempFolder(*tree, m_configuration, HTREEITEM());
  }
  return TRUE;
}

// Goes down through subfolders and marks each folder and file that has outputs. A folder without
// outputs is still entered, since files below it may have some. Items that cannot be found and
// nested projects are skipped.
void CpPathInfo::MarkCustomBuildChildren(HTREEITEM item) {
  CTreeCtrl* tree = Tree();
  if (!tree || !m_owner) return;
  if (!item) item = SelectedItem();
  for (HTREEITEM child = tree->GetChildItem(item); child; child = tree->GetNextSiblingItem(child)) {
    COneProject* project = nullptr;
    COneFolder* folder = nullptr;
    COneSource* file = nullptr;
    if (!m_owner->FindNode(child, project, folder, file) || project) continue;
    if (folder) {
      if (HasOutputs(*folder, m_configuration)) folder->SetValue(kFvCustomBuild, m_configuration, "1");
      MarkCustomBuildChildren(child);
    } else if (file && HasOutputs(*file, m_configuration)) {
      file->SetValue(kFvCustomBuild, m_configuration, "1");
    }
  }
}

// With fromControls the passed item is ignored and the selected node is updated from the check
// boxes. Otherwise the flags are read from the stored values of the given file; for a folder they
// stay off. A project item is left unchanged.
void CpPathInfo::UpdateTreeImage(BOOL fromControls, HTREEITEM item, int reason) {
  CTreeCtrl* tree = Tree();
  if (!tree) return;
  COneFolder* folder = nullptr;
  COneSource* file = nullptr;
  bool excluded = false, custom = false;
  if (fromControls) {
    item = SelectedItem();
    folder = m_folder;
    file = m_source;
    if (GetSafeHwnd()) Take();
    excluded = m_exclude != 0;
    custom = m_custom != 0;
  } else {
    CAllProjectData* data = Data();
    COneProject* owner = data ? data->FindByTreeItem(*tree, item) : nullptr;
    COneProject* project = nullptr;
    if (!owner || !owner->FindNode(item, project, folder, file)) return;
    if (file) {
      excluded = IsPathOne(NodeValue(*file, kFvNoBuild, m_configuration));
      custom = IsPathOne(NodeValue(*file, kFvCustomBuild, m_configuration));
    }
  }
  if (!item || (!folder && !file)) return;
  int image = 0, selected = 0;
  tree->GetItemImage(item, image, selected);
  int next = -1;
  // The new image follows from the present one and the two flags, with exclusion winning over
  // custom build. An item at 8 goes to 18 when excluded, from there to 20 if only custom build is
  // set, and back to 8 when both are off. Items at 6 and 16 switch between those two. A result of
  // -1 leaves the image alone.
  switch (image) {
    case 4:
      next = excluded ? 16 : custom ? 20 : 6;
      break;
    case 6:
      next = excluded ? 16 : 6;
      break;
    case 8:
      next = excluded ? 18 : custom ? 20 : 8;
      break;
    case 16:
      next = excluded ? -1 : 6;
      break;
    case 18:
      next = excluded ? -1 : custom ? 20 : 8;
      break;
    case 20:
      next = excluded ? 18 : custom ? 20 : 8;
      break;
    default:
      next = excluded ? -1 : image;
      break;
  }
  if (next < 0) return;
  if (file) {
    file->SetTreeImage(*tree, m_configuration, next, 0);
    file->UpdateTreeMark(m_configuration);
  } else {
    folder->SetSourceImages(*tree, m_configuration, next, reason);
  }
}

// Moves the built file into the folder shown in the output box, keeping its name. With "bin" in
// the box, "-o obj\app.abs" becomes "-o bin\app.abs", and the debug path becomes the absolute form
// of that file. It returns FALSE for a node that is not a project and for a project without link
// options.
BOOL CpPathInfo::SyncOutputFile() {
  if (!m_project) return FALSE;
  CString output = EditText(kPathOutput);
  UnquoteText(output);
  auto inFolder = [&output](const CString& name) {
    CString path = output;
    if (!path.IsEmpty() && path[path.GetLength() - 1] != '\\' && path[path.GetLength() - 1] != '/') path += "\\";
    return path + name;
  };
  // This kind keeps its output in a library value instead of the link options, so only the folder
  // part of that value is replaced.
  if (m_project->GetKind() == 1) {
    CString library;
    m_project->GetValue(kPvLibraryOutput, m_configuration, library);
    if (!library.IsEmpty()) m_project->SetValue(kPvLibraryOutput, m_configuration, inFolder(PathNamePart(library)));
    return TRUE;
  }
  CString link;
  m_project->GetEffectiveValue(kPvProjectLink, m_configuration, link);
  if (link.IsEmpty()) return FALSE;
  CProjOPtString options(CurrentVariant().linkerTable());
  options.ParseEx(link, FALSE);
  CString value, absolute;
  if (options.GetOptionValue("-o", value)) {
    const CString file = inFolder(PathNamePart(value));
    options.ReplaceOption("-o", file);
    CString composed;
    options.Compose(composed);
    m_project->SetValue(kPvProjectLink, m_configuration, composed);
    if (file.IsEmpty())
      m_project->GetValue(kPvDefaultDebug, m_configuration, absolute);
    else
      MakeAbsolutePath(m_project->GetProjectFolder(), file, absolute);
    CString debug;
    m_project->GetValue(kPvDebug, m_configuration, debug);
    if (debug != absolute) m_project->SetValue(kPvDebug, m_configuration, absolute);
  } else {
    // Without "-o" the stored debug path is cleared, and the page shows the default one instead.
    m_project->SetValue(kPvDebug, m_configuration, "");
    m_project->GetValue(kPvDefaultDebug, m_configuration, absolute);
  }
  m_debug = absolute;
  if (CWnd* edit = Item(kPathDebug)) edit->SetWindowText(absolute);
  return TRUE;
}

// Files and folders are reset by emptying their stored values, which makes them follow the project
// again. A project has nothing above it here, so its default values are copied in.
void CpPathInfo::OnReset() {
  if (!GetSafeHwnd() || !m_owner) return;
  Take();
  // Kept before the flags are cleared, because the custom build page needs switching off only if
  // it was on.
  const BOOL customWas = m_custom;
  BOOL compilable = TRUE;
  const CString p = ProjectTemp(m_owner);
  if (m_source) {
    for (int id : {kFvTemp, kFvNoBuild, kFvCustomBuild}) m_source->SetValue(id, m_configuration, "");
    m_temp = p;
    compilable = m_source->IsSourceKind();
  } else if (m_folder) {
    for (int id : {kFvTemp, kFvNoBuild, kFvCustomBuild}) {
      m_folder->SetValue(id, m_configuration, "");
      m_folder->SetValueOfSources(id, m_configuration, "", TRUE);
    }
    int all = 0, sources = 0, headers = 0, others = 0;
    m_folder->CountSources(3, m_configuration, all, sources, headers, others);
    compilable = sources > 0;
    m_temp = compilable ? p : CString();
    m_output.Empty();
    m_debug.Empty();
    m_work.Empty();
  } else if (m_project) {
    CString value;
    m_project->GetValue(kPvDefaultTemp, m_configuration, value);
    m_project->SetValue(kPvTemp, m_configuration, value);
    m_temp = value;
    m_project->GetValue(kPvDefaultOutput, m_configuration, value);
    m_project->SetValue(kPvOutput, m_configuration, value);
    m_output = value;
    m_project->GetValue(kPvDefaultDebug, m_configuration, m_debug);
    m_project->GetValue(kPvDefaultWork, m_configuration, m_work);
    if (CTreeCtrl* tree = Tree()) m_project->DropInheritedTempFolder(*tree, m_configuration, HTREEITEM());
  }
  m_exclude = m_custom = 0;
  // The controls must be refreshed before UpdateTreeImage, which takes them back into the members.
  // In the other order the old check marks would return and the image would be chosen from them.
  Refresh();
  UpdateTreeImage(TRUE, SelectedItem(), 0);
  const BOOL tempOn = m_folder ? compilable : TRUE;
  EnablePaths(tempOn, m_project ? FALSE : TRUE, m_project ? FALSE : TRUE);
  if (IsEnabled(kPathOutput)) SyncOutputFile();
  // The focus leaves the Default button before that button is disabled, since a disabled control
  // that keeps the focus leaves the keyboard without a target.
  if (CWnd* focus = Item(tempOn ? kPathTemp : kPathExclude)) focus->SetFocus();
  Enable(kPathDefault, FALSE);
  if (customWas)
    if (CZeltPrjSetDlg* dialog = Dialog()) dialog->SwitchCustomBuildPage(FALSE, m_project ? TRUE : compilable);
}

// The answer comes mainly from the item's present tree image, so it has to be asked before
// UpdateTreeImage changes that image. A folder is decided by counting its sources.
BOOL CpPathInfo::HasCompilableFiles() {
  CTreeCtrl* tree = Tree();
  const HTREEITEM item = SelectedItem();
  if (!tree || !item) return FALSE;
  int image = 0, selected = 0;
  tree->GetItemImage(item, image, selected);
  switch (image) {
    case 8:
    case 18:
    case 20:
    case 22:
      return FALSE;
    case 4: {
      if (!m_folder) return FALSE;
      int all = 0, sources = 0, headers = 0, others = 0;
      m_folder->CountSources(3, m_configuration, all, sources, headers, others);
      return sources > 0;
    }
    default:
      return !(m_source && m_source->GetFileKind() == 12);
  }
}

void CpPathInfo::CheckTargets() {
  CTreeCtrl* tree = Tree();
  if (!tree) return;
  // Each root item stands for a project. Only projects whose target list contains the current
  // configuration have the images below them refreshed.
  for (HTREEITEM root = tree->GetRootItem(); root; root = tree->GetNextSiblingItem(root)) {
    const CString name = ProjectNameOfLabel(tree->GetItemText(root));
    const HTREEITEM first = tree->GetChildItem(root);
    if (first && IsTargetOfProject(name, m_configuration)) RefreshChildImages(*tree, first, m_configuration);
  }
}

BOOL CpPathInfo::IsTargetOfProject(const CString& project, const CString& configuration) {
  CAllProjectData* data = Data();
  if (!data) return FALSE;
  const CString list = data->GetStore().ProjectData(6, project);
  CString entry;
  // The loop runs one step past the last character so that the final entry, which has no ";" after
  // it, is compared too. For "Debug;Release" the comparisons happen at 5 and at 13, the length.
  // The length test comes first and keeps list[i] within the text.
  for (int i = 0; i <= list.GetLength(); ++i) {
    if (i == list.GetLength() || list[i] == ';') {
      if (!entry.IsEmpty() && entry == configuration) return TRUE;
      entry.Empty();
    } else {
      entry += list[i];
    }
  }
  return FALSE;
}

// Walks the item and its following siblings and goes into folders that have children. An item that
// cannot be found ends the walk at that level with FALSE; the result of a nested walk is not used.
// UpdateTreeImage reads the flags under m_configuration, the same one CheckTargets passes in.
BOOL CpPathInfo::RefreshChildImages(CTreeCtrl& tree, HTREEITEM item, const CString& configuration) {
  CAllProjectData* data = Data();
  if (!data) return FALSE;
  for (HTREEITEM k = item; k; k = tree.GetNextSiblingItem(k)) {
    COneProject* owner = data->FindByTreeItem(tree, k);
    if (!owner) continue;
    COneProject* project = nullptr;
    COneFolder* folder = nullptr;
    COneSource* file = nullptr;
    if (!owner->FindNode(k, project, folder, file)) return FALSE;
    int image = 0, selected = 0;
    tree.GetItemImage(k, image, selected);
    switch (image) {
      case 4:
        if (!folder) return FALSE;
        // An empty folder holds nothing to refresh; its siblings still do.
        if (const HTREEITEM child = tree.GetChildItem(k)) RefreshChildImages(tree, child, configuration);
        break;
      case 6:
      case 8:
      case 16:
      case 18:
      case 20:
      case 22:
        UpdateTreeImage(FALSE, k, 0);
        break;
      default:
        break;
    }
  }
  return TRUE;
}

void CpPathInfo::OnExcludeClicked() {
  Take();
  SavePaths();
  // An excluded node cannot be switched to custom build, so that box is available only while
  // exclusion is off.
  Enable(kPathCustom, m_exclude ? FALSE : TRUE);
  UpdateTreeImage(TRUE, SelectedItem(), 1);
}

void CpPathInfo::OnCustomBuildClicked() {
  Take();
  // Asked before the save and the image update, because the answer depends on the image the item
  // has now.
  const BOOL compilable = HasCompilableFiles();
  SavePaths();
  UpdateTreeImage(TRUE, SelectedItem(), 2);
  if (CZeltPrjSetDlg* dialog = Dialog()) dialog->SwitchCustomBuildPage(m_custom, compilable);
}

void CpPathInfo::OnTempKillFocus() {
  Take();
  // Only typed text is saved; merely passing through the box leaves the stored value as it is.
  if (IsModified(kPathTemp)) {
    SavePaths();
    ClearModified(kPathTemp);
  }
  CommitIfCommitted();
}

void CpPathInfo::OnOutputKillFocus() {
  Take();
  if (IsModified(kPathOutput)) {
    SavePaths();
    // Runs after SavePaths, which has put the unquoted and trimmed folder back into the box that
    // SyncOutputFile reads.
    SyncOutputFile();
    ClearModified(kPathOutput);
  }
  CommitIfCommitted();
}

void CpPathInfo::OnShownPathKillFocus() {
  Take();
  SavePaths();
}

BOOL CpPathInfo::OnCommand(WPARAM wParam, LPARAM lParam) {
  static const CommandRoute<CpPathInfo> kRoutes[] = {
      {BN_CLICKED, kPathExclude, &CpPathInfo::OnExcludeClicked},
      {BN_CLICKED, kPathCustom, &CpPathInfo::OnCustomBuildClicked},
      {BN_CLICKED, kPathDefault, &CpPathInfo::OnReset},
  };
  // The path boxes, while the page shows a node.
  static const CommandRoute<CpPathInfo> kPathRoutes[] = {
      {EN_KILLFOCUS, kPathTemp, &CpPathInfo::OnTempKillFocus},
      {EN_KILLFOCUS, kPathOutput, &CpPathInfo::OnOutputKillFocus},
      {EN_KILLFOCUS, kPathDebug, &CpPathInfo::OnShownPathKillFocus},
      {EN_KILLFOCUS, kPathWork, &CpPathInfo::OnShownPathKillFocus},
  };
  // The check boxes and the Default button are routed first. Focus changes of the path boxes are
  // handled only while m_owner is set, since otherwise there is no node to store to, and whatever
  // is left goes to the base class.
  if (RouteCommand(*this, kRoutes, wParam) || (m_owner && RouteCommand(*this, kPathRoutes, wParam))) return TRUE;
  return COptionPage::OnCommand(wParam, lParam);
}

}  // namespace settings
