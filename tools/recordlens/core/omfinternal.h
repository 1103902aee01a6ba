// Helpers the symbol access's sources share.
#pragma once

#include <cctype>
#include <memory>
#include <string>

class Omf;
class OMod;
class OTyph;

namespace recordlens {

struct OmfTypeInfo;

// The text before the last path separator.
std::string FolderOf(const std::string& path);

// Type chains longer than this are taken as broken (a type that names itself).
inline constexpr int kMaxTypeDepth = 32;

inline bool IsRecordKind(int kind) { return kind == 'S' || kind == 'U' || kind == 'h'; }
// kind is a record letter of kinds.
bool OneOf(int kind, const char* kinds);
// The referenced (base, element, pointed-to) type index of a type's data.
int BaseIndexOf(const OmfTypeInfo& type);
// The record data of a structure, union or class type, else null.
OTyph* RecordDataOf(const OmfTypeInfo& type);
// The reader's type index in the module (null: global) as a record.
std::unique_ptr<OmfTypeInfo> DescribeReaderType(Omf* omf, int index, OMod* module, int depth);

}  // namespace recordlens
