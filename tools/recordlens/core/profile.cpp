// Execution count tables of the profilers.
#include "recordlens/profile.h"

#include <algorithm>
#include <new>

#include "recordlens/dbserver.h"

namespace recordlens {
namespace {

bool ProfileInRange(DWORD address, std::uint64_t start, std::uint64_t size) {
  return address >= start && address < start + size;
}

}  // namespace

ProfileRow& ProfileTable::Append(int index) {
  rows_.push_back(std::make_unique<ProfileRow>());
  rows_.back()->index = index;
  return *rows_.back();
}

int ProfileTable::CountInRange(DWORD start, DWORD size) const {
  int count = 0;
  for (int i = 0; i < db_.execCount(); ++i)
    if (ProfileInRange(db_.execRecord(i).address, start, size)) ++count;
  return count;
}

std::unique_ptr<ProfileRowList> ProfileTable::BuildFunctionProfile(const std::vector<ProfileEntry>& selection,
                                                                   Progress* progress) {
  try {
    auto list = std::make_unique<ProfileRowList>();
    rows_.clear();
    totalRow_ = nullptr;
    selectionNames_.clear();
    for (const ProfileEntry& e : selection) selectionNames_.push_back(e.name);
    const int n = static_cast<int>(selection.size());
    if (n == 0) return list;
    StepMarks marks(n);
    std::vector<ProfileRow*> sorted;
    for (int i = 0; i < n; ++i) {
      if (progress && marks.Due(i)) {
        if (progress->IsCancelled()) {
          db_.addMessage("MESSAGE, Canceled by user");
          return list;
        }
        progress->OffsetPos(marks.barStep());
      }
      const ProfileEntry& e = selection[static_cast<std::size_t>(i)];
      if (e.kind == kProfileKindFunction && !e.function) continue;
      if (e.kind == kProfileKindSection && !e.section) continue;
      if (e.kind != kProfileKindFunction && e.kind != kProfileKindSection && !e.function && !e.section) continue;
      // The row keeps its entry's position, so the names stay right when an
      // entry before it has no symbol record.
      ProfileRow& row = Append(i);
      if (e.kind == kProfileKindFunction)
        row.value = CountInRange(e.function->startAddress, e.function->size);
      else if (e.kind == kProfileKindSection)
        row.value = CountInRange(e.section->start, e.section->size);
      sorted.push_back(&row);
    }
    for (std::size_t j = 0; j + 1 < sorted.size(); ++j)
      for (std::size_t i = j + 1; i < sorted.size(); ++i)
        if (sorted[j]->value < sorted[i]->value) std::swap(sorted[j], sorted[i]);
    const int records = db_.execCount();
    timeSpan_ = records > 0 ? db_.getTime(records - 1, LOG_EXEC) + 1 - db_.getTime(0, LOG_EXEC) : 0;
    ProfileRow& last = Append(n);
    last.value = static_cast<std::int32_t>(timeSpan_);
    totalRow_ = &last;
    sorted.push_back(&last);
    if (progress) progress->OffsetPos(marks.barStep());
    list->rows.assign(sorted.begin(), sorted.end());
    list->count = list->shown = static_cast<std::int32_t>(list->rows.size());
    return list;
  } catch (const std::bad_alloc&) {
    CDBServer::showMemoryFailure();
    return nullptr;
  }
}

std::string ProfileTable::RowName(const ProfileRow& row) const {
  if (&row == totalRow_) return "Total";
  if (row.index < 0 || row.index >= static_cast<int>(selectionNames_.size())) return "";
  return selectionNames_[static_cast<std::size_t>(row.index)];
}

std::unique_ptr<ProfileRowList> ProfileTable::BuildCallProfile(const char* source, const char* function) {
  try {
    auto list = std::make_unique<ProfileRowList>();
    const int records = db_.execCount();
    if (records == 0) return list;
    rows_.clear();
    totalRow_ = nullptr;
    std::unique_ptr<OmfFunctionInfo> info = db_.omf().GetFunctionInfo(function, source);
    if (!info) return list;
    const std::uint64_t start = info->startAddress, size = info->size;
    std::vector<ProfileRow*> calls;
    int i = 0;
    while (i < records) {
      if (!db_.execIndex(i).functionChange || db_.execRecord(i).address != start) {
        ++i;
        continue;
      }
      ProfileRow& row = Append(static_cast<int>(rows_.size()));
      row.value = static_cast<std::int32_t>(calls.size() + 1);
      row.startRecord = i;
      std::unique_ptr<OmfFunctionInfo> caller =
          i > 0 ? db_.omf().GetFunctionInfoAtAddress(db_.execRecord(i - 1).address) : nullptr;
      int r = i + 1;
      while (r < records) {
        const DWORD pc = db_.execRecord(r).address;
        if (ProfileInRange(pc, start, size)) {
          ++r;
        } else if (caller && ProfileInRange(pc, caller->startAddress, caller->size)) {
          break;
        } else {
          const int from = r;
          while (r < records && !ProfileInRange(db_.execRecord(r).address, start, size)) ++r;
          row.sub += r - from;
        }
      }
      if (r < records) {
        row.endRecord = r;
        row.total = r - i;
      } else {
        row.endRecord = records - 1;
        row.total = records - i;
      }
      row.self = row.total - row.sub;
      calls.push_back(&row);
      i = r;
    }
    if (calls.empty()) Append(0);
    if (calls.size() >= 2) {
      ProfileRow mx, mn, sum;
      mx.total = mx.self = mx.sub = INT32_MIN;
      mn.total = mn.self = mn.sub = INT32_MAX;
      long long total = 0, self = 0, sub = 0;
      for (const ProfileRow* c : calls) {
        mx.total = std::max(mx.total, c->total), mx.self = std::max(mx.self, c->self);
        mx.sub = std::max(mx.sub, c->sub);
        mn.total = std::min(mn.total, c->total), mn.self = std::min(mn.self, c->self);
        mn.sub = std::min(mn.sub, c->sub);
        total += c->total, self += c->self, sub += c->sub;
      }
      const long long n = static_cast<long long>(calls.size());
      auto Summary = [&](int value, long long t, long long s, long long u) {
        ProfileRow& row = Append(static_cast<int>(rows_.size()));
        row.value = value;
        row.startRecord = -1;
        row.total = static_cast<std::int32_t>(t), row.self = static_cast<std::int32_t>(s);
        row.sub = static_cast<std::int32_t>(u);
      };
      Summary(kProfileMax, mx.total, mx.self, mx.sub);
      Summary(kProfileMin, mn.total, mn.self, mn.sub);
      Summary(kProfileAverage, total / n, self / n, sub / n);
      Summary(kProfileTotal, total, self, sub);
    }
    for (const auto& row : rows_) list->rows.push_back(row.get());
    list->count = list->shown = static_cast<std::int32_t>(list->rows.size());
    return list;
  } catch (const std::bad_alloc&) {
    CDBServer::showMemoryFailure();
    return nullptr;
  }
}

}  // namespace recordlens
