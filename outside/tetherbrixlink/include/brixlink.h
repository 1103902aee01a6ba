// The debug-unit protocol library's interface: the manager and its two
// companions, as the debug-unit target object uses them.  Operations stand
// in the order the library offers them; results are negative for an error.
#pragma once

#include <cstdint>

#include "tetherif/records.h"

using BrixReceiveFunction = int (*)(const unsigned char* packet, int length);
using BrixNotifyFunction = long (*)(unsigned code, unsigned value, long data);
using BrixUploadDone = void (*)();

// The connection record: channel kind and its values in the first 256
// bytes, then the receive function (pointer-sized).
struct BrixConnectRecord {
  unsigned char bytes[256];
  BrixReceiveFunction receive;
};

// Filled by the open operations: 13 words.
struct BrixTargetRecord {
  std::int32_t w[13];
};

// The unit's resources: 27 words.
struct BrixResourceInfo {
  std::int32_t w[27];
};

struct BrixTraceSetting {
  std::int32_t w[17];
};

struct BrixEventRecord {
  std::int32_t w[12];
};

struct BrixStealClockRecord {
  std::uint32_t address;
  std::uint32_t value[3];
};

struct BrixRegisterEntry {
  std::int32_t number;
  char name[12];
  std::int32_t size;
};

// count entries in a buffer the caller frees with delete[].
struct BrixRegisterTable {
  std::int32_t count;
  std::int32_t second;
  BrixRegisterEntry* entries;
};

class BrixLinkControl {
 public:
  virtual ~BrixLinkControl() = default;
  virtual int ReadRegisters(int count, const int* ids, std::uint32_t* values) = 0;
  virtual int WriteRegisters(int count, const int* ids, const std::uint32_t* values) = 0;
  virtual int ReadMemory(std::uint32_t address, int count, int width, unsigned char* buffer, int reserved,
                         int* done) = 0;
  virtual int WriteMemory(std::uint32_t address, int count, int repeat, int width, const unsigned char* data) = 0;
  virtual int SetVerify(int on) = 0;
  virtual int Run(int code, int flags, int count, std::uint32_t address, int timeoutSeconds) = 0;
  virtual int Stop() = 0;
  virtual int SetInterruptControl(std::uint32_t word) = 0;
  virtual int GetMap(int number, std::uint32_t* start, std::uint32_t* size, int* attribute) = 0;
  virtual int SetMap(int number, std::uint32_t start, std::uint32_t size, int attribute) = 0;
  virtual int ClearMap(int number) = 0;
  virtual int GetMapCount() = 0;
  virtual int SetBreakInterrupt(int a, int b) = 0;
  virtual int GetBreakInterrupt(int* a, int* b) = 0;
  virtual int GetInterruptControl(std::uint32_t* word) = 0;
  // *buffer: count units made with new[]; the caller frees it.
  virtual int ReadBlock(std::uint32_t address, int count, int width, int space, unsigned char** buffer) = 0;
  virtual int WriteBlock(std::uint32_t address, int count, int width, int space, const unsigned char* data) = 0;
};

class BrixLinkTrace {
 public:
  virtual ~BrixLinkTrace() = default;
  virtual int Upload(int action, BrixUploadDone done) = 0;
  virtual int GetBufferInfo(std::int32_t info[4]) = 0;
  virtual void* GetFrameValue(int frame) = 0;
  virtual int GetBufferPosition(std::int32_t* position) = 0;
  virtual int SetTraceSetting(const BrixTraceSetting* setting) = 0;
  virtual int EnableTrace(int action) = 0;
  virtual int SetAddressTable(int kind, int count, const std::uint32_t* values) = 0;
  virtual int SetTraceSpan(int size, int value) = 0;
  virtual int SetTraceSelect(int value) = 0;
  virtual int NotifyFrames(int a, int b) = 0;
};

struct BrixCompanions {
  BrixLinkControl* control = nullptr;
  BrixLinkTrace* trace = nullptr;
};

class BrixLinkManager {
 public:
  virtual ~BrixLinkManager() = default;
  virtual bool Connect(const BrixConnectRecord* record, unsigned long recoverInterval, int reserved) = 0;
  virtual int Disconnect(BrixCompanions* companions) = 0;
  virtual int DownloadFile(const char* path, std::uint32_t address, int kind) = 0;
  virtual int OpenTarget(BrixTargetRecord* target) = 0;
  virtual int OpenTargetById(int recordId, int endian, int timeout, BrixTargetRecord* target) = 0;
  // *reply: *replyCount bytes made with new[]; the caller frees it.
  virtual int OpenSecuredTarget(int count, const unsigned char* identity, int* security1, int* security2,
                                int* security3, BrixTargetRecord* target, int* replyCount, unsigned char** reply) = 0;
  virtual int SuspendLink(int mode) = 0;
  virtual int ResetLink() = 0;
  // Fills `words` 32-bit words of target information.
  virtual int GetTargetInfo(std::int32_t* block, int words) = 0;
  virtual int RefreshTarget(int mode) = 0;
  virtual int GetRegisterInfo(BrixRegisterTable* table) = 0;
  virtual int SetCommonParameter(int kind, int value, int extra) = 0;
  virtual int CheckTarget() = 0;
  // Run status, CPU status, unit status and four more words.
  virtual int ReadStatus(std::int32_t words[7]) = 0;
  virtual int SetStatusRequest(int mask, int size, int kind, int intervalSeconds) = 0;
  virtual int SetSimpleEvent(int code, int count, const int* numbers, const std::uint32_t* addresses) = 0;
  virtual int ClearSimpleEvent(int code, int count, const int* numbers) = 0;
  virtual int SetEvent(int number, const BrixEventRecord* record, int channel) = 0;
  virtual int SetEventAlternate(int number, const BrixEventRecord* record, int channel, int a, int b) = 0;
  virtual int ClearEvent(int number) = 0;
  virtual int SetEventAction(int id, int number, int code, int detail) = 0;
  virtual int ClearEventAction(int id) = 0;
  virtual int SetSequence(int id, int code, int count, const int* members) = 0;
  virtual int ClearSequence(int id) = 0;
  virtual int ControlTimer(int timer, int mode, int action) = 0;
  virtual int ReadTimer(int timer, int mode, std::uint32_t* first, std::uint32_t* second) = 0;
  virtual int SetFlashInfo(int kind, int count, const std::uint32_t* starts, const std::uint32_t* sizes,
                           int* result) = 0;
  virtual int ReadFlash(int a, int b, unsigned char** where, unsigned char* buffer) = 0;
  virtual int WriteFlash(int a, int b, const unsigned char* data) = 0;
  virtual int GetFlashStatus(int kind, int a, int* status) = 0;
  virtual int SetExtFlashInfo(LONG* a, LONG b, LONG* c, LONG d, short e) = 0;
  virtual int ControlFlashShort(int code, int ids, TetherFlashProgress progress, void* argument) = 0;
  virtual int SystemCheck(int a, int b, int c, int d) = 0;
  virtual int SetStealClock(int bits) = 0;
  virtual int SetStealClockInfo(int count, const BrixStealClockRecord* records) = 0;
  virtual int SetOption(int kind, int count, const std::uint32_t* values) = 0;
  // *values: a buffer of *count values made with new[]; the library may
  // replace it (new[]) and the caller frees it with delete[].
  virtual int GetOption(int kind, int* count, std::uint32_t** values) = 0;
  virtual int ControlRamTrace(int action) = 0;
  virtual int ReadRamMonitor(int selector, int* a, int* b, int* count, unsigned char* buffer, int capacity) = 0;
  virtual int SetRamMonitorMap(int value, int count, const std::uint32_t* starts, const std::uint32_t* lengths) = 0;
  virtual int SetTuneData(int a, int count, std::uint32_t address, const unsigned char* bytes) = 0;
  virtual int NotifyTuning(int a, int kind) = 0;
  virtual int SetCoverage(int code, int reserved) = 0;
  virtual int ReadCoverage(std::uint32_t* address, unsigned* size, unsigned char* buffer) = 0;
  virtual bool Boot(BrixCompanions* companions, int mode, int usb) = 0;
  virtual int GetCommTimeout(long* milliseconds) = 0;
  virtual int SetCommTimeout(long milliseconds) = 0;
  virtual int SetLowTimeout(long milliseconds) = 0;
  virtual int SetLowRetransmit(long count) = 0;
  virtual int ResumeLink() = 0;
  virtual int SetSuspendState(int suspended, int resumed) = 0;
  virtual int ReadTimerEx(int a, int b, int count, std::uint32_t* words) = 0;
  virtual int ControlFlash(int code, int low, int high, int reserved, TetherFlashProgress progress, void* argument) = 0;
  virtual int SetTargetClock(int count, int* values) = 0;
  virtual int SetRamTrace(int count, const std::uint32_t* entries, const std::uint32_t* targets) = 0;
  virtual int ReadRamTrace(int count, const std::uint32_t* entries, int* got, std::uint32_t* addresses,
                           unsigned char* data, unsigned char* flagsA, unsigned char* flagsC,
                           unsigned char* flagsB) = 0;
  virtual void SetCallbackFunction(BrixNotifyFunction function) = 0;
  virtual void SetMessagePostFunction(BrixNotifyFunction function) = 0;
  virtual void SetWriteLog(int on) = 0;
  virtual void SetResourceMessage(const void* text) = 0;
  virtual bool AcceptFailedOpen(int result) = 0;
  virtual int SetStandAloneMode(int mode, int value, int* result) = 0;
  virtual int ReleaseCpuMode(int mode) = 0;
  virtual int SetTrapMap(int number, std::uint32_t start, std::uint32_t end) = 0;
  virtual int GetTrapMap(int number, std::uint32_t* start, std::uint32_t* end) = 0;
  virtual int ClearTrapMap(int number) = 0;
  virtual int SetStandAloneFlag(int on) = 0;
  virtual int SuspendTarget() = 0;
  virtual int ResumeTarget() = 0;

  // Word 0 the MCU id; word 3 nonzero while status reports are on.
  std::int32_t* identity = nullptr;
  BrixResourceInfo* resources = nullptr;
};

// The library's exports, found by name.
using BrixTetherNewFn = BrixLinkManager* (*)();
using BrixTetherDeleteFn = void (*)(BrixLinkManager*);
