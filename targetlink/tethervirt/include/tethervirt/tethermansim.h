// TetherManSim: the protocol manager over the simulator.  No communication
// thread, no channel and no cards: each request is one call of the
// process's simulator broker.
#pragma once

#include <mutex>
#include <string>

#include "tether/tetherman.h"
#include "tethervirt/broker.h"

struct IDispatch;

class TetherManSim : public TetherMan {
 public:
  TetherManSim();
  ~TetherManSim() override { Destroy(); }

  using TetherMan::firmDownload;
  using TetherMan::firmDownloadFunc;
  using TetherMan::setRamtrace;
  using TetherMan::wakeUp;

  bool kill(ManTab& tab) override { return Dokill(tab); }
  int connect(int* startValue, long* value, PRFminf* info) override { return Doconnect(startValue, value, info); }
  int close() override { return Doclose(); }
  int getCpuInf(PRCpuinf* info) override { return DogetCpuInf(info); }
  int getEmuInf(PREmuinf* info) override { return DogetEmuInf(info); }
  int getRegInf(PRReginf* info) override { return DogetRegInf(info); }
  int getIntrInf(PRIntrinf* info) override { return DogetIntrInf(info); }
  void checkEx() override {}
  long command(long code, void* in, void** out) override { return Docommand(code, in, out); }
  int getTargetProcessorName(CStringArray& names) override { return DogetTargetProcessorName(names); }
  int setProcesserName(CString name) override { return DosetProcesserName(name); }
  bool boot(ManTab& tab, const char* companion, short startMode) override { return Doboot(tab, companion, startMode); }
  Postcard* get(int, unsigned) override { return nullptr; }
  int send(Postcard* card) override { return card ? 0 : -1; }
  int sendrecv(Postcard*) override { return 0; }
  int sendCommand(Postcard*) override { return 0; }
  void post(Postcard*) override {}
  void release(Postcard*) override {}
  void RecvEmergency() override { DoRecvEmergency(); }

  // Requests passed to the simulator.
  int setTrap(int number, unsigned long address) override { return DosetTrap(number, address); }
  int clearTrap(int number) override { return DoclearTrap(number); }
  int getTrap(int number, unsigned long& address) override { return DogetTrap(number, address); }
  int clearTarget(unsigned int mask) override { return DoclearTarget(mask); }
  int controlEmulation(int value) override { return DocontrolEmulation(value); }
  int setEvent(int number, PRevent& event, int mode) override { return DosetEvent(number, event, mode); }
  int getEvent(int number, PRevent& event, int& mode) override { return DogetEvent(number, event, mode); }
  int clearEvent(int number) override { return DoclearEvent(number); }
  int setTrigger(int number, int value1, int flag, int n, int* events, int value2) override {
    return DosetTrigger(number, value1, flag, n, events, value2);
  }
  int clearTrigger(int number) override { return DoclearTrigger(number); }
  int setSequence(int number, int n, int* events) override { return DosetSequence(number, n, events); }
  int clearSequence(int number) override { return DoclearSequence(number); }
  int setSequenceClr(int number, int n, int* first, int m, int* second) override {
    return DosetSequenceClr(number, n, first, m, second);
  }
  int clearSequenceClr(int number) override { return DoclearSequenceClr(number); }
  int setTrapMap(int number, unsigned long start, long size) override { return DosetTrapMap(number, start, size); }
  int getTrapMap(int number, unsigned long& start, long& size) override { return DogetTrapMap(number, start, size); }
  int clearTrapMap(int number) override { return DoclearTrapMap(number); }
  int controlTimer(int timer, int mode, int action) override { return DocontrolTimer(timer, mode, action); }
  int readTimer(int timer, int value, unsigned long& first, unsigned long& second) override {
    return DoreadTimer(timer, value, first, second);
  }
  int setPMode(int mode) override { return DosetPMode(mode); }
  int setCoverage(int mode, unsigned long address) override { return DosetCoverage(mode, address); }
  int readRamtrace(long n, const long* list, long& count, long* values, unsigned char* bytes,
                   unsigned char* valid) override {
    return DoreadRamtrace(n, list, count, values, bytes, valid);
  }
  int readRamtraceX2(long n, const long* list, long& count, long* values, unsigned char* bytes, unsigned char* a,
                     unsigned char* b, unsigned char* c) override {
    return DoreadRamtraceX2(n, list, count, values, bytes, a, b, c);
  }
  int clearEventTX(int number) override { return DoclearEventTX(number); }
  int setSequenceTX(int number, int n, int* events) override { return DosetSequenceTX(number, n, events); }
  int clearSequenceTX(int number) override { return DoclearSequenceTX(number); }
  int setTriggerTX(int number, int value1, int flag, int value2) override {
    return DosetTriggerTX(number, value1, flag, value2);
  }
  int getTriggerTX(int number, int* value1, int* flag, int* value2) override {
    return DogetTriggerTX(number, value1, flag, value2);
  }
  int clearTriggerTX(int number) override { return DoclearTriggerTX(number); }
  int setEventTX2(int number, PReventtx_t* event, int extra, int flag) override {
    return DosetEventTX2(number, event, extra, flag);
  }

  // Not served by the simulator: 0.
  int getIoInf(PRIoinf*) override { return 0; }
  int getTgtInf() override { return 0; }
  int setIntrLevel(int) override { return 0; }
  int setBtIntrState(int, int) override { return 0; }
  int getBtIntrState(int*, int*) override { return 0; }
  int setSpecialMode(int, PRSpclAdd_t*) override { return 0; }
  int goSpecial(int, int) override { return 0; }
  int goAddressSpecial(int, unsigned long, int) override { return 0; }
  int setStepSource(int, unsigned long*) override { return 0; }
  int setSourceBreak(unsigned long, int, int, unsigned char*) override { return 0; }
  int clearStepSource(int, unsigned long*) override { return 0; }
  int clearSourceBreak(int, unsigned long, unsigned long) override { return 0; }
  int setAllBreak(int) override { return 0; }
  int getAllBreak(int&) override { return 0; }
  int setTagBreakAddress(int, int, unsigned long*) override { return 0; }
  int clearTagBreakAddress(int, int, unsigned long*) override { return 0; }
  int setTrapCode(int) override { return 0; }
  int controlEventAll(int) override { return 0; }
  int readTrigger(int, int&, int&, int&, int*, int&) override { return 0; }
  int getSequence(int, int&, int*) override { return 0; }
  int getEventNumber(int, int*, int*) override { return 0; }
  int interruptFalse(int) override { return 0; }
  int setDisable(int) override { return 0; }
  int getDisable(int&) override { return 0; }
  int releaseMode(int) override { return 0; }
  int setSystemClock(int) override { return 0; }
  int getSystemClock(int&) override { return 0; }
  int setPortSetting(int, int) override { return 0; }
  int getPortSetting(int, int&) override { return 0; }
  int setOpeMode(int) override { return 0; }
  int getOpeMode(int&) override { return 0; }
  int getVoltage(int, long&) override { return 0; }
  int setVoltage(int, long) override { return 0; }
  int setTimeOut(int) override { return 0; }
  int setPama(long, int, unsigned long*, unsigned long*) override { return 0; }
  int getPama(long&, int&, unsigned long*, unsigned long*) override { return 0; }
  int readPama(long&, int&, long*) override { return 0; }
  int setPatt(long, long, int, long, unsigned long, unsigned long) override { return 0; }
  int getPatt(long&, long&, long&, unsigned long&, unsigned long&) override { return 0; }
  int readPatt(unsigned long&, unsigned long&, unsigned long&, int&, unsigned long*) override { return 0; }
  int setPara(long, long, int, unsigned long*, unsigned long*) override { return 0; }
  int getPara(long&, long&, int&, unsigned long*, unsigned long*) override { return 0; }
  int readPara(long&, int&, long*) override { return 0; }
  int setPall(int, int, PRpfmset&) override { return 0; }
  int getPall(int, int&, PRpfmset&) override { return 0; }
  int readPall(int, int&, unsigned long&, unsigned long&, PRpfmdat&) override { return 0; }
  int getCoverage(int&, unsigned long&) override { return 0; }
  int readCoverage(unsigned long&, unsigned int&, unsigned char*) override { return 0; }
  int readRamtraceX(long, const long*, long&, long*, unsigned char*, unsigned char*, unsigned char*) override {
    return 0;
  }
  int readDpmemory(unsigned long, int&, int&, unsigned char*, unsigned char*) override { return 0; }
  int setTuneData(int, unsigned long, long, int, int) override { return 0; }
  int setTuneMode(int, int) override { return 0; }
  int setEeprom(int) override { return 0; }
  int setTraceMode(int, int) override { return 0; }
  int setStlClock(int) override { return 0; }
  int GetTimeout0(long*) override { return 0; }
  int SetTimeout0(long) override { return 0; }
  int GetTimeout1(long*) override { return 0; }
  int SetTimeout1(long) override { return 0; }
  int GetTimeout2(long*) override { return 0; }
  int SetTimeout2(long) override { return 0; }
  int check(unsigned long*, unsigned long*, int*) override { return 0; }

  // Not served by the simulator: -1.
  int setEventEX(int, PReventex&) override { return -1; }
  int getEventEX(int, PReventex*&) override { return -1; }
  int getSequenceClr(int, int&, int**, int&, int**) override { return -1; }
  int setRamtraceMap(int, unsigned long&, long) override { return -1; }
  int getRamtraceMap(int, unsigned long*, long*) override { return -1; }
  int readRammonitor(unsigned long*, int, int*, unsigned char*, unsigned char*, unsigned char*,
                     unsigned char*) override {
    return -1;
  }
  int setEventTX(int, PReventtx_t*, int) override { return -1; }
  int getEventTX(int, PReventtx_t*, int*) override { return -1; }
  int getSequenceTX(int, int*, int*) override { return -1; }
  int setHardBreak(int, unsigned long*) override { return -1; }
  int clearHardBreak(int) override { return -1; }
  int getHardBreak(int, unsigned long*) override { return -1; }
  int setSignalMask(int) override { return -1; }
  int setWaitBreak(int) override { return -1; }
  int getEventTX2(int, PReventtx_t*, int*, int*) override { return -1; }

  // Operations of its own.
  virtual bool wakeUp(const UPChannel* channel, int mode) { return DowakeUp(channel, mode); }
  virtual int firmDownload(const char*, unsigned long) { return 0; }
  virtual int firmDownloadFunc(void*, unsigned long*, int*) { return 0; }
  virtual int connectex(int* startValue, char* processor, long* value, PRFminf* info) {
    return Doconnectex(startValue, processor, value, info);
  }
  virtual int setRamtrace(long count, const long* areas, const unsigned long* values) {
    return DosetRamtrace(count, areas, values);
  }
  virtual int setCurrentPath(const char* folder) { return DosetCurrentPath(folder); }
  virtual int setEndian(int order) { return DosetEndian(order); }

  // Hands the status word to the status manager.
  void HandOver(simfront::Status status);
  // The lock that RecvEmergency takes and the companions hold around runs.
  // Recursive: a simulator may report the end of a step on the caller's
  // thread, inside the call that holds it.
  std::recursive_mutex& SimLock() { return simLock_; }
  simfront::Status& StatusWord() { return status_; }
  const std::string& ProcessorName() const { return processor_; }
  int ByteOrder() const { return endian_; }

 protected:
  // The CPU family of the active project; throws on a failing host call.
  int GetCpuFamily(CString& family);

 private:
  // After the broker is made: load, connect, callbacks, records.
  int connectBroker(const char* processor, bool clearLowBits, int* startValue, long* value, PRFminf* info);

  std::recursive_mutex simLock_;
  IDispatch* application_ = nullptr;
  simfront::Status status_ = simfront::kStopped;
  std::string processor_;
  int endian_ = -1;

 private:
  // What the virtual members do: every virtual member is defined in the class, so it has no key function and each
  // module that uses it has its type information.
  bool Dokill(ManTab& tab);
  int Doconnect(int* startValue, long* value, PRFminf* info);
  int Doclose();
  int DogetCpuInf(PRCpuinf* info);
  int DogetEmuInf(PREmuinf* info);
  int DogetRegInf(PRReginf* info);
  int DogetIntrInf(PRIntrinf* info);
  long Docommand(long code, void* in, void** out);
  int DogetTargetProcessorName(CStringArray& names);
  int DosetProcesserName(CString name);
  bool Doboot(ManTab& tab, const char* companion, short startMode);
  void DoRecvEmergency();
  int DosetTrap(int number, unsigned long address);
  int DoclearTrap(int number);
  int DogetTrap(int number, unsigned long& address);
  int DoclearTarget(unsigned int mask);
  int DocontrolEmulation(int value);
  int DosetEvent(int number, PRevent& event, int mode);
  int DogetEvent(int number, PRevent& event, int& mode);
  int DoclearEvent(int number);
  int DosetTrigger(int number, int value1, int flag, int n, int* events, int value2);
  int DoclearTrigger(int number);
  int DosetSequence(int number, int n, int* events);
  int DoclearSequence(int number);
  int DosetSequenceClr(int number, int n, int* first, int m, int* second);
  int DoclearSequenceClr(int number);
  int DosetTrapMap(int number, unsigned long start, long size);
  int DogetTrapMap(int number, unsigned long& start, long& size);
  int DoclearTrapMap(int number);
  int DocontrolTimer(int timer, int mode, int action);
  int DoreadTimer(int timer, int value, unsigned long& first, unsigned long& second);
  int DosetPMode(int mode);
  int DosetCoverage(int mode, unsigned long address);
  int DoreadRamtrace(long n, const long* list, long& count, long* values, unsigned char* bytes, unsigned char* valid);
  int DoreadRamtraceX2(long n, const long* list, long& count, long* values, unsigned char* bytes, unsigned char* a,
                       unsigned char* b, unsigned char* c);
  int DoclearEventTX(int number);
  int DosetSequenceTX(int number, int n, int* events);
  int DoclearSequenceTX(int number);
  int DosetTriggerTX(int number, int value1, int flag, int value2);
  int DogetTriggerTX(int number, int* value1, int* flag, int* value2);
  int DoclearTriggerTX(int number);
  int DosetEventTX2(int number, PReventtx_t* event, int extra, int flag);
  bool DowakeUp(const UPChannel* channel, int mode);
  int Doconnectex(int* startValue, char* processor, long* value, PRFminf* info);
  int DosetRamtrace(long count, const long* areas, const unsigned long* values);
  int DosetCurrentPath(const char* folder);
  int DosetEndian(int order);
  void Destroy();
};

// The process's broker (null before connect and after close).
virt::Broker* CurrentBroker();
// The message-source number: the high 16 bits of a print's message id.
int MessageSource();
