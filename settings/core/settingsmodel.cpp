/*
 * Keeps an editable in-memory copy of the build settings of projects, folders and files, one value
 * per id and configuration, and writes it back through an ISettingsStore. CAllProjectData walks
 * the tree control, builds the nodes and has each one read its values; edits then change the
 * records and set a changed flag, and WriteChanges goes down the same hierarchy storing the
 * flagged nodes. Two tables tie the ids to the stored key names and drive both reading and
 * writing. Nodes are found again by their tree item, so the tree has to keep its items while the
 * copy is in use. The later part keeps tree marks and images in step with the values and handles
 * operations that span a whole folder or project.
 */
#include "settingsmodel.h"

#include "optionlist.h"
#include "variant.h"

#include <mfc/ctrl.h>

#include <algorithm>
#include <cstdlib>

namespace settings {
namespace {

// A kCount value tells how many numbered keys the kList entry after it has; kText and kSwitch are
// single keys.
enum ValueKind { kText, kSwitch, kCount, kList };

struct ValueDef {
  const char* name;
  ValueKind kind;
};

// A value id is the index into this table, so entries cannot be reordered without changing the
// ids. Each count must stand before its list, because reading and writing carry the count forward
// from one entry to the next.
const ValueDef kFileValues[kFileValueCount] = {
    {"Compile", kText},
    {"BlankCompileOption", kText},
    {"NoBuild", kText},
    {"TEMP", kText},
    {"DEBUGINFO", kText},
    {"WarningToError", kText},
    {"CustomBuild", kSwitch},
    {"CBuildComment", kText},
    {"CBuildCommandCount", kCount},
    {"CBuildCommand", kList},
    {"CBuildOutputCount", kCount},
    {"CBuildOutput", kList},
    {"CBuildDependencyCount", kCount},
    {"CBuildDependency", kList},
};

// The same ordering rule holds here: a ProjectCBuildCommandCount of 2 makes the reader look for
// ProjectCBuildCommand-0 and ProjectCBuildCommand-1.
const ValueDef kProjectValues[kProjectValueCount] = {
    {"WORK", kText},
    {"OUTPUT", kText},
    {"DEBUG", kText},
    {"TEMP", kText},
    {"DefaultWORK", kText},
    {"DefaultOUTPUT", kText},
    {"DefaultDEBUG", kText},
    {"DefaultTEMP", kText},
    {"DefaultCompile", kText},
    {"DefaultLink", kText},
    {"DefaultConvert", kText},
    {"ProjectCompile", kText},
    {"ProjectLink", kText},
    {"ProjectConvert", kText},
    {"BlankCompileOption", kText},
    {"BlankLinkOption", kText},
    {"DefaultProjectDEBUGINFO", kText},
    {"ProjectDEBUGINFO", kText},
    {"WarningToError", kText},
    {"ProjectCBuildComment", kText},
    {"ProjectCBuildCommandCount", kCount},
    {"ProjectCBuildCommand", kList},
    {"ProjectCBuildOutputCount", kCount},
    {"ProjectCBuildOutput", kList},
    {"ProjectCBuildDependencyCount", kCount},
    {"ProjectCBuildDependency", kList},
    {"ProjectBeforeLinkTitle", kText},
    {"ProjectBeforeLinkCommandCount", kCount},
    {"ProjectBeforeLinkCommand", kList},
    {"ProjectAfterBuildTitle", kText},
    {"ProjectAfterBuildCommandCount", kCount},
    {"ProjectAfterBuildCommand", kList},
    {"ProjectBeforeBuildTitle", kText},
    {"ProjectBeforeBuildCommandCount", kCount},
    {"ProjectBeforeBuildCommand", kList},
    {"LibraryOutput", kText},
};

constexpr int kProjectTable = 0;
constexpr int kFileTable = 1;

// Any table number other than kProjectTable selects the file table, which folders use as well as
// files.
const ValueDef* TableDefs(int table, int& count) {
  if (table == kProjectTable) {
    count = kProjectValueCount;
    return kProjectValues;
  }
  count = kFileValueCount;
  return kFileValues;
}

const char* KindText(ValueKind kind) {
  switch (kind) {
    case kSwitch:
      return "0";
    case kCount:
      return "1";
    case kList:
      return "2";
    default:
      return "";
  }
}

// The first match wins when a key occurs twice; -1 means the key is absent.
int SearchNoCase(const std::vector<CString>& keys, const CString& key) {
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i].CompareNoCase(key) == 0) return static_cast<int>(i);
  return -1;
}

// A null configuration is treated as the empty name, so it matches only records that have no
// configuration name.
bool SameConfiguration(const CString& a, const char* b) { return a.CompareNoCase(b ? b : "") == 0; }

// Items of a ";"-separated text that are not empty.
std::vector<CString> SplitSemicolons(const CString& text) {
  std::vector<CString> out;
  std::string item;
  // The added ";" flushes the last item without a second check after the loop. "Debug;;Release"
  // gives "Debug" and "Release", and an empty text gives no items.
  for (char c : text.str() + ";") {
    if (c == ';') {
      if (!item.empty()) out.emplace_back(item);
      item.clear();
    } else {
      item += c;
    }
  }
  return out;
}

// Only the part after the last dot counts: "a.b.CPP" gives "cpp". A name without a dot, or ending
// in one, gives an empty text.
CString ExtensionLower(const CString& name) {
  const int dot = name.ReverseFind('.');
  CString ext = dot < 0 ? CString() : name.Mid(dot + 1);
  ext.MakeLower();
  return ext;
}

// The position in the list is the file kind, and other methods test these numbers directly: 12 is
// "lcf", 13 and 14 are "h" and "inc". New extensions therefore belong at the end, with the loop
// bound raised to match. Unknown extensions give -1.
int FileKindOf(const CString& name) {
  static const char* const kExtensions[] = {"c",   "cl",  "src", "asm", "mac", "app", "cpp", "cxx",
                                            "mpp", "eas", "rel", "lib", "lcf", "h",   "inc", "cc"};
  const CString ext = ExtensionLower(name);
  const int dot = name.ReverseFind('.');
  if (dot < 0) return -1;
  for (int i = 0; i < 16; ++i)
    if (ext == kExtensions[i]) return i;
  return -1;
}

// The result stays -1 if the control does not fill in an image, and -1 matches none of the image
// numbers tested in this code.
int ImageOf(CTreeCtrl& tree, HTREEITEM item) {
  int image = -1;
  int selected = -1;
  tree.GetItemImage(item, image, selected);
  return image;
}

// The numbers are even because SetTreeImage uses the following odd number as the image for the
// selected state.
bool IsFileImage(int image) {
  return image == 6 || image == 8 || image == 16 || image == 18 || image == 20 || image == 22;
}

}  // namespace

// Cuts at the last blank, so earlier blanks survive: "my demo.abs (x)" gives "my demo.abs". A
// label without a blank is returned whole.
CString ProjectNameOfLabel(const CString& label) {
  const int blank = label.ReverseFind(' ');
  return blank < 0 ? label : label.Left(blank);
}

// --- values of one node ---

BOOL CValueNode::GetValue(int id, const char* configuration, CString& value) const {
  // On a miss the value is left as it was, so callers pass in an empty string when they want empty
  // as the default. For a list read as several records, only the first entry is seen.
  for (const auto& record : m_records)
    if (record->m_id == id && SameConfiguration(record->m_configuration, configuration)) {
      value = record->m_value;
      return 1;
    }
  return 0;
}

// Changes an existing record only and returns 0 if there is none; ReadTable is what creates the
// records. The node counts as changed even if the new text equals the old one.
BOOL CValueNode::SetValue(int id, const char* configuration, const char* value) {
  for (auto& record : m_records)
    if (record->m_id == id && SameConfiguration(record->m_configuration, configuration)) {
      record->m_value = value ? value : "";
      m_changed = TRUE;
      return 1;
    }
  return 0;
}

// A list can be held in two ways: one record per entry, as ReadTable leaves it, or whole in the
// m_list of one record, as SetValueList leaves it. The first filled m_list replaces anything
// gathered so far. Empty entries are dropped, and an empty result returns 0.
BOOL CValueNode::GetValueList(int id, const char* configuration, std::vector<CString>& list) const {
  list.clear();
  for (const auto& record : m_records) {
    if (record->m_id != id || !SameConfiguration(record->m_configuration, configuration)) continue;
    if (!record->m_list.empty()) {
      list = record->m_list;
      break;
    }
    if (!record->m_value.IsEmpty()) list.push_back(record->m_value);
  }
  return list.empty() ? 0 : 1;
}

// Moves the whole list into the first matching record and empties the others, which stay in place.
// The separate count value is not adjusted, so the caller has to set it too: WriteTable stores
// only as many entries as the count says.
BOOL CValueNode::SetValueList(int id, const char* configuration, const std::vector<CString>& list) {
  CStringKanriData* first = nullptr;
  for (auto& record : m_records) {
    if (record->m_id != id || !SameConfiguration(record->m_configuration, configuration)) continue;
    record->m_value.Empty();
    record->m_list.clear();
    if (!first) first = record.get();
  }
  if (!first) return 0;
  first->m_list = list;
  m_changed = TRUE;
  return 1;
}

// Appends one block of records for one configuration, in table order. WriteTable relies on that
// order, both for pairing a count with its list and for applying the custom build switch to the
// records behind it.
void CValueNode::ReadTable(int table, const CString& configuration, const std::vector<CString>& keys,
                           const std::vector<CString>& values, const CString& keySuffix) {
  int count = 0;
  const ValueDef* defs = TableDefs(table, count);
  auto lookup = [&](const CString& key) {
    const int index = SearchNoCase(keys, key);
    // The second bound covers a values vector that is shorter than the keys vector.
    return index >= 0 && index < static_cast<int>(values.size()) ? values[index] : CString();
  };
  auto add = [&](int id, ValueKind kind, const CString& value) {
    auto record = std::make_unique<CStringKanriData>(id, configuration);
    record->m_kind = KindText(kind);
    record->m_value = value;
    m_records.push_back(std::move(record));
  };
  // Holds the last count read until the list entry that follows uses it.
  int currentCount = 0;
  for (int id = 0; id < count; ++id) {
    const CString name(defs[id].name);
    if (defs[id].kind == kList) {
      for (int i = 0; i < currentCount; ++i) {
        CString key;
        key.Format("%s-%d", name.GetString(), i);
        // Every entry gets a record with the same id. With a count of 2 and the suffix "!Debug",
        // the keys are "CBuildCommand-0!Debug" and "CBuildCommand-1!Debug".
        add(id, kList, lookup(key + keySuffix));
      }
      // An empty list still gets one record, since SetValueList can only fill a record that
      // already exists.
      if (currentCount == 0) add(id, kList, CString());
      continue;
    }
    const CString value = lookup(name + keySuffix);
    add(id, defs[id].kind, value);
    if (defs[id].kind == kCount) currentCount = std::atoi(value);
  }
}

// Writes the records of one node. With a gathered vector the keys are collected by section and the
// store is only read; without it each key goes to the store at once. A failed key makes the result
// false but does not stop the rest. customRule blanks unused custom build values on output, and
// emptyOwn also empties them in memory.
bool CValueNode::WriteTable(ISettingsStore& store, int table, bool customRule, bool emptyOwn,
                            const std::function<CString(const CString&)>& sectionOf, const CString& keySuffixMark,
                            std::vector<Section>* gathered) {
  int count = 0;
  const ValueDef* defs = TableDefs(table, count);
  bool ok = true;
  bool countSeen = false;
  int oldCount = 0;
  int newCount = 0;
  bool customOff = false;
  CString customConfiguration;
  auto write = [&](const CString& configuration, const CString& key, const CString& value) {
    const CString section = sectionOf(configuration);
    if (gathered) {
      // Sections keep the order in which they first appear, and keys keep record order within
      // their section.
      auto it =
          std::find_if(gathered->begin(), gathered->end(), [&](const Section& s) { return s.section == section; });
      if (it == gathered->end()) it = gathered->insert(gathered->end(), Section{section, {}, {}});
      it->keys.push_back(key);
      it->values.push_back(value);
      return;
    }
    if (!store.SetProjectKey(m_projectName, section, key, value)) ok = false;
  };
  for (size_t r = 0; r < m_records.size(); ++r) {
    CStringKanriData& record = *m_records[r];
    // Ids outside the table have no key name and are skipped, which also guards the index into
    // defs.
    if (record.m_id < 0 || record.m_id >= count) continue;
    const ValueDef& def = defs[record.m_id];
    const CString& configuration = record.m_configuration;
    const CString suffix = keySuffixMark.IsEmpty() ? CString() : keySuffixMark + configuration;
    // This record comes before the other custom build records of its configuration, so the
    // decision made here holds for those that follow.
    if (customRule && record.m_id == kFvCustomBuild) {
      CString commands;
      GetValue(kFvCBuildCommandCount, configuration, commands);
      // The rule is off if the switch is empty or if the command count is empty or "0". A switch
      // of "1" with no commands is thus stored blank, while a switch of "0" with a count of 2
      // keeps its commands.
      customOff = record.m_value.IsEmpty() || commands.IsEmpty() || commands == "0";
      customConfiguration = configuration;
    }
    // Covers the switch itself and the ids after it. The configuration check keeps the decision of
    // one configuration from reaching the records of another.
    const bool blanked = customRule && customOff && record.m_id >= kFvCustomBuild &&
                         SameConfiguration(customConfiguration, configuration);
    if (blanked && emptyOwn) record.m_value.Empty();
    const CString name(def.name);
    switch (def.kind) {
      case kCount: {
        // The stored count has to be read before the new one is written over it, as it tells how
        // many old numbered keys may need clearing.
        oldCount = std::atoi(store.GetProjectKey(m_projectName, sectionOf(configuration), name + suffix));
        newCount = std::atoi(record.m_value);
        countSeen = true;
        write(configuration, name + suffix, blanked ? CString() : record.m_value);
        break;
      }
      case kList: {
        // Several records can share the list id. The first one behind the count writes the whole
        // list and resets countSeen, so the remaining ones write nothing.
        if (!countSeen) break;
        // Brings a list still held as one record per entry into the single-list form. That is not
        // an edit, so the changed flag set by SetValueList is put back.
        if (record.m_list.empty()) {
          std::vector<CString> list;
          GetValueList(record.m_id, configuration, list);
          const BOOL wasChanged = m_changed;
          SetValueList(record.m_id, configuration, list);
          m_changed = wasChanged;
        }
        std::vector<CString> stored;
        for (const auto& other : m_records)
          if (other->m_id == record.m_id && SameConfiguration(other->m_configuration, configuration)) {
            // The first matching record is the one SetValueList fills, so its list is the complete
            // one.
            stored = other->m_list;
            break;
          }
        // Going up to the larger count clears leftovers: with 3 stored and 1 now, entry 0 gets its
        // value while entries 1 and 2 are written empty.
        const int entries = std::max(oldCount, newCount);
        for (int i = 0; i < entries; ++i) {
          CString key;
          key.Format("%s-%d", name.GetString(), i);
          CString value = i < newCount && i < static_cast<int>(stored.size()) ? stored[i] : CString();
          if (blanked) value.Empty();
          write(configuration, key + suffix, value);
        }
        // The lists are emptied only after the loop above has written the blank keys.
        if (blanked && emptyOwn)
          for (auto& other : m_records)
            if (other->m_id == record.m_id && SameConfiguration(other->m_configuration, configuration))
              other->m_list.clear();
        countSeen = false;
        break;
      }
      default:
        write(configuration, name + suffix, blanked ? CString() : record.m_value);
        break;
    }
  }
  return ok;
}

// --- files ---

COneSource::COneSource(int depth, const CString& fileName, const CString& projectName, HTREEITEM item)
    : m_depth(depth), m_fileName(fileName), m_fileKind(FileKindOf(fileName)) {
  m_item = item;
  m_projectName = projectName;
}

// Kinds 0 to 9 run from "c" to "eas", and 15 is "cc", which sits apart at the end of the extension
// list. Libraries, "lcf" files and headers are not sources here.
BOOL COneSource::IsSourceKind() const { return (m_fileKind >= 0 && m_fileKind <= 9) || m_fileKind == 15; }

void COneSource::ReadValues(ISettingsStore& store, const std::vector<CString>& configurations) {
  // The pointer is kept for SetTreeImage, so the store has to outlive this node.
  m_store = &store;
  m_configurations = configurations;
  m_fileKey.Empty();
  store.FileData(10, CString(), m_item, m_fileKey);
  for (const CString& configuration : m_configurations) {
    std::vector<CString> keys, values;
    // Each configuration has its own section, named by the configuration, "!" and the file key, so
    // the keys need no suffix.
    store.GetProjectString(m_projectName, configuration + "!" + m_fileKey, keys, values);
    ReadTable(kFileTable, configuration, keys, values, CString());
  }
}

// Gathers all values first and then puts each section in one call. Blanked custom build values are
// stored empty but stay in memory, because emptyOwn is false.
bool COneSource::WriteChanges(ISettingsStore& store) {
  if (!m_changed) return true;
  std::vector<Section> sections;
  // A copy, so that the section names come from the key the values were read under. The key asked
  // for again below takes effect with the next write.
  const CString key = m_fileKey;
  WriteTable(
      store, kFileTable, true, false, [&](const CString& configuration) { return configuration + "!" + key; },
      CString(), &sections);
  CString askedAgain;
  if (store.FileData(10, CString(), m_item, askedAgain) && !askedAgain.IsEmpty()) m_fileKey = askedAgain;
  bool ok = true;
  for (const Section& section : sections)
    if (!store.PutProjectString(m_projectName, section.section, section.keys, section.values)) ok = false;
  return ok;
}

// The blank flag goes first: setting kFvCompile refreshes the tree mark, which reads that flag,
// while setting the flag alone refreshes nothing.
void COneSource::ClearCompileOptions(const char* configuration) {
  SetValue(kFvBlankCompileOption, configuration, "0");
  SetValue(kFvCompile, configuration, "");
  SetValue(kFvDebugInfo, configuration, "");
}

// --- folders ---

COneFolder::COneFolder(int depth, const CString& folderName, const CString& projectName, HTREEITEM item)
    : m_depth(depth), m_folderName(folderName) {
  m_item = item;
  m_projectName = projectName;
}

// Unlike files, a folder keeps all configurations in one section named after the folder, and the
// "!" suffix on each key tells them apart.
void COneFolder::ReadValues(ISettingsStore& store, const std::vector<CString>& configurations) {
  m_configurations = configurations;
  for (const CString& configuration : m_configurations) {
    std::vector<CString> keys, values;
    store.GetProjectString(m_projectName, m_folderName, keys, values);
    ReadTable(kFileTable, configuration, keys, values, "!" + configuration);
  }
}

bool COneFolder::WriteChanges(ISettingsStore& store) {
  bool ok = true;
  // The call stands left of the && so that it still runs after an earlier failure.
  for (auto& folder : m_folders) ok = folder->WriteChanges(store) && ok;
  for (auto& file : m_files) ok = file->WriteChanges(store) && ok;
  if (m_changed) {
    const CString section = m_folderName;
    // With emptyOwn set, a folder also loses its unused custom build values in memory, where a
    // file keeps them.
    ok = WriteTable(
             store, kFileTable, true, true, [&](const CString&) { return section; }, "!", nullptr) &&
         ok;
  }
  return ok;
}

// Searches depth first below this folder, not the folder itself. A hit sets one output and nulls
// the other; a miss leaves both alone.
BOOL COneFolder::FindNode(HTREEITEM item, COneFolder*& folder, COneSource*& file) {
  for (auto& sub : m_folders) {
    if (sub->GetTreeItem() == item) {
      folder = sub.get();
      file = nullptr;
      return 1;
    }
    if (sub->FindNode(item, folder, file)) return 1;
  }
  for (auto& source : m_files)
    if (source->GetTreeItem() == item) {
      folder = nullptr;
      file = source.get();
      return 1;
    }
  return 0;
}

void COneFolder::ClearCompileOptions(const char* configuration) {
  SetValue(kFvBlankCompileOption, configuration, "0");
  SetValue(kFvCompile, configuration, "");
  SetValue(kFvDebugInfo, configuration, "");
}

// Sources of sub-folders come before the folder's own files. The pointers are borrowed and last
// only as long as the nodes.
void COneFolder::CollectSources(std::vector<COneSource*>& out) const {
  for (const auto& sub : m_folders) sub->CollectSources(out);
  for (const auto& file : m_files) out.push_back(file.get());
}

// Compares the value across all files below the folder. With emptyAsZero, "" and "0" count as
// equal. A folder without files is uniform with an empty value; on a mismatch the value still
// holds that of the first file.
BOOL COneFolder::IsValueUniform(int id, const char* configuration, CString& value, BOOL emptyAsZero) const {
  std::vector<COneSource*> sources;
  CollectSources(sources);
  value.Empty();
  bool first = true;
  CString common;
  for (COneSource* source : sources) {
    CString own;
    source->GetValue(id, configuration, own);
    // Taken before the conversion below, so the caller sees "" where the first file has no value,
    // not "0".
    if (first) value = own;
    if (emptyAsZero && own.IsEmpty()) own = "0";
    if (first) {
      common = own;
      first = false;
    } else if (own != common) {
      return 0;
    }
  }
  return 1;
}

// --- projects ---

COneProject::COneProject(const CString& name, HTREEITEM item) {
  m_projectName = name;
  m_item = item;
  const CString ext = ExtensionLower(name);
  const bool dotted = name.ReverseFind('.') >= 0;
  // "abs" gives 0, "lib" gives 1, and other names give -1.
  m_kind = dotted && ext == "abs" ? 0 : dotted && ext == "lib" ? 1 : -1;
}

void COneProject::ReadValues(ISettingsStore& store) {
  const CString path = store.ProjectData(50, m_projectName);
  const int slash = path.ReverseFind('\\');
  // The trailing backslash is kept: "C:\work\demo.abs" gives "C:\work\". A path without a
  // backslash gives an empty folder.
  m_projectFolder = slash < 0 ? CString() : path.Left(slash + 1);
  m_configurations = SplitSemicolons(store.ProjectData(6, m_projectName));
  m_keptRanges.assign(m_configurations.size(), CString());
  for (const CString& configuration : m_configurations) {
    std::vector<CString> keys, values;
    store.GetProjectString(m_projectName, "PROJECT!MACRO!" + configuration, keys, values);
    ReadTable(kProjectTable, configuration, keys, values, CString());
  }
  m_cpuFamily = store.GetProjectKey(m_projectName, "PROJECT", "CPUFAMILY");
  m_cpu = store.GetProjectKey(m_projectName, "PROJECT", "CPU");
}

// The flag covers only the project's own values. Children are visited regardless, as each keeps
// its own flag.
bool COneProject::WriteChanges(ISettingsStore& store) {
  bool ok = true;
  if (m_changed)
    ok = WriteTable(
        store, kProjectTable, false, false,
        [](const CString& configuration) { return "PROJECT!MACRO!" + configuration; }, CString(), nullptr);
  for (auto& folder : m_folders) ok = folder->WriteChanges(store) && ok;
  for (auto& file : m_files) ok = file->WriteChanges(store) && ok;
  return ok;
}

// Returns 1 if the project's own value applies and 0 if the default was taken. An id not listed in
// the switch also returns 0 but leaves the value untouched. Example: with an empty ProjectCompile
// and DefaultCompile "-a", the result is "-a" and 0; if BlankCompileOption is "1", it is "" and 1.
BOOL COneProject::GetEffectiveValue(int id, const char* configuration, CString& value) const {
  int fallback = -1;
  int blankFlag = -1;
  switch (id) {
    case kPvWork:
      fallback = kPvDefaultWork;
      break;
    case kPvOutput:
      fallback = kPvDefaultOutput;
      break;
    case kPvDebug:
      fallback = kPvDefaultDebug;
      break;
    case kPvTemp:
      fallback = kPvDefaultTemp;
      break;
    case kPvProjectCompile:
      fallback = kPvDefaultCompile;
      blankFlag = kPvBlankCompileOption;
      break;
    case kPvProjectLink:
      fallback = kPvDefaultLink;
      blankFlag = kPvBlankLinkOption;
      break;
    case kPvProjectDebugInfo:
      fallback = kPvDefaultProjectDebugInfo;
      break;
    case kPvWarningToError:
      break;
    default:
      return 0;
  }
  CString own;
  GetValue(id, configuration, own);
  // kPvWarningToError has no default, so even its empty value is reported as the project's own.
  if (!own.IsEmpty() || fallback < 0) {
    value = own;
    return 1;
  }
  if (blankFlag >= 0) {
    CString blank;
    GetValue(blankFlag, configuration, blank);
    // The flag separates options left empty on purpose from options never set; only the latter
    // fall back to the default.
    if (blank == "1") {
      value = own;
      return 1;
    }
  }
  CString byDefault;
  GetValue(fallback, configuration, byDefault);
  value = byDefault;
  return 0;
}

// On a hit exactly one of the three outputs is set and the others are null. On a miss they keep
// what the caller put in.
BOOL COneProject::FindNode(HTREEITEM item, COneProject*& project, COneFolder*& folder, COneSource*& file) {
  if (m_item == item) {
    project = this;
    folder = nullptr;
    file = nullptr;
    return 1;
  }
  for (auto& sub : m_folders) {
    if (sub->GetTreeItem() == item) {
      project = nullptr;
      folder = sub.get();
      file = nullptr;
      return 1;
    }
    if (sub->FindNode(item, folder, file)) {
      project = nullptr;
      return 1;
    }
  }
  for (auto& source : m_files)
    if (source->GetTreeItem() == item) {
      project = nullptr;
      folder = nullptr;
      file = source.get();
      return 1;
    }
  return 0;
}

// --- the whole copy ---

COneProject* CAllProjectData::CreateProject(CTreeCtrl& tree, HTREEITEM item) {
  if (!item) return nullptr;
  HTREEITEM root = item;
  for (HTREEITEM parent = tree.GetParentItem(root); parent; parent = tree.GetParentItem(root)) root = parent;
  const CString name = ProjectNameOfLabel(tree.GetItemText(root));
  if (FindProject(name)) return nullptr;
  m_projects.push_back(std::make_unique<COneProject>(name, root));
  COneProject* project = m_projects.back().get();
  // Has to come before the children are created, because they are given the configuration list
  // read here.
  project->ReadValues(m_store);
  if (HTREEITEM child = tree.GetChildItem(root))
    CreateChildData(0, name, tree, child, project->m_folders, project->m_files, project->GetConfigurations());
  return project;
}

// Image 4 marks a folder, and the file images mark files. Items with other images get no node, and
// nothing below them is visited. Folders and files go into separate vectors, each in tree order.
int CAllProjectData::CreateChildData(int depth, const CString& projectName, CTreeCtrl& tree, HTREEITEM first,
                                     std::vector<std::unique_ptr<COneFolder>>& folders,
                                     std::vector<std::unique_ptr<COneSource>>& files,
                                     const std::vector<CString>& configurations) {
  for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item)) {
    const int image = ImageOf(tree, item);
    if (image == 4) {
      auto folder = std::make_unique<COneFolder>(depth, tree.GetItemText(item), projectName, item);
      folder->ReadValues(m_store, configurations);
      if (HTREEITEM child = tree.GetChildItem(item))
        CreateChildData(depth + 1, projectName, tree, child, folder->m_folders, folder->m_files, configurations);
      folders.push_back(std::move(folder));
    } else if (IsFileImage(image)) {
      auto file = std::make_unique<COneSource>(depth, tree.GetItemText(item), projectName, item);
      file->ReadValues(m_store, configurations);
      files.push_back(std::move(file));
    }
  }
  return 1;
}

COneProject* CAllProjectData::FindProject(const char* name) const {
  for (const auto& project : m_projects)
    if (project->GetName().CompareNoCase(name ? name : "") == 0) return project.get();
  return nullptr;
}

// Starts at the item itself and stops at the nearest one with image 2, the project image. The
// result is null if that project is not loaded.
COneProject* CAllProjectData::FindByTreeItem(CTreeCtrl& tree, HTREEITEM item) const {
  for (HTREEITEM at = item; at; at = tree.GetParentItem(at))
    if (ImageOf(tree, at) == 2) return FindProject(ProjectNameOfLabel(tree.GetItemText(at)));
  return nullptr;
}

// The outputs stay untouched if no project has the item, so the caller should set them to null
// first.
void CAllProjectData::FindNode(HTREEITEM item, COneProject*& project, COneFolder*& folder, COneSource*& file) const {
  for (const auto& one : m_projects)
    if (one->FindNode(item, project, folder, file)) return;
}

// One failing project does not stop the others. m_failed is rebuilt on each call and names the
// projects that were not fully written.
int CAllProjectData::WriteChanges() {
  m_failed.clear();
  for (auto& project : m_projects)
    if (!project->WriteChanges(m_store)) m_failed.push_back(project->GetName());
  return m_failed.empty() ? 1 : 0;
}

}  // namespace settings

// --- marks, images and the folder-wide operations ---

namespace settings {
namespace {

// Borrowed, and null while no tree is set, in which case marks are not updated. It must be cleared
// or replaced before the control is destroyed.
CTreeCtrl* g_dialogTree = nullptr;

bool IsOne(const CString& value) { return value == "1"; }

CString ValueOf(const CValueNode& node, int id, const char* configuration) {
  CString value;
  node.GetValue(id, configuration, value);
  return value;
}

// A "1" or "2" anywhere in the debug value is enough. Otherwise the compile options are searched
// for "-g" by trying to remove it from a copy; only the reported success matters, and the caller's
// text stays as it is.
bool HasDebugOption(const CString& debugInfo, const CString& compile, const char* family) {
  if (debugInfo.Find('1') >= 0 || debugInfo.Find('2') >= 0) return true;
  CProjOPtString list(CurrentVariant().compilerTable());
  list.SetCpuKind(family);
  CString text = compile;
  return list.ReplaceInString(text, "-g", "", TRUE) != FALSE;
}

}  // namespace

void SetDialogTree(CTreeCtrl* tree) { g_dialogTree = tree; }
CTreeCtrl* DialogTree() { return g_dialogTree; }

// Three of the values that decide the tree mark refresh it when set. kFvBlankCompileOption does
// not, so set it before kFvCompile if both change.
BOOL COneSource::SetValue(int id, const char* configuration, const char* value) {
  const BOOL done = CValueNode::SetValue(id, configuration, value);
  if (done && (id == kFvCompile || id == kFvNoBuild || id == kFvCustomBuild)) UpdateTreeMark(configuration);
  return done;
}

// A source is marked if it has its own compile options, or deliberately blank ones, and is neither
// excluded from the build nor custom built.
void COneSource::UpdateTreeMark(const char* configuration) {
  CTreeCtrl* tree = DialogTree();
  if (!tree || !IsSourceKind() || !m_item) return;
  const bool ownOptions = !ValueOf(*this, kFvCompile, configuration).IsEmpty() ||
                          std::atoi(ValueOf(*this, kFvBlankCompileOption, configuration)) != 0;
  const bool mark = ownOptions && !IsOne(ValueOf(*this, kFvNoBuild, configuration)) &&
                    !IsOne(ValueOf(*this, kFvCustomBuild, configuration));
  // The mask of 1 restricts the change to that one state bit, leaving selection and expansion
  // alone.
  tree->SetItemState(m_item, mark ? 1 : 0, 1);
}

// The requested image is a wish that is adapted to the kind of file and its values. Sources change
// only while they show image 6 or 16, whereas other files get an image worked out from their
// NoBuild and CustomBuild values.
void COneSource::SetTreeImage(CTreeCtrl& tree, const char* configuration, int requested, int mode) {
  const int current = ImageOf(tree, m_item);
  const bool noBuild = IsOne(ValueOf(*this, kFvNoBuild, configuration));
  const bool custom = IsOne(ValueOf(*this, kFvCustomBuild, configuration));
  int image = requested;
  if (IsSourceKind()) {
    if (current != 6 && current != 16) return;
    if (requested == 20) {
      // For a source, request 20 only means going back from 16 to 6 in mode 1; otherwise the image
      // stays.
      if (mode != 1 || current != 16) return;
      image = 6;
    } else if (mode == 2 && requested == 6 && noBuild) {
      return;
    }
  } else if (m_fileKind == 12) {
    CString reported;
    // 22 is used if the values were never read, which leaves m_store null, or if the store gives
    // no answer.
    image = m_store && m_store->FileData(103, configuration, m_item, reported) ? std::atoi(reported) : 22;
  } else if (requested == 6) {
    // NoBuild wins over CustomBuild: with both "1" the image is 18, with only CustomBuild it is
    // 20, and with neither it is 8.
    image = noBuild ? 18 : custom ? 20 : 8;
  } else if (requested == 8) {
    image = custom ? 20 : 8;
  } else if (requested == 16 || requested == 18) {
    image = 18;
  } else if (requested == 20) {
    image = mode == 1 ? (custom ? 20 : 8) : (noBuild ? 18 : 20);
  }
  tree.SetItemImage(m_item, image, image + 1);
}

// The overwrite flag is consulted for the folder's own files, where an empty or "0" value counts
// as unset. Sources in sub-folders get the value either way.
BOOL COneFolder::SetValueOfSources(int id, const char* configuration, const char* value, BOOL overwrite) {
  for (auto& sub : m_folders) {
    std::vector<COneSource*> sources;
    sub->CollectSources(sources);
    for (COneSource* source : sources) source->SetValue(id, configuration, value);
  }
  for (auto& file : m_files) {
    const CString current = ValueOf(*file, id, configuration);
    if (overwrite || current.IsEmpty() || current == "0") file->SetValue(id, configuration, value);
  }
  return 1;
}

// Here a file counts as unset if its list is empty. The matching count has to be set separately
// through SetValueOfSources.
BOOL COneFolder::SetListOfSources(int id, const char* configuration, const std::vector<CString>& list, BOOL overwrite) {
  for (auto& sub : m_folders) {
    std::vector<COneSource*> sources;
    sub->CollectSources(sources);
    for (COneSource* source : sources) source->SetValueList(id, configuration, list);
  }
  for (auto& file : m_files) {
    std::vector<CString> current;
    if (overwrite || !file->GetValueList(id, configuration, current)) file->SetValueList(id, configuration, list);
  }
  return 1;
}

// The vector collects one value per file across the recursion, so it must be empty at the start.
// On success all entries are equal and the first is the common value; no entries means there are
// no files. After a 0 it holds a partial collection.
BOOL COneFolder::GetCommonValueOfSources(int id, const char* configuration, std::vector<CString>& values) const {
  for (const auto& sub : m_folders)
    if (!sub->GetCommonValueOfSources(id, configuration, values)) return 0;
  for (const auto& file : m_files) {
    const CString value = ValueOf(*file, id, configuration);
    for (const CString& seen : values)
      if (seen != value) return 0;
    values.push_back(value);
  }
  return 1;
}

// Lists must agree in order as well as content. No files gives 1 with an empty list.
BOOL COneFolder::GetCommonListOfSources(int id, const char* configuration, std::vector<CString>& list) const {
  std::vector<COneSource*> sources;
  CollectSources(sources);
  list.clear();
  bool first = true;
  for (COneSource* source : sources) {
    std::vector<CString> own;
    source->GetValueList(id, configuration, own);
    if (first) {
      list = own;
      first = false;
    } else if (own != list) {
      list.clear();
      return 0;
    }
  }
  return 1;
}

// Returns 1 with the files' common value. If they differ, it returns 0 with the folder's own
// value; if the folder has no such record, it returns 0 and leaves the value alone.
BOOL COneFolder::GetValueFromSources(int id, const char* configuration, CString& value) {
  CString own;
  if (!GetValue(id, configuration, own)) return 0;
  std::vector<CString> common;
  if (!GetCommonValueOfSources(id, configuration, common)) {
    value = own;
    return 0;
  }
  value = common.empty() ? CString() : common.front();
  if (value.IsEmpty()) {
    // Written straight to the records rather than through SetValue, so that a mere query does not
    // mark the folder as changed.
    for (auto& record : m_records)
      if (record->m_id == id && SameConfiguration(record->m_configuration, configuration)) record->m_value.Empty();
  }
  return 1;
}

BOOL COneFolder::GetCommonCustomBuild(const char* configuration, CString& comment, CString& commandCount,
                                      CString& outputCount, std::vector<CString>& commands,
                                      std::vector<CString>& outputs) {
  std::vector<CString> common;
  auto first = [&](int id, CString& out) {
    // Needed before each id, because the values would otherwise be compared with those of the
    // previous id.
    common.clear();
    if (!GetCommonValueOfSources(id, configuration, common)) return false;
    out = common.empty() ? CString() : common.front();
    return true;
  };
  CString custom;
  // The switch has to agree too, although it is not handed back. Checks stop at the first
  // difference, so the outputs are complete only when 1 is returned.
  if (!first(kFvCustomBuild, custom) || !first(kFvCBuildComment, comment) ||
      !first(kFvCBuildCommandCount, commandCount) || !first(kFvCBuildOutputCount, outputCount))
    return 0;
  if (!GetCommonListOfSources(kFvCBuildCommand, configuration, commands)) return 0;
  if (!GetCommonListOfSources(kFvCBuildOutput, configuration, outputs)) return 0;
  return 1;
}

// Counts include sub-folders, and the result is 1 if there is any file at all. The total is set
// only in mode 2 and leaves out headers: 2 sources, 1 header and 1 other file give 3.
int COneFolder::CountSources(int mode, const char* configuration, int& all, int& sources, int& headers,
                             int& others) const {
  int subAll = 0, subSources = 0, subHeaders = 0, subOthers = 0;
  sources = headers = others = 0;
  for (const auto& sub : m_folders)
    if (sub->CountSources(mode, configuration, subAll, subSources, subHeaders, subOthers)) {
      sources += subSources;
      headers += subHeaders;
      others += subOthers;
    }
  for (const auto& file : m_files) {
    if (file->IsSourceKind())
      ++sources;
    else if (file->GetFileKind() == 13 || file->GetFileKind() == 14)
      ++headers;
    else
      ++others;
  }
  if (mode == 2) all = sources + others;
  return sources || headers || others ? 1 : 0;
}

void COneFolder::SetSourceImages(CTreeCtrl& tree, const char* configuration, int image, int mode) {
  for (auto& sub : m_folders) sub->SetSourceImages(tree, configuration, image, mode);
  for (auto& file : m_files) {
    if (file->GetFileKind() == 12) continue;
    const int current = ImageOf(tree, file->GetTreeItem());
    // Mode 3 leaves files showing 16 or 18 as they are.
    if (mode == 3 && (current == 16 || current == 18)) continue;
    file->SetTreeImage(tree, configuration, image, mode);
  }
}

// Clears options that merely repeat the project's, so that those nodes hold no value of their own.
// Both the text and the blank flag must match, since an empty text means something else when the
// flag is set. Nodes at every depth are compared with the project, not with their parent folder.
void COneProject::DropInheritedCompileOptions(CTreeCtrl& tree, const char* configuration, HTREEITEM start) {
  CString compile, warning;
  GetEffectiveValue(kPvProjectCompile, configuration, compile);
  GetEffectiveValue(kPvWarningToError, configuration, warning);
  const int blank = std::atoi(ValueOf(*this, kPvBlankCompileOption, configuration));
  ForEachChildNode(tree, start, [&](HTREEITEM item, CValueNode& node, COneFolder* folder, COneSource* file) {
    if (ValueOf(node, kFvCompile, configuration) == compile &&
        std::atoi(ValueOf(node, kFvBlankCompileOption, configuration)) == blank) {
      if (folder)
        folder->ClearCompileOptions(configuration);
      else
        file->ClearCompileOptions(configuration);
    }
    // Compared as numbers, so that an empty value equals "0".
    if (std::atoi(ValueOf(node, kFvWarningToError, configuration)) == std::atoi(warning))
      node.SetValue(kFvWarningToError, configuration, "");
    if (folder) DropInheritedCompileOptions(tree, configuration, item);
  });
}

void COneProject::DropInheritedTempFolder(CTreeCtrl& tree, const char* configuration, HTREEITEM start) {
  CString temp;
  GetEffectiveValue(kPvTemp, configuration, temp);
  ForEachChildNode(tree, start, [&](HTREEITEM item, CValueNode& node, COneFolder* folder, COneSource*) {
    if (ValueOf(node, kFvTemp, configuration) == temp) node.SetValue(kFvTemp, configuration, "");
    if (folder) DropInheritedTempFolder(tree, configuration, item);
  });
}

// Visits one level only; visitors go deeper by calling again with the folder's item. A null start
// means the project's own item. Exactly one of the folder and file pointers is set, and an item
// without a node ends the walk.
void COneProject::ForEachChildNode(CTreeCtrl& tree, HTREEITEM start,
                                   const std::function<void(HTREEITEM, CValueNode&, COneFolder*, COneSource*)>& visit) {
  for (HTREEITEM item = tree.GetChildItem(start ? start : m_item); item; item = tree.GetNextSiblingItem(item)) {
    COneProject* project = nullptr;
    COneFolder* folder = nullptr;
    COneSource* file = nullptr;
    if (!FindNode(item, project, folder, file) || project) return;
    visit(item, folder ? static_cast<CValueNode&>(*folder) : *file, folder, file);
  }
}

// The answer is in found; the return value is 1 in every case. The project's effective options are
// tried first, and the tree is searched only if they do not settle it.
int CAllProjectData::HasDebugInfo(CTreeCtrl& tree, COneProject* project, const char* configuration, int& found) const {
  found = 0;
  if (!project) return 1;
  CString debugInfo, compile;
  project->GetEffectiveValue(kPvProjectDebugInfo, configuration, debugInfo);
  project->GetEffectiveValue(kPvProjectCompile, configuration, compile);
  const CString family = project->GetCpuFamily();
  if (HasDebugOption(debugInfo, compile, family)) {
    found = 1;
    return 1;
  }
  // A std::function because the lambda calls itself for the items below a folder. The first hit
  // ends the whole search.
  std::function<bool(HTREEITEM)> walk = [&](HTREEITEM first) {
    for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item)) {
      COneProject* owner = nullptr;
      COneFolder* folder = nullptr;
      COneSource* file = nullptr;
      if (!project->FindNode(item, owner, folder, file) || owner) return false;
      const CValueNode& node = folder ? static_cast<const CValueNode&>(*folder) : *file;
      if (HasDebugOption(ValueOf(node, kFvDebugInfo, configuration), ValueOf(node, kFvCompile, configuration), family))
        return true;
      if (folder && walk(tree.GetChildItem(item))) return true;
    }
    return false;
  };
  found = walk(tree.GetChildItem(project->GetTreeItem())) ? 1 : 0;
  return 1;
}

}  // namespace settings
