// DebuggerInterface: one simulator session.  Carries out the requests of
// the front's C interface on the objects of the simulator core, per CPU
// family.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "information.h"
#include "logfile.h"
#include "viewerlink.h"
#include "regtables.h"
#include "simfront/simfront.h"

namespace iss {
class InstanceInfo;
class Register;
}  // namespace iss

namespace simfront {

// Message-log kind the front writes when the core did not stop in time
// (a = the request: 1 Stop, 2 Reset; b = the wait in milliseconds).
inline constexpr std::uint32_t kMessageStopTimedOut = 120;
// The longest Stop and Reset wait for the core's stopped state.
inline constexpr int kDefaultStopWaitMs = 5000;

struct ExtraInterruptSource {
  int number;
  std::string name;
  std::uint32_t value;
};

class DebuggerInterface {
 public:
  DebuggerInterface();
  virtual ~DebuggerInterface();
  DebuggerInterface(const DebuggerInterface&) = delete;
  DebuggerInterface& operator=(const DebuggerInterface&) = delete;

  // Connection: 0 and the block, or -1 when the core refuses.
  int connect(void** block, int byteOrder);
  int connectByName(void** block, const char* processor, int byteOrder);
  bool connected() const { return instance_ != nullptr; }
  iss::InstanceInfo* instance() const { return instance_; }
  virtual void release();

  // The log-file writer of a connected session (null before).
  RecordLensFile* logFile() const { return logFile_.get(); }
  // The viewer link of a connected session (null before).
  RecordLens* viewer() const { return viewer_.get(); }
  // Writes the log file when the configuration's logger is on.
  void saveLogFileIfLogging();

  void setProcessorName(const char* name) { processorName_ = name ? name : ""; }
  const std::string& processorName() const { return processorName_; }
  int setEmergency(void* user, EmergencyFn emergency, PrintFn print);
  void setStopWait(int milliseconds) { stopWaitMs_ = milliseconds; }

  // Information.
  int getCpuInfo(void** block);
  int getEmuInfo(void** block);
  int getRegInfo(void** block);
  int getIntrInfo(void** block);

  // Memory maps.
  int setMap(int number, Word start, Word size, int attribute, int counterSize);
  int getMap(int number, Word* start, Word* size, int* attribute, int* counterSize);
  int clearMap(int number);
  int getMapAll(Word* count, int* numbers, Word* starts, Word* sizes, int* attributes, int* counterSizes);

  // Registers and memory.
  int setReg(int bank, const int* ids, const int* values, int count, Status* status);
  int getReg(int bank, const int* ids, int* values, int count, Status* status);
  int setMem(Word address, int length, const unsigned char* data, int sizeCode, Status* status);
  int getMem(Word address, int length, unsigned char* data, int sizeCode, Status* status);
  int fillMem(Word address, int length, int patternLength, const unsigned char* pattern, Status* status);
  int copyMem(Word source, int length, Word destination, Status* status);

  // Execution, break points, timers.
  int run(int mode, Status* status);
  int stop(Word* pc);
  int runAddress(Status* status);
  int stepAddress(int count, Word address, Status* status);
  int reset();
  int setStopCondition(int condition, Status* status);
  int setBreak(int number, Word address);
  int getBreak(int number, Word* address);
  int clearBreak(int number);
  int clearFirmware(int flags);
  int getTimer(int timer, Word* zero, Word* cycles, Status* status);
  int controlTimer(int timer, int operation);

  bool running() const;

  // Events, sequences, trigger links (events.cpp).
  int addEvent(int id, const std::int32_t* request, int passCount);
  int addEventQuor2(int id, const std::uint8_t* description);
  int deleteEvent(int id);
  int setSeq(int id, int count, const int* events);
  int setSeqClr(int id, int count1, const int* events1, int count2, const int* events2);
  int clearSeq(int id);
  int clearSeqClr(int id);
  // together: the action runs only when every event is hit in one instruction.
  int setTrigger(int number, int action, int count, const int* events, bool together = false);
  int setTriggerQuor(int key, int event, int action);
  int clearTrigger(int number);
  int clearTriggerQuor(int key);
  // Trigger actions and the extension requests.
  int createTriggerAction(const std::uint8_t* record, bool system);
  int command(const std::uint8_t* request, void** reply, Status* status);
  // The value of Command's stop-cause reply.
  std::uint32_t stopCause() const;
  // Trace (trace.cpp).
  int setTraceMode(int mode);
  int getTraceMode(int* mode);
  int setTraceCollectionMode(const std::int32_t* settings);
  int getTraceCollectionMode(std::int32_t* settings);
  int controlTrace(int operation);
  int getTraceStatus(std::int32_t* first, std::int32_t* last, std::int32_t* full, std::int32_t* trigger);
  int getTraceEx(int first, int count, int mask, void* output);
  // RAM trace.
  int setRamTrace(int count, const std::int32_t* ids, const Word* addresses);
  int getRamTrace(int count, const std::int32_t* ids, std::int32_t* got, std::int32_t* idsOut, unsigned char* values,
                  unsigned char* valid, unsigned char* changed, unsigned char* cleared, bool trackChanges);
  // The physical trace record of logical frame k; -1 when there is none.
  long long tracePhysical(std::uint32_t frame) const;

  // Condition code to {class, operation, size}; false for an invalid code.
  // A condition of the debugger's numbering in the core's terms.
  struct Condition {
    int cls, operation, size;
  };
  // A condition code and the condition it stands for.
  struct ConditionCode {
    int code;
    Condition condition;
  };
  // The condition of a code in a table of them; false for a code not in it.
  template <std::size_t N>
  static bool FindCondition(const ConditionCode (&table)[N], int code, Condition& out) {
    for (const ConditionCode& row : table)
      if (row.code == code) {
        out = row.condition;
        return true;
      }
    return false;
  }
  // The CPU type's system trigger actions: {id, request kind, byte at 12}, ended by id 0xFFFF.
  struct SystemAction {
    int id, kind, sub;
  };
  struct TriggerLink {
    std::uint32_t key;
    int event;
    int action;
  };
  const std::vector<TriggerLink>& triggerLinks() const { return links_; }
  bool programLoaded() const { return programLoaded_ != 0; }

 protected:
  virtual void go(Status* status);
  virtual const std::vector<RegisterRow>* getRegisterTable(int cpuType) const {
    (void)cpuType;
    return nullptr;
  }
  virtual std::optional<InfoVariant> createSimulatorInformation(int cpuType) const {
    (void)cpuType;
    return {};
  }
  virtual RegisterFamily registerFamily() const { return RegisterFamily::Other; }
  // Condition code to {class, operation, size}; false for an invalid code.
  virtual bool convertEventCondition(int code, Condition& out) const;
  virtual int convertTriggerActionKind(int kind, int sub) const;
  // The CPU type's system trigger actions, ended by id 0xFFFF.
  virtual const SystemAction* getSystemTriggerActionTable(int cpuType) const {
    (void)cpuType;
    return nullptr;
  }
  virtual int setRegisters(int bank, const int* ids, const int* values, int count, Status* status);
  virtual int getRegisters(int bank, const int* ids, int* values, int count, Status* status);
  // The core register of table row id; null when the id or the register is missing.
  iss::Register* rowRegister(int id) const;
  int cpuType() const { return cpuType_; }

  // Starts a free run on the core's thread (the common tail of go).
  void startRun(Status* status);
  void beginExecution();
  void markRunning(Status* status) const;
  // Waits for the core's stopped state; false after the stop wait.
  bool waitStopped(std::uint32_t request);
  static void onExecutionEnded(void* session);
  void notifyStopped();

  iss::InstanceInfo* instance_ = nullptr;
  const std::vector<RegisterRow>* registerTable_ = nullptr;
  int registerCount_ = 0;

 private:
  static void outputText(void* session, const char* text);
  static void outputMessage(void* session, std::uint32_t number, const char* text);
  void installOutput();

  int removeLink(std::uint32_t key);
  void removeAllLinks();
  void setLogging(bool on);
  void programLoadedFrom(const char* path);
  void resetCore();

  struct RamTraceEntry {
    std::int32_t id;
    Word address;
    std::uint8_t last;
  };
  int cpuType_ = 0;
  std::unique_ptr<RecordLensFile> logFile_;
  std::unique_ptr<RecordLens> viewer_;
  std::uint32_t triggerActionHandles_[356] = {};
  std::vector<TriggerLink> links_;
  std::vector<RamTraceEntry> ramTrace_;
  int programLoaded_ = 0;
  std::int32_t traceValues_[5] = {};  // collection values 1, 4, 5, 7, 8
  std::unique_ptr<ConnectionBlock> connectionBlock_;
  std::unique_ptr<CpuInfoBlock> cpuInfoBlock_;
  std::unique_ptr<EmuInfoBlock> emuInfoBlock_;
  std::optional<InfoVariant> information_;
  std::vector<std::uint8_t> registerInfoBlock_;
  std::vector<ExtraInterruptSource> extraInterrupts_;
  EmergencyFn emergency_ = nullptr;
  PrintFn print_ = nullptr;
  void* emergencyUser_ = nullptr;
  std::string processorName_;
  std::atomic<int> notifyOnStop_{1};
  int stopWaitMs_ = kDefaultStopWaitMs;
};

// The adapter of a family index: 0 Vorn, 1 Quor, 2 QuorA, 3 and 4 Kavel,
// any other the plain adapter.
std::unique_ptr<DebuggerInterface> MakeDebuggerInterface(int family);

}  // namespace simfront
