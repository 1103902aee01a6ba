// The filters of the coverage tree: four built in (all, at least 10 code
// lines, rate at most 50, rate 0) and the user's, chosen by the tool bar's
// combo index (4 and up: user filter index - 4).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model.h"

namespace reachview {

// 0 in a field is no bound.
struct UserFilter {
  std::uint32_t linesMin = 0, linesMax = 0;
  std::uint16_t rateMin = 0, rateMax = 0;
  bool Empty() const { return !linesMin && !linesMax && !rateMin && !rateMax; }
};

bool FilterPasses(int selection, const CoverageRecord& record, const std::vector<UserFilter>& filters);
// The filter's name from the texts 11208 to 11213.
std::string FilterName(const UserFilter& filter);
// The texts of the combo: the built-in names, then the user filters'.
std::vector<std::string> FilterComboTexts(const std::vector<UserFilter>& filters);

// The source's functions that the filter lets through: [source] alone for
// a source without functions, [source, functions...] otherwise; FALSE
// when the filter leaves the source out or SymStore cannot answer.
bool FilteredFunctions(const CoverageModel& model, const std::string& source, int selection,
                       const std::vector<UserFilter>& filters, std::vector<std::string>& list);

}  // namespace reachview
