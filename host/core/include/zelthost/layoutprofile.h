// The window-layout file of a workspace: a small INI-like profile that
// keeps the layout tree's nodes, one section per node.
//
// File: empty lines and "#" lines are skipped; "[name]" opens a section;
// "key=value" inside a section (the first "=" splits; the first value of a
// key stays); other lines and key lines before the first section are
// skipped.  Written as "[name]" and "key=value" lines in stored order.
//
// These are not the project service's INI cache classes of the same names
// (projhub::CProfileData): keys keep their case and their order here.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "win/base.h"

namespace zhost {

class CSectionData {
 public:
  explicit CSectionData(std::string name) : m_name(std::move(name)) {}

  // Adds the key when it is new; an existing key keeps its value.
  void SetValue(const std::string& key, const std::string& value);

  std::string m_name;
  std::vector<std::string> m_keys;  // in file order
  std::map<std::string, std::string> m_values;
};

class CProfileData {
 public:
  CProfileData();
  ~CProfileData();
  CProfileData(const CProfileData&) = delete;
  CProfileData& operator=(const CProfileData&) = delete;

  // Reads the file's sections (after those already held); TRUE when it
  // could be opened.  Of sections with one name, lookups find the last.
  BOOL ReadProfile(const char* path);
  // Writes every section; the file is replaced in one step.
  BOOL WriteProfile(const char* path);
  // Creates the section (at the end) when missing; a key already present
  // keeps its value.
  BOOL SetProfileValue(const char* section, const char* key, const char* value);
  // Copies the value into buffer (size bytes with the NUL, cut between
  // characters); FALSE and an empty buffer when section or key is missing.
  BOOL GetProfileValue(const char* section, const char* key, char* buffer, int size) const;
  // Appends the section's keys in order; FALSE for a missing section.
  BOOL GetProfileKeys(const char* section, std::vector<std::string>& keys) const;
  // Deletes the first section of that name (no case); FALSE when none.
  BOOL DeleteProfileSection(const char* name);
  void ClearProfile();

  const std::string& GetPath() const { return m_path; }
  const std::vector<std::unique_ptr<CSectionData>>& GetSections() const { return m_sections; }
  CSectionData* FindSection(const char* name) const;

 private:
  void Remap(const std::string& name);

  std::string m_path;
  std::vector<std::unique_ptr<CSectionData>> m_sections;
  std::map<std::string, CSectionData*> m_map;
};

// The storage strategy of the layout tree: each node is addressed by its
// path, the names of the nodes from the root joined by "." (see
// NodePath), which is also its section name.  Children are listed in the
// node's section as "ptn_Child1", "ptn_Child2" ... holding their names.
class CMySECPTNStrategyProfile {
 public:
  explicit CMySECPTNStrategyProfile(const char* path);
  virtual ~CMySECPTNStrategyProfile();

  static std::string NodePath(const std::vector<std::string>& names);

  // Deletes the node's section; FALSE for an empty path.
  virtual BOOL DeleteNode(const std::string& nodePath);
  virtual BOOL WriteNodeValue(const std::string& nodePath, const char* key, const char* value);
  virtual BOOL WriteNodeChildren(const std::string& nodePath, const std::vector<std::string>& children);
  // Empties the lists, then sorts the section's keys: "ptn_Child..." keys
  // give child names, the others keys and values (at most 255 characters
  // each).  TRUE also for a missing section; FALSE for an empty path.
  virtual BOOL ReadNode(const std::string& nodePath, std::vector<std::string>& children, std::vector<std::string>& keys,
                        std::vector<std::string>& values);
  // Empties the list and lists the section's keys; FALSE for an empty path.
  virtual BOOL GetNodeKeys(const std::string& nodePath, std::vector<std::string>& keys);

  BOOL Load() { return m_profile.ReadProfile(m_path.c_str()); }
  BOOL Save() { return m_profile.WriteProfile(m_path.c_str()); }
  CProfileData& GetProfile() { return m_profile; }

  static constexpr const char* kChildPrefix = "ptn_Child";
  static constexpr const char* kPathSeparator = ".";

 private:
  std::string m_path;
  CProfileData m_profile;
};

}  // namespace zhost
