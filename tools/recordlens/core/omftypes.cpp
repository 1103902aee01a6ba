// The symbol access's type descriptions: records over the reader's types,
// typedef resolution, kind predicates and names, and the type tree.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "omfinternal.h"
#include "recordlens/omfwrapper.h"
#include "symbols/omf.h"

namespace recordlens {
namespace {

struct CodeName {
  int code;
  const char* name;
};

const CodeName kTypeKindNames[] = {
    {0xBF, "label"},
    {0xD6, "void"},
    {0xC2, "signed char"},
    {0xC3, "unsigned char"},
    {0xC9, "unsigned short int"},
    {0xCD, "unsigned long"},
    {0xC6, "float"},
    {0xC4, "double"},
    {0xCB, "long double"},
    {0xCA, "instruction address"},
    {0xB0, "int"},
    {0xB1, "unsigned int"},
    {0xB2, "char"},
    {0xB3, "long"},
    {0xB4, "unsigned short"},
    {0xB5, "short int"},
    {0xB6, "signed 8-bit"},
    {0xB7, "signed 16-bit"},
    {0xB8, "signed 24-bit"},
    {0xB9, "signed 32-bit"},
    {0xE1, "unsigned 8-bit"},
    {0xE2, "unsigned 16-bit"},
    {0xE3, "unsigned 24-bit"},
    {0xE4, "unsigned 32-bit"},
    {'N', "ENUM"},
    {'O', "NEAR"},
    {'P', "FAR"},
    {0xA8, "signed"},
    {0xA9, "unsigned"},
    {0xA4, ""},
    {0xAD, ""},
    {'Z', "ARRAY"},
    {'S', "STRUCT"},
    {'U', "UNION"},
    {'h', "CLASS"},
    {'g', "BITFIELD"},
    {'x', "FUNCTION"},
    {'T', "TYPEDEF"},
    {'n', "QUALIFIER"},
};

const CodeName kSymbolKindNames[] = {
    {0, "UNKNOWN"},
    {1, "AUTO"},
    {2, "REGISTER"},
    {3, "STATIC"},
    {8, "GLOBAL"},
    {10, "AUTOREG"},
    {16, "CONSTANT STRING"},
    {17, "CONSTANT VALUE"},
    {19, "ASMSYMBOL"},
    {9, "LIFE"},
    {7, "STATEMENT"},
    {37, "VERSION"},
    {38, "FORMAT"},
    {39, "CHARACTER"},
    {50, "DATE"},
    {51, "COMMAND"},
    {52, "STATUS"},
    {53, "HOSTENV"},
    {54, "TOOL"},
    {55, "COMMENT"},
    {62, "MISCPROC"},
    {63, "MISCVAR"},
    {64, "MISCMOD"},
    {65, "MISCSTR"},
    {4, "GFUNCDEF"},
    {70, "BLOCK"},
    {71, "INLINE"},
};

}  // namespace

bool OneOf(int kind, const char* kinds) { return kind > 0 && kind < 128 && std::strchr(kinds, kind) != nullptr; }

int BaseIndexOf(const OmfTypeInfo& type) {
  OTyp* t = type.reader;
  if (!t) return 0;
  switch (type.kind) {
    case 'O':
    case 'P':
      return t->AsTypeP() ? t->AsTypeP()->GetElementTypeIndex() : 0;
    case 'T':
      return t->AsTypeT() ? t->AsTypeT()->GetBaseTypeIndex() : 0;
    case 'n':
      return t->AsTypen() ? t->AsTypen()->GetBaseTypeIndex() : 0;
    case 'g':
      return t->AsTypeg() ? t->AsTypeg()->GetTypeIndex() : 0;
    case 'Z':
      return t->AsTypeZ() ? t->AsTypeZ()->GetElementTypeIndex() : 0;
    default:
      return 0;
  }
}

OTyph* RecordDataOf(const OmfTypeInfo& type) {
  return IsRecordKind(type.kind) && type.reader ? type.reader->AsTypeh() : nullptr;
}

std::unique_ptr<OmfTypeInfo> DescribeReaderType(Omf* omf, int index, OMod* module, int depth) {
  if (!omf || depth > kMaxTypeDepth) return nullptr;
  OTyp* t = omf->GetType(index, module);
  if (!t) return nullptr;
  auto info = std::make_unique<OmfTypeInfo>();
  CString text;
  if (t->GetTypeText(text)) info->name = text.str();
  info->kind = t->GetKind();
  info->size = omf->GetTypeSize(index, module);
  info->reader = t;
  if (info->kind == 'Z' && t->AsTypeZ()) {
    std::unique_ptr<OmfTypeInfo> element =
        DescribeReaderType(omf, t->AsTypeZ()->GetElementTypeIndex(), module, depth + 1);
    info->size = (t->AsTypeZ()->GetUpperBound() + 1) * (element ? element->size : 0);
  }
  return info;
}

std::unique_ptr<OmfTypeInfo> OmfWrapper::GetModuleTypeInfo(int index, OMod* module) {
  return DescribeReaderType(omf_, index, module, 0);
}

std::unique_ptr<OmfTypeInfo> OmfWrapper::GetGlobalTypeInfo(int index) { return GetModuleTypeInfo(index, nullptr); }

OMod* OmfWrapper::ModuleOfSource(const char* source) {
  OSrc* s = omf_ && source ? omf_->FindSourceByPath(source) : nullptr;
  return s ? s->GetModule(0) : nullptr;
}

std::unique_ptr<OmfTypeInfo> OmfWrapper::GetTypeInfo(int index, const char* source) {
  std::unique_ptr<OmfTypeInfo> info;
  if (!source || !*source) {
    info = GetGlobalTypeInfo(index);
  } else {
    OMod* module = ModuleOfSource(source);
    if (!module) return nullptr;
    info = GetModuleTypeInfo(index, module);
  }
  if (!info) return nullptr;
  if (info->kind == 'N' || info->kind == 'O' || info->kind == 'P') info->size = 4;
  if (OTyph* record = RecordDataOf(*info)) info->size = record->GetSize();
  return info;
}

std::unique_ptr<OmfTypeInfo> OmfWrapper::ResolveTypeIndex(int index, const char* source, int& isAggregate) {
  isAggregate = 0;
  std::unique_ptr<OmfTypeInfo> info = GetTypeInfo(index, source);
  for (int depth = 0; info && (info->kind == 'T' || info->kind == 'n'); ++depth) {
    if (depth > kMaxTypeDepth) return nullptr;
    info = GetTypeInfo(BaseIndexOf(*info), source);
  }
  if (!info) return nullptr;
  isAggregate = OneOf(info->kind, "OPSUZh") ? 1 : 0;
  return info;
}

std::unique_ptr<OmfTypeInfo> OmfWrapper::GetElementTypeInfo(const OmfTypeInfo& type, const char* source,
                                                            int& isAggregate) {
  isAggregate = 0;
  if (!OneOf(type.kind, "TZn")) return nullptr;
  return ResolveTypeIndex(BaseIndexOf(type), source, isAggregate);
}

bool OmfWrapper::IsDerivedType(const OmfTypeInfo& type) { return OneOf(type.kind, "OPSTUZghnx"); }
bool OmfWrapper::IsExpandableType(const OmfTypeInfo& type) { return OneOf(type.kind, "STUZghnx"); }
bool OmfWrapper::IsValueAggregate(const OmfTypeInfo& type) { return OneOf(type.kind, "STUZghn"); }

int OmfWrapper::GetFunctionTypeReturnIndex(const OmfTypeInfo& type) { return type.reader ? type.auxIndex : 0; }

int OmfWrapper::GetReferencedTypeIndex(const OmfTypeInfo& type) {
  if (OneOf(type.kind, "OPTgn")) return BaseIndexOf(type);
  if (type.kind == 'x') return GetFunctionTypeReturnIndex(type);
  return 0;
}

int OmfWrapper::GetTypeDataWord(const OmfTypeInfo& type) {
  OTyp* t = type.reader;
  if (!t) return 0;
  if (OneOf(type.kind, "OPTgnZ")) return BaseIndexOf(type);
  if (type.kind == 'x') return t->AsTypex() ? t->AsTypex()->GetArgumentCount() : 0;
  if (type.kind == 'N') return t->AsTypeN() ? t->AsTypeN()->IsSigned() : 0;
  if (OTyph* record = RecordDataOf(type)) return record->GetSize();
  return 0;
}

int OmfWrapper::GetResolvedTypeSize(const OmfTypeInfo& type, const char* source) {
  if (!OneOf(type.kind, "Tnx")) return type.size;
  std::unique_ptr<OmfTypeInfo> referenced = GetTypeInfo(GetReferencedTypeIndex(type), source);
  return referenced ? referenced->size : 0;
}

int OmfWrapper::GetArrayUpperBound(const OmfTypeInfo& type) {
  return type.kind == 'Z' && type.reader && type.reader->AsTypeZ() ? type.reader->AsTypeZ()->GetUpperBound() : 0;
}

std::optional<OmfMemberList> OmfWrapper::GetRecordMembers(const OmfTypeInfo& type) {
  OTyph* record = RecordDataOf(type);
  if (!record) return std::nullopt;
  OmfMemberList list;
  list.recordSize = record->GetSize();
  list.memberCount = record->GetMemberCount(0);
  CStringArray names;
  record->GetMemberNames(names, 0, 0);
  for (INT_PTR i = 0; i < names.GetSize(); ++i)
    if (ORecMmb* m = record->FindMember(names.GetAt(i), 0))
      list.members.push_back({m->GetName(), m->GetTypeIndex(), m->GetOffset()});
  return list;
}

const char* OmfWrapper::GetTypeKindName(int code) {
  for (const CodeName& row : kTypeKindNames)
    if (row.code == code) return row.name;
  return "label";
}

const char* OmfWrapper::GetSymbolKindName(int kind) {
  for (const CodeName& row : kSymbolKindNames)
    if (row.code == (kind & 0xFF)) return row.name;
  return "UNKNOWN";
}

std::unique_ptr<OmfTypeInfo> OmfWrapper::DescribeTypeIndex(int index, const char* source, const char*& kindName,
                                                           int& isDerived) {
  std::unique_ptr<OmfTypeInfo> info = GetTypeInfo(index, source);
  if (!info) {
    kindName = "UNKNOWN";
    isDerived = 0;
    return nullptr;
  }
  kindName = GetTypeKindName(info->kind);
  isDerived = IsDerivedType(*info) ? 1 : 0;
  return info;
}

const char* OmfWrapper::DescribeType(const OmfTypeInfo& type, const char* source, int& size, int& isDerived) {
  size = GetResolvedTypeSize(type, source);
  isDerived = IsDerivedType(type) ? 1 : 0;
  return GetTypeKindName(type.kind);
}

namespace {
struct TypeRow {
  std::string name;
  int index;
};
}  // namespace

void OmfWrapper::ExpandType(const OmfTypeInfo& type, const char* source, int level, std::vector<std::string>& names,
                            std::vector<std::string>& types, std::vector<std::int16_t>& levels) {
  // Types being expanded on the way down: a type that holds itself (a
  // list node's pointer to its own record) is listed, not expanded again.
  thread_local std::vector<OTyp*> path;
  std::vector<TypeRow> children;
  OTyp* t = type.reader;
  auto Push = [&](const std::string& name, const std::string& typeText) {
    names.push_back(name);
    types.push_back(typeText);
    levels.push_back(static_cast<std::int16_t>(level));
  };
  auto NameOfIndex = [&](int index) {
    std::unique_ptr<OmfTypeInfo> info = GetTypeInfo(index, source);
    return info && info->name ? *info->name : std::string();
  };
  if (OneOf(type.kind, "OPg")) {
    children.push_back({NameOfIndex(BaseIndexOf(type)), BaseIndexOf(type)});
  } else if (std::optional<OmfMemberList> members = GetRecordMembers(type)) {
    for (const OmfMember& m : members->members) children.push_back({m.name ? m.name : "", m.typeIndex});
  } else if (OneOf(type.kind, "Tn")) {
    children.push_back({type.name.value_or(std::string()), BaseIndexOf(type)});
  } else if (type.kind == 'Z') {
    char bound[16];
    std::snprintf(bound, sizeof bound, "%d", GetArrayUpperBound(type));
    Push("Bound", bound);
    children.push_back({"Type", BaseIndexOf(type)});
  } else if (type.kind == 'x' && t && t->AsTypex()) {
    CDWordArray indexes;
    t->AsTypex()->GetArgumentTypeIndexes(indexes);
    for (INT_PTR i = 0; i < indexes.GetSize(); ++i) {
      const int index = static_cast<int>(indexes.GetAt(i));
      children.push_back({NameOfIndex(index), index});
    }
  }
  path.push_back(t);
  for (const TypeRow& child : children) {
    const char* kindName = nullptr;
    int derived = 0;
    std::unique_ptr<OmfTypeInfo> info = DescribeTypeIndex(child.index, source, kindName, derived);
    Push(derived ? "+" + child.name : child.name, kindName);
    const bool seen = info && std::find(path.begin(), path.end(), info->reader) != path.end();
    if (derived && info && !seen && level < kMaxTypeDepth) ExpandType(*info, source, level + 1, names, types, levels);
  }
  path.pop_back();
}

}  // namespace recordlens
