#include "modules.h"

#include "textutil.h"
#include "win/text.h"

namespace pilothub {

void CDbgFunctionLibraryArray::ClearMarks() {
  for (auto& r : records_) r->mark = 0;
}

int CDbgFunctionLibraryArray::MarkWanted(const std::vector<std::string>& names) {
  ClearMarks();
  if (names.empty()) return 0;
  int all = 1;
  for (const std::string& name : names) {
    CDbgFunctionLibrary* r = nullptr;
    for (auto& record : records_)
      if (zw::EqualNoCase(record->name, name)) {
        r = record.get();
        break;
      }
    if (r)
      r->mark = 1;
    else
      all = 0;
  }
  return all;
}

CDbgFunctionLibrary* CDbgFunctionLibraryArray::FindEntry(const std::string& name, int mark) {
  for (auto& r : records_)
    if (r->mark == mark && zw::EqualNoCase(r->name, name)) return r.get();
  return nullptr;
}

void CDbgFunctionLibraryArray::CopyEntriesWithMark(int mark, CDbgFunctionLibraryArray& target) const {
  for (const auto& r : records_)
    if (r->mark == mark) target.AddEntry(*r);
}

void CDbgFunctionLibraryArray::AddEntry(HMODULE module, const std::string& name) {
  auto r = std::make_unique<CDbgFunctionLibrary>();
  r->module = module;
  r->name = name;
  records_.push_back(std::move(r));
}

}  // namespace pilothub
