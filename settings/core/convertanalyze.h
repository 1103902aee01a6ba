// The range ("-ra") and area ("-P") options of a converter option string,
// grouped by output file, each range paired with the fill byte of the
// first area of its group that its output touches, and listed one row per
// range.  Numbers are read in the converter's own notations.
#pragma once

#include <mfc/cstring.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CListCtrl;

namespace settings {

// Output modes of a range.
enum : int { kOutputNone = -1, kOutputAbsolute = 0, kOutputPlus = 1, kOutputMinus = 2 };

class CRA {
 public:
  virtual ~CRA() = default;
  BOOL Parse(const char* argument, bool suffixNotation);
  std::uint32_t m_start = 0;
  std::uint64_t m_size = 0;
  int m_mode = kOutputNone;
  std::uint32_t m_output = 0xFFFFFFFFu;
  CString m_file;
};

class CP {
 public:
  virtual ~CP() = default;
  BOOL Parse(const char* argument, bool suffixNotation);
  std::uint32_t m_start = 0;
  std::uint32_t m_size = 0;
  int m_fill = 0;  // -1: none
  CString m_file;
};

class CRAP {
 public:
  virtual ~CRAP() = default;
  std::uint32_t m_start = 0;
  std::uint64_t m_size = 0;
  int m_mode = kOutputNone;
  std::uint32_t m_output = 0xFFFFFFFFu;
  int m_fill = -1;
  CString m_file;
};

class CRAPAnalyze {
 public:
  virtual ~CRAPAnalyze() = default;
  void Merge();
  void FillList(CListCtrl& list, const char* format) const;
  CString m_file;
  std::vector<std::unique_ptr<CRA>> m_ranges;
  std::vector<std::unique_ptr<CP>> m_areas;
  std::vector<std::unique_ptr<CRAP>> m_rows;
};

class CConvertAnalyze {
 public:
  CConvertAnalyze() = default;
  virtual ~CConvertAnalyze() = default;
  BOOL Parse(const char* text);
  BOOL MergeAll();
  void FillList(CListCtrl& list) const;
  BOOL AddRange(CRA* range);
  BOOL AddArea(CP* area);
  // The rows of every group in list order.
  std::vector<const CRAP*> Rows() const;

  CString m_format = "0x%08X";
  // Suffix notation ("-H") for numbers also when the text itself lacks
  // "-H" (a caller that passes only the range options).
  bool m_suffixNotation = false;
  CString m_rest;
  std::vector<std::unique_ptr<CRAPAnalyze>> m_groups;
  std::unique_ptr<CRAPAnalyze> m_noFile;

 private:
  // The group of a file (no case), made on first use; "" is the group
  // without file.
  CRAPAnalyze& GroupOf(const CString& file);
};

// The longest argument of one range or area option.
inline constexpr std::size_t kMaxRangeArgument = 1023;

// Reads the argument after an option into buffer; answers the index of the
// character that ended it (the text's length when the text did).
int NextArgument(const char* text, std::string& buffer);
BOOL SplitFields(const std::string& text, std::vector<std::string>& fields, const char* separators);
BOOL RangesOverlap(std::uint32_t rangeStart, std::uint32_t rangeEnd, std::uint32_t areaStart, std::uint32_t areaEnd);
// The text of one list cell for a row (columns 0 to 5).
CString RangeRowCell(const CRAP& row, int column, const char* format);

}  // namespace settings
