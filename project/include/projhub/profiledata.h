// The project service's in-memory INI structures: a whole INI file
// (CProfileData), a cache of values grouped by a name (CCashProfileData)
// and a named list with a time stamp stored inside a section
// (CSectionList).
//
// These are not the host's layout profile classes of the same names
// (zhost::CProfileData): keys here are upper-cased and sections compare
// without case.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "win/base.h"

namespace projhub {

using StringArray = std::vector<std::string>;

// One section: its name as written and its values by upper-cased key.
class CSectionData {
 public:
  explicit CSectionData(std::string name = {}) : m_name(std::move(name)) {}

  std::string m_name;
  std::map<std::string, std::string> m_values;
};

class CProfileData {
 public:
  CProfileData();
  ~CProfileData();
  CProfileData(const CProfileData&) = delete;
  CProfileData& operator=(const CProfileData&) = delete;

  // Appends the file's sections (sections already read stay: two files
  // merge); the file's attributes stay as they are.  FALSE when the file
  // cannot be opened.  Lines: empty and "#" lines skipped, "[name]"
  // opens a section, "key=value" (key upper-cased, the first value of a
  // key wins) inside a section; other lines are skipped.
  BOOL Read(const char* path);
  // Rewrites the whole file ("[name]" then "KEY=value" lines, CR LF);
  // the file is replaced in one step, so a failed write leaves it as it
  // was.  FALSE when it cannot be written; a read-only file is not made
  // writable and stays unchanged.
  BOOL Write(const char* path);
  // Sets a value in memory in the first section of that name (no case),
  // appending a new section when there is none.
  BOOL WriteValue(const char* section, const char* key, const char* value);
  // The first value of the key in the sections of that name, in order.
  BOOL GetValue(const char* section, const char* key, std::string& value) const;
  CSectionData* FindSection(const char* name) const;
  void DeleteAll();

  const std::string& GetPath() const { return m_path; }
  const std::vector<std::unique_ptr<CSectionData>>& GetSections() const { return m_sections; }

 private:
  std::string m_path;
  std::vector<std::unique_ptr<CSectionData>> m_sections;
};

// One group of the cache: case-sensitive keys.
class COneCashProfileData {
 public:
  explicit COneCashProfileData(std::string name = {}) : m_name(std::move(name)) {}
  BOOL SetValue(const char* key, const char* value);
  // Empties `value`, then TRUE and the value when the key is present.
  BOOL Lookup(const char* key, std::string& value) const;

  std::string m_name;
  std::map<std::string, std::string> m_values;
};

class CCashProfileData {
 public:
  COneCashProfileData* FindGroup(const char* group) const;
  // Creates the group at the end when missing.
  BOOL SetValue(const char* group, const char* key, const char* value);
  // FALSE (value untouched) when the group is missing; else Lookup.
  BOOL GetValue(const char* group, const char* key, std::string& value) const;
  BOOL HasGroup(const char* group) const { return FindGroup(group) != nullptr; }
  BOOL RemoveGroup(const char* group);
  void RemoveAll() { m_groups.clear(); }

 private:
  std::vector<std::unique_ptr<COneCashProfileData>> m_groups;
};

// Line streams for CSectionList.
class CLineWriter {
 public:
  virtual ~CLineWriter() = default;
  // Writes the line and a newline.
  virtual BOOL WriteLine(const std::string& line) = 0;
};

class CLineReader {
 public:
  virtual ~CLineReader() = default;
  // The next line without its end; FALSE at the end.
  virtual BOOL ReadLine(std::string& line) = 0;
  // Gives a line back: the next ReadLine answers it.
  virtual void PushBack(const std::string& line) = 0;
};

// Line streams over text in memory.
class CTextLineWriter : public CLineWriter {
 public:
  BOOL WriteLine(const std::string& line) override;
  std::string m_text;
};

class CTextLineReader : public CLineReader {
 public:
  explicit CTextLineReader(const std::string& text);
  BOOL ReadLine(std::string& line) override;
  void PushBack(const std::string& line) override;

 private:
  std::vector<std::string> m_lines;
  std::size_t m_next = 0;
  std::vector<std::string> m_pushed;
};

// The stamp form of a file time: local time "%04d-%02d-%02d %02d:%02d:%02d",
// so that stamps compare as text in time order.
std::string FormatStamp(const FILETIME& time);

class CSectionList {
 public:
  CSectionList() { Init(); }
  // Copies name, stamp, values and status; the copy is marked loaded.
  CSectionList(const CSectionList& other);
  CSectionList& operator=(const CSectionList&) = delete;

  CSectionList& Init();
  void Clear();
  // "N=C", then "N<i>=<status>|<value>" or "N<i>=<value>", then
  // "Nstamp=<stamp>".
  BOOL Write(CLineWriter& out) const;
  // Reads `count` entry lines (after the caller read "N=C") and an
  // optional stamp line; FALSE when a line is missing.
  BOOL Read(CLineReader& in, int count);
  // TRUE when the name matches (no case) and a listed file was written
  // after the stamp; FALSE at the first file whose status cannot be read.
  BOOL IsOutOfDate(const char* name) const;

  BOOL m_loaded = FALSE;
  std::string m_stamp;
  std::string m_name;
  StringArray m_values;
  StringArray m_status;
};

}  // namespace projhub
