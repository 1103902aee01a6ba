// OmfWrapper: the log viewer's access to the logged program's symbols,
// sources, functions, variables, sections and types, through the object
// reader library of the program's CPU family (ObjReadVorn, ObjReadQuor).
// Records handed out own what they hold except the reader's texts and
// objects, which stay valid until the next Unload.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "win/base.h"

class CFile;
class Omf;
class OMod;
class OSrc;
class OSym;
class OTyp;
struct LoadParameters;

namespace recordlens {

inline constexpr DWORD kNoLineAddress = 0xFFFFFFFFu;

// One line of a source file: where it starts and its bytes with the line end.
struct OmfLineSpan {
  std::int32_t fileOffset = 0;
  std::uint32_t length = 0;
};

struct OmfSourceEntry {
  const char* name = nullptr;  // the reader's
  int lineCount = 0;
  std::vector<OmfLineSpan> lines;
};

struct OmfModuleItem {
  const char* path = nullptr;  // the reader's texts
  const char* name = nullptr;
};

// A type: a record letter ('N', 'O', 'P', 'S', 'U', 'h', 'T', 'Z', 'g', 'n',
// 'x') or a built-in code.  reader is the reader's type; its per-kind data
// is reached through it.
struct OmfTypeInfo {
  std::optional<std::string> name;
  int kind = 0;
  int size = 0;
  OTyp* reader = nullptr;
  int auxIndex = 0;  // a function type's return-type index
};

struct OmfLifeRanges {
  int registerNumber = 0;
  int count = 0;
  std::vector<std::pair<DWORD, DWORD>> ranges;
};

struct OmfFunctionInfo {
  const char* name = nullptr;
  std::uint32_t startAddress = 0, size = 0;
  std::unique_ptr<OmfTypeInfo> type;
  std::uint8_t attributes = 0;
};

struct OmfVariableInfo {
  const char* name = nullptr;
  const char* scopeName = nullptr;
  const char* functionName = nullptr;
  std::uint8_t kind = 0;
  std::unique_ptr<OmfTypeInfo> type;
  std::unique_ptr<OmfLifeRanges> lifeRanges;
  std::int32_t location = 0;  // address of a GLOBAL or STATIC, frame offset of an AUTO
};

struct OmfSectionInfo {
  const char* name = nullptr;
  int kind = 0;  // 1 code, 2 data, 3 ROM data, 4 other
  DWORD start = 0, size = 0;
};

struct OmfStatementInfo {
  int language = 0;  // 0 unknown, 1 C, 2 assembler
  int hasCode = 0;
  int line = 0;
  DWORD address = 0;
  std::optional<std::string> text;  // the line with its line end
};

struct OmfStatementLine {
  int line = 0;
  int hasCode = 0;
  DWORD address = 0;
  std::optional<std::string> text;
};

struct OmfSourceLine {
  int language = 0;
  int hasCode = 0;
  int line = 0;
  DWORD address = kNoLineAddress;
  std::string text;
};

struct OmfMember {
  const char* name = nullptr;
  int typeIndex = 0;
  int offset = 0;
};
struct OmfMemberList {
  int recordSize = 0;
  int memberCount = 0;
  std::vector<OmfMember> members;
};

// Where an access lands: the scalar (or structure padding) it touches.
struct AccessLeaf {
  int kind = 0;
  DWORD base = 0;
  bool inStructLeaf = false;  // padding of a structure: no member
  bool isDouble = false;
};

class OmfWrapper {
 public:
  OmfWrapper();
  virtual ~OmfWrapper();
  OmfWrapper(const OmfWrapper&) = delete;
  OmfWrapper& operator=(const OmfWrapper&) = delete;

  // The folder whose "../System/Lib" holds the readers: the program's own
  // folder unless set (tests name the run tree's bin).
  static void SetProgramFolder(const std::string& folder);

  void SetEndian(int bigEndian) { byteOrder_ = bigEndian; }
  void SetProcessorId(const std::uint8_t* header);
  void ArmPathWarnings(bool armed) { statementWarning_ = functionWarning_ = armed; }
  int GetEndian() const { return byteOrder_; }

  std::vector<std::string> GetSearchPaths() const { return searchPaths_; }
  void SetSearchPaths(std::vector<std::string> paths) { searchPaths_ = std::move(paths); }
  // The path the absolute file was last loaded from (found or chosen).
  std::optional<std::string> GetFoundAbsPath() const { return absPath_; }
  // The file at path, else the file of that name in the first search
  // folder that has it; null when none.  The path opened becomes the found
  // path.
  std::unique_ptr<CFile> OpenWithSearchPaths(const char* path);

  // ---- sources and lines
  virtual OmfSourceEntry* FindSourceEntry(const char* name);
  virtual void IndexSourceLines(OmfSourceEntry& entry);
  // Inserts line-only nodes for the numbers missing between rising lines.
  virtual void FillLineGaps(std::vector<OmfStatementLine>& lines);
  virtual int GetSourceLanguage(const char* fileName);
  // ---- types
  virtual std::unique_ptr<OmfTypeInfo> GetElementTypeInfo(const OmfTypeInfo& type, const char* source,
                                                          int& isAggregate);
  virtual std::unique_ptr<OmfTypeInfo> GetTypeInfo(int index, const char* source);
  virtual std::unique_ptr<OmfTypeInfo> GetGlobalTypeInfo(int index);
  virtual std::unique_ptr<OmfTypeInfo> GetModuleTypeInfo(int index, OMod* module);
  virtual DWORD GetLineAddress(int line, OSrc* source);
  virtual std::unique_ptr<OmfLifeRanges> GetLifeRanges(OSym* symbol);
  // ---- binding and loading
  virtual bool BuildSourceTable();
  virtual int ClearBinding();
  virtual int Initialize();
  virtual int Release();
  virtual int Unload();
  // 0 loaded, 1 reader library missing, 2 entry point missing, 3 load
  // failed or cancelled, 4 unknown processor id.
  virtual int LoadObjectFile(const char* path);
  // The file to load for the recorded program path: the path itself or its
  // name in one of `folders` or a search folder, else the one the person
  // chooses after being told (its folder then searched first, and the
  // choice kept for that path); empty when the person cancels.
  std::string FindObjectFile(const std::string& recorded, const std::vector<std::string>& folders = {});
  virtual const char* GetNameAtAddress(DWORD address);
  // {path, name} of every source; empty when a name does not resolve.
  virtual std::vector<OmfModuleItem> GetSourceList();
  virtual std::vector<std::string> GetFunctionNamesOfSource(const char* source);
  virtual std::unique_ptr<OmfStatementInfo> GetStatementAtAddress(DWORD address);
  virtual std::vector<OmfStatementLine> GetFunctionStatements(const char* source, const char* function);
  virtual std::vector<OmfSourceLine> GetSourceLines(const char* source);
  virtual std::unique_ptr<OmfFunctionInfo> GetFunctionInfo(const char* function, const char* source);
  virtual std::unique_ptr<OmfFunctionInfo> GetFunctionInfoAtAddress(DWORD address);
  virtual int GetLineAtAddress(DWORD address);
  // The reader's function or section at the address: two addresses lie in
  // one scope when they answer the same object.
  virtual const void* FindScopeAtAddress(DWORD address);
  virtual std::vector<OmfVariableInfo> GetFunctionVariables(const char* source, const char* function);
  virtual std::vector<OmfVariableInfo> GetModuleVariables(const char* source);
  virtual std::vector<OmfVariableInfo> GetGlobalVariables();
  virtual const char* GetSymbolNameAtAddress(DWORD address);
  virtual std::unique_ptr<OmfSectionInfo> GetSectionAtAddress(DWORD address);
  virtual std::vector<OmfSectionInfo> GetSourceSections(const char* source);
  virtual std::vector<OmfSectionInfo> GetSectionList();
  // ---- type descriptions
  virtual bool IsDerivedType(const OmfTypeInfo& type);
  virtual int GetResolvedTypeSize(const OmfTypeInfo& type, const char* source);
  virtual int GetReferencedTypeIndex(const OmfTypeInfo& type);
  virtual const char* GetTypeKindName(int code);
  virtual std::unique_ptr<OmfTypeInfo> DescribeTypeIndex(int index, const char* source, const char*& kindName,
                                                         int& isDerived);
  virtual const char* DescribeType(const OmfTypeInfo& type, const char* source, int& size, int& isDerived);
  // Appends one row per child of the type (and their children, one level
  // deeper, for derived ones) to the three parallel lists.
  virtual void ExpandType(const OmfTypeInfo& type, const char* source, int level, std::vector<std::string>& names,
                          std::vector<std::string>& types, std::vector<std::int16_t>& levels);
  virtual int GetFunctionTypeReturnIndex(const OmfTypeInfo& type);
  virtual int GetTypeDataWord(const OmfTypeInfo& type);
  virtual bool IsExpandableType(const OmfTypeInfo& type);
  virtual std::unique_ptr<OmfTypeInfo> ResolveTypeIndex(int index, const char* source, int& isAggregate);
  virtual bool IsBitFieldKind(int code) { return code == 'g'; }
  // ---- values of logged accesses
  // The access address moved to where its bytes lie in the big-endian
  // object of that type code and size that starts at objectStart.
  virtual void MapAccessAddress(int typeCode, int typeSize, bool bigEndian, int accessSize, DWORD objectStart,
                                DWORD& address);
  virtual int GetArrayUpperBound(const OmfTypeInfo& type);
  virtual std::optional<OmfMemberList> GetRecordMembers(const OmfTypeInfo& type);
  // The size of the scalar the access touches (the access size for
  // structure padding); -1 when the access cannot be placed.
  virtual int LocateAccessLeaf(const OmfTypeInfo& type, DWORD accessAddress, int accessSize, const char* source,
                               DWORD base, AccessLeaf& leaf);
  virtual bool IsDoubleCode(int code) { return code == 0xC4 || code == 0xCB; }
  // Appends the member names and indexes from base down to the access; an
  // index past the array's bound clears the path.  A union names the
  // member of wantedKind (0: none wanted), else the one the access's leaf
  // lies in.  Answers the leaf size.
  virtual int AppendMemberPath(const OmfTypeInfo& type, const char* source, DWORD accessAddress, int accessSize,
                               DWORD base, int wantedKind, std::string& path);
  virtual bool IsValueAggregate(const OmfTypeInfo& type);
  // The value of an access as its leaf's C type writes it.
  virtual std::string FormatAccessValue(const OmfTypeInfo& type, DWORD base, const char* source, DWORD value,
                                        DWORD accessAddress, int accessSize, const double* doubleValue,
                                        bool byAccessSize, bool hex);
  // The value of the member at objectAddress, its bytes taken out of the
  // word that holds accessSize bytes from accessAddress.  size and kind:
  // the type's.
  virtual std::string FormatMemberValue(const OmfTypeInfo& type, DWORD base, const char* source, int accessSize,
                                        DWORD value, DWORD accessAddress, DWORD objectAddress,
                                        const double* doubleValue, bool hex, int& size, int& kind);
  // ---- kinds
  virtual const char* GetSymbolKindName(int kind);
  virtual bool IsGlobalKind(int kind) { return kind == 8; }
  virtual bool IsStaticKind(int kind) { return kind == 3; }
  virtual bool IsRegisterKind(int kind) { return kind == 2; }
  virtual bool IsAutoRegKind(int kind) { return kind == 10; }
  virtual bool IsIsaMode16(int mode) { return mode == 1; }
  virtual bool IsIsaMode32(int mode) { return mode == 2; }

  // For tests: a reader object made elsewhere, as LoadObjectFile would
  // have it after a load (deleted with delete at Unload).
  void AdoptReader(Omf* reader);
  Omf* reader() const { return omf_; }

 private:
  struct WalkOptions;
  OMod* ModuleOfSource(const char* source);
  std::vector<OmfVariableInfo> CollectVariables(OMod* module, const char* scope, const char* function,
                                                const std::vector<OSym*>& symbols, int auxIndex);
  enum class MemberAt { kMember, kPadding, kBeyond };
  // The structure member holding the access (base moves to it); padding
  // and accesses past the record name none.
  MemberAt LocateStructMember(const OmfTypeInfo& type, DWORD& base, const char* source, DWORD accessAddress,
                              std::unique_ptr<OmfTypeInfo>& member, const char** memberName);
  // The union member whose leaf the access touches (doubles only when
  // nothing else covers it); base moves to it.
  std::unique_ptr<OmfTypeInfo> LocateUnionMember(const OmfTypeInfo& type, DWORD& base, const char* source,
                                                 DWORD accessAddress, int accessSize, const char** memberName,
                                                 int wantedKind, int depth);
  int LeafWalk(const OmfTypeInfo& type, DWORD accessAddress, int accessSize, const char* source, DWORD base,
               AccessLeaf& leaf, int depth);
  std::string FormatWalk(const OmfTypeInfo& type, DWORD base, const char* source, DWORD value, DWORD accessAddress,
                         int accessSize, const double* doubleValue, const WalkOptions& options);
  void FreeLibraryHandle();
  void ShowBox(const std::string& text);
  // The one-shot message that the file found is not the one indexed.
  void WarnPath(bool& armed);

  HMODULE library_ = nullptr;
  std::vector<OmfSourceEntry> sources_;
  std::vector<std::string> searchPaths_;
  std::optional<std::string> foundPath_, absPath_;
  std::string chosenFor_, chosen_;  // the recorded path a person chose a file for, and that file
  std::string libraryName_;
  int byteOrder_ = 0;
  char processorId_[6] = {' ', ' ', ' ', ' ', ' ', ' '};
  bool statementWarning_ = true, functionWarning_ = true;
  Omf* omf_ = nullptr;
  bool adopted_ = false;
  using DeleteOmfFn = int (*)(Omf*);
  using NewOmfFn = Omf* (*)(HMODULE);
  DeleteOmfFn deleteOmf_ = nullptr;
  NewOmfFn newOmf_ = nullptr;
};

}  // namespace recordlens
