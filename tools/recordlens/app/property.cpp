// The symbol property view.
#include <cstdio>

#include "rlprofile.h"
#include "rlproperty.h"

namespace recordlens {

namespace {

std::string PropertyHex(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, "%#.8x", static_cast<unsigned>(value));
  return text;
}

// The details of a type at level 1.
void PropertyDetails(OmfWrapper& omf, const OmfTypeInfo& type, const std::string& source, PropertyRows& rows) {
  std::vector<std::string> names, types;
  std::vector<std::int16_t> levels;
  omf.ExpandType(type, source.c_str(), 1, names, types, levels);
  for (std::size_t i = 0; i < names.size() && i < types.size() && i < levels.size(); ++i)
    rows.Add(names[i], types[i], levels[i]);
}

}  // namespace

PropertyRows FunctionProperties(OmfWrapper& omf, const std::string& source, const std::string& function) {
  PropertyRows rows;
  std::unique_ptr<OmfFunctionInfo> f = omf.GetFunctionInfo(function.c_str(), source.c_str());
  if (!f) return rows;
  rows.Add("Symbol Name", function);
  rows.Add("File Name", source);
  std::unique_ptr<OmfSectionInfo> section = omf.GetSectionAtAddress(f->startAddress);
  rows.Add("Section Name", section && section->name ? section->name : "NULL");
  if (section)
    rows.Add("ISA mode", omf.IsIsaMode32(section->kind) ? "ISA32" : omf.IsIsaMode16(section->kind) ? "ISA16" : "");
  rows.Add("Attribute", omf.GetSymbolKindName(f->attributes));
  rows.Add("Address", PropertyHex(f->startAddress));
  rows.Add("Size(Byte)", std::to_string(static_cast<int>(f->size)));
  if (f->type) {
    const char* kindName = "";
    int derived = 0;
    std::unique_ptr<OmfTypeInfo> returned =
        omf.DescribeTypeIndex(omf.GetFunctionTypeReturnIndex(*f->type), source.c_str(), kindName, derived);
    rows.Add(derived ? "+Return" : "Return", kindName ? kindName : "");
    if (derived && returned) PropertyDetails(omf, *returned, source, rows);
  }
  const int arguments = f->type ? omf.GetTypeDataWord(*f->type) : 0;
  if (arguments > 0) {
    rows.Add("+Arguments", std::to_string(arguments));
    PropertyDetails(omf, *f->type, source, rows);
  } else {
    rows.Add("Arguments", "NULL");
  }
  return rows;
}

PropertyRows VariableProperties(OmfWrapper& omf, const std::string& source, const OmfVariableInfo& v) {
  PropertyRows rows;
  rows.Add("Symbol Name", v.name ? v.name : "NULL");
  rows.Add("Function Name", v.functionName ? v.functionName : "NULL");
  rows.Add("File Name", source.empty() ? "NULL" : source);
  std::string section = "NULL";
  if (omf.IsStaticKind(v.kind) || omf.IsGlobalKind(v.kind))
    if (std::unique_ptr<OmfSectionInfo> s = omf.GetSectionAtAddress(static_cast<DWORD>(v.location)); s && s->name)
      section = s->name;
  rows.Add("Section Name", section);
  rows.Add("Attribute", omf.GetSymbolKindName(v.kind));
  int size = 0, derived = 0;
  const char* kindName = v.type ? omf.DescribeType(*v.type, source.c_str(), size, derived) : "";
  rows.Add("Size(Byte)", std::to_string(size));
  const bool inRegister = omf.IsRegisterKind(v.kind) || omf.IsAutoRegKind(v.kind);
  DWORD aux = static_cast<DWORD>(v.location);
  if (inRegister) aux = v.lifeRanges ? static_cast<DWORD>(v.lifeRanges->registerNumber) : 0;
  rows.Add("Aux", PropertyHex(aux));
  if (inRegister && v.lifeRanges && !v.lifeRanges->ranges.empty()) {
    rows.Add("+Life", std::to_string(v.lifeRanges->ranges.size()));
    for (const auto& [first, last] : v.lifeRanges->ranges) {
      rows.Add("start", PropertyHex(first), 1);
      rows.Add("end", PropertyHex(last), 1);
    }
  } else {
    rows.Add("Life", "0");
  }
  rows.Add(derived ? "+Type" : "Type", kindName ? kindName : "");
  if (derived && v.type) PropertyDetails(omf, *v.type, source, rows);
  return rows;
}

// ------------------------------------------------------------ list model

void PropertyList::Reset(PropertyRows r) {
  rows = std::move(r);
  listed.clear();
  int closedAt = -1;
  for (std::size_t i = 0; i < rows.names.size(); ++i) {
    const int level = rows.levels[i];
    if (closedAt >= 0 && level > closedAt) continue;
    closedAt = -1;
    listed.emplace_back(rows.names[i], rows.values[i]);
    if (!rows.names[i].empty() && rows.names[i][0] == '+') closedAt = level;
  }
}

int PropertyList::EntryOf(int row, const std::string& name, const std::string& value) const {
  for (std::size_t i = static_cast<std::size_t>(std::max(row, 0)); i < rows.names.size(); ++i) {
    std::string n = rows.names[i];
    if (!n.empty() && (n[0] == '+' || n[0] == '-')) n.erase(0, 1);
    if (n == name && rows.values[i] == value) return static_cast<int>(i);
  }
  return -1;
}

int PropertyList::Toggle(int row) {
  if (row < 0 || row >= static_cast<int>(listed.size())) return -1;
  std::string& name = listed[static_cast<std::size_t>(row)].first;
  const std::string value = listed[static_cast<std::size_t>(row)].second;
  const std::size_t plus = name.find('+'), minus = name.find('-');
  if (plus == std::string::npos && minus == std::string::npos) return -1;
  const bool opening = plus != std::string::npos;
  const std::size_t at = opening ? plus : minus;
  const int entry = EntryOf(row, name.substr(at + 1), value);
  name[at] = opening ? '-' : '+';
  if (entry < 0 || entry + 1 >= static_cast<int>(rows.names.size())) return opening ? row : std::max(row - 1, 0);
  const int child = rows.levels[static_cast<std::size_t>(entry) + 1];
  if (opening) {
    int insertAt = row + 1;
    for (std::size_t i = static_cast<std::size_t>(entry) + 1; i < rows.names.size(); ++i) {
      const int level = rows.levels[i];
      if (level < child) break;
      if (level > child) continue;
      listed.insert(listed.begin() + insertAt,
                    {std::string(2 * static_cast<std::size_t>(level), ' ') + rows.names[i], rows.values[i]});
      ++insertAt;
    }
    return insertAt - 1;
  }
  for (std::size_t i = static_cast<std::size_t>(entry) + 1; i < rows.names.size(); ++i) {
    if (rows.levels[i] < child) break;
    if (static_cast<std::size_t>(row) + 1 >= listed.size()) break;
    std::string next = listed[static_cast<std::size_t>(row) + 1].first;
    next.erase(0, next.find_first_not_of(' '));
    if (!next.empty() && next[0] == '-') next[0] = '+';
    if (next == rows.names[i] && listed[static_cast<std::size_t>(row) + 1].second == rows.values[i])
      listed.erase(listed.begin() + row + 1);
  }
  return std::max(row - 1, 0);
}

// ------------------------------------------------------------ tree

IMPLEMENT_DYNCREATE(CPPTreeTreeView, CSymbolTreeView)

BEGIN_MESSAGE_MAP(CPPTreeTreeView, CSymbolTreeView)
ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
END_MESSAGE_MAP()

CPPTreeTreeView::CPPTreeTreeView() = default;

// ------------------------------------------------------------ symbol trees

IMPLEMENT_DYNAMIC(CSymbolTreeView, CLogTreeView)

OmfWrapper* CSymbolTreeView::StartBuild() {
  CTreeCtrl& tree = GetTreeCtrl();
  tree.DeleteAllItems();
  bool loaded = images.GetSafeHandle() != nullptr;
  if (!loaded && images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 6, 1)) {
    for (UINT id = 184; id <= 189; ++id) {
      CBitmap picture;
      if (picture.LoadBitmap(id)) images.Add(&picture, RGB(255, 255, 255));
    }
    loaded = true;
  }
  if (loaded) tree.SetImageList(&images, TVSIL_NORMAL);
  CDBServer& db = App().db;
  return db.objectFilePath().empty() ? nullptr : &db.omf();
}

HTREEITEM CSymbolTreeView::InsertSymbol(const std::string& text, HTREEITEM parent, int kind, std::size_t index) {
  const int image = kind < 0 ? 0 : kind <= 1 ? 1 : kind;
  CTreeCtrl& tree = GetTreeCtrl();
  HTREEITEM h = tree.InsertItem(text.c_str(), image, image, parent ? parent : TVI_ROOT);
  tree.SetItemData(h, index);
  return h;
}

void CSymbolTreeView::ShowProgram(HTREEITEM program) {
  GetTreeCtrl().SelectItem(program);
  GetTreeCtrl().Expand(program, TVE_EXPAND);
}

// ------------------------------------------------------------ property tree

void CPPTreeTreeView::Build() {
  OmfWrapper* symbols = StartBuild();
  items.clear();
  if (!symbols) return;
  auto Insert = [&](const std::string& text, HTREEITEM parent, PropertyItem item) {
    HTREEITEM h = InsertSymbol(text, parent, item.kind, items.size());
    items.push_back(std::make_unique<PropertyItem>(std::move(item)));
    return h;
  };
  auto Variable = [](OmfVariableInfo& v) { return std::make_shared<OmfVariableInfo>(std::move(v)); };
  CDBServer& db = App().db;
  OmfWrapper& omf = *symbols;
  HTREEITEM program = Insert(db.objectFilePath(), nullptr, {});
  for (OmfVariableInfo& v : omf.GetGlobalVariables()) {
    const std::string name = v.name ? v.name : "";
    Insert(name, program, {v.scopeName ? v.scopeName : "", "", 3, Variable(v)});
  }
  for (const OmfModuleItem& source : db.getSourceList()) {
    if (!source.path) continue;
    const std::vector<std::string>* functions = db.getFunctionNames(source.path);
    const bool withFunctions = functions && !functions->empty();
    HTREEITEM s = Insert(source.path, program, {source.path, "", withFunctions ? 1 : 0, nullptr});
    for (OmfVariableInfo& v : omf.GetModuleVariables(source.path)) {
      const std::string name = v.name ? v.name : "";
      Insert(name, s, {source.path, "", 4, Variable(v)});
    }
    if (!withFunctions) continue;
    for (const std::string& f : *functions) {
      HTREEITEM fi = Insert(f, s, {source.path, f, 2, nullptr});
      for (OmfVariableInfo& v : omf.GetFunctionVariables(source.path, f.c_str())) {
        const std::string name = v.name ? v.name : "";
        Insert(name, fi, {source.path, f, 5, Variable(v)});
      }
    }
  }
  ShowProgram(program);
}

void CPPTreeTreeView::OnSelChanged(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  HTREEITEM item = GetTreeCtrl().GetSelectedItem();
  if (!item) return;
  const std::size_t at = GetTreeCtrl().GetItemData(item);
  CPropertyHint hint;
  hint.item = at < items.size() ? items[at].get() : nullptr;
  if (CComDoc* document = App().document) document->UpdateAllViews(this, 1, &hint);
}

// ------------------------------------------------------------ property list

IMPLEMENT_DYNCREATE(CPPTreeView, CListView)

BEGIN_MESSAGE_MAP(CPPTreeView, CListView)
ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, OnItemChanged)
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

CPPTreeView::CPPTreeView() = default;

BOOL CPPTreeView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER;
  return CListView::PreCreateWindow(cs);
}

void CPPTreeView::PostNcDestroy() {
  if (CMainFrame* frame = App().mainFrame()) frame->viewList.tree.Forget(this);
  CListView::PostNcDestroy();
}

void CPPTreeView::OnInitialUpdate() {
  CListCtrl& list = GetListCtrl();
  if (list.GetColumnCount() == 0) {
    list.InsertColumn(0, "Symbol", LVCFMT_LEFT, 150);
    list.InsertColumn(1, "Value", LVCFMT_LEFT, 150);
  }
}

void CPPTreeView::OnUpdate(CView* pSender, LPARAM, CObject* pHint) {
  auto* frame = dynamic_cast<CPPTreeFrame*>(GetParentFrame());
  if (!pSender || !frame || pSender != frame->tree()) return;
  auto* hint = dynamic_cast<CPropertyHint*>(pHint);
  const PropertyItem* item = hint ? hint->item : nullptr;
  PropertyRows rows;
  OmfWrapper& omf = App().db.omf();
  if (item && (item->kind == 0 || item->kind == 2)) rows = FunctionProperties(omf, item->source, item->function);
  if (item && item->kind >= 3 && item->variable) rows = VariableProperties(omf, item->source, *item->variable);
  properties.Reset(std::move(rows));
  Fill();
}

void CPPTreeView::Fill() {
  CListCtrl& list = GetListCtrl();
  handling = true;
  list.DeleteAllItems();
  for (std::size_t r = 0; r < properties.listed.size(); ++r) {
    list.InsertItem(static_cast<int>(r), properties.listed[r].first.c_str());
    list.SetItemText(static_cast<int>(r), 1, properties.listed[r].second.c_str());
  }
  handling = false;
}

void CPPTreeView::RowChosen(int row) {
  if (handling) return;
  const int select = properties.Toggle(row);
  if (select < 0) return;
  Fill();
  handling = true;
  GetListCtrl().SetItemState(select, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  handling = false;
}

void CPPTreeView::OnItemChanged(NMHDR* pNotify, LRESULT* pResult) {
  *pResult = 0;
  auto* n = reinterpret_cast<NMLISTVIEW*>(pNotify);
  if ((n->uNewState & LVIS_SELECTED) && !(n->uOldState & LVIS_SELECTED) && n->iItem >= 0) RowChosen(n->iItem);
}

// ------------------------------------------------------------ frame

IMPLEMENT_DYNCREATE(CPPTreeFrame, CComListFrame)

BOOL CPPTreeFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  return SplitClient(splitter, RUNTIME_CLASS(CPPTreeTreeView), 150, RUNTIME_CLASS(CPPTreeView), 325, pContext, 0);
}

CPPTreeTreeView* CPPTreeFrame::tree() const { return dynamic_cast<CPPTreeTreeView*>(splitter.GetPane(0, 0)); }
CPPTreeView* CPPTreeFrame::list() const { return dynamic_cast<CPPTreeView*>(splitter.GetPane(0, 1)); }

}  // namespace recordlens
