// The log database's life, operation messages, record access and the
// catalogue of the loaded log's version.
#include "recordlens/dbserver.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "mfc/dialog.h"
#include "recordlens/catalogue.h"
#include "ui/queue.h"

namespace recordlens {

CDBServer::CDBServer() : CDBServer(std::make_unique<OmfWrapper>()) {}

CDBServer::CDBServer(std::unique_ptr<OmfWrapper> omf) : omf_(std::move(omf)) {
  omf_->ClearBinding();
  switch (omf_->Initialize()) {
    case 0:
      initialised_ = true;
      break;
    case 1:
      addMessage("FATAL, Can not find omf.dll");
      break;
    case 2:
      addMessage("FATAL, Illegal dll version");
      break;
    default:
      addMessage("FATAL, Failure to Initialyze omf.dll");
      break;
  }
}

CDBServer::~CDBServer() {
  releaseLog();
  releaseObjectFile();
  if (initialised_) {
    try {
      omf_->Release();
    } catch (...) {
    }
  }
}

void CDBServer::cancelAndWait() {
  if (!busy_) return;
  cancel_ = true;
  while (busy_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

void CDBServer::releaseLog() {
  busy_ = true;
  exec_.clear();
  exec_.shrink_to_fit();
  index_.clear();
  index_.shrink_to_fit();
  statements_.clear();
  statements_.shrink_to_fit();
  functionChanges_ = 0;
  messages_.clear();
  data_.clear();
  values_.clear();
  filteredData_ = 0;
  decoded_ = false;
  freeCoverage();
  if (!online_) areas_.clear();
  busy_ = false;
}

void CDBServer::dropSourceCaches() {
  statements_.clear();
  statements_.shrink_to_fit();
  freeCoverage();
}

void CDBServer::releaseObjectFile() {
  functionNames_.clear();
  sourceList_.clear();
  if (online_) {
    // Logged variables come over the pipe online: they stay, unbound until
    // rebound to the program loaded next.
    for (auto& [id, v] : logged_) v.symbol = nullptr;
  } else {
    logged_.clear();
  }
  programVariables_.clear();
  if (!objectName_.empty() || omf_->reader()) omf_->Unload();
  objectName_.clear();
  objectPath_.clear();
}

// ------------------------------------------------------ operation messages

void CDBServer::addMessage(const std::string& text) {
  int index = 0;
  {
    std::lock_guard<std::mutex> lock(messagesMutex_);
    operationMessages_.push_back(text);
    index = static_cast<int>(operationMessages_.size()) - 1;
  }
  if (echo_) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
  }
  if (messageWindow_) PostMessageA(messageWindow_, kOperationMessageAdded, static_cast<WPARAM>(index), 0);
}

int CDBServer::getMessageCount() const {
  std::lock_guard<std::mutex> lock(messagesMutex_);
  return static_cast<int>(operationMessages_.size());
}

const char* CDBServer::getMessageText(int i) const {
  std::lock_guard<std::mutex> lock(messagesMutex_);
  if (i < 0 || i >= static_cast<int>(operationMessages_.size())) return nullptr;
  return operationMessages_[static_cast<std::size_t>(i)].c_str();
}

void CDBServer::showMemoryFailure(const char* file, int line) {
  std::string text = "FATAL, Insufficient memory";
  if (file) {
    char where[300];
    std::snprintf(where, sizeof where, "(file=%s line=%d)", file, line);
    text += where;
  }
  AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// ------------------------------------------------------ records

DWORD CDBServer::getTime(int i, int kind) const {
  if (i < 0) return 0;
  switch (kind) {
    case LOG_EXEC:
      return i < execCount() ? exec_[static_cast<std::size_t>(i)].stamp : 0;
    case LOG_DATA:
      return i < dataCount() ? data_[static_cast<std::size_t>(i)].stamp : 0;
    case LOG_MESSAGE:
      return i < messageRecordCount() ? messages_[static_cast<std::size_t>(i)].stamp : 0;
    default:
      return 0;
  }
}

DWORD CDBServer::getExecAddress(int i) const {
  return i >= 0 && i < execCount() ? exec_[static_cast<std::size_t>(i)].address : 0;
}

DWORD CDBServer::getMessageAddress(int i) const {
  return i >= 0 && i < messageRecordCount() ? messages_[static_cast<std::size_t>(i)].pc : 0;
}

const char* CDBServer::getExecName(int i) const {
  if (i < 0 || i >= static_cast<int>(index_.size())) return "";
  const char* name = index_[static_cast<std::size_t>(i)].name;
  return name ? name : "";
}

std::string CDBServer::getMessageName(int i) {
  if (i < 0 || i >= messageRecordCount()) return std::string();
  const char* name = omf_->GetNameAtAddress(messages_[static_cast<std::size_t>(i)].pc);
  return name ? name : "";
}

const char* CDBServer::getFromName(int i) const {
  if (i < 0 || i >= static_cast<int>(index_.size())) return "";
  return getExecName(i == 0 ? 0 : i - 1);
}

const char* CDBServer::getToName(int i) const { return getExecName(i); }

const OmfStatementInfo* CDBServer::getExecStatement(int i) {
  if (i < 0 || i >= static_cast<int>(index_.size())) return nullptr;
  const auto slot = static_cast<std::size_t>(i);
  try {
    if (statements_.size() != exec_.size()) statements_.resize(exec_.size());
    if (statements_[slot]) return statements_[slot].get();
    std::shared_ptr<OmfStatementInfo> statement = omf_->GetStatementAtAddress(exec_[slot].address);
    if (!statement) return nullptr;
    // A run of records on one line shares one statement.
    if (slot > 0 && index_[slot - 1].name == index_[slot].name && statements_[slot - 1] &&
        statements_[slot - 1]->line == statement->line)
      statement = statements_[slot - 1];
    statements_[slot] = std::move(statement);
    return statements_[slot].get();
  } catch (const std::bad_alloc&) {
    showMemoryFailure(__FILE__, __LINE__);
    return nullptr;
  }
}

int CDBServer::getExecLineNumber(int i) {
  const OmfStatementInfo* s = getExecStatement(i);
  return s ? s->line : 0;
}

const char* CDBServer::getExecSourceText(int i) {
  const OmfStatementInfo* s = getExecStatement(i);
  return s && s->text ? s->text->c_str() : "";
}

int CDBServer::getLineGroupLength(int i) {
  if (i < 0 || i >= static_cast<int>(index_.size())) return 0;
  ExecIndexEntry& entry = index_[static_cast<std::size_t>(i)];
  if (entry.lineGroupLength >= 0) return entry.lineGroupLength;
  const int line = omf_->GetLineAtAddress(exec_[static_cast<std::size_t>(i)].address);
  DWORD low = exec_[static_cast<std::size_t>(i)].address;
  int count = 0;
  for (int j = i; j < execCount(); ++j) {
    const auto k = static_cast<std::size_t>(j);
    if (index_[k].name != entry.name || omf_->GetLineAtAddress(exec_[k].address) != line) break;
    low = std::min(low, exec_[k].address);
    ++count;
  }
  entry.lineGroupLength = count;
  entry.lowAddress = low;
  return count;
}

DWORD CDBServer::getLineGroupLowAddress(int i) {
  if (i < 0 || i >= static_cast<int>(index_.size())) return 0;
  getLineGroupLength(i);
  return index_[static_cast<std::size_t>(i)].lowAddress;
}

int CDBServer::findExecByTime(DWORD time) const {
  auto it = std::lower_bound(exec_.begin(), exec_.end(), time,
                             [](const rllink::ExecutionRecord& r, DWORD t) { return r.stamp < t; });
  return it != exec_.end() && it->stamp == time ? static_cast<int>(it - exec_.begin()) : -1;
}

const std::vector<std::string>* CDBServer::getFunctionNames(const char* path) const {
  if (!path) return nullptr;
  for (std::size_t i = 0; i < sourceList_.size() && i < functionNames_.size(); ++i)
    if (sourceList_[i].path && std::strcmp(sourceList_[i].path, path) == 0) return &functionNames_[i];
  return nullptr;
}

void CDBServer::addAccessArea(const rllink::MapInfo& head, const std::uint8_t* counters, std::size_t size) {
  AccessArea area;
  area.head = head;
  const std::uint64_t want = rllink::CounterBlockSize(head);
  if (counters && want <= size) area.counters.assign(counters, counters + want);
  areas_[head.area] = std::move(area);
}

void CDBServer::removeAccessArea(int number) { areas_.erase(number); }

// ------------------------------------------------------ catalogue

const char* CDBServer::getMessageFormat(int kind) const { return GetMessageFormat(versionText_.c_str(), kind); }
bool CDBServer::isFourArgumentKind(int kind) const { return IsFourArgumentKind(versionText_.c_str(), kind); }
int CDBServer::getMessageCategory(int kind) const { return GetMessageCategory(versionText_.c_str(), kind); }

std::string CDBServer::getMessageLine(int i) const {
  if (i < 0 || i >= messageRecordCount()) return std::string();
  return FormatMessageText(versionText_.c_str(), messages_[static_cast<std::size_t>(i)]);
}

}  // namespace recordlens
