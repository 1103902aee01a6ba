// The address input of the event setting dialog: a sheet with one page
// (CEventSupportProperty1) that builds an address text from a source file
// and a line (or a line range), or from a file, a function and a
// variable.
#pragma once

#include <string>

#include "mfc/propsheet.h"

namespace stopview {

// The main source file (without folder) of the module that holds the
// function, or the variable when no function is named; empty when the
// object-file manager knows neither.
std::string MainSourceOf(const std::string& function, const std::string& variable);

class CEventSupportProperty1 : public CPropertyPage {
 public:
  enum { IDD = 9140 };
  CEventSupportProperty1();
  bool m_lineMode = true;
  std::string m_file, m_function, m_line, m_variable;
  // The results: the address text, its type, the file found.
  std::string m_address;
  int m_addressType = -1;
  std::string m_foundFile;
  // Builds the address text from the fields; false (the page stays) when
  // the source file cannot be found.
  bool BuildAddress();
  BOOL OnApply() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  BOOL OnInitDialog() override;
  void ReadFields();
};

class CAddressInputSheet : public CPropertySheet {
 public:
  explicit CAddressInputSheet(CWnd* parent = nullptr);
  CEventSupportProperty1 m_page;

 protected:
  BOOL OnInitDialog() override;
};

}  // namespace stopview
