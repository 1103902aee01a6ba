// Per configuration, the files a source includes (DependencyRecord), with
// the text form kept in the project's dependency file (".zde"):
//   "<cfg>=<count>", then per entry "<cfg><i>=<kind>|<path>" (or
//   "<cfg><i>=<path>" when the kind is empty), then "<cfg>stamp=<stamp>".
#pragma once

#include <string>
#include <vector>

#include "projhub/profiledata.h"
#include "win/base.h"

namespace projhub {

using StringArray = std::vector<std::string>;

class DependencyRecord {
 public:
  DependencyRecord() = default;
  explicit DependencyRecord(std::string configuration) : m_configuration(std::move(configuration)) {}
  // A copy holds the same configuration, stamp and lists.
  DependencyRecord(const DependencyRecord&) = default;
  DependencyRecord& operator=(const DependencyRecord&) = default;
  virtual ~DependencyRecord() = default;

  // Empties the lists and the stamp; the record is no longer valid.
  void Clear();
  // Appends one dependency; kind "1" quoted include, "0" angle-bracket
  // include, empty for a library of a linker command file.
  void Add(const std::string& path, const std::string& kind);
  int GetCount() const { return static_cast<int>(m_paths.size()); }

  // The record's lines: count, entries, stamp.
  BOOL Write(CLineWriter& out) const;
  // The inverse of Write, once the caller has read the "<cfg>=<count>"
  // line (the configuration is set from it by the caller): reads up to
  // `count` entry lines and the stamp line.  A line of another form is
  // given back to the reader.  The record is valid afterwards; FALSE when
  // fewer than `count` entries were found.
  BOOL Read(CLineReader& in, int count);
  // Splits "<cfg>=<count>": FALSE when the line has no "=" or the count
  // is not a decimal number.
  static BOOL ParseHeader(const std::string& line, std::string& configuration, int& count);

  int m_valid = 0;
  std::string m_stamp;
  std::string m_configuration;
  StringArray m_paths;
  StringArray m_kinds;  // parallel to m_paths
  // Set when the record was made or changed since the dependency file was
  // last written.
  BOOL m_changed = FALSE;
};

}  // namespace projhub
