// The fixed table of source-file classes: which tool handles an extension,
// its kind for the include scanner, and which extensions are headers.
// Extensions are written without the dot and compare without case.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "win/base.h"

namespace projhub {

class CLanguage {
 public:
  CLanguage(const char* name, const char* extensions, int kind);

  // TRUE and out = the row's name when the row lists the extension; else
  // out emptied and FALSE.
  BOOL FindExt(const char* extension, std::string& name) const;
  BOOL HasExt(const char* extension) const;

  const std::string& GetName() const { return m_name; }
  int GetKind() const { return m_kind; }

 private:
  std::string m_name;        // tool role ("CC", "AS" ...) or "EXT"
  std::string m_extensions;  // ";"-separated
  std::vector<std::string> m_extensionList;
  int m_kind;
};

class CLangTools {
 public:
  CLangTools();

  // The first row of the tool list that lists the extension.
  BOOL GetToolName(const char* extension, std::string& name) const;
  // The kind of the first row of the kind list that lists it; 0 otherwise.
  int GetLanguageKind(const char* extension) const;
  BOOL IsHeaderExtension(const char* extension) const;

 private:
  std::vector<std::unique_ptr<CLanguage>> m_tools;
  std::vector<std::unique_ptr<CLanguage>> m_kinds;
  std::vector<std::unique_ptr<CLanguage>> m_headers;
};

// The module's one table.
const CLangTools& LangTools();

}  // namespace projhub
