/*
 * Decides which functions of a source the coverage tree lists, and builds the filters' display
 * names. FilteredFunctions takes the names from the model and puts each one's coverage record
 * through FilterPasses. The selection number is the combo index, so FilterComboTexts must keep the
 * order that FilterPasses expects.
 */
#include "filters.h"

#include "resources.h"

namespace reachview {

bool FilterPasses(int selection, const CoverageRecord& record, const std::vector<UserFilter>& filters) {
  const auto lines = static_cast<std::uint32_t>(record.total);
  switch (selection) {
    case 1:
      return record.total >= 10;
    case 2:
      return record.rate <= 50.0f;
    case 3:
      return record.rate == 0.0f;
    default:
      break;
  }
  // Selection 0 and negative numbers let everything through.
  if (selection < 4) return true;
  // Selection 4 is user filter 0. An index past the end also passes, so a stale selection hides
  // nothing.
  const std::size_t index = static_cast<std::size_t>(selection - 4);
  if (index >= filters.size()) return true;
  const UserFilter& f = filters[index];
  return (!f.linesMin || lines >= f.linesMin) && (!f.linesMax || lines <= f.linesMax) &&
         (!f.rateMin || record.rate >= f.rateMin) && (!f.rateMax || record.rate <= f.rateMax);
}

// The comma appears only when both the lines part and the rate part are present; an empty filter
// gives an empty name.
std::string FilterName(const UserFilter& f) {
  std::string name;
  if (f.linesMin || f.linesMax) {
    name += AddinText(kTextFilterLines);
    if (f.linesMin) name += std::to_string(f.linesMin) + AddinText(kTextFilterLinesMin);
    if (f.linesMax) name += std::to_string(f.linesMax) + AddinText(kTextFilterLinesMax);
  }
  if (f.rateMin || f.rateMax) {
    if (!name.empty()) name += ",";
    name += AddinText(kTextFilterRate);
    if (f.rateMin) name += std::to_string(f.rateMin) + AddinText(kTextFilterRateMin);
    if (f.rateMax) name += std::to_string(f.rateMax) + AddinText(kTextFilterRateMax);
  }
  return name;
}

std::vector<std::string> FilterComboTexts(const std::vector<UserFilter>& filters) {
  std::vector<std::string> texts;
  for (unsigned i = 0; i < 4; ++i) texts.push_back(AddinText(kTextBuiltinFilter0 + i));
  for (const UserFilter& f : filters) texts.push_back(FilterName(f));
  return texts;
}

bool FilteredFunctions(const CoverageModel& model, const std::string& source, int selection,
                       const std::vector<UserFilter>& filters, std::vector<std::string>& list) {
  std::vector<std::string> all;
  list.clear();
  if (!model.FunctionsOfSource(source, all)) return false;
  // A source without functions is judged by its own record.
  if (all.size() == 1) {
    if (selection > 0 && !FilterPasses(selection, model.CoverageOfSource(source, source), filters)) return false;
    list = all;
    return true;
  }
  if (selection <= 0) {
    list = all;
    return true;
  }
  // The first entry is the source itself and is kept untested; if no function joins it, the source
  // is left out.
  list.push_back(source);
  for (std::size_t i = 1; i < all.size(); ++i)
    if (FilterPasses(selection, model.CoverageOfSource(source, all[i]), filters)) list.push_back(all[i]);
  if (list.size() == 1) {
    list.clear();
    return false;
  }
  return true;
}

}  // namespace reachview
