// IssEngine: the instruction-set simulator core.  One contract for the
// simulator front, the device model libraries and the interpreters: the C
// entry points, the instance table and every class they call.  Records
// that cross the C boundary keep their sizes; a reference kept in a 32-bit
// field is a handle-table token.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#define ISS_API __attribute__((visibility("default")))

namespace iss {

using Address = std::uint32_t;
class InstanceInfo;

// ---------------------------------------------------------------- errors
// One error code per process.  Codes of the core: -301 no such object,
// -302 refused in the current state, -303 out of resources.
class ISS_API ErrorStatus {
 public:
  static void reset();
  static int getErrorCode();
  static void setErrorCode(int code);
};
constexpr int kErrorNoObject = -301;
constexpr int kErrorState = -302;
constexpr int kErrorResource = -303;

// ------------------------------------------------------------ base object
// Everything the named-object map holds; reset runs at the core's reset.
class ISS_API IssObject {
 public:
  virtual ~IssObject();
  virtual void reset() {}
  virtual void setRelation(InstanceInfo* instance) { instance_ = instance; }

 protected:
  InstanceInfo* instance_ = nullptr;
};

// ---------------------------------------------------------- configuration
// The options of HKCU "Software\Vantori\Dararezidiziz\Zelt\Simulator\Configuration",
// read at connection; absent values take their defaults.
class ISS_API Configuration {
 public:
  static constexpr const char* kKey = "Software\\Vantori\\Dararezidiziz\\Zelt\\Simulator\\Configuration";
  Configuration();
  void load();
  // One registry value as read: only a 4-byte REG_DWORD counts; anything
  // else leaves the default.  Unknown names are ignored.
  void applyValue(const char* name, std::uint32_t type, const std::uint8_t* data, std::uint32_t size);
  static const char* const kValueNames[7];
  bool getMessage() const { return message_; }
  bool getWarn() const { return warn_; }
  bool getError() const { return error_; }
  std::uint8_t getInitialValue() const { return initialValue_; }
  int getTraceBufferSize() const { return traceBufferSize_; }
  bool getLogger() const { return logger_.load(); }
  void setLogger(bool on) { logger_.store(on); }
  bool getLowPriority() const { return lowPriority_; }
  // Byte order of the target (1 big-endian), set at connection.
  int getEndian() const { return endian_; }
  void setEndian(int bigEndian) { endian_ = bigEndian; }
  // The log file's name; the front puts it in its folder unless it names a drive.
  const char* getLogFileName() const { return "quorsim.lvf"; }

 private:
  bool message_ = true, warn_ = true, error_ = true;
  std::uint8_t initialValue_ = 0xCD;
  int traceBufferSize_ = 1;
  std::atomic<bool> logger_{false};
  bool lowPriority_ = false;
  int endian_ = 0;
};

// ---------------------------------------------------------------- memory
#pragma pack(push, 1)
struct CreateMemoryAreaInfo {  // seven 32-bit words
  std::uint32_t number;
  std::uint32_t number2;
  std::uint32_t start;
  std::uint32_t size;
  std::uint32_t attribute;        // 0 data, 1 program (stores refused), 2 monitored, 4 other
  std::uint32_t secondAttribute;  // counter size type (front) or register area mark (devices)
  std::uint32_t zero;
};
struct MemoryMappingTable {  // start, size, up to five alias starts ended by 0xFFFFFFFF
  std::uint32_t start;
  std::uint32_t size;
  std::uint32_t alias[5];
};
#pragma pack(pop)
static_assert(sizeof(CreateMemoryAreaInfo) == 28);
static_assert(sizeof(MemoryMappingTable) == 28);

class ISS_API MemoryArea {
 public:
  explicit MemoryArea(const CreateMemoryAreaInfo& info) : info_(info) {}
  std::uint32_t getNumber() const { return info_.number; }
  Address getStart() const { return info_.start; }
  std::uint32_t getSize() const { return info_.size; }
  std::uint32_t getAttribute() const { return info_.attribute; }
  std::uint32_t getSecondAttribute() const { return info_.secondAttribute; }
  bool contains(Address a) const { return a - info_.start < info_.size; }

 private:
  CreateMemoryAreaInfo info_;
};

// Instance entry 10: the areas in list order (creation order).
class ISS_API MemoryAreaList {
 public:
  int getCount() const { return static_cast<int>(areas_.size()); }
  MemoryArea* get(int i) const { return i >= 0 && i < getCount() ? areas_[i].get() : nullptr; }
  std::vector<std::unique_ptr<MemoryArea>> areas_;
};

// A register of a peripheral: sees the accesses of monitored areas (attribute 2),
// in the order of the instance's monitor list.
class ISS_API IIOMemoryMonitor : public IssObject {
 public:
  // Whether the access at address of size bytes concerns this monitor.
  virtual bool isTarget(Address address, int size) const = 0;
  // After a store: the monitor may change memory or its own state.
  virtual void onWrite(Address address, std::uint32_t oldValue, std::uint32_t newValue, int size) {
    (void)address, (void)oldValue, (void)newValue, (void)size;
  }
  // Before a load is answered: the monitor may change the value.
  virtual void onRead(Address address, std::uint32_t& value, int size) { (void)address, (void)value, (void)size; }
};

// Instance entry 28: the monitor list.  It owns its monitors.
class ISS_API IOMonitorList {
 public:
  explicit IOMonitorList(int blockSize = 10) { monitors_.reserve(blockSize); }
  ~IOMonitorList();
  void add(IIOMemoryMonitor* monitor) { monitors_.push_back(monitor); }
  int getCount() const { return static_cast<int>(monitors_.size()); }
  IIOMemoryMonitor* get(int i) const { return monitors_[i]; }
  bool holds(const void* p) const;

 private:
  std::vector<IIOMemoryMonitor*> monitors_;
};

// Told of every store into memory (program, debugger or device), so that
// what was derived from the bytes (decoded instructions) can be dropped.
class ISS_API StoreObserver {
 public:
  virtual ~StoreObserver();
  virtual void onStore(Address address, int size) = 0;
};

// Bytes of memory may be read by one thread while the program stores them
// from another (a debugger looking at a running target): each is one
// relaxed atomic access, as a bus would see it.
inline std::uint8_t GetByte(const std::uint8_t* p) {
  return std::atomic_ref<std::uint8_t>(*const_cast<std::uint8_t*>(p)).load(std::memory_order_relaxed);
}
inline void SetByte(std::uint8_t* p, std::uint8_t v) {
  std::atomic_ref<std::uint8_t>(*p).store(v, std::memory_order_relaxed);
}

class ISS_API MemoryMap : public IssObject {
 public:
  MemoryMap();
  virtual bool checkSize(int size);
  virtual bool checkRestriction(Address from, Address to, int access);
  ~MemoryMap() override;
  void setRelation(InstanceInfo* instance) override;
  // Program access (monitors, counters, trace, data log): 0 success, -1 failure.
  virtual int read(Address address, std::uint32_t* value, int size);
  virtual int write(Address address, std::uint32_t value, int size, int fromProgram);
  virtual int writeWithCondition(Address address, std::uint32_t value, int size);
  virtual int writeWithoutNotify(Address address, std::uint32_t value, int size);
  // Debugger access: no restriction, no counters; value holds size bytes in host order.
  virtual int readNoRestriction(Address address, void* value, int size);
  virtual int writeNoRestriction(Address address, const void* value, int size);
  virtual int readInstruction(Address address, std::uint8_t* code, int length);

  int createMemoryArea(const CreateMemoryAreaInfo* info);  // 0 success
  int deleteMemoryArea(std::uint32_t number);
  int deleteAllMemoryArea();
  MemoryArea* getAtNumber(std::uint32_t number) const;
  // The first area in list order that holds address; null when none.
  MemoryArea* findArea(Address address) const;
  // The same answer, and the addresses [first, last] around address that
  // share it (valid while areaGeneration() stays the same).
  MemoryArea* findArea(Address address, Address& first, Address& last) const;
  // Changes with every area created or deleted and every mapping table; never 0.
  std::uint32_t areaGeneration() const { return generation_.load(std::memory_order_acquire); }
  // A program access whose area the caller has looked up (findArea).
  int accessArea(MemoryArea* area, Address address, std::uint32_t* value, int size, bool isWrite, bool program,
                 bool notify);
  void setMappingTable(const MemoryMappingTable* records, int count);
  void setRegionAddressTable(const std::uint32_t* boundaries, int count);
  // First alias-free address: follows the mapping records.
  Address resolve(Address address) const;
  void reset() override;
  MemoryAreaList& areas() { return areas_; }
  // From then on a created area with counter size type 1 or 2 gets counters.
  void enableCounters() { countersOn_ = true; }
  bool isBigEndian() const { return bigEndian_; }
  void setBigEndian(bool big) { bigEndian_ = big; }
  // One observer at a time (the stepper); null removes it.
  void setStoreObserver(StoreObserver* observer) { storeObserver_ = observer; }
  StoreObserver* storeObserver() const { return storeObserver_; }
  // The 4 KB page holding address for a program access of the stepper's
  // own (bytes read and written with relaxed atomic accesses, as the map
  // does; a page, once made, lives as long as the map): null while the page
  // is untouched or while mapping records make aliases.
  std::uint8_t* programPage(Address address) const { return mapping_.empty() ? pageOf(address) : nullptr; }

 protected:
  std::uint8_t* byteAt(Address address);
  std::uint8_t peek(Address address) const;
  std::uint32_t load(Address address, int size);
  void store(Address address, std::uint32_t value, int size);

 private:
  friend class Bus;                    // its direct accesses
  static constexpr int kRowBits = 10;  // pages per row: 2^10 of 4 KB
  using PageSlot = std::atomic<std::uint8_t*>;
  int access(Address address, std::uint32_t* value, int size, bool isWrite, bool program, bool notify);
  void rebuildSpans();
  void nextGeneration();
  // The page holding address (no aliases resolved); null while untouched.
  std::uint8_t* pageOf(Address address) const;
  MemoryAreaList areas_;
  // The areas flattened: each span answers findArea from its first address
  // up to the next span's, in address order.
  struct AreaSpan {
    Address first;
    MemoryArea* area;
  };
  std::vector<AreaSpan> spans_{AreaSpan{0, nullptr}};
  std::atomic<std::uint32_t> generation_{1};
  // Pages found without a lock through two levels of slots; created and
  // owned under pageMutex_, never freed before the map.
  std::atomic<PageSlot*> rows_[1u << (32 - 12 - kRowBits)] = {};
  std::vector<std::unique_ptr<PageSlot[]>> rowStore_;
  std::vector<std::unique_ptr<std::uint8_t[]>> pages_;
  std::vector<MemoryMappingTable> mapping_;
  mutable std::recursive_mutex pageMutex_;
  std::vector<std::uint32_t> regions_;
  bool bigEndian_ = false;
  bool countersOn_ = false;
  StoreObserver* storeObserver_ = nullptr;
};

// ------------------------------------------------------------- registers
#pragma pack(push, 1)
struct _RegisterInfo {  // 26 bytes; a table ends with an empty name
  char name[11];
  std::uint32_t mask1;
  std::uint32_t mask2;
  std::uint8_t size;
  std::uint8_t offset;
  std::uint8_t zero[5];
};
#pragma pack(pop)
static_assert(sizeof(_RegisterInfo) == 26);

// A view of size bytes at an offset of the instance's register buffer.
class ISS_API Register {
 public:
  Register(std::string name, int group, int size, int offset, std::uint32_t mask, std::uint8_t* buffer)
      : name_(std::move(name)), group_(group), size_(size), offset_(offset), mask_(mask), buffer_(buffer) {}
  std::uint32_t read() const;
  void write(std::uint32_t value);
  const std::string& getName() const { return name_; }
  int getGroup() const { return group_; }
  int getSize() const { return size_; }
  // The offset the view has now (banked views move with their bank).
  int getOffset() const {
    return bankField_ < 0 ? offset_ : offset_ + bankStride_ * ((buffer_[bankField_] + bankRelative_) & 3);
  }
  // From now on the view lies stride bytes further per bank, the bank being
  // (the low 2 bits of the byte at field + relative) mod 4.
  void followBank(int field, int stride, int relative) {
    bankField_ = field, bankStride_ = stride, bankRelative_ = relative;
  }

 private:
  std::string name_;
  int group_, size_, offset_;
  std::uint32_t mask_;
  std::uint8_t* buffer_;
  int bankField_ = -1, bankStride_ = 0, bankRelative_ = 0;
};

class ISS_API RegisterMap : public IssObject {
 public:
  static constexpr int kBufferSize = 2048;
  RegisterMap();
  Register* addRegister(const std::string& name, int group, int size, int offset, std::uint32_t mask = 0xFFFFFFFF);
  Register* getRegisterByName(int group, const std::string& name) const;
  std::uint32_t read(int group, const std::string& name) const;  // 0 when absent
  bool write(int group, const std::string& name, std::uint32_t value);
  int getCount() const { return static_cast<int>(registers_.size()); }
  Register* get(int i) const { return registers_[i].get(); }
  std::uint8_t* buffer() { return buffer_.data(); }
  void setInitialImage() { initial_ = buffer_; }
  void reset() override { buffer_ = initial_; }

 private:
  std::vector<std::uint8_t> buffer_, initial_;
  std::vector<std::unique_ptr<Register>> registers_;
  std::map<std::pair<int, std::string>, Register*> byName_;
};

// ---------------------------------------------------------- break points
class ISS_API BreakPoint {
 public:
  BreakPoint(int number, Address address) : number_(number), address_(address) {}
  int getNumber() const { return number_; }
  Address getAddress() const { return address_; }
  bool isBreak(Address pc) const { return pc == address_; }

 private:
  int number_;
  Address address_;
};

class ISS_API BreakPointList {
 public:
  int addBreakPoint(BreakPoint* bp);  // takes it; 0 success
  int deleteBreakPoint(int number);   // 0 success, -1 none
  int deleteAllBreakPoint();
  BreakPoint* find(int number) const;
  int getCount() const { return static_cast<int>(list_.size()); }
  BreakPoint* get(int i) const { return list_[i].get(); }
  bool isBreak(Address pc) const;
  // The first break point at pc; null when none.
  BreakPoint* findAt(Address pc) const;

 private:
  std::vector<std::unique_ptr<BreakPoint>> list_;
};

// ------------------------------------------------------ interrupt sources
struct InterruptSourceEntry {
  const char* name;
  std::uint32_t value;
};

// Instance entry 12: the exception mediator, the interrupt-source object of
// the front: count, entry i, reset.  Families add vector records.
class ISS_API ExceptionMediator : public IssObject {
 public:
  virtual int getCount() const { return 0; }
  virtual InterruptSourceEntry getEntry(int i) const {
    (void)i;
    return {"", 0};
  }
  virtual void setVectorInfo(int count, const std::uint32_t* record);
  const std::vector<std::uint32_t>& vectorInfo() const { return vectorInfo_; }

 private:
  std::vector<std::uint32_t> vectorInfo_;
};
class ISS_API ExceptionMediatorKavel : public ExceptionMediator {};
class ISS_API ExceptionMediatorVorn : public ExceptionMediator {};
class ISS_API ExceptionMediatorQuorA : public ExceptionMediator {};

// ----------------------------------------------------------- controllers
// A named peripheral in the controller map (entry 29) and, as a monitor,
// usually in the monitor list too.
class ISS_API Controller : public IIOMemoryMonitor {
 public:
  bool isTarget(Address address, int size) const override {
    (void)address, (void)size;
    return false;
  }
};

// One interrupt source, 32 bytes; name is a token of the name text (0 for
// a slot the part does not use).  Fields 3-8 per family: Kavel priority
// register, bit, kind, 0, own index, token of the register reference
// record; Vorn priority register, bit (8 none), kind, 0, level, 0; QuorA
// level register, byte-lane correction, 0, 0, 0, 0.
struct InterruptInfo {
  std::uint32_t name;
  std::uint32_t vector;
  std::uint32_t priorityRegister;
  std::uint32_t bit;
  std::uint32_t kind;  // 2 non-maskable, 0 maskable
  std::uint32_t zero;
  std::uint32_t value7;
  std::uint32_t reference;
};
static_assert(sizeof(InterruptInfo) == 32);
ISS_API const char* InterruptSourceName(const InterruptInfo& info);  // null for an unused slot

// Pending interrupt sources; the stepper accepts the highest level.
class ISS_API InterruptController : public Controller {
 public:
  struct Pending {
    int source;
    Address vector;
    int level;
  };
  void setInterruptTable(const InterruptInfo* table, int count) { table_ = table, count_ = count; }
  const InterruptInfo* getInterruptInfo(int source) const {
    return source >= 0 && source < count_ ? &table_[source] : nullptr;
  }
  virtual int getInterruptInfoCount() const { return count_; }
  virtual Address getVector(int source) const;
  virtual int getLevel(int source) const;
  // Whether a raised source may be taken (the parts' enable rules).
  virtual bool isEnabled(int source) const {
    (void)source;
    return true;
  }
  void raise(int source);
  void clear(int source);
  bool isPending(int source) const;
  // The highest-level pending source, removed from the pending set.
  bool take(Pending& out);
  // Whether any source is raised (enabled or not); no lock taken.
  bool anyPending() const { return pendingCount_.load(std::memory_order_acquire) != 0; }
  void reset() override;

 protected:
  const InterruptInfo* table_ = nullptr;
  int count_ = 0;

 private:
  mutable std::mutex mutex_;
  std::vector<int> pending_;
  std::atomic<std::size_t> pendingCount_{0};  // pending_.size(), published under mutex_
};
class ISS_API InterruptControllerVorn : public InterruptController {
 public:
  InterruptControllerVorn(Address first, Address second) : first_(first), second_(second) {}
  bool isTarget(Address a, int size) const override {
    (void)size;
    return a >= first_ && a <= second_;
  }
  // Non-maskable sources 7; others the 3-bit field at their priority
  // register's position (0 without one).
  int getLevel(int source) const override;
  Address registerFirst() const { return first_; }
  Address registerSecond() const { return second_; }

 private:
  Address first_, second_;
};
class ISS_API InterruptControllerKavel : public InterruptController {
 public:
  Address rangeFirst = 0, rangeLast = 0, setB = 0, setA = 0;
  int setBSize = 0, setASize = 0, mode = 0;
  bool isTarget(Address a, int size) const override {
    (void)size;
    return a >= rangeFirst && a <= rangeLast;
  }
};
class ISS_API InterruptControllerQuorA : public InterruptController {
 public:
  Address rangeFirst = 0, rangeLast = 0, reg1 = 0, reg2 = 0, reg3 = 0;
  bool isTarget(Address a, int size) const override {
    (void)size;
    return a >= rangeFirst && a <= rangeLast;
  }
};
class ISS_API DMAController : public Controller {};
#pragma pack(push, 1)
struct CreateDMAVornInfo {
  std::uint32_t channel, register1, register2, interruptIndex, priorityRegister, bit;
};
struct CreateCSWaitVornInfo {
  std::uint32_t area;
  std::uint32_t registers[4];  // 0xFFFFFFFF none
  std::uint32_t setting;
  std::uint32_t extra;  // token of four words: register, mask, first address, limit; 0 none
  std::uint32_t zero;
};
struct CreateTimerVornInfo {  // 45 bytes
  std::uint32_t number, interruptIndex, registerA, maskA, registerB;
  std::uint8_t bitB;
  std::uint32_t list;  // token of the group's list (the core's copy after createTimer)
  std::uint32_t registerC, widthC, registerD, registerE, first;
};
#pragma pack(pop)
static_assert(sizeof(CreateTimerVornInfo) == 45);
static_assert(sizeof(CreateCSWaitVornInfo) == 32);

// Transfers: a program store that sets channel n's bit (1 << n) in
// register 1 requests channel n; the channel moves one unit, or, with its
// bit set in register 2, units until its count runs out.  The channel's
// registers are the processor's control registers DMASn (source), DMADn
// (destination), DMACn (count, 0 meaning 65536) and DMAMn: bits 1-0 the
// unit (0 byte, 1 word, 2 long), bits 4-2 the addressing (0 destination
// increments, 1 destination decrements, 2 source increments, 3 source
// decrements, 4 both fixed, 5 both increment; others move nothing).  A
// count run out raises the channel's end source and clears its request
// bit; register 1 keeps the bits of channels still counting.
class ISS_API DMAControllerVorn : public DMAController {
 public:
  void createDMA(const CreateDMAVornInfo* channels, int count) { channels_.assign(channels, channels + count); }
  const std::vector<CreateDMAVornInfo>& channels() const { return channels_; }
  bool isTarget(Address a, int size) const override;
  void onWrite(Address address, std::uint32_t oldValue, std::uint32_t newValue, int size) override;
  // Runs channel n's request now (the program's store calls it).
  void transfer(const CreateDMAVornInfo& channel, bool burst);

 private:
  std::vector<CreateDMAVornInfo> channels_;
};

class ISS_API CSWaitController : public Controller {
 public:
  // Wait cycles of an access at address (0 with the wait registers at reset).
  virtual int getWait(Address address) const {
    (void)address;
    return 0;
  }
  // True when getWait answers 0 for every address, so the bus need not ask.
  virtual bool waitFree() const { return false; }
};
class ISS_API CSWaitControllerVorn : public CSWaitController {
 public:
  void createCSWait(int kind, const CreateCSWaitVornInfo* areas, int count, const std::uint32_t* waitTable,
                    int waitCount, std::uint32_t waitMask);
  int getWait(Address address) const override;
  bool waitFree() const override { return true; }  // the core does not model the settings
  bool isTarget(Address a, int size) const override;
  const std::vector<CreateCSWaitVornInfo>& areas() const { return areas_; }
  const std::vector<std::uint32_t>& area2Extra() const { return extra_; }
  const std::vector<std::uint32_t>& waitTable() const { return waits_; }
  int kind() const { return kind_; }

 private:
  int kind_ = 0;
  std::vector<CreateCSWaitVornInfo> areas_;
  std::vector<std::uint32_t> extra_, waits_;
  std::uint32_t mask_ = 0;
};

// Timers see the cycles of every instruction.
class ISS_API TimerController : public Controller {
 public:
  virtual void advance(std::uint32_t cycles) { (void)cycles; }
  // True while an advance changes nothing (the run loop may skip it).
  bool idle() const { return idle_; }
  // The control and count of a part's own timer (bit 0 of control: running).
  virtual void setControl(int timer, std::uint32_t control) { (void)timer, (void)control; }
  virtual std::uint32_t getCount(int timer) const {
    (void)timer;
    return 0;
  }
  // A part's own timer: start and stop its counting; 0 success.
  virtual int start() { return 0; }
  virtual int stop() { return 0; }
  Address rangeFirst = 0, rangeLast = 0;
  bool isTarget(Address a, int size) const override {
    (void)size;
    return rangeLast && a >= rangeFirst && a <= rangeLast;
  }

 protected:
  // The value of a timer register, little-endian: bytes the program has not
  // stored to read 0 (reset values of the registers).
  std::uint32_t registerValue(Address address, int size) const;
  void noteWritten(Address address, int size);
  void forgetWritten() { written_.clear(); }
  void raiseSource(std::uint32_t interruptIndex);
  bool idle_ = false;

 private:
  std::vector<Address> written_;
  InterruptController* interrupts_ = nullptr;  // looked up once
};
class ISS_API TimerControllerQuorA : public TimerController {};
// Counting: a timer runs while its run bit (register B) is set and, for a
// timer with a mode field (register A under its mask), that field selects
// it: 0 the 8-bit timers, 1 the pairs.  It counts a cycle at a time up to
// the value of register C (0: 2^(8 x width)), then raises its source and
// starts again.  Registers read 0 until the program stores to them.
class ISS_API TimerControllerVorn : public TimerController {
 public:
  // Copies the records and their list; the caller may free both afterwards.
  void createTimer(const CreateTimerVornInfo* records, int count);
  TimerControllerVorn() { idle_ = true; }
  ~TimerControllerVorn() override;
  const std::vector<CreateTimerVornInfo>& timers() const { return timers_; }
  const std::vector<std::uint32_t>& listOf(const CreateTimerVornInfo& record) const;
  void advance(std::uint32_t cycles) override {
    if (anyRunning_) count(cycles);
  }
  void onWrite(Address address, std::uint32_t oldValue, std::uint32_t newValue, int size) override;
  void reset() override;
  bool isRunning(int index) const { return index >= 0 && index < static_cast<int>(running_.size()) && running_[index]; }
  std::uint32_t getCount(int index) const override {
    return index >= 0 && index < static_cast<int>(counts_.size()) ? counts_[index] : 0;
  }

 private:
  void update();
  void count(std::uint32_t cycles);
  std::vector<CreateTimerVornInfo> timers_;
  std::vector<std::unique_ptr<std::vector<std::uint32_t>>> lists_;
  std::vector<bool> running_;
  bool anyRunning_ = false;
  std::vector<std::uint32_t> counts_;
};
// Kavel timer record: cycle values 5-8 and control values 11-12 are list
// references (tokens of std::vector<std::uint32_t>), 0 in static records.
struct CreateTimerKavelInfo {
  std::uint32_t number;
  std::uint32_t interruptIndex;
  std::uint32_t cycle[13];
  std::uint32_t control[12];
};
class ISS_API TimerControllerKavel : public TimerController {
 public:
  ~TimerControllerKavel() override;
  int timerCount = 0;
  // Base cycles of a clock divider.
  static std::uint32_t calcBaseCycle(std::uint32_t divider) { return divider; }
  // Copies the records and their lists; the caller may free both afterwards.
  void createTimer(const CreateTimerKavelInfo* records, int count);
  const std::vector<CreateTimerKavelInfo>& timers() const { return timers_; }
  const std::vector<std::uint32_t>& list(std::uint32_t token) const;
  // Counting: a timer runs while its run field (register control[6] under
  // mask control[7]) is not 0.  Its clock is the divider of list 5 (list 6
  // while bit control[1] of register control[0] is set) at the source field
  // (register cycle[2] under mask cycle[3]); a field past the list stops it.
  // It counts one per divider cycles up to the compare register cycle[8]
  // of cycle[10] bytes (0: 2^(8 x width)), then raises its source and
  // starts again.  Registers read 0 until the program stores to them.
  void advance(std::uint32_t cycles) override;
  void onWrite(Address address, std::uint32_t oldValue, std::uint32_t newValue, int size) override;
  void reset() override;
  bool isRunning(int index) const;
  std::uint32_t getCount(int index) const override;

 private:
  struct Progress {
    bool running = false;
    std::uint32_t divider = 0, prescale = 0, count = 0;
  };
  void update();
  std::uint32_t copy(std::uint32_t token);
  std::vector<Progress> progress_;
  std::vector<CreateTimerKavelInfo> timers_;
  std::vector<std::unique_ptr<std::vector<std::uint32_t>>> lists_;
  std::vector<std::uint32_t> tokens_;
};

// Kavel register monitors.  The PSW: a program store changes only the
// bits under the mask; the others keep their value.
class ISS_API PSWMonitorKavel : public IIOMemoryMonitor {
 public:
  PSWMonitorKavel(Address address, std::uint32_t mask) : address_(address), mask_(mask) {}
  bool isTarget(Address a, int size) const override {
    return a <= address_ && address_ - a < static_cast<Address>(size);
  }
  void onWrite(Address address, std::uint32_t oldValue, std::uint32_t newValue, int size) override;
  Address address() const { return address_; }
  std::uint32_t mask() const { return mask_; }

 private:
  Address address_;
  std::uint32_t mask_;
};
// The system control registers: a program store that sets a standby bit
// (mask m1 of register a1, mask m2 of register a2) stops the run after the
// instruction with message kind 34; the bit reads back 0.
class ISS_API SYSCRMonitorKavel : public IIOMemoryMonitor {
 public:
  SYSCRMonitorKavel(Address a1, std::uint32_t m1, Address a2, std::uint32_t m2) : a1_(a1), a2_(a2), m1_(m1), m2_(m2) {}
  bool isTarget(Address a, int size) const override {
    return (a <= a1_ && a1_ - a < static_cast<Address>(size)) || (a <= a2_ && a2_ - a < static_cast<Address>(size));
  }
  void onWrite(Address address, std::uint32_t oldValue, std::uint32_t newValue, int size) override;

 private:
  Address a1_, a2_;
  std::uint32_t m1_, m2_;
};
class ISS_API WDTCR1MonitorKavel : public IIOMemoryMonitor {
 public:
  explicit WDTCR1MonitorKavel(Address address) : address_(address) {}
  bool isTarget(Address a, int size) const override {
    (void)size;
    return a == address_;
  }

 private:
  Address address_;
};
struct ISS_API AddressTrapKavel {
  AddressTrapKavel(Address a1, std::uint32_t m1, Address a2, std::uint32_t m2, int kind)
      : a1(a1), a2(a2), m1(m1), m2(m2), kind(kind) {}
  Address a1, a2;
  std::uint32_t m1, m2;
  int kind;
};

// The families' instruction factories: process-wide singletons.
class ISS_API FactoryInstructionKavel {
 public:
  static FactoryInstructionKavel* getInstance();
  static void deleteInstance();
  void setCallVectorAddress(Address a) { callVector_ = a; }
  Address getCallVectorAddress() const { return callVector_; }
  void setAddressTrap(AddressTrapKavel* trap) { trap_.reset(trap); }
  const AddressTrapKavel* getAddressTrap() const { return trap_.get(); }

 private:
  Address callVector_ = 0;
  std::unique_ptr<AddressTrapKavel> trap_;
};
class ISS_API FactoryInstructionVorn {
 public:
  static FactoryInstructionVorn* getInstance();
  static void deleteInstance();
};

// Instance entry 29: name to controller.
class ISS_API ControllerMap {
 public:
  void add(const std::string& name, IssObject* object);
  IssObject* find(const std::string& name) const;
  int getCount() const { return static_cast<int>(order_.size()); }
  const std::string& nameAt(int i) const { return order_[i].first; }
  IssObject* at(int i) const { return order_[i].second; }

 private:
  std::vector<std::pair<std::string, IssObject*>> order_;
};

// --------------------------------------------------------- counters, PC
class ISS_API ExecuteCycle {
 public:
  void setExecuteAddress(Address a) { address_ = a; }
  Address getExecuteAddress() const { return address_; }
  std::uint32_t getExecuteCount() const { return count_.load(); }
  std::uint64_t getExecuteCycle() const { return cycles_.load(); }
  // Only the running instance's thread adds, with a plain read and write;
  // a reset from another thread during that instruction counts from the next.
  void add(std::uint32_t cycles) {
    const bool fresh = reset_.load(std::memory_order_acquire) && reset_.exchange(false);
    count_.store((fresh ? 0 : count_.load(std::memory_order_relaxed)) + 1, std::memory_order_relaxed);
    cycles_.store((fresh ? 0 : cycles_.load(std::memory_order_relaxed)) + cycles, std::memory_order_relaxed);
  }
  void addCycles(std::uint32_t cycles) { cycles_.fetch_add(cycles); }
  // As add, for instructions run one after another (a reset from another
  // thread during them counts from the next addition).
  void addRun(std::uint32_t instructions, std::uint64_t cycles) {
    const bool fresh = reset_.load(std::memory_order_acquire) && reset_.exchange(false);
    count_.store((fresh ? 0 : count_.load(std::memory_order_relaxed)) + instructions, std::memory_order_relaxed);
    cycles_.store((fresh ? 0 : cycles_.load(std::memory_order_relaxed)) + cycles, std::memory_order_relaxed);
  }
  void reset() {
    count_ = 0;
    cycles_ = 0;
    reset_.store(true, std::memory_order_release);
  }

 private:
  std::atomic<Address> address_{0};
  std::atomic<std::uint32_t> count_{0};
  std::atomic<std::uint64_t> cycles_{0};
  std::atomic<bool> reset_{false};
};

class ISS_API LAPTimer {
 public:
  std::uint64_t getLAPCycle() const { return lap_.load(); }
  void reset() {
    resetLapCycle();
    running_ = true;
  }
  void resetLapCycle() {
    lap_ = 0;
    reset_.store(true, std::memory_order_release);
  }
  void setRunning(bool on) { running_ = on; }
  bool isRunning() const { return running_; }
  // As ExecuteCycle::add: the running instance's thread only.
  void add(std::uint64_t cycles) {
    if (!running_.load(std::memory_order_relaxed)) return;
    const bool fresh = reset_.load(std::memory_order_acquire) && reset_.exchange(false);
    lap_.store((fresh ? 0 : lap_.load(std::memory_order_relaxed)) + cycles, std::memory_order_relaxed);
  }

 private:
  std::atomic<std::uint64_t> lap_{0};
  std::atomic<bool> running_{true};
  std::atomic<bool> reset_{false};
};

class ISS_API Output {
 public:
  using Function = void (*)(void* user, const char* text);
  // An output with a message number of the stepper's (console lines, stops).
  using MessageFunction = void (*)(void* user, std::uint32_t number, const char* text);
  void reset() { text_.clear(); }
  void setOutputFunction(Function f, void* user) {
    function_ = f;
    user_ = user;
  }
  void setMessageFunction(MessageFunction f, void* user) {
    messageFunction_ = f;
    messageUser_ = user;
  }
  void write(const char* text);
  // To the message function when one is set, else to the output function.
  void writeMessage(std::uint32_t number, const char* text);

 private:
  Function function_ = nullptr;
  void* user_ = nullptr;
  MessageFunction messageFunction_ = nullptr;
  void* messageUser_ = nullptr;
  std::string text_;
};

class ISS_API Synchronous {
 public:
  void lock() { mutex_.lock(); }
  void unlock() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

// ------------------------------------------------------------------ logs
// Ring buffers in inheritable shared memory: a 12-byte descriptor
// {end, start, last} (last 0 when empty) and fixed-size records.
class ISS_API Log {
 public:
  Log(int recordSize, std::uint32_t records, std::uint32_t headerSize, bool endFromHeader);
  virtual ~Log();
  std::uint32_t getMemoryHandle() const { return handle_; }  // HANDLE token
  std::uint8_t* getLog() const { return image_ + headerSize_; }
  std::uint32_t getLogSize() const { return partSize_; }
  std::uint8_t* image() const { return image_; }
  void clear();
  int recordSize() const { return recordSize_; }

 protected:
  void append(const void* record);

 private:
  int recordSize_;
  std::uint32_t headerSize_, partSize_;
  bool endFromHeader_;
  std::uint32_t handle_ = 0;
  std::uint8_t* image_ = nullptr;
  std::vector<std::uint8_t> fallback_;
  std::uint32_t count_ = 0;
  std::mutex mutex_;
};

class ISS_API ExecutionLog : public Log {
 public:
  static constexpr std::uint32_t kHeaderSize = 280;
  static constexpr std::uint8_t kVersion = 6;
  explicit ExecutionLog(std::uint32_t records = 65536);
  void write(std::uint32_t stamp, Address address);
  const std::uint8_t* getLogHeader() const { return image(); }
  void setAbsFileName(const char* path);
  void setByteOrder(bool bigEndian);
  // Header bytes 0-5: the id by which the log viewer picks its object reader.
  void setProcessorId(const char* id);
};

#pragma pack(push, 1)
struct _VarLogInfo {  // 3086 bytes
  std::uint16_t id;
  std::uint8_t variableNameLength;
  std::uint8_t functionNameLength;
  std::uint8_t fileNameLength;
  std::uint8_t attribute;
  std::uint32_t address;
  std::uint32_t size;
  char variableName[1024];
  char functionName[1024];
  char fileName[1024];
};
#pragma pack(pop)
static_assert(sizeof(_VarLogInfo) == 3086);

// A logged variable: what the front registered, names kept with their lengths.
class ISS_API LogSymbol {
 public:
  explicit LogSymbol(const _VarLogInfo& info);
  std::uint16_t getID() const { return id_; }
  int getVariableNameLength() const { return static_cast<int>(name_.size()); }
  int getFunctionNameLength() const { return static_cast<int>(function_.size()); }
  int getFileNameLength() const { return static_cast<int>(file_.size()); }
  int getAttribute() const { return attribute_; }
  Address getAddress() const { return address_; }
  std::uint32_t getSize() const { return size_; }
  const char* getSymbolName() const { return name_.c_str(); }
  const char* getFunctionName() const { return function_.c_str(); }
  const char* getFileName() const { return file_.c_str(); }

 private:
  std::uint16_t id_;
  int attribute_;
  Address address_;
  std::uint32_t size_;
  std::string name_, function_, file_;
};

class ISS_API DataLog : public Log {
 public:
  explicit DataLog(std::uint32_t records = 16384);
  ~DataLog() override;
  int addSymbol(const _VarLogInfo* info);  // 0 success; an id in use is replaced
  int delSymbol(std::uint16_t id);         // 0 success
  // The list in registration order; not to be kept across add or delete.
  const std::vector<LogSymbol*>& getLogSymbolList() const { return symbols_; }
  // A program store: logs it when a symbol covers the address.
  void onWrite(std::uint32_t stamp, Address pc, Address address, int size, std::uint32_t before, std::uint32_t after);

 private:
  std::vector<LogSymbol*> symbols_;
  std::mutex symbolMutex_;
};

class ISS_API MessageLog : public Log {
 public:
  explicit MessageLog(std::uint32_t records = 16384);
  // {code, a, b, c} -> record {PC, stamp, a, b, kind code}.
  void write(std::uint32_t code, std::uint32_t a, std::uint32_t b, std::uint32_t c);
  void setRelation(InstanceInfo* instance) { instance_ = instance; }

 private:
  InstanceInfo* instance_ = nullptr;
};

// Instance entry 21: access counters per area in "quorsim%03d.mem", guarded
// by "quorsim%03d.mtx"; per address unit 7 bytes (counter size 16) or 14
// (32): read, write, fetch counters of 16 or 32 bits and a flag byte.
// The counters of one area ("master" area: one that has its own counters).
class ISS_API MACData {
 public:
  std::uint32_t getNumber() const { return number_; }
  int getAttribute() const { return attribute_; }
  int getCounterSizeType() const { return sizeType_; }
  Address getStartAddress() const { return start_; }
  std::uint32_t getSize() const { return size_; }
  bool isMasterArea() const { return true; }
  const std::uint8_t* getLog() const { return view_; }
  std::uint32_t getAccessCountLogSize() const { return size_ * (sizeType_ == 1 ? 7 : 14); }

 private:
  friend class MemoryAccessCounter;
  std::uint32_t number_ = 0;
  int attribute_ = 0, sizeType_ = 0;
  Address start_ = 0;
  std::uint32_t size_ = 0;
  std::uint32_t mapping_ = 0, mutex_ = 0;  // HANDLE tokens
  std::uint8_t* view_ = nullptr;
};

// Instance entry 21: access counters per area in "quorsim%03d.mem", guarded
// by "quorsim%03d.mtx"; unit u covers start + 4u with 14 counters of 16
// (type 1) or 32 bits (type 2): byte reads at offsets 0-3, halfword reads 0
// and 2, word read, then the same seven for writes.
class ISS_API MemoryAccessCounter {
 public:
  ~MemoryAccessCounter();
  int createCounter(std::uint32_t number, Address start, std::uint32_t size, int sizeType, int attribute = 0);
  int deleteCounter(std::uint32_t number);
  int deleteCounterAll();
  int getCounterSizeType(Address start) const;
  // In creation order; not to be kept across create or delete.
  const std::vector<MACData*>& getCounterList() const { return counters_; }
  enum Kind { kRead = 0, kWrite = 1, kFetch = 2 };
  void count(Address address, int size, Kind kind);
  bool empty() const { return counters_.empty(); }

 private:
  static void release(MACData* c);
  std::vector<MACData*> counters_;
  mutable std::mutex lock_;
};

// ------------------------------------------------------------------ trace
// Modes 0-7 choose what the trace takes: 0 everything (the debugger's
// free run), 1 executions, 2 data, 3 both, 4 I/O, 5 executions and I/O, 6
// data and I/O, 7 everything; record types 128 execution, 16/17 data
// read/write, 64/65 I/O read/write.  The trace records while its write
// mode is on, which it is not until the debugger switches it on.
struct TraceInfo {
  std::uint32_t type;
  std::uint32_t value1;     // address (execution: the PC)
  std::uint32_t value2;     // value read or written (execution: 0)
  std::uint32_t value3;     // execute count
  std::uint32_t value4;     // PC of a data access (execution: the PC)
  std::uint8_t accessSize;  // 1, 2 or 4; 0 for execution
  bool trigger;             // the frame at which a trigger fired
};
class ISS_API TraceManager : public IssObject {
 public:
  void configure(int bufferSize);  // frames = bufferSize * 8192
  void setMode(int mode) { mode_ = mode; }
  int getMode() const { return mode_; }
  void setFullBreak(bool on) { fullBreak_ = on; }
  bool getFullBreak() const { return fullBreak_; }
  void setTraceWriteMode(int on) { writing_ = on != 0; }
  int getTraceWriteMode() const { return writing_ ? 1 : 0; }
  // Whether an instruction or an access is recorded now.
  bool isRecording() const { return writing_ && !frames_.empty(); }
  // Kept for the front; sampling and delay do not change what is recorded.
  void setSamplingSteps(std::uint32_t s) { sampling_ = s; }
  std::uint32_t getSamplingSteps() const { return sampling_; }
  void setDelaySteps(std::uint32_t s) { delay_ = s; }
  std::uint32_t getDelaySteps() const { return delay_; }
  // Off: a full buffer keeps its frames and records no more.
  void setOverWrite(bool on) { overWrite_ = on; }
  bool getOverWrite() const { return overWrite_; }
  void clearTraceData();
  void reset() override { clearTraceData(); }
  std::uint32_t getTraceMaxCount() const { return static_cast<std::uint32_t>(frames_.size()); }
  std::uint32_t getTraceCount() const { return count_; }
  std::uint32_t getWritePosition() const { return next_; }
  bool isFullTraceData() const { return count_ == frames_.size() && !frames_.empty(); }
  const TraceInfo* getTraceInfo(std::uint32_t physical) const;
  // Marks the newest frame as the trigger frame.
  void markTrigger();
  // Whether the mode takes frames of the record type (128, 16/17, 64/65).
  bool takes(std::uint32_t type) const {
    switch (type) {
      case 128:
        return mode_ == 0 || mode_ == 1 || mode_ == 3 || mode_ == 5 || mode_ == 7;
      case 16:
      case 17:
        return mode_ == 0 || mode_ == 2 || mode_ == 3 || mode_ == 6 || mode_ == 7;
      case 64:
      case 65:
        return mode_ == 0 || mode_ >= 4;
      default:
        return false;
    }
  }
  // Records a frame when recording and the mode takes it; answers true when the buffer became full.
  bool record(std::uint32_t type, Address address, std::uint32_t value, int size, std::uint32_t stamp, Address pc) {
    const std::size_t frames = frames_.size();
    if (!writing_ || frames == 0) return false;
    const bool wasFull = count_ == frames;
    if ((wasFull && !overWrite_) || !takes(type)) return false;
    frames_[next_] = TraceInfo{type, address, value, stamp, pc, static_cast<std::uint8_t>(size), false};
    if (++next_ == frames) next_ = 0;
    if (wasFull) return false;
    return ++count_ == frames;
  }
  // Slots to write frames into, at the cost of a store each, for a writer
  // that knows which types the mode takes: from the write position to
  // where the ring wraps or first fills; null (and end null) when the
  // trace takes no frames now.  Nothing else may record until
  // closeFrames, which takes the frames written before `at` (trigger
  // false) and answers true when the buffer became full.
  TraceInfo* openFrames(TraceInfo*& end);
  bool closeFrames(const TraceInfo* at);

 private:
  std::vector<TraceInfo> frames_;
  std::uint32_t next_ = 0, count_ = 0, sampling_ = 0, delay_ = 0;
  int mode_ = 0;
  bool fullBreak_ = false, writing_ = false, overWrite_ = true;
};

// ------------------------------------------------------- trigger actions
struct ISS_API CreateTriggerActionInfo {
  virtual ~CreateTriggerActionInfo();
  std::uint32_t a = 0, b = 0;
};
struct ISS_API CreateTriggerActionInterruptInfo : CreateTriggerActionInfo {
  std::uint16_t source = 0;
};
struct ISS_API CreateTriggerActionExceptionInfo : CreateTriggerActionInfo {
  std::uint32_t value = 0;
  std::uint16_t source = 0;
};
struct ISS_API CreateTriggerActionStreamInfo : CreateTriggerActionInfo {
  std::uint8_t s1 = 0, s2 = 0;
  std::uint32_t v1 = 0, v2 = 0, zero = 0;
};
struct ISS_API CreateTriggerActionStreamListInfo : CreateTriggerActionStreamInfo {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
};
struct ISS_API CreateTriggerActionStreamMemoryInfo : CreateTriggerActionStreamInfo {
  std::uint32_t v3 = 0, v4 = 0;
};
struct ISS_API CreateTriggerActionStreamRandomInfo : CreateTriggerActionStreamInfo {
  std::uint32_t v[5] = {};
};
struct ISS_API CreateTriggerActionTransferInfo : CreateTriggerActionInfo {
  std::uint8_t b1 = 0, b2 = 0, b3 = 0;
  std::uint32_t v[5] = {};
};
struct ISS_API CreateTriggerActionOnOffInfo : CreateTriggerActionInfo {
  std::uint32_t on = 0;
};
struct ISS_API CreateTriggerActionConnectInfo : CreateTriggerActionInfo {
  std::vector<std::uint32_t> values;
};
struct ISS_API CreateTriggerActionIOStreamInfo : CreateTriggerActionInfo {
  std::uint32_t value = 0;
};
struct ISS_API CreateTriggerActionControlInfo : CreateTriggerActionInfo {
  std::uint32_t v1 = 0, v2 = 0;
};
struct ISS_API CreateTriggerActionCallbackInfo : CreateTriggerActionInfo {
  std::uint32_t v1 = 0, v2 = 0, v3 = 0;
};

// Core kinds: 1, 2 raise and 11 clear an interrupt; 3-6 streams; 7
// transfer; 8 break; 9, 15 logger on/off; 10 LAP timer on/off; 12 connect;
// 13 I/O stream; 14 control; 16 hit event; 17 clear sequential events; 101
// callback.  Streams write their next value to address v1 in units of s1
// bytes (1, 2 or 4; others 1); bit 0 of s2 starts them again after their
// last value, else they write nothing more.  List (3): pairs {value,
// executions} (0 executions: 1).  Memory (4): v4 units (0: 1) read from
// v3 on.  Random (5, 6): a value in [v[1], v[2]] (v[2] < v[1]: any) from a
// generator seeded by v[0], no end.  Transfer (7): v[2] units (0: 1) of b1
// bytes from v[0] to v[1].  Connect (12): runs the actions its values
// name, in order.  Control (14): v1 0 stops, 1 restarts, 2 resets action
// v2.  Callback (101): the manager's callback with v1, v2, v3.
class ISS_API TriggerAction {
 public:
  TriggerAction(int id, int kind, std::unique_ptr<CreateTriggerActionInfo> info, bool system)
      : id_(id), kind_(kind), info_(std::move(info)), system_(system) {}
  int getId() const { return id_; }
  int getKind() const { return kind_; }
  bool isSystem() const { return system_; }
  const CreateTriggerActionInfo* getInfo() const { return info_.get(); }
  // A stopped action does nothing when its events fire; reset also takes
  // a stream back to its first value.
  bool isStopped() const { return stopped_; }
  void setStopped(bool on) { stopped_ = on; }
  void reset() { stopped_ = false, position = 0, repeat = 0, random = 0; }
  // Stream state: the next value's index, executions left on a list value,
  // the random generator (0: not seeded yet).
  std::uint32_t position = 0, repeat = 0, random = 0;

 private:
  int id_, kind_;
  std::unique_ptr<CreateTriggerActionInfo> info_;
  bool system_;
  bool stopped_ = false;
};

class ISS_API TriggerActionManager {
 public:
  static constexpr int kActionCount = 356;
  TriggerActionManager();
  ~TriggerActionManager();
  // Non-zero on success.  The token of the action is written to *handle.
  int createUserTriggerAction(int id, int kind, CreateTriggerActionInfo* info, std::uint32_t* handle);
  int createSystemTriggerAction(int id, int kind, CreateTriggerActionInfo* info, std::uint32_t* handle);
  int deleteTriggerAction(int id);
  int deleteUserTriggerActionAll();
  int resetUserTriggerActionAll();
  // Non-zero on success (0 and error -301 for an id without an action).
  int executeTriggerAction(int id, int mode, void* argument);
  int stopTriggerAction(int id);
  int stopUserTriggerActionAll();
  int restartTriggerAction(int id);
  int resetTriggerAction(int id);
  TriggerAction* get(int id) const;
  void setRelation(InstanceInfo* instance) { instance_ = instance; }
  // Callback actions (kind 101) call it with the action's id and values.
  using Callback = void (*)(void* user, int id, std::uint32_t v1, std::uint32_t v2, std::uint32_t v3);
  void setCallback(Callback callback, void* user) { callback_ = callback, callbackUser_ = user; }
  // Carries out the action (on the core's thread during a run); a stopped
  // action does nothing.  A break it makes is reported with cause (a
  // StopReason bit) and origin (the event behind it, -1 none).
  void execute(int id, std::uint32_t cause = 0, int origin = -1);

 private:
  void stream(TriggerAction& action, std::uint32_t count);
  void transfer(const CreateTriggerActionTransferInfo& info);
  Callback callback_ = nullptr;
  void* callbackUser_ = nullptr;
  int depth_ = 0;  // connect actions running others
  int create(int id, int kind, CreateTriggerActionInfo* info, std::uint32_t* handle, bool system);
  std::unique_ptr<TriggerAction> actions_[kActionCount];
  std::uint32_t tokens_[kActionCount] = {};
  InstanceInfo* instance_ = nullptr;
};

// --------------------------------------------------------------- events
// Kinds: 0 data read, 1 data write, 2 execution address, 3 general (any
// access: the PC before an instruction, the address of a load or store),
// 4 register, 5 sequence, 6 sequence clear.
#pragma pack(push, 1)
// A comparison of a value v with B and C after both lose the bits set in
// the mask A.  Operators: 0 any, 1 ==, 2 !=, 3 >=, 4 >, 5 <=, 6 <.  Class 1:
// v op B; class 2 (inside): v op B and v size C; class 3 (outside): v op B
// or v size C.  Any other class matches nothing.
struct ConditionRecord {
  std::uint32_t cls, a, b, c, operation, size;
};
struct EventInfoAddress {  // kind 2
  std::uint32_t passCount;
  ConditionRecord condition;
};
// Kinds 0, 1, 3; combination: the access size in bytes (0 any size).
struct EventInfoGeneral {
  std::uint32_t passCount;
  std::uint8_t combination;
  ConditionRecord first;   // on the address (or the PC)
  ConditionRecord second;  // on the value read or written
};
#pragma pack(pop)
static_assert(sizeof(ConditionRecord) == 24 && sizeof(EventInfoGeneral) == 53);
struct EventInfoRegister {  // kind 4
  std::uint32_t passCount;
  std::uint32_t group;
  std::string name;
  ConditionRecord condition;
};
struct EventInfoSequence {  // kind 5: the ids in order; kind 6: the clearing events, the sequences they restart
  std::vector<int> first;
  std::vector<int> second;
};

class ISS_API Event {
 public:
  Event(int id, int kind) : id_(id), kind_(kind) {}
  int getId() const { return id_; }
  int getKind() const { return kind_; }
  // -1 none; a new action also leaves any AND group.
  void setTriggerAction(int action) { action_ = action, andGroup = 0; }
  int getTriggerAction() const { return action_; }
  std::uint32_t passCount = 1, remaining = 1;
  std::uint8_t combination = 0;
  ConditionRecord first{}, second{};
  std::uint32_t group = 0;
  std::string registerName;
  EventInfoSequence sequence;
  std::size_t sequenceStep = 0;
  // Not 0: the action runs only when every event of the group was hit in
  // one instruction.
  std::uint32_t andGroup = 0;
  // Hit in the current instruction (AND groups), and whether by a data access.
  bool hitNow = false, hitByData = false;

 private:
  int id_, kind_;
  int action_ = -1;
};

ISS_API bool MatchCondition(const ConditionRecord& condition, std::uint32_t value);
// Whether the condition takes any value (operator 0 of class 1).
ISS_API bool IsAnyCondition(const ConditionRecord& condition);

class ISS_API EventManager {
 public:
  // Non-zero on success; info as for the kind (null for none).
  int createEvent(int id, int kind, const void* info);
  int deleteEvent(int id);  // 1 deleted, 0 unknown
  int deleteEventAll();
  // Non-zero on success; andGroup not 0 puts the event into that AND group.
  int linkTriggerAction(int event, int action, std::uint32_t andGroup = 0);
  Event* getEvent(int id) const;
  void setRelation(InstanceInfo* instance) { instance_ = instance; }
  // Called by the run loop as an instruction begins (and, unless it is the
  // first of a run, with its PC), by the bus for each load and store, and
  // after the instruction.
  void beginInstruction();
  void onExecute(Address pc);
  void onData(Address address, std::uint32_t value, int size, bool write);
  void onRegisterStep();
  void restartSequences();
  bool empty() const { return events_.empty(); }

 private:
  void hit(Event& e, bool byData);
  // The action of an event (or a sequence) that fired.
  void fire(int action, std::uint32_t cause, int origin);
  std::map<int, std::unique_ptr<Event>> events_;
  InstanceInfo* instance_ = nullptr;
};

// ------------------------------------------------------------ execution
// One family's processor: the default stepper advances by the instruction
// length; the interpreters replace it.
class ISS_API IStepper {
 public:
  virtual ~IStepper();
  virtual void reset(InstanceInfo& instance) = 0;
  // Executes one instruction at getPC(); answers its cycles.
  virtual std::uint32_t step(InstanceInfo& instance) = 0;
  // Takes an interrupt through vector at level; false when masked.
  virtual bool acceptInterrupt(InstanceInfo& instance, Address vector, int level) = 0;
  virtual Address getPC() const = 0;
  virtual void setPC(Address pc) = 0;
  // Before an instruction is logged and stepped: false stops the run there
  // (the stepper has written why).
  virtual bool ready(InstanceInfo& instance) {
    (void)instance;
    return true;
  }
  // A control register of the processor by name (Vorn: the LDC file, e.g.
  // "DMAS0"); false when the stepper has none of that name.
  virtual bool readControl(const char* name, std::uint32_t& value) const {
    (void)name, (void)value;
    return false;
  }
  virtual bool writeControl(const char* name, std::uint32_t value) {
    (void)name, (void)value;
    return false;
  }
  // A stretch of the run loop with nothing armed (no events, log or access
  // counters): the stepper runs up to count instructions itself, doing
  // what the loop would for each (stop, pending interrupts, break points,
  // counts, cycles, LAP timer, timer, the trace's frames when it records),
  // and hands back to the loop before any instruction that needs more.
  // Answers the instructions run; 0 when the stepper has no such path.
  struct QuietRun {
    const std::atomic<bool>* stop = nullptr;
    InterruptController* interrupts = nullptr;
    TimerController* timer = nullptr;
    TraceManager* trace = nullptr;  // recording: every frame the loop and the bus would record
    std::uint64_t count = 0;
    bool first = false;  // the first instruction of the run: its break point is passed
  };
  virtual std::uint64_t runQuiet(InstanceInfo& instance, const QuietRun& run) {
    (void)instance, (void)run;
    return 0;
  }
};

// Instance entry 3.
class ISS_API ProgramCounter {
 public:
  explicit ProgramCounter(InstanceInfo* instance) : instance_(instance) {}
  Address read() const;
  void write(Address pc);
  void reset();

 private:
  InstanceInfo* instance_;
};

// Why the last run ended: a set of causes and the event behind an event
// break.
struct StopReason {
  enum : std::uint32_t {
    kStep = 0x1,         // the step count (or the step budget) ran out
    kStopRequest = 0x2,  // stop() from outside the run
    kBreakPoint = 0x4,   // a break point of the BreakPointList
    kEvent = 0x8,        // a break action of an event hit by the PC
    kDataEvent = 0x10,   // a break action of an event hit by a load or store
    kSequence = 0x20,    // a break action of a completed sequence
    kTraceFull = 0x40,   // the trace buffer filled with full break on
    kHalt = 0x80,        // a halt instruction or a standby mode
    kFault = 0x100,      // an instruction or access the processor refuses
    kBreak = 0x200,      // a break action run without an event
  };
  std::uint32_t causes = 0;
  int breakPoint = -1;  // number of the break point
  int event = -1;       // id of the event or sequence whose action broke
};

class ISS_API Execution {
 public:
  enum Status { kRunning = 1, kStopped = 3 };
  using Callback = void (*)(void* value);
  explicit Execution(InstanceInfo* instance) : instance_(instance) {}
  ~Execution();
  int getStatus() const { return status_.load(); }
  // Runs on the core's thread; callback(value) there once when the run ends.  0 started.
  int executeThread(Callback callback, void* value);
  // Runs count instructions (or until a stop) on the caller's thread.
  int executeStepAddress(std::uint32_t count, Address address);
  // Any thread: the run ends before the next instruction.
  void stop() {
    userStop_.store(true);
    stopRequest_.store(true);
  }
  // 0: no limit.
  void setStepBudget(std::uint64_t steps) { budget_ = steps; }
  void setStepper(std::unique_ptr<IStepper> stepper);
  IStepper* stepper() const { return stepper_.get(); }
  // Called by trigger actions, the trace and the steppers on the core's
  // thread: the run ends before the next instruction; cause is a
  // StopReason bit, id the event or break point behind it.
  void requestBreak(std::uint32_t cause = StopReason::kBreak, int id = -1);
  // The reason of the last run that ended (empty after clearStopReason).
  StopReason getStopReason() const { return reason_; }
  void clearStopReason() { reason_ = StopReason{}; }
  // A run the front does not start because a break point lies at the PC:
  // the stop is that break point's.
  void noteBreakPointStop(int number) { reason_ = StopReason{StopReason::kBreakPoint, number, -1}; }
  void join();

 private:
  bool begin();
  // A step passes the break points and events at its first instruction; a
  // free run passes only the break points there.
  void run(std::uint64_t limit, bool step);
  InstanceInfo* instance_;
  std::unique_ptr<IStepper> stepper_;
  std::atomic<int> status_{kStopped};
  std::atomic<bool> stopRequest_{false}, userStop_{false};
  // Written by the run's thread while it runs, read once it has ended.
  StopReason reason_;
  std::uint64_t budget_ = 0;
  std::thread thread_;
  std::shared_ptr<std::atomic<bool>> threadDone_;
  // Threads of earlier runs that may still be in their end callback; a new
  // run does not wait for them (a callback may wait for the caller).
  struct Ended {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<Ended> ended_;
};

// The bus: every access of the program goes here.
class ISS_API Bus {
 public:
  explicit Bus(InstanceInfo* instance) : instance_(instance) {}
  std::uint32_t read(Address address, int size);
  void write(Address address, std::uint32_t value, int size);
  // The same with the area of address already looked up (MemoryMap::findArea).
  std::uint32_t read(Address address, int size, MemoryArea* area);
  void write(Address address, std::uint32_t value, int size, MemoryArea* area);
  // Whether nothing counts, traces, watches or logs the program's accesses
  // (it changes only between instructions unless events are set).
  bool unobserved() const;
  // When unobserved(): a program access of 1, 2 or 4 bytes in an area that
  // is not monitored (attribute 2), the same as read and write then.
  std::uint32_t readDirect(Address address, int size);
  void writeDirect(Address address, std::uint32_t value, int size);
  int fetch(Address address, std::uint8_t* code, int length);
  // Whether no access of the program collects wait cycles.
  bool waitFree();
  // Wait cycles the accesses of the current instruction collected.
  std::uint32_t takeWaits() {
    std::uint32_t w = waits_;
    waits_ = 0;
    return w;
  }

 private:
  void observe(Address address, std::uint32_t value, int size, bool isWrite);
  void addWaits(Address address);
  void findWaits();
  InstanceInfo* instance_;
  std::uint32_t waits_ = 0;
  CSWaitController* csWait_ = nullptr;  // looked up once
  bool csLooked_ = false;
};

// --------------------------------------------------------------- factory
class ISS_API FactoryCommon {
 public:
  virtual ~FactoryCommon();
  virtual int getCpuType();
  virtual int createCommonPart();
  virtual int createSeriesCommonPart();
  virtual int createDerivedPart();
  virtual int setRelation();
  virtual int initializeInstance();
  virtual void createRegisterBank();
  virtual void createRegister();
  virtual void createDefaultMemoryMapping();
  virtual Register* getPC();
  virtual Register* getNextPC();

  // Builds an instance through the virtual steps; null on failure (error code set).
  InstanceInfo* createInstance();
  void deleteInstance();
  void setEndian(int bigEndian) { bigEndian_ = bigEndian; }
  int getEndian() const { return bigEndian_; }
  InstanceInfo* instance = nullptr;

 protected:
  int family_ = 0;  // 0 Vorn, 2 QuorA, 3 Kavel
  int bigEndian_ = 0;
};

class ISS_API FactoryVorn : public FactoryCommon {
 public:
  FactoryVorn() { family_ = 0; }
  int createSeriesCommonPart() override;
  void createRegister() override;
};

class ISS_API FactoryQuorA : public FactoryCommon {
 public:
  FactoryQuorA() { family_ = 2; }
  int getCpuType() override { return 3; }
  int createSeriesCommonPart() override;
  void createRegister() override;
  virtual void changeRegisterInitialValue();

 protected:
  _RegisterInfo* getRegisterInfo(const char* name, int size);
  std::vector<_RegisterInfo> registerInfo_;
};

class ISS_API FactoryKavel : public FactoryCommon {
 public:
  FactoryKavel() { family_ = 3; }
  int createSeriesCommonPart() override;
  void createRegister() override;
  virtual const _RegisterInfo* getRegisterInfo() = 0;
};

// Memory map of the Kavel parts: addresses above the highest wrap.
class ISS_API MemoryMapKavel : public MemoryMap {
 public:
  explicit MemoryMapKavel(Address highest) : highest_(highest) {}
  Address highest() const { return highest_; }

 private:
  Address highest_;
};

ISS_API std::unique_ptr<IStepper> MakeDefaultStepper(int family, int cpuType);
// The Vorn interpreter (device type 0 for CPU type 0, 2 for the others).
ISS_API std::unique_ptr<IStepper> MakeVornStepper(InstanceInfo& instance);

// ---------------------------------------------------------- the instance
// An array of object pointers; the numbers are the entries' indexes.
class ISS_API InstanceInfo {
 public:
  void* reserved0 = nullptr;
  Configuration* configuration = nullptr;    // 1
  BreakPointList* breakPointList = nullptr;  // 2
  ProgramCounter* programCounter = nullptr;  // 3
  Execution* execution = nullptr;            // 4
  void* reserved5 = nullptr;
  MemoryMap* memoryAccess = nullptr;  // 6: read and write by address and size
  void* reserved7 = nullptr;
  ExecuteCycle* executeCycle = nullptr;      // 8
  Bus* bus = nullptr;                        // 9
  MemoryAreaList* memoryAreaList = nullptr;  // 10
  void* reserved11 = nullptr;
  ExceptionMediator* exceptionMediator = nullptr;  // 12
  void* reserved13_16[4] = {};
  ExecutionLog* executionLog = nullptr;                  // 17
  LAPTimer* lapTimer = nullptr;                          // 18
  Output* output = nullptr;                              // 19
  MessageLog* messageLog = nullptr;                      // 20
  MemoryAccessCounter* memoryAccessCounter = nullptr;    // 21
  DataLog* dataLog = nullptr;                            // 22
  TriggerActionManager* triggerActionManager = nullptr;  // 23
  EventManager* eventManager = nullptr;                  // 24
  MemoryMap* memoryMap = nullptr;                        // 25
  RegisterMap* registerMap = nullptr;                    // 26
  void* reserved27 = nullptr;
  IOMonitorList* ioMonitorList = nullptr;  // 28
  ControllerMap* controllerMap = nullptr;  // 29
  TraceManager* traceManager = nullptr;    // 30
  Synchronous* synchronous = nullptr;      // 31

  int cpuType = 0;
  int family = 0;
  void destroy();  // frees every object once
};

}  // namespace iss

// ------------------------------------------------------- C entry points
extern "C" {
ISS_API iss::InstanceInfo* connectSimulator(const char* processorName, int reserved);
ISS_API void disconnectSimulator();
ISS_API int getCpuList(int family, char** list);
ISS_API int getCpuType();
ISS_API void setEndian(int bigEndian);
ISS_API char* getCoreVierion();
ISS_API char* getCpuVierion();
// Frees a list or text the core allocated.
ISS_API void freeIssMemory(void* p);
}

namespace iss {
// The folder the core loads device libraries from (its own, or a test's).
ISS_API void setDeviceFolder(const std::string& folder);
ISS_API std::string deviceFolder();
// Byte offsets of the instance entries, for the fixed numbering.
static_assert(offsetof(InstanceInfo, configuration) == 1 * sizeof(void*));
static_assert(offsetof(InstanceInfo, exceptionMediator) == 12 * sizeof(void*));
static_assert(offsetof(InstanceInfo, executionLog) == 17 * sizeof(void*));
static_assert(offsetof(InstanceInfo, synchronous) == 31 * sizeof(void*));
}  // namespace iss
