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
  ~TetherManSim() override;

  using TetherMan::firmDownload;
  using TetherMan::firmDownloadFunc;
  using TetherMan::setRamtrace;
  using TetherMan::wakeUp;

  bool kill(ManTab& tab) override;
  int connect(int* startValue, long* value, PRFminf* info) override;
  int close() override;
  int getCpuInf(PRCpuinf* info) override;
  int getEmuInf(PREmuinf* info) override;
  int getRegInf(PRReginf* info) override;
  int getIntrInf(PRIntrinf* info) override;
  void checkEx() override {}
  long command(long code, void* in, void** out) override;
  int getTargetProcessorName(CStringArray& names) override;
  int setProcesserName(CString name) override;
  bool boot(ManTab& tab, const char* companion, short startMode) override;
  Postcard* get(int, unsigned) override { return nullptr; }
  int send(Postcard* card) override { return card ? 0 : -1; }
  int sendrecv(Postcard*) override { return 0; }
  int sendCommand(Postcard*) override { return 0; }
  void post(Postcard*) override {}
  void release(Postcard*) override {}
  void RecvEmergency() override;

  // Requests passed to the simulator.
  int setTrap(int number, unsigned long address) override;
  int clearTrap(int number) override;
  int getTrap(int number, unsigned long& address) override;
  int clearTarget(unsigned int mask) override;
  int controlEmulation(int value) override;
  int setEvent(int number, PRevent& event, int mode) override;
  int getEvent(int number, PRevent& event, int& mode) override;
  int clearEvent(int number) override;
  int setTrigger(int number, int value1, int flag, int n, int* events, int value2) override;
  int clearTrigger(int number) override;
  int setSequence(int number, int n, int* events) override;
  int clearSequence(int number) override;
  int setSequenceClr(int number, int n, int* first, int m, int* second) override;
  int clearSequenceClr(int number) override;
  int setTrapMap(int number, unsigned long start, long size) override;
  int getTrapMap(int number, unsigned long& start, long& size) override;
  int clearTrapMap(int number) override;
  int controlTimer(int timer, int mode, int action) override;
  int readTimer(int timer, int value, unsigned long& first, unsigned long& second) override;
  int setPMode(int mode) override;
  int setCoverage(int mode, unsigned long address) override;
  int readRamtrace(long n, const long* list, long& count, long* values, unsigned char* bytes,
                   unsigned char* valid) override;
  int readRamtraceX2(long n, const long* list, long& count, long* values, unsigned char* bytes, unsigned char* a,
                     unsigned char* b, unsigned char* c) override;
  int clearEventTX(int number) override;
  int setSequenceTX(int number, int n, int* events) override;
  int clearSequenceTX(int number) override;
  int setTriggerTX(int number, int value1, int flag, int value2) override;
  int getTriggerTX(int number, int* value1, int* flag, int* value2) override;
  int clearTriggerTX(int number) override;
  int setEventTX2(int number, PReventtx_t* event, int extra, int flag) override;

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
  virtual bool wakeUp(const UPChannel* channel, int mode);
  virtual int firmDownload(const char*, unsigned long) { return 0; }
  virtual int firmDownloadFunc(void*, unsigned long*, int*) { return 0; }
  virtual int connectex(int* startValue, char* processor, long* value, PRFminf* info);
  virtual int setRamtrace(long count, const long* areas, const unsigned long* values);
  virtual int setCurrentPath(const char* folder);
  virtual int setEndian(int order);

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
};

// The process's broker (null before connect and after close).
virt::Broker* CurrentBroker();
// The message-source number: the high 16 bits of a print's message id.
int MessageSource();

