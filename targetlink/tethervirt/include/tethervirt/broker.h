// The binding of TetherVirt to a simulator library's flat functions: one
// broker per connection, bound through a table of target command ids (or
// by export name).  The kept function addresses belong to the operations
// and are shared by every broker of the process.
#pragma once

#include <cstdint>
#include <string>

#include "simfront/simfront.h"
#include "win/base.h"

namespace virt {

struct BindingEntry {
  int id;
  const char* name;  // null: nothing is bound to the id
  void* address;     // found by Load
};

// The three tables: the first (173 entries), the second and the third (162
// entries each, the same ids and names, their own addresses).
BindingEntry* FirstTable();
BindingEntry* SecondTable();
BindingEntry* ThirdTable();

using simfront::Status;
using simfront::Word;

class Broker {
 public:
  explicit Broker(const char* processor);
  Broker(const Broker&) = delete;
  Broker& operator=(const Broker&) = delete;

  virtual const char* GetLibraryName();
  virtual int GetBindingCount();
  // Writes text under HKEY_CURRENT_USER\key as the string value; the
  // creation's error, else the result of closing the key.
  virtual LONG SetRegistryString(const char* key, const char* value, const char* text);
  virtual ~Broker();
  virtual int CheckLoad() { return 0; }
  virtual int GetProcessorName(char*** list);
  virtual int SetProcessorName(const char* name);
  virtual int Connect(void** block, int family, int byteOrder, Status* status);
  virtual int ConnectEx(void** block, const char* processor, int byteOrder, Status* status);
  virtual int DisConnect(Status* status);
  virtual int GetCpuInfo(void** block, Status* status);
  virtual int GetEmuInfo(void** block, Status* status);
  virtual int Reset(int mode, Status* status);
  virtual int GetIntrInfo(void** block, Status* status);
  virtual int ControlInterrupt(int value, Status* status);
  virtual int SetMap(int area, Word start, Word size, int attribute, int options, Status* status);
  virtual int GetMap(int area, Word* start, Word* size, int* attribute, int* options, Status* status);
  virtual int ClearMap(int area, Status* status);
  virtual int SetBreakMap(int number, Word start, int size, Status* status);
  virtual int GetBreakMap(int number, Word* start, int* size, Status* status);
  virtual int ClearBreakMap(int number, Status* status);
  virtual int GetMapAll(Word* count, int* areas, Word* starts, Word* sizes, int* attributes, int* options,
                        Status* status);
  virtual int SetReg(int bank, const int* ids, const int* values, int count, Status* status);
  virtual int GetReg(int bank, const int* ids, int* values, int count, Status* status);
  virtual int SetMem(Word address, int length, const unsigned char* data, int accessSize, Status* status);
  virtual int GetMem(Word address, int length, unsigned char* data, int accessSize, Status* status);
  virtual int FillMem(Word address, int length, int patternLength, const unsigned char* pattern, Status* status);
  virtual int CopyMem(Word source, int length, Word destination, Status* status);
  virtual int VerifyMem(int on, Status* status);
  virtual int GetTimer(int timer, int value, Word* first, Word* second, Status* status);
  virtual int SetTraceMode(int flags, int mode, Status* status);
  virtual int GetTraceMode(int flags, int* mode, Status* status);
  virtual int GetTraceEx(int flags, int frame, int count, int a, int b, int c, void* record, Status* status);
  virtual int GetTraceStatus(int flags, std::int32_t* first, std::int32_t* last, std::int32_t* full, std::int32_t* mark,
                             Status* status);
  virtual int SetTraceCollectionMode(int flags, std::int32_t* record, Status* status);
  virtual int GetTraceCollectionMode(int flags, std::int32_t* record, Status* status);
  virtual int ControlTrace(int flags, int action, Status* status);
  virtual int AddEvent(int number, const std::int32_t* record, int mode, Status* status);
  virtual int GetEvent(int number, std::int32_t* record, int* mode, Status* status);
  virtual int DeleteEvent(int number, Status* status);
  virtual int SetSeq(int number, int count, const int* events, Status* status);
  virtual int ClearSeq(int number, Status* status);
  virtual int SetTrigger(int number, int action, int flag, int count, const int* events, int value, Status* status);
  virtual int ClearTrigger(int number, Status* status);
  virtual int Run(int mode, Status* status);
  virtual int Stop(Word* pc, Status* status);
  virtual int RunAddress(Word address, int ignored, Status* status);
  virtual int StepAddress(int count, Word address, Status* status);
  virtual int SetStopCondition(int value, Status* status);
  virtual int SetBreak(int number, Word address, Status* status);
  virtual int GetBreak(int number, Word* address, Status* status);
  virtual int ClearBreak(int number, Status* status);
  virtual int SetCoverage(int mode, Word address, Status* status);
  virtual int GetRegInfo(void** block, Status* status);
  virtual int ControlTimer(int timer, int mode, int action, Status* status);
  virtual int ClearFirmware(int flags, Status* status);
  virtual int SetPerformanceMode(int mode, Status* status);
  virtual int SetRamTrace(int count, const std::int32_t* ids, const Word* addresses, Status* status);
  virtual int GetRamTrace(int count, const std::int32_t* ids, std::int32_t* delivered, std::int32_t* idsOut,
                          unsigned char* values, unsigned char* valid, Status* status);
  virtual int GetRamTraceEx(int count, const std::int32_t* ids, std::int32_t* delivered, std::int32_t* idsOut,
                            unsigned char* values, unsigned char* valid, unsigned char* changed, Status* status);
  virtual int GetRamTraceEx2(int count, const std::int32_t* ids, std::int32_t* delivered, std::int32_t* idsOut,
                             unsigned char* values, unsigned char* valid, unsigned char* changed,
                             unsigned char* cleared, Status* status);
  virtual int SetSeqClr(int number, int count, const int* events, int count2, const int* events2, Status* status);
  virtual int ClearSeqClr(int number, Status* status);
  virtual int SetEventTX(Status* status);
  virtual int GetEventTX(Status* status);
  virtual int AddEventTX2(int number, const void* record, Status* status);
  virtual int GetEventTX2(Status* status);
  virtual int DeleteEventTX(int number, Status* status);
  virtual int SetSeqTX(int number, int count, const int* events, Status* status);
  virtual int GetSeqTX(Status*) { return 0; }
  virtual int ClearSeqTX(int number, Status* status);
  virtual int SetTriggerTX(int number, int value1, int flag, int value2, Status* status);
  virtual int GetTriggerTX(int number, int* value1, int* flag, int* value2, Status* status);
  virtual int ClearTriggerTX(int number, Status* status);
  virtual int SetEmergency(void* context, simfront::EmergencyFn emergency, simfront::PrintFn print);
  virtual int Load(int ignored);
  virtual int Unload();
  virtual int Command(int code, void* in, void** out, Status* status);
  // Null when the library has no such function.
  virtual char* GetSimulatorVersion();
  virtual int SetCurrentPath(const char* folder);

  const std::string& processor() const { return processor_; }
  HMODULE library() const { return library_; }

 protected:
  Broker(const char* processor, BindingEntry* table);
  // The export of the loaded library; null when missing.
  void* Export(const char* name) const;
  // The table entry's address of id; null when unbound.
  void* Bound(int id);

  BindingEntry* table_;
  HMODULE library_{};
  std::string processor_;
};

class BrokerQuor : public Broker {
 public:
  explicit BrokerQuor(const char* processor);
  const char* GetLibraryName() override;
  int ConnectEx(void** block, const char* processor, int byteOrder, Status* status) override;
};

class BrokerQuorA : public Broker {
 public:
  explicit BrokerQuorA(const char* processor) : Broker(processor) {}
};

class BrokerKavel : public Broker {
 public:
  explicit BrokerKavel(const char* processor);
  int GetBindingCount() override;
};

class BrokerVorn : public Broker {
 public:
  explicit BrokerVorn(const char* processor);
  int GetBindingCount() override;
};

class BrokerVornOLD : public BrokerVorn {
 public:
  explicit BrokerVornOLD(const char* processor);
  const char* GetLibraryName() override;
  int ConnectEx(void** block, const char* processor, int byteOrder, Status* status) override;
};

// Registry keys of the legacy engines' target processor.
inline constexpr const char* kQuorCpuKey = "Software\\Vantori\\Dararezidiziz\\Zelt\\Simulator\\Cpu\\Quor";
inline constexpr const char* kVornCpuKey = "Software\\Vantori\\Dararezidiziz\\Zelt\\Simulator\\Cpu\\Vorn";

}  // namespace virt
