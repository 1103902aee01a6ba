// CDBServer: the log viewer's one log database.  It reads a simulator log
// from a log file (offline) or from the running simulator's log images
// (online), keeps the records in flat arrays with an index over the
// execution records, binds the logged variables to the program's
// variables, and answers the views' questions about records, lists,
// filters, searches, sorts, message texts and variable values.  Views keep
// record indices only.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "recordlens/omfwrapper.h"
#include "recordlens/progress.h"
#include "rllink/rllink.h"
#include "win/base.h"

namespace recordlens {

// Record kinds of getTime.
inline constexpr int LOG_DATA = 129;
inline constexpr int LOG_EXEC = 130;
inline constexpr int LOG_MESSAGE = 132;

// Posted to the message window with the new operation message's index.
inline constexpr UINT kOperationMessageAdded = 1028;

// Load results.
inline constexpr int kLoadOk = 0;
inline constexpr int kLoadBadData = -1;
inline constexpr int kLoadNoMemory = 1;
inline constexpr int kLoadCancelled = 2;
inline constexpr int kLoadNotFound = 3;
inline constexpr int kLoadFailed = 4;
inline constexpr int kLoadBadVersion = -100;

// View types of the record lists.
inline constexpr int kViewOperationMessages = 131;
inline constexpr int kViewExecution = 150;
inline constexpr int kViewFunctionChanges = 152;
inline constexpr int kViewTransitionFunctions = 153;
inline constexpr int kViewData = 154;
inline constexpr int kViewMessages = 156;
inline constexpr int kViewSourceCoverage = 167;
inline constexpr int kViewFunctionCoverage = 200;

struct ExecIndexEntry {
  const char* name = nullptr;  // the symbol access's text
  int dataLink = -1;           // the data record of the same time
  int lineGroupLength = -1;    // -1: not computed
  std::uint8_t functionChange = 0;
  DWORD lowAddress = 0;  // of the line group
};

// The whole leaf's values of a data record's write: for a double leaf the
// 8-byte values, else the record's words hold them.
struct DecodedValue {
  DWORD leafBase = 0;
  std::uint8_t leafSize = 0;
  bool ownsValues = false;
  double before = 0, after = 0;
};

struct ProgramVariable {
  std::string name, functionName, fileName;
  OmfVariableInfo symbol;
};

struct LogVariable {
  std::string name, function, file;
  const ProgramVariable* symbol = nullptr;  // null: not bound to the loaded program
  int size = 0;
  std::vector<std::uint8_t> imageA, imageB, unset;
  int unsetCount = 0;
};

struct AccessArea {
  rllink::MapInfo head;
  std::vector<std::uint8_t> counters;  // empty for a counter size of neither 16 nor 32
};

// The record indices a view shows: the first `shown` of them.
struct ItemList {
  std::vector<int> indices;
  int shown = 0;
  int count() const { return static_cast<int>(indices.size()); }
};

// One coverage row: a function, a source without functions, or the total
// (no file, no function) last.
struct CoverageEntry {
  std::string file;
  std::optional<std::string> function;
  int lineCount = 0, statementCount = 0, executedCount = 0;
  int firstLine = 0;  // into the line table
};

struct CoverageLine {
  DWORD address = 0;
  std::int32_t execCount = -1;  // -1: no code
  int lineNumber = 0;
  std::optional<std::string> text;
};

// Ticks a progress bar at most `planned` times over `count` items: at each
// step mark the caller tests Cancel and steps the bar.
class StepMarks {
 public:
  explicit StepMarks(int count)
      : planned_(count < 10 ? count : 10), size_(planned_ > 0 ? count / planned_ : 0), mark_(size_) {}
  int planned() const { return planned_; }
  int barStep() const { return planned_ > 0 ? 100 / planned_ : 100; }
  // True when item i passes the next mark while steps remain; moves the mark.
  bool Due(int i) {
    if (i <= mark_ || taken_ >= planned_) return false;
    ++taken_;
    mark_ += size_;
    return true;
  }

 private:
  int planned_, size_, mark_, taken_ = 0;
};

// The simulator's log images with their mutexes (null: none).
struct OnlineImages {
  HANDLE execution = nullptr, executionMutex = nullptr;
  HANDLE data = nullptr, dataMutex = nullptr;
  HANDLE message = nullptr, messageMutex = nullptr;
};

class CDBServer {
 public:
  CDBServer();
  // Over another symbol access (a test's).
  explicit CDBServer(std::unique_ptr<OmfWrapper> omf);
  ~CDBServer();
  CDBServer(const CDBServer&) = delete;
  CDBServer& operator=(const CDBServer&) = delete;

  // ------------------------------------------------------------- loading
  int readLogFile(const char* path);
  // Whether readLogFile could load the file, told as it would tell it
  // (messages and box), before anything loaded is let go: it opens, is as
  // long as its header and parts say, has a known version and processor,
  // and its program is found (or chosen; kLoadNotFound when not) beside
  // its recorded path, in `folders` (those the log's own settings name) or
  // in the search folders.  Reads the header and the part descriptors only.
  int checkLogFile(const char* path, const std::vector<std::string>& folders);
  void setOnlineImages(const OnlineImages& images) { images_ = images; }
  int readOnlineHeader();
  int readOnlineLog();
  void releaseLog();
  void releaseObjectFile();
  // Stops a running load or sort and waits until it has ended.
  void cancelAndWait();
  // The window behind which the execution index is built; none: a plain
  // second thread.
  void setIndexProgress(ModalProgress* progress) { indexProgress_ = progress; }

  bool isBusy() const { return busy_; }
  bool isCancelled() const { return cancel_; }
  // True once an object file was loaded, or the last offline load read
  // another path than the one before.
  bool isNewLog() const { return newFile_ || objectLoaded_; }
  bool isInitialised() const { return initialised_; }
  // Serialises online reads against the pipe thread.
  std::mutex& mutex() { return mutex_; }

  // ------------------------------------------------------------- header
  const std::uint8_t* header() const { return header_; }
  int byteOrder() const { return header_[rllink::kHeaderByteOrder]; }
  const std::string& versionText() const { return versionText_; }
  const std::string& getObjectFileName() const { return objectName_; }
  const std::string& objectFilePath() const { return objectPath_; }
  const std::string& lastLogPath() const { return lastPath_; }
  // The folder of the log's object file, as the last offline / online load
  // took it from the header.
  const std::string& offlineObjectFolder() const { return offlineFolder_; }
  const std::string& onlineObjectFolder() const { return onlineFolder_; }

  OmfWrapper& omf() { return *omf_; }

  // ------------------------------------------------------------- records
  int execCount() const { return static_cast<int>(exec_.size()); }
  int functionChangeCount() const { return functionChanges_; }
  int messageRecordCount() const { return static_cast<int>(messages_.size()); }
  int dataCount() const { return static_cast<int>(data_.size()); }
  int filteredDataCount() const { return filteredData_; }
  const rllink::ExecutionRecord& execRecord(int i) const { return exec_[static_cast<std::size_t>(i)]; }
  const ExecIndexEntry& execIndex(int i) const { return index_[static_cast<std::size_t>(i)]; }
  const rllink::DataRecord& dataRecord(int i) const { return data_[static_cast<std::size_t>(i)]; }
  const DecodedValue& decodedValue(int i) const { return values_[static_cast<std::size_t>(i)]; }
  const rllink::MessageRecord& messageRecord(int i) const { return messages_[static_cast<std::size_t>(i)]; }

  // 0 for an index out of range or another kind.
  DWORD getTime(int i, int kind) const;
  DWORD getExecAddress(int i) const;
  DWORD getMessageAddress(int i) const;
  const char* getExecName(int i) const;
  std::string getMessageName(int i);
  const OmfStatementInfo* getExecStatement(int i);
  int getExecLineNumber(int i);
  const char* getExecSourceText(int i);
  int getLineGroupLength(int i);
  DWORD getLineGroupLowAddress(int i);
  const char* getFromName(int i) const;
  const char* getToName(int i) const;
  // The execution record of exactly that time, or -1.
  int findExecByTime(DWORD time) const;

  const std::vector<OmfModuleItem>& getSourceList() const { return sourceList_; }
  // The function names of the source whose path equals path; null when none.
  const std::vector<std::string>* getFunctionNames(const char* path) const;

  const std::map<int, AccessArea>& accessAreas() const { return areas_; }
  // Online: the areas the pipe announces, with their counters.
  void addAccessArea(const rllink::MapInfo& head, const std::uint8_t* counters, std::size_t size);
  void removeAccessArea(int number);

  // ---------------------------------------------------- operation messages
  void addMessage(const std::string& text);
  int getMessageCount() const;
  const char* getMessageText(int i) const;
  void setMessageWindow(HWND window) { messageWindow_ = window; }
  // Each new message also as a line on standard error.
  void setMessageEcho(bool on) { echo_ = on; }
  // "FATAL, Insufficient memory" in a box, with the source position when given.
  static void showMemoryFailure(const char* file = nullptr, int line = 0);

  // ---------------------------------------------------- message catalogue
  const char* getMessageFormat(int kind) const;
  bool isFourArgumentKind(int kind) const;
  int getMessageCategory(int kind) const;
  std::string getMessageLine(int i) const;

  // ---------------------------------------------------- logged variables
  int collectProgramVariables();
  bool addProgramVariable(int id, OmfVariableInfo symbol, const std::string& file, const std::string& function);
  const ProgramVariable* findProgramVariable(const std::string& name, const std::string& function,
                                             const std::string& file) const;
  int findLoggedVariable(const ProgramVariable& symbol) const;
  const std::vector<std::unique_ptr<ProgramVariable>>& programVariables() const { return programVariables_; }
  const LogVariable* loggedVariable(int id) const;
  const std::map<int, LogVariable>& loggedVariables() const { return logged_; }
  // RegVar: replaces the variable of that id by the program variable of
  // these names (false, nothing stored, when there is none).  The caller
  // holds mutex().
  bool registerVariable(const rllink::Variable& variable);
  void removeVariable(int id);
  void rebindVariables();
  void fillVariableImage(int id, LogVariable& variable);
  // The variable's name with the member path of the access; none for an
  // id without a bound variable or an access past an array's bound.
  std::optional<std::string> formatAccessSymbol(int id, DWORD address, int size);
  std::string formatRecordValue(const OmfTypeInfo& type, DWORD base, const char* source, int record, bool before,
                                bool hex);
  // 1 written at time (values before and after), 2 the value at time, 0
  // never written, -1 a record without a logged variable.
  int getData(int id, DWORD address, int size, DWORD time, std::string& first, std::string& second, bool hex,
              int memberKind);
  long long findNextChange(DWORD time, int id) const;
  long long findPreviousChange(DWORD time, int id) const;
  // Turns every data record's words into its whole leaf's values (once per load).
  void decodeDataValues();

  // ---------------------------------------------------- coverage
  // Counts the coverage tables once per log (true at once when built);
  // false, tables empty, on cancel, no rows or no memory.
  bool buildCoverage(Progress* progress = nullptr);
  void freeCoverage();
  int getCoverageRowCount() const { return static_cast<int>(coverageRows_.size()); }
  const CoverageEntry* coverageRow(int row) const;
  const CoverageLine* coverageLine(int line) const;
  int getCoverageLineCount() const { return static_cast<int>(coverageLines_.size()); }
  const char* getRowFile(int row) const;
  const char* getRowFunction(int row) const;
  int getRowStatementCount(int row) const;
  int getRowExecutedCount(int row) const;
  float getRowCoverage(int row) const;
  int getLineExecCount(int line) const;
  int getLineNumber(int line) const;
  const char* getLineText(int line) const;

  // ---------------------------------------------------- lists
  std::unique_ptr<ItemList> makeList(int viewType, const char* fileName, const char* functionName);
  std::unique_ptr<ItemList> filterByValue(int field, const ItemList& list, int relation, DWORD low, DWORD high);
  std::unique_ptr<ItemList> filterByDataValue(int field, const ItemList& list, int relation, DWORD low, DWORD high);
  std::unique_ptr<ItemList> filterByMessageValue(int field, const ItemList& list, int relation, DWORD low, DWORD high);
  std::unique_ptr<ItemList> filterByPattern(int field, const ItemList& list, const char* pattern);
  static bool matchWildcard(const char* pattern, const char* text);
  bool matchKeyword(int viewType, int record, const char* keyword, bool ignoreCase);
  bool compareItems(int key, bool descending, int i, int j, bool orEqual);
  // The sorts answer false when cancelled (the list is then partly sorted).
  bool sortHeap(int key, ItemList& list, bool descending, Progress* progress, int step, int& counter);
  bool sortInsertion(int key, ItemList& list, bool descending, Progress* progress, int step, int& counter);
  bool sortMerge(int key, ItemList& list, bool descending, Progress* progress, int step, int& counter,
                 std::vector<int>& work, int first, int end);

 private:
  struct Field;
  struct Image {
    const std::uint8_t* bytes;
    std::uint64_t size;
  };
  int loadObjectFile();
  int readParts(const Image& image);
  int readExecPart(const Image& image, std::uint64_t part);
  int readDataPart(const Image& image, std::uint64_t part, bool withSymbols, std::uint64_t symbolLimit);
  int readMessagePart(const Image& image, std::uint64_t part);
  int readAccessPart(const Image& image, std::uint64_t part);
  int readSymbolList(const Image& image, std::uint64_t at, std::uint64_t limit);
  void filterDataRecords();
  int buildExecIndex();
  void reportResult(int result);
  void acceptHeader(const std::uint8_t* bytes, std::string& folder);
  void addLoggedVariable(const rllink::Variable& entry);
  Field execField(int type, int i, char* buffer);
  Field dataField(int type, int i, char* buffer);
  Field messageField(int type, int i, char* buffer);
  Field keyField(int key, int i, char* buffer);
  bool sortStep(Progress* progress, int step, int& counter);

  std::uint8_t header_[rllink::kLogHeaderSize] = {};
  std::unique_ptr<OmfWrapper> omf_;
  std::vector<rllink::ExecutionRecord> exec_;
  std::vector<ExecIndexEntry> index_;
  std::vector<std::shared_ptr<OmfStatementInfo>> statements_;  // by execution record, filled on use
  int functionChanges_ = 0;
  std::vector<rllink::MessageRecord> messages_;
  std::vector<rllink::DataRecord> data_;
  std::vector<DecodedValue> values_;
  int filteredData_ = 0;
  bool decoded_ = false;

  mutable std::mutex messagesMutex_;
  std::deque<std::string> operationMessages_;
  HWND messageWindow_ = nullptr;
  bool echo_ = false;

  std::map<int, AccessArea> areas_;
  std::vector<CoverageEntry> coverageRows_;
  std::vector<CoverageLine> coverageLines_;
  std::map<int, LogVariable> logged_;
  std::vector<std::unique_ptr<ProgramVariable>> programVariables_;
  std::vector<OmfModuleItem> sourceList_;
  std::vector<std::vector<std::string>> functionNames_;  // per source of sourceList_

  std::string versionText_, objectPath_, objectName_, lastPath_, offlineFolder_, onlineFolder_;
  bool cutShort_ = false;  // the last offline read ended inside the header or a part
  std::atomic<bool> busy_{false}, cancel_{false};
  bool newFile_ = false, objectLoaded_ = false, initialised_ = false, online_ = false;
  std::mutex mutex_;
  OnlineImages images_;
  ModalProgress* indexProgress_ = nullptr;
};

}  // namespace recordlens
