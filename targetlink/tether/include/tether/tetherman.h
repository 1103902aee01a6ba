// The protocol manager of one pod connection.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "mfc/coll.h"
#include "mfc/cstring.h"
#include "tether/companions.h"
#include "tether/comthread.h"
#include "tether/postcard.h"
#include "tether/records.h"
#include "ui/types.h"

class TetherMan {
 public:
  TetherMan();
  TetherMan(const TetherMan&) = delete;
  TetherMan& operator=(const TetherMan&) = delete;

  virtual ~TetherMan();
  virtual bool wakeUp(const UPChannel* channel, unsigned long recoverInterval, int dummy);
  virtual bool kill(ManTab& tab);
  virtual int firmDownload(const char* file, unsigned long address, int firmware);
  virtual int firmDownloadFunc(void* file, unsigned long* address, int* more, unsigned remaining);
  virtual int connect(int* a, long* b, PRFminf* info);
  virtual int connectTopdown(int n, unsigned char* block, int* a, long* b, PRFminf* info, PRFpgainf* fpga);
  virtual int close();
  virtual int getCpuInf(PRCpuinf* info);
  virtual int getEmuInf(PREmuinf* info);
  virtual int getRegInf(PRReginf* info);
  virtual int getIntrInf(PRIntrinf* info);
  virtual int getIoInf(PRIoinf* info);
  virtual int getTgtInf();
  virtual void checkEx();
  virtual int setIntrLevel(int level);
  virtual int setBtIntrState(int state, int value);
  virtual int getBtIntrState(int* state, int* value);
  virtual int setSpecialMode(int n, PRSpclAdd_t* list);
  virtual int goSpecial(int mode, int option);
  virtual int goAddressSpecial(int mode, unsigned long address, int option);
  virtual int setTrap(int number, unsigned long address);
  virtual int clearTrap(int number);
  virtual int getTrap(int number, unsigned long& address);
  virtual int setStepSource(int n, unsigned long* list);
  virtual int setSourceBreak(unsigned long address, int value, int n, unsigned char* bytes);
  virtual int clearStepSource(int n, unsigned long* list);
  virtual int clearSourceBreak(int value, unsigned long first, unsigned long second);
  virtual int setAllBreak(int state);
  virtual int getAllBreak(int& state);
  virtual int setTagBreakAddress(int value, int n, unsigned long* list);
  virtual int clearTagBreakAddress(int value, int n, unsigned long* list);
  virtual int clearTarget(unsigned int mask);
  virtual int setTrapCode(int code);
  virtual int controlEmulation(int value);
  virtual int setEvent(int number, PRevent& event, int value);
  virtual int setEventEX(int number, PReventex& event);
  virtual int getEvent(int number, PRevent& event, int& value);
  virtual int getEventEX(int number, PReventex*& event);
  virtual int clearEvent(int number);
  virtual int controlEventAll(int state);
  virtual int setTrigger(int number, int value1, int flag, int n, int* events, int value2);
  virtual int readTrigger(int number, int& value1, int& flag, int& n, int* events, int& value2);
  virtual int clearTrigger(int number);
  virtual int setSequence(int number, int n, int* events);
  virtual int getSequence(int number, int& n, int* events);
  virtual int clearSequence(int number);
  virtual int setSequenceClr(int number, int n, int* first, int m, int* second);
  virtual int getSequenceClr(int number, int& n, int** first, int& m, int** second);
  virtual int clearSequenceClr(int number);
  virtual int getEventNumber(int n, int* query, int* numbers);
  virtual int setTrapMap(int number, unsigned long start, long size);
  virtual int getTrapMap(int number, unsigned long& start, long& size);
  virtual int clearTrapMap(int number);
  virtual int controlTimer(int timer, int mode, int action);
  virtual int readTimer(int timer, int value, unsigned long& first, unsigned long& second);
  virtual int interruptFalse(int value);
  virtual int setDisable(int flags);
  virtual int getDisable(int& flags);
  virtual int releaseMode(int mode);
  virtual int setSystemClock(int clock);
  virtual int getSystemClock(int& clock);
  virtual int setPortSetting(int port, int value);
  virtual int getPortSetting(int port, int& value);
  virtual int setOpeMode(int mode);
  virtual int getOpeMode(int& mode);
  virtual int getVoltage(int number, long& voltage);
  virtual int setVoltage(int number, long voltage);
  virtual int setTimeOut(int value);
  virtual int setPama(long value, int n, unsigned long* starts, unsigned long* ends);
  virtual int getPama(long& value, int& n, unsigned long* starts, unsigned long* ends);
  virtual int readPama(long& value, int& n, long* counts);
  virtual int setPatt(long value1, long value2, int value3, long value4, unsigned long address5,
                      unsigned long address6);
  virtual int getPatt(long& value1, long& value2, long& value3, unsigned long& address4, unsigned long& address5);
  virtual int readPatt(unsigned long& first, unsigned long& second, unsigned long& third, int& n,
                       unsigned long* counts);
  virtual int setPara(long value1, long value2, int n, unsigned long* starts, unsigned long* ends);
  virtual int getPara(long& value1, long& value2, int& n, unsigned long* starts, unsigned long* ends);
  virtual int readPara(long& value, int& n, long* counts);
  virtual int setPall(int number, int value, PRpfmset& setting);
  virtual int getPall(int number, int& value, PRpfmset& setting);
  virtual int readPall(int number, int& value, unsigned long& first, unsigned long& second, PRpfmdat& result);
  virtual int setPMode(int mode);
  virtual int setCoverage(int mode, unsigned long address);
  virtual int getCoverage(int& mode, unsigned long& address);
  virtual int readCoverage(unsigned long& address, unsigned int& length, unsigned char* data);
  virtual int setRamtrace(long n, const long* first, const unsigned long* second, int wide);
  virtual int readRamtrace(long n, const long* list, long& count, long* values, unsigned char* bytes,
                           unsigned char* bits);
  virtual int readRamtraceX(long n, const long* list, long& count, long* values, unsigned char* bytes,
                            unsigned char* bits, unsigned char* bits2);
  virtual int readRamtraceX2(long n, const long* list, long& count, long* values, unsigned char* bytes,
                             unsigned char* bits, unsigned char* bits2, unsigned char* bits3);
  virtual int readDpmemory(unsigned long address, int& length, int& kind, unsigned char* data, unsigned char* bits);
  virtual int setTuneData(int number, unsigned long address, long value, int size, int mode);
  virtual int setTuneMode(int first, int second);
  virtual int setEeprom(int mode);
  virtual int setTraceMode(int mode, int value);
  virtual long command(long code, void* in, void** out);
  virtual int getTargetProcessorName(CStringArray& names);
  virtual int setProcesserName(CString name);
  virtual int setRamtraceMap(int number, unsigned long& start, long size);
  virtual int getRamtraceMap(int number, unsigned long* start, long* size);
  virtual int readRammonitor(unsigned long* address, int length, int* count, unsigned char* data, unsigned char* bits1,
                             unsigned char* bits2, unsigned char* bits3);
  virtual int setEventTX(int number, PReventtx_t* event, int flag);
  virtual int getEventTX(int number, PReventtx_t* event, int* flag);
  virtual int clearEventTX(int number);
  virtual int setSequenceTX(int number, int n, int* events);
  virtual int getSequenceTX(int number, int* n, int* events);
  virtual int clearSequenceTX(int number);
  virtual int setTriggerTX(int number, int value1, int flag, int value2);
  virtual int getTriggerTX(int number, int* value1, int* flag, int* value2);
  virtual int clearTriggerTX(int number);
  virtual int setHardBreak(int number, unsigned long* address);
  virtual int clearHardBreak(int number);
  virtual int getHardBreak(int number, unsigned long* address);
  virtual int setSignalMask(int mask);
  virtual int setWaitBreak(int mode);
  virtual int setEventTX2(int number, PReventtx_t* event, int extra, int flag);
  virtual int getEventTX2(int number, PReventtx_t* event, int* extra, int* flag);
  virtual int setStlClock(int mode);
  virtual int setTargetClock(int n, int* values);
  virtual bool boot(ManTab& tab, const char* library, short mode);
  virtual int setFlashInf(int kind, int n, const unsigned long* first, const unsigned long* second, int& result);
  virtual int readFlashBuf(int start, int total, int& done, unsigned char* buffer);
  virtual int writeFlashBuf(int start, int total, const unsigned char* data);
  virtual int getFlashStatus(int kind, int value, int& status);
  virtual int setExtFlashInf(long& first, long second, long& third, long fourth, short fifth);
  virtual int controlFlashEx(int operation, int low, int high, long value, void (*progress)(int, int, void*),
                             void* data);
  virtual int setOption(int number, int n, unsigned long* values);
  virtual int getOption(int number, int& n, unsigned long*& values);
  virtual int connectUSB(int* first, long* second, PRFminf* info);
  virtual int setFirmwareName(const unsigned char* name);
  virtual int setFlashModeKavelC1(int mode);
  virtual int getFlashModeKavelC1(int* mode);
  virtual int setCbusRegister(int first, int second, int length, const unsigned char* data);
  virtual int getCbusRegister(int first, int second, int& length, unsigned char* data);
  virtual int setBreakDivider(int divider);
  virtual int getBreakDivider(int& divider);
  virtual int setPasswordKavelC1(int length, unsigned long first, unsigned long second, const unsigned char* password);
  virtual int getFlashSizeKavelC1(int& value, int& length, unsigned char* data);
  virtual int EraseFlashRomKavelC1();
  virtual int setRomEmulationModeKavelC1(int n, int* values);
  virtual int getFlashStatusKavelC1(int& status);
  virtual int setStandAloneModeKavelC1(int mode, long value, int& result);
  virtual int ExpandreadTimer(int timer, int value, unsigned long* values);
  virtual int clearRammonitorMap(int number);
  virtual int getControlerRegister(unsigned long address, int length, int first, int second, unsigned char*& data);
  virtual int setControlerRegister(unsigned long address, int length, int first, int second, const unsigned char* data);
  virtual int supendControl(int mode);
  virtual int GetTimeout0(long* value);
  virtual int SetTimeout0(long value);
  virtual int GetTimeout1(long* value);
  virtual int SetTimeout1(long value);
  virtual int GetTimeout2(long* value);
  virtual int SetTimeout2(long value);
  virtual int GetTraceReceiveSize(long* value);
  virtual int SetTraceReceiveSize(long value);
  virtual int SetSendRecvBufSize(long value);
  virtual Postcard* get(int commandId, unsigned capacity);
  virtual int send(Postcard* card);
  virtual int sendrecv(Postcard* card);
  virtual int sendCommand(Postcard* card);
  virtual void post(Postcard* card);
  virtual void release(Postcard* card);
  virtual void addr2buf_send(std::uint32_t v, unsigned char* buf, int& pos);
  virtual void buf2addr_recv(const unsigned char* buf, std::uint32_t& v, int& pos);
  virtual void bank2buf_send(std::uint32_t v, unsigned char* buf, int& pos);
  virtual void buf2bank_recv(const unsigned char* buf, std::uint32_t& v, int& pos);
  virtual void regdata2buf_send(std::uint32_t v, unsigned char* buf, int& pos);
  virtual void buf2regdata_recv(const unsigned char* buf, std::uint32_t& v, int& pos);
  virtual void io2buf_send(std::uint32_t v, unsigned char* buf, int& pos);
  virtual void buf2io_recv(const unsigned char* buf, std::uint32_t& v, int& pos);
  virtual void databus2buf_send(std::uint32_t v, unsigned char* buf, int& pos);
  virtual void buf2databus_recv(const unsigned char* buf, std::uint32_t& v, int& pos);
  virtual void statusbus2buf_send(std::uint32_t v, unsigned char* buf, int& pos);
  virtual void buf2statusbus_recv(const unsigned char* buf, std::uint32_t& v, int& pos);
  virtual void ude_status2buf_send(std::uint32_t v, unsigned char* buf, int& pos);
  virtual void buf2timer_recv(const unsigned char* buf, std::uint32_t& v, int& pos);
  virtual void buf2execpc_recv(const unsigned char* buf, std::uint32_t& v, int& pos);
  virtual void extbus2buf_send(std::uint32_t v, unsigned char* buf, int& pos);
  virtual void buf2extbus_recv(const unsigned char* buf, std::uint32_t& v, int& pos);
  virtual void buf2other_recv(const unsigned char* buf, std::uint32_t& v, int& pos);
  virtual void fmaddr2buf_send(std::uint32_t v, unsigned char* buf, int& pos);
  virtual void buf2ude_status_recv(const unsigned char* buf, std::uint32_t& v, int& pos);
  virtual void event2buf_send(const PRevent& e, unsigned char* buf, int& pos);
  virtual void eventex2buf_send(const PReventex& e, unsigned char* buf, int& pos);
  virtual void eventtx2buf_send(PReventtx_t* e, unsigned char* buf, int& pos);
  virtual void eventtxnew2buf_send(PReventtx_t* e, int extra, unsigned char* buf, int& pos);
  virtual void buf2event_recv(const unsigned char* buf, PRevent& e, int& pos);
  virtual void buf2eventex_recv(const unsigned char* buf, PReventex*& e, int& pos);
  virtual void buf2eventtx_recv(const unsigned char* buf, PReventtx_t* e, int& pos);
  virtual void buf2eventtxnew_recv(const unsigned char* buf, PReventtx_t* e, int* extra, int& pos);
  virtual void RecvEmergency();
  virtual int is_connected();
  virtual bool errorOut(long id, CString& text);
  virtual int check(unsigned long* a, unsigned long* b, int* c);
  virtual void SetCallBackFunction(NotifyFunction f);
  virtual void SetMessagePostFunction(NotifyFunction f);
  virtual void SetWriteLog(int flag);
  virtual void SetResourceMessage(CString& text);
  virtual NotifyFunction GetCallBackFunction();
  virtual NotifyFunction GetWriteLogProc();
  virtual NotifyFunction GetMessagePostFunction();
  virtual CString& GetResourceMessage();
  virtual int setComDisorder_RecoverInterval(unsigned long interval);
  virtual int getSerialNumber(std::string& serial);
  virtual int setSecurityNumber(unsigned long number, const std::string& text, std::string& answer);
  virtual int setSecurityCode(unsigned long code);
  virtual int setSecurityTest(const std::string& text, std::string& answer);
  virtual int startSecurity();
  virtual int getbufsiz();

  // Plain members.
  bool IsWriteLogReceiveData() const { return (options_ & 8) != 0; }
  int dummy_mode() const { return dummy_; }
  bool IsQuor() const { return (static_cast<std::uint32_t>(fminf_[4]) & ~0xFFFu) == 0x1000; }
  bool IsQuorA() const { return (static_cast<std::uint32_t>(fminf_[4]) & ~0xFFFu) == 0x4000; }
  int CheckPcbusError(int result) const { return (fminf_[4] == 0x700 && result == -128) ? 0 : result; }
  int CheckPerformaceSettingNumber(int n) const { return fminf_[4] != 0x700 ? 0 : (emuinf_[15] < n ? -33 : 0); }
  int GetMaxSendBufSize(int overhead) const { return bufsiz_ - overhead; }
  const ThreadGrip& grip() const { return *grip_; }
  PRFminf& fminf() { return fminf_; }
  PRCpuinf& cpuinf() { return cpuinf_; }
  PREmuinf& emuinf() { return emuinf_; }
  const ManTab& companions() const { return *tab_; }
  void setName(const CString& name) { name_ = name; }
  const CString& name() const { return name_; }

 protected:
  // An area sent as its first and last address, and read back with the
  // echoed area number (-1 on another echo: start written, size not).
  int writeArea(int id, int number, unsigned long start, long size);
  int readArea(int id, int number, unsigned long* start, long* size);
  // connect and connectUSB: the request id tells them apart.
  int connectWith(int id, int* a, long* b, PRFminf* info);
  // Reads the firmware information reply form into the held record.
  void readFminf(Postcard* card);
  int getValue(int command, long* value);
  int setValue(int command, long value);
  void unloadCompanions();

  ThreadGrip* grip_;
  Recycler* pool_ = nullptr;
  // The information block.
  PRFminf fminf_{};
  PRCpuinf cpuinf_{};
  PREmuinf emuinf_{};
  PRReginf reginf_{};
  PRIntrinf intrinf_{};
  PRIoinf ioinf_{};
  int connected_ = 0;
  int dummy_ = 0;
  CString name_;
  ManTab* tab_;
  HWND mainWindow_{};
  std::mutex lock_;
  std::uint32_t options_ = 0;
  NotifyFunction callback_ = nullptr;
  NotifyFunction messagePost_ = nullptr;
  int writeLog_ = 0;
  CString resourceMessage_;
  int bufsiz_ = 0;
  std::uint32_t securityCode_ = 0;
  std::string securityText_;
  // Zeroes the stored security code and text.
  void wipeSecurity();
  // Module handles of the booted companions by key ("Relay", "sts", "trace").
  std::map<std::string, HMODULE> modules_;
  // Interrupt entry arrays replaced while a caller may still refer to them.
  std::vector<PRIntrEntry*> retiredIntr_;
};

extern "C" {
TetherMan* TetherNew(const char* name);
void TetherDelete(TetherMan* p);
}
