// Object names: the object-type table of each kernel (COSObjTyp), the name
// tables by type (COSNameType) kept by the name manager, and the OS ID
// header file (COSIDFile) that gives names to object numbers.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "mfc/cstring.h"
#include "win/base.h"

class COSsrv;
class CRtosMessage;

class COSObjTyp {
 public:
  struct Row {
    LONG type;
    LONG kind;
    const char* prefix;
    LONG nameId;
  };
  COSObjTyp(const Row* rows, int count) : rows_(rows), count_(count) {}
  virtual ~COSObjTyp() = default;

  // The type at the position, advancing it (to -1 after the last row).
  LONG NextId(int& position) const;
  LONG GetKindOfType(LONG type) const;
  LONG GetTypeOfKind(LONG kind) const;
  CString GetPrefix(LONG type) const;
  CString GetDisplayName(LONG type) const;
  int RowCount() const { return count_; }

 private:
  const Row* Find(LONG type) const;
  const Row* rows_;
  int count_;
};

class COSObjTypQuor : public COSObjTyp {
 public:
  COSObjTypQuor();
};
class COSObjTypQuori4 : public COSObjTyp {
 public:
  COSObjTypQuori4();
};
class COSObjTypVorn : public COSObjTyp {
 public:
  COSObjTypVorn();
};
// The table of a kernel kind (null for none).
COSObjTyp* MakeObjectTypeTable(DWORD kernelKind);

class COSNameType {
 public:
  LONG type = -1;
  std::vector<DWORD> ids;
  std::map<DWORD, std::string> names;
  std::set<std::string> used;

  void SetType(LONG t) { type = t; }
  int Add(DWORD id, const std::string& name);
  int Rename(DWORD id, const std::string& name);
  void Remove(DWORD id);
  BOOL GetName(DWORD id, std::string& name) const;
  void Clear();
};

class COSIDFile;

class COSNameManager {
 public:
  COSNameManager(COSsrv*& kernel, COSObjTyp*& types, CRtosMessage& reporter)
      : kernel_(kernel), types_(types), reporter_(reporter) {}

  int Build();
  BOOL Refresh();
  int GetName(DWORD id, LONG type, std::string& name) const;
  int AddName(DWORD id, LONG type, const std::string& name);
  int RenameName(DWORD id, LONG type, const std::string& name);
  BOOL HasName(DWORD id, LONG type) const;
  COSNameType* FindType(LONG type);
  std::string DefaultName(DWORD id, LONG type) const;
  void ClearNames();
  BOOL ApplyIdFile(const COSIDFile& file);

  std::vector<COSNameType> tables;

 private:
  COSNameType* Table(LONG type);
  const COSNameType* Table(LONG type) const;
  COSsrv*& kernel_;
  COSObjTyp*& types_;
  CRtosMessage& reporter_;
};

struct COSIDItem {
  LONG number = 0;
  std::string name;
};
struct COSIDItems {
  std::string name;
  std::vector<COSIDItem> entries;
};

class COSIDFile {
 public:
  std::string fileName;
  std::string timeStamp;
  std::vector<COSIDItems> sections;

  BOOL Load(const char* path);
  BOOL Lookup(const char* section, LONG number, std::string& name) const;
  BOOL IsUpToDate() const;
  static BOOL GetFileName(CString& path);
  static BOOL StoreFileName(const char* path);
};

namespace osmo {

inline constexpr const char* kIdFileMarker = "/* IDE uses the following information. Please do not edit.";
// "%02d:%02d:%02d %02d.%02d.%02d" of a file's last modification, local time; "" when it has none.
std::string FileTimeStamp(const std::string& path);

// The add-in's one object-type table and name manager.
COSObjTyp*& ObjectTypes();
COSNameManager& NameManager();
CRtosMessage& NameReporter();

}  // namespace osmo
