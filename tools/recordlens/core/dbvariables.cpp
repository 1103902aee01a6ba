// Logged variables: the program's variables, their binding to the log's
// variable ids, the byte images that turn partial writes into whole
// values, and the value queries of the data lists and snapshots.
#include <algorithm>
#include <cstring>

#include "omfinternal.h"
#include "recordlens/dbserver.h"
#include "win/text.h"

namespace recordlens {
namespace {

// The low bytes of a value word as a little-endian byte string.
void WordBytes(DWORD word, std::uint8_t out[4]) {
  for (int k = 0; k < 4; ++k) out[k] = static_cast<std::uint8_t>(word >> (8 * k));
}

// Writes the access's bytes into an image, cut at its end.
void Put(std::vector<std::uint8_t>& image, std::int64_t offset, DWORD word, int size) {
  std::uint8_t bytes[4];
  WordBytes(word, bytes);
  for (int k = 0; k < size && k < 4; ++k)
    if (offset + k >= 0 && offset + k < static_cast<std::int64_t>(image.size()))
      image[static_cast<std::size_t>(offset + k)] = bytes[k];
}

// The first n bytes (at most 4) of an image at offset as a word; bytes past
// its end read 0.
DWORD Take(const std::vector<std::uint8_t>& image, std::int64_t offset, int n) {
  DWORD word = 0;
  for (int k = 0; k < n && k < 4; ++k)
    if (offset + k >= 0 && offset + k < static_cast<std::int64_t>(image.size()))
      word |= static_cast<DWORD>(image[static_cast<std::size_t>(offset + k)]) << (8 * k);
  return word;
}

double TakeDouble(const std::vector<std::uint8_t>& image, std::int64_t offset) {
  std::uint8_t bytes[8] = {};
  for (int k = 0; k < 8; ++k)
    if (offset + k >= 0 && offset + k < static_cast<std::int64_t>(image.size()))
      bytes[k] = image[static_cast<std::size_t>(offset + k)];
  double value = 0;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

DWORD AddressOf(const ProgramVariable& v) { return static_cast<DWORD>(v.symbol.location); }

bool Overlaps(const rllink::DataRecord& r, DWORD address, int size) {
  const std::uint64_t a = r.address, b = a + r.size, lo = address, hi = lo + static_cast<std::uint32_t>(size);
  return a < hi && lo < b;
}

}  // namespace

bool CDBServer::addProgramVariable(int id, OmfVariableInfo symbol, const std::string& file,
                                   const std::string& function) {
  if (id != static_cast<int>(programVariables_.size()) + 1) return false;
  try {
    auto v = std::make_unique<ProgramVariable>();
    v->name = symbol.name ? symbol.name : "";
    v->functionName = function;
    v->fileName = file;
    v->symbol = std::move(symbol);
    programVariables_.push_back(std::move(v));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

int CDBServer::collectProgramVariables() {
  programVariables_.clear();
  auto Add = [&](OmfVariableInfo& v, const std::string& file, const std::string& function) {
    if (cancel_) return false;
    addProgramVariable(static_cast<int>(programVariables_.size()) + 1, std::move(v), file, function);
    return true;
  };
  for (OmfVariableInfo& v : omf_->GetGlobalVariables()) {
    const std::string file = v.scopeName ? v.scopeName : "";
    if (!Add(v, file, "")) return 2;
  }
  for (std::size_t s = 0; s < sourceList_.size(); ++s) {
    const OmfModuleItem& source = sourceList_[s];
    const std::string path = source.path ? source.path : "";
    for (OmfVariableInfo& v : omf_->GetModuleVariables(source.name))
      if (!Add(v, path, "")) return 2;
    if (s >= functionNames_.size()) continue;
    for (const std::string& function : functionNames_[s])
      for (OmfVariableInfo& v : omf_->GetFunctionVariables(source.name, function.c_str()))
        if (omf_->IsStaticKind(v.kind) && !Add(v, path, function)) return 2;
  }
  return 0;
}

const ProgramVariable* CDBServer::findProgramVariable(const std::string& name, const std::string& function,
                                                      const std::string& file) const {
  const std::string fileName = file.substr(file.rfind('\\') == std::string::npos ? 0 : file.rfind('\\') + 1);
  for (const auto& v : programVariables_) {
    if (omf_->IsGlobalKind(v->symbol.kind)) {
      if (zw::EqualNoCase(v->name, name)) return v.get();
    } else if (omf_->IsStaticKind(v->symbol.kind)) {
      if (zw::EqualNoCase(v->name, name) && zw::EqualNoCase(v->functionName, function) && v->fileName == fileName)
        return v.get();
    }
  }
  return nullptr;
}

int CDBServer::findLoggedVariable(const ProgramVariable& symbol) const {
  for (const auto& [id, v] : logged_) {
    if (!v.symbol) continue;
    if (omf_->IsGlobalKind(symbol.symbol.kind) && v.symbol->name == symbol.name) return id;
    if (omf_->IsStaticKind(symbol.symbol.kind) && v.symbol->name == symbol.name &&
        v.symbol->fileName == symbol.fileName)
      return id;
  }
  return -1;
}

const LogVariable* CDBServer::loggedVariable(int id) const {
  auto it = logged_.find(id);
  return it == logged_.end() ? nullptr : &it->second;
}

void CDBServer::addLoggedVariable(const rllink::Variable& entry) {
  const ProgramVariable* found = findProgramVariable(entry.name, entry.function, entry.file);
  if (!found) return;
  LogVariable v;
  v.name = found->name;
  v.function = found->functionName;
  v.file = found->fileName;
  v.symbol = found;
  LogVariable& stored = logged_[entry.id] = std::move(v);
  fillVariableImage(entry.id, stored);
}

bool CDBServer::registerVariable(const rllink::Variable& variable) {
  logged_.erase(variable.id);
  if (!findProgramVariable(variable.name, variable.function, variable.file)) return false;
  addLoggedVariable(variable);
  return true;
}

void CDBServer::removeVariable(int id) { logged_.erase(id); }

void CDBServer::rebindVariables() {
  for (auto& [id, v] : logged_) {
    const ProgramVariable* found = findProgramVariable(v.name, v.function, v.file);
    if (!found) continue;
    v.symbol = found;
    fillVariableImage(id, v);
  }
}

void CDBServer::fillVariableImage(int id, LogVariable& v) {
  v.size = v.symbol && v.symbol->symbol.type ? std::max(0, v.symbol->symbol.type->size) : 0;
  v.imageA.assign(static_cast<std::size_t>(v.size), 0xFF);
  v.imageB.assign(static_cast<std::size_t>(v.size), 0xFF);
  v.unset.assign(static_cast<std::size_t>(v.size), 1);
  v.unsetCount = v.size;
  if (!v.symbol) return;
  const DWORD base = AddressOf(*v.symbol);
  // Each byte starts as it was before its first write; never written: 0xFF.
  for (const rllink::DataRecord& r : data_) {
    if (r.id != id || v.unsetCount == 0) continue;
    const std::uint64_t offset = std::uint64_t{r.address} - base;
    if (r.address < base || offset >= static_cast<std::uint64_t>(v.size)) continue;
    std::uint8_t bytes[4];
    WordBytes(r.before, bytes);
    for (std::uint64_t k = 0; k < r.size && k < 4 && offset + k < static_cast<std::uint64_t>(v.size); ++k) {
      const auto at = static_cast<std::size_t>(offset + k);
      if (!v.unset[at]) continue;
      v.imageA[at] = v.imageB[at] = bytes[k];
      v.unset[at] = 0;
      --v.unsetCount;
    }
  }
}

std::optional<std::string> CDBServer::formatAccessSymbol(int id, DWORD address, int size) {
  const LogVariable* v = loggedVariable(id);
  if (!v || !v->symbol) return std::nullopt;
  std::string text = v->symbol->name;
  const OmfTypeInfo* type = v->symbol->symbol.type.get();
  if (type && omf_->IsValueAggregate(*type))
    omf_->AppendMemberPath(*type, v->symbol->fileName.c_str(), address, size, AddressOf(*v->symbol), 0, text);
  if (text.empty()) return std::nullopt;
  return text;
}

void CDBServer::decodeDataValues() {
  if (decoded_) return;
  decoded_ = true;
  if (values_.size() != data_.size()) values_.assign(data_.size(), DecodedValue{});
  const bool bigEndian = byteOrder() == 1;
  for (std::size_t i = 0; i < data_.size(); ++i) {
    rllink::DataRecord& r = data_[i];
    auto it = logged_.find(r.id);
    if (it == logged_.end() || !it->second.symbol || it->second.imageA.empty()) continue;
    LogVariable& v = it->second;
    const OmfTypeInfo* type = v.symbol->symbol.type.get();
    if (!type) continue;
    const DWORD base = AddressOf(*v.symbol);
    AccessLeaf leaf;
    const int leafSize = omf_->LocateAccessLeaf(*type, r.address, r.size, v.symbol->fileName.c_str(), base, leaf);
    const std::int64_t offset = std::int64_t{r.address} - base;
    if (leafSize <= 0 || offset < 0 || offset >= v.size) continue;
    const std::int64_t u = std::int64_t{leaf.base} - base;
    DWORD mapped = static_cast<DWORD>(offset);
    omf_->MapAccessAddress(leaf.kind, leafSize, bigEndian, r.size, static_cast<DWORD>(u), mapped);
    DecodedValue& slot = values_[i];
    const DWORD before = r.before, after = r.after;
    if (leaf.inStructLeaf) {
      Put(v.imageB, mapped, before, r.size);
      slot.before = TakeDouble(v.imageB, u);
      Put(v.imageB, mapped, after, r.size);
      slot.after = TakeDouble(v.imageB, u);
      slot.ownsValues = true;
    } else if (leaf.isDouble) {
      Put(v.imageA, mapped, before, r.size);
      slot.before = TakeDouble(v.imageA, u);
      Put(v.imageA, mapped, after, r.size);
      slot.after = TakeDouble(v.imageA, u);
      slot.ownsValues = true;
    } else {
      Put(v.imageA, mapped, before, r.size);
      r.before = Take(v.imageA, u, leafSize);
      Put(v.imageA, mapped, after, r.size);
      r.after = Take(v.imageA, u, leafSize);
    }
    if (!leaf.inStructLeaf) v.imageB = v.imageA;
    slot.leafBase = leaf.base;
    slot.leafSize = static_cast<std::uint8_t>(std::min(leafSize, 255));
  }
}

std::string CDBServer::formatRecordValue(const OmfTypeInfo& type, DWORD base, const char* source, int record,
                                         bool before, bool hex) {
  if (record < 0 || record >= dataCount()) return std::string();
  const rllink::DataRecord& r = data_[static_cast<std::size_t>(record)];
  const DecodedValue& slot = values_[static_cast<std::size_t>(record)];
  const double* value = slot.ownsValues ? (before ? &slot.before : &slot.after) : nullptr;
  return omf_->FormatAccessValue(type, base, source, before ? r.before : r.after, r.address, r.size, value, false, hex);
}

int CDBServer::getData(int id, DWORD address, int size, DWORD time, std::string& first, std::string& second, bool hex,
                       int memberKind) {
  (void)memberKind;
  const int kept = std::min(filteredData_, dataCount());
  auto Format = [&](int i, bool before) {
    const rllink::DataRecord& r = data_[static_cast<std::size_t>(i)];
    const DecodedValue& slot = values_[static_cast<std::size_t>(i)];
    const LogVariable& v = *loggedVariable(id);
    const double* value = slot.ownsValues ? (before ? &slot.before : &slot.after) : nullptr;
    const DWORD access = slot.leafSize ? slot.leafBase : r.address;
    const int accessSize = slot.leafSize ? slot.leafSize : r.size;
    int typeSize = 0, kind = 0;
    return omf_->FormatMemberValue(*v.symbol->symbol.type, AddressOf(*v.symbol), v.symbol->fileName.c_str(), accessSize,
                                   before ? r.before : r.after, access, address, value, hex, typeSize, kind);
  };
  auto Usable = [&] {
    const LogVariable* v = loggedVariable(id);
    return v && v->symbol && v->symbol->symbol.type;
  };
  for (int i = 0; i < kept; ++i) {
    const rllink::DataRecord& r = data_[static_cast<std::size_t>(i)];
    if (r.id != id || r.stamp < time || !Overlaps(r, address, size)) continue;
    if (!Usable()) return -1;
    if (r.stamp == time) {
      first = Format(i, true);
      second = Format(i, false);
      return 1;
    }
    first = second = Format(i, true);
    return 2;
  }
  for (int i = kept - 1; i >= 0; --i) {
    const rllink::DataRecord& r = data_[static_cast<std::size_t>(i)];
    if (r.id != id || !Overlaps(r, address, size)) continue;
    if (!Usable()) return -1;
    first = second = Format(i, false);
    return 2;
  }
  return 0;
}

long long CDBServer::findNextChange(DWORD time, int id) const {
  const int kept = std::min(filteredData_, dataCount());
  for (int i = 0; i < kept; ++i) {
    const rllink::DataRecord& r = data_[static_cast<std::size_t>(i)];
    if (r.stamp > time && (id == -1 || r.id == id)) return r.stamp;
  }
  return -1;
}

long long CDBServer::findPreviousChange(DWORD time, int id) const {
  const int kept = std::min(filteredData_, dataCount());
  for (int i = kept - 1; i >= 0; --i) {
    const rllink::DataRecord& r = data_[static_cast<std::size_t>(i)];
    if (r.stamp < time && (id == -1 || r.id == id)) return r.stamp;
  }
  return -1;
}

}  // namespace recordlens
