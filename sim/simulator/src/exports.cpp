// The front's flat C interface: one session per process, every request
// forwarded to it.  Requests other than the connection and the
// library-level ones answer -35 while no connected session exists.
#include <cstring>
#include <memory>
#include <string>

#include "cpulist.h"
#include "exports.h"
#include "issengine/issengine.h"
#include "session.h"

namespace simfront {
namespace {

std::unique_ptr<DebuggerInterface> g_session;
// The log file's folder: SetCurrentPath's, kept across sessions.
std::string g_logFolder;
// GetProcessorName's reply: {name, null}, the name cut to 19 characters.
char g_processorName[20] = {};
char* g_processorReply[2] = {g_processorName, nullptr};

DebuggerInterface* Live() { return g_session && g_session->connected() ? g_session.get() : nullptr; }

int CreateSession(void** block, int family, const char* processor, int byteOrder) {
  EndSession();
  g_session = MakeDebuggerInterface(family);
  int r = processor ? g_session->connectByName(block, processor, byteOrder) : g_session->connect(block, byteOrder);
  if (RecordLensFile* file = g_session->logFile()) file->setCurrentPath(g_logFolder);
  return r;
}

}  // namespace

DebuggerInterface* CurrentSession() { return g_session.get(); }

int EndSession() {
  if (!g_session) return kDone;
  iss::ErrorStatus::reset();
  if (g_session->connected()) {
    if (g_session->running()) g_session->stop(nullptr);
    // A run's end report may still be under way on the core's thread.
    if (!g_session->running()) g_session->instance()->execution->join();
  }
  g_session->saveLogFileIfLogging();
  g_session->release();
  if (g_session->connected()) disconnectSimulator();
  g_session.reset();
  return kDone;
}

}  // namespace simfront

using simfront::kInvalidArgument;
using simfront::Live;
using simfront::Status;
using simfront::Word;

#define SIMFRONT_EXPORT extern "C" __attribute__((visibility("default")))
// The session of a request; -35 without one.
#define SESSION_OR_FAIL()                  \
  simfront::DebuggerInterface* s = Live(); \
  if (!s) return kInvalidArgument

SIMFRONT_EXPORT int Connect(void** block, int family, int byteOrder, Status*) {
  return simfront::CreateSession(block, family, nullptr, byteOrder);
}

SIMFRONT_EXPORT int ConnectEx(void** block, const char* processor, int byteOrder, Status*) {
  const char* name = processor ? processor : "";
  return simfront::CreateSession(block, simfront::FamilyOfProcessor(name), name, byteOrder);
}

SIMFRONT_EXPORT int DisConnect(Status*) { return simfront::EndSession(); }

SIMFRONT_EXPORT int GetCpuList(int family, char** list) {
  if (!list) return kInvalidArgument;
  std::vector<std::string> names = simfront::ProcessorList(family, simfront::ProgramPath());
  std::size_t total = 1;
  for (const auto& n : names) total += n.size() + 1;
  char* out = new char[total];
  char* p = out;
  for (const auto& n : names) {
    std::memcpy(p, n.c_str(), n.size() + 1);
    p += n.size() + 1;
  }
  *p = '\0';
  *list = out;
  return simfront::kDone;
}

SIMFRONT_EXPORT char* GetSimulatorVersion() {
  std::string text = simfront::SimulatorVersionText();
  char* out = new char[text.size() + 1];
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

SIMFRONT_EXPORT int SetCurrentPath(const char* folder) {
  simfront::g_logFolder = folder ? folder : "";
  if (simfront::DebuggerInterface* s = simfront::CurrentSession())
    if (simfront::RecordLensFile* file = s->logFile()) file->setCurrentPath(simfront::g_logFolder);
  return simfront::kDone;
}

SIMFRONT_EXPORT int GetProcessorName(char*** list, Status*) {
  SESSION_OR_FAIL();
  std::strncpy(simfront::g_processorName, s->processorName().c_str(), sizeof simfront::g_processorName - 1);
  simfront::g_processorName[sizeof simfront::g_processorName - 1] = '\0';
  if (list) *list = simfront::g_processorReply;
  return simfront::kDone;
}

SIMFRONT_EXPORT int SetProcessorName(const char* name, Status*) {
  SESSION_OR_FAIL();
  s->setProcessorName(name);
  return simfront::kDone;
}

SIMFRONT_EXPORT int SetEmergency(void* user, simfront::EmergencyFn emergency, simfront::PrintFn print) {
  SESSION_OR_FAIL();
  return s->setEmergency(user, emergency, print);
}

SIMFRONT_EXPORT int ControlInterrupt(int, Status*) {
  SESSION_OR_FAIL();
  return simfront::kDone;
}

SIMFRONT_EXPORT int GetCpuInfo(void** block, Status*) {
  SESSION_OR_FAIL();
  return s->getCpuInfo(block);
}
SIMFRONT_EXPORT int GetEmuInfo(void** block, Status*) {
  SESSION_OR_FAIL();
  return s->getEmuInfo(block);
}
SIMFRONT_EXPORT int GetIntrInfo(void** block, Status*) {
  SESSION_OR_FAIL();
  return s->getIntrInfo(block);
}
SIMFRONT_EXPORT int GetRegInfo(void** block, Status*) {
  SESSION_OR_FAIL();
  return s->getRegInfo(block);
}

SIMFRONT_EXPORT int SetMap(int area, Word start, Word size, int attribute, int counterSize, Status*) {
  SESSION_OR_FAIL();
  return s->setMap(area, start, size, attribute, counterSize);
}
SIMFRONT_EXPORT int GetMap(int area, Word* start, Word* size, int* attribute, int* counterSize, Status*) {
  SESSION_OR_FAIL();
  return s->getMap(area, start, size, attribute, counterSize);
}
SIMFRONT_EXPORT int ClearMap(int area, Status*) {
  SESSION_OR_FAIL();
  return s->clearMap(area);
}
SIMFRONT_EXPORT int GetMapAll(Word* count, int* areas, Word* starts, Word* sizes, int* attributes, int* counterSizes,
                              Status*) {
  SESSION_OR_FAIL();
  return s->getMapAll(count, areas, starts, sizes, attributes, counterSizes);
}
SIMFRONT_EXPORT int SetBreakMap(int, Word, int, Status*) {
  SESSION_OR_FAIL();
  return simfront::kDone;
}
SIMFRONT_EXPORT int GetBreakMap(int, Word*, int*, Status*) {
  SESSION_OR_FAIL();
  return simfront::kDone;
}
SIMFRONT_EXPORT int ClearBreakMap(int, Status*) {
  SESSION_OR_FAIL();
  return simfront::kDone;
}

SIMFRONT_EXPORT int SetReg(int bank, const int* ids, const int* values, int count, Status* status) {
  SESSION_OR_FAIL();
  if (count > 0 && (!ids || !values)) return kInvalidArgument;
  return s->setReg(bank, ids, values, count, status);
}
SIMFRONT_EXPORT int GetReg(int bank, const int* ids, int* values, int count, Status* status) {
  SESSION_OR_FAIL();
  if (count > 0 && (!ids || !values)) return kInvalidArgument;
  return s->getReg(bank, ids, values, count, status);
}
SIMFRONT_EXPORT int SetMem(Word address, int length, const unsigned char* data, int accessSize, Status* status) {
  SESSION_OR_FAIL();
  if (length > 0 && !data) return kInvalidArgument;
  return s->setMem(address, length, data, accessSize, status);
}
SIMFRONT_EXPORT int GetMem(Word address, int length, unsigned char* data, int accessSize, Status* status) {
  SESSION_OR_FAIL();
  if (length > 0 && !data) return kInvalidArgument;
  return s->getMem(address, length, data, accessSize, status);
}
SIMFRONT_EXPORT int FillMem(Word address, int length, int patternLength, const unsigned char* pattern, Status* status) {
  SESSION_OR_FAIL();
  if (length > 0 && patternLength > 0 && !pattern) return kInvalidArgument;
  return s->fillMem(address, length, patternLength, pattern, status);
}
SIMFRONT_EXPORT int CopyMem(Word source, int length, Word destination, Status* status) {
  SESSION_OR_FAIL();
  return s->copyMem(source, length, destination, status);
}
SIMFRONT_EXPORT int VerifyMem(int, Status*) {
  SESSION_OR_FAIL();
  return simfront::kNotSupported;
}

SIMFRONT_EXPORT int Run(int mode, Status* status) {
  SESSION_OR_FAIL();
  return s->run(mode, status);
}
SIMFRONT_EXPORT int Stop(Word* pc, Status*) {
  SESSION_OR_FAIL();
  return s->stop(pc);
}
SIMFRONT_EXPORT int RunAddress(Word, int, Status* status) {
  SESSION_OR_FAIL();
  return s->runAddress(status);
}
SIMFRONT_EXPORT int StepAddress(int count, Word address, Status* status) {
  SESSION_OR_FAIL();
  return s->stepAddress(count, address, status);
}
SIMFRONT_EXPORT int Reset(int, Status*) {
  SESSION_OR_FAIL();
  return s->reset();
}
SIMFRONT_EXPORT int SetStopCondition(int condition, Status* status) {
  SESSION_OR_FAIL();
  return s->setStopCondition(condition, status);
}
SIMFRONT_EXPORT int SetBreak(int number, Word address, Status*) {
  SESSION_OR_FAIL();
  return s->setBreak(number, address);
}
SIMFRONT_EXPORT int GetBreak(int number, Word* address, Status*) {
  SESSION_OR_FAIL();
  return s->getBreak(number, address);
}
SIMFRONT_EXPORT int ClearBreak(int number, Status*) {
  SESSION_OR_FAIL();
  return s->clearBreak(number);
}
SIMFRONT_EXPORT int ClearFirmware(int flags, Status*) {
  SESSION_OR_FAIL();
  return s->clearFirmware(flags);
}
SIMFRONT_EXPORT int GetTimer(int timer, int, Word* zero, Word* cycles, Status* status) {
  SESSION_OR_FAIL();
  return s->getTimer(timer, zero, cycles, status);
}
SIMFRONT_EXPORT int ControlTimer(int timer, int, int operation, Status*) {
  SESSION_OR_FAIL();
  return s->controlTimer(timer, operation);
}
SIMFRONT_EXPORT int SetCoverage(int, Word, Status*) {
  SESSION_OR_FAIL();
  return simfront::kNotSupported;
}
SIMFRONT_EXPORT int SetPerformanceMode(int, Status*) {
  SESSION_OR_FAIL();
  iss::ErrorStatus::reset();
  return simfront::kNotSupported;
}

// ----------------------------------------------- events, triggers, trace

SIMFRONT_EXPORT int AddEvent(int id, const std::int32_t* request, int passCount, Status*) {
  SESSION_OR_FAIL();
  if (!request) return kInvalidArgument;
  return s->addEvent(id, request, passCount);
}
SIMFRONT_EXPORT int AddEventQuor2(int id, const void* description, Status*) {
  SESSION_OR_FAIL();
  if (!description) return kInvalidArgument;
  return s->addEventQuor2(id, static_cast<const std::uint8_t*>(description));
}
SIMFRONT_EXPORT int GetEvent(int, std::int32_t*, int*, Status*) {
  SESSION_OR_FAIL();
  iss::ErrorStatus::reset();
  return simfront::kDone;
}
SIMFRONT_EXPORT int DeleteEvent(int id, Status*) {
  SESSION_OR_FAIL();
  return s->deleteEvent(id);
}
SIMFRONT_EXPORT int DeleteEventQuor(int id, Status*) {
  SESSION_OR_FAIL();
  return s->deleteEvent(id);
}
SIMFRONT_EXPORT int SetSeq(int id, int count, const int* events, Status*) {
  SESSION_OR_FAIL();
  if (count > 0 && !events) return kInvalidArgument;
  return s->setSeq(id, count, events);
}
SIMFRONT_EXPORT int ClearSeq(int id, Status*) {
  SESSION_OR_FAIL();
  return s->clearSeq(id);
}
SIMFRONT_EXPORT int SetSeqClr(int id, int count1, const int* events1, int count2, const int* events2, Status*) {
  SESSION_OR_FAIL();
  return s->setSeqClr(id, count1, events1, count2, events2);
}
SIMFRONT_EXPORT int ClearSeqClr(int id, Status*) {
  SESSION_OR_FAIL();
  return s->clearSeqClr(id);
}
// The third argument 1 asks for the events together (an AND connection).
SIMFRONT_EXPORT int SetTrigger(int number, int action, int together, int count, const int* events, int, Status*) {
  SESSION_OR_FAIL();
  if (count > 0 && !events) return kInvalidArgument;
  return s->setTrigger(number, action, count, events, together == 1);
}
SIMFRONT_EXPORT int SetTriggerQuor(int key, int event, int action, int, Status*) {
  SESSION_OR_FAIL();
  return s->setTriggerQuor(key, event, action);
}
SIMFRONT_EXPORT int ClearTrigger(int number, Status*) {
  SESSION_OR_FAIL();
  return s->clearTrigger(number);
}
SIMFRONT_EXPORT int ClearTriggerQuor(int key, Status*) {
  SESSION_OR_FAIL();
  return s->clearTriggerQuor(key);
}
// The names the protocol manager's first table binds.
SIMFRONT_EXPORT int AddEventTX2(int id, const void* description, Status* status) {
  return AddEventQuor2(id, description, status);
}
SIMFRONT_EXPORT int DeleteEventTX(int id, Status* status) { return DeleteEventQuor(id, status); }
SIMFRONT_EXPORT int SetTriggerTX(int key, int event, int action, int ignored, Status* status) {
  return SetTriggerQuor(key, event, action, ignored, status);
}
SIMFRONT_EXPORT int ClearTriggerTX(int key, Status* status) { return ClearTriggerQuor(key, status); }

SIMFRONT_EXPORT int Command(int, void* request, void** reply, Status* status) {
  SESSION_OR_FAIL();
  if (!request) return kInvalidArgument;
  return s->command(static_cast<const std::uint8_t*>(request), reply, status);
}

SIMFRONT_EXPORT int SetTraceMode(int, int mode, Status*) {
  SESSION_OR_FAIL();
  return s->setTraceMode(mode);
}
SIMFRONT_EXPORT int GetTraceMode(int, int* mode, Status*) {
  SESSION_OR_FAIL();
  return s->getTraceMode(mode);
}
SIMFRONT_EXPORT int SetTraceCollectionMode(int, const std::int32_t* settings, Status*) {
  SESSION_OR_FAIL();
  if (!settings) return kInvalidArgument;
  return s->setTraceCollectionMode(settings);
}
SIMFRONT_EXPORT int GetTraceCollectionMode(int, std::int32_t* settings, Status*) {
  SESSION_OR_FAIL();
  if (!settings) return kInvalidArgument;
  return s->getTraceCollectionMode(settings);
}
SIMFRONT_EXPORT int ControlTrace(int, int operation, Status*) {
  SESSION_OR_FAIL();
  return s->controlTrace(operation);
}
SIMFRONT_EXPORT int GetTraceStatus(int, std::int32_t* first, std::int32_t* last, std::int32_t* full,
                                   std::int32_t* trigger, Status*) {
  SESSION_OR_FAIL();
  return s->getTraceStatus(first, last, full, trigger);
}
SIMFRONT_EXPORT int GetTraceEx(int, int first, int count, int, int, int mask, void* output, Status*) {
  SESSION_OR_FAIL();
  if (count > 0 && !output) return kInvalidArgument;
  return s->getTraceEx(first, count, mask, output);
}

SIMFRONT_EXPORT int SetRamTrace(int count, const std::int32_t* ids, const Word* addresses, Status*) {
  SESSION_OR_FAIL();
  if (count > 0 && (!ids || !addresses)) return kInvalidArgument;
  return s->setRamTrace(count, ids, addresses);
}
SIMFRONT_EXPORT int GetRamTrace(int count, const std::int32_t* ids, std::int32_t* got, std::int32_t* idsOut,
                                unsigned char* values, unsigned char* valid, Status*) {
  SESSION_OR_FAIL();
  if (count > 0 && (!ids || !idsOut || !values || !valid)) return kInvalidArgument;
  return s->getRamTrace(count, ids, got, idsOut, values, valid, nullptr, nullptr, false);
}
SIMFRONT_EXPORT int GetRamTraceEx(int count, const std::int32_t* ids, std::int32_t* got, std::int32_t* idsOut,
                                  unsigned char* values, unsigned char* valid, unsigned char* second, Status*) {
  SESSION_OR_FAIL();
  if (count > 0 && (!ids || !idsOut || !values || !valid)) return kInvalidArgument;
  return s->getRamTrace(count, ids, got, idsOut, values, valid, second, nullptr, false);
}
SIMFRONT_EXPORT int GetRamTraceEx2(int count, const std::int32_t* ids, std::int32_t* got, std::int32_t* idsOut,
                                   unsigned char* values, unsigned char* valid, unsigned char* changed,
                                   unsigned char* cleared, Status*) {
  SESSION_OR_FAIL();
  if (count > 0 && (!ids || !idsOut || !values || !valid)) return kInvalidArgument;
  return s->getRamTrace(count, ids, got, idsOut, values, valid, changed, cleared, true);
}

#undef SESSION_OR_FAIL
#undef SIMFRONT_EXPORT
