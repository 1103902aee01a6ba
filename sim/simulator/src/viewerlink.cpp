#include "viewerlink.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "corelock.h"
#include "issengine/issengine.h"
#include "win/error.h"
#include "win/file.h"
#include "win/kernel.h"
#include "win/kobject.h"
#include "win/process.h"
#include "win/registry.h"

namespace simfront {

// What the receive thread shares with the link.  The thread keeps it alive;
// once the link has gone (detached), the thread touches no core object.
struct RecordLens::Shared {
  std::mutex mutex;  // orders the thread's answers against detaching
  bool detached = false;
  std::atomic<int> running{0};
  HANDLE commandWrite{}, replyRead{};
  iss::InstanceInfo* instance = nullptr;

  std::mutex pipeMutex;  // guards the command pipe's handle (taken after mutex)

  void write(const std::vector<std::uint8_t>& message) {
    std::lock_guard<std::mutex> hold(pipeMutex);
    if (!commandWrite) return;
    DWORD written = 0;
    // One write per message, below the pipe's atomic size: writers of
    // several threads never interleave.  A viewer gone is not reported.
    WriteFile(commandWrite, message.data(), static_cast<DWORD>(message.size()), &written, nullptr);
  }
  // One byte of the viewer; -1 at the end of the pipe.
  int read() {
    if (!replyRead) return -1;
    std::uint8_t byte = 0xFF;
    DWORD got = 0;
    if (!ReadFile(replyRead, &byte, 1, &got, nullptr) || got == 0) return -1;
    return byte;
  }
};

namespace {

rllink::Variable VariableOf(const iss::LogSymbol& s) {
  return {s.getID(), std::string(s.getSymbolName(), static_cast<std::size_t>(s.getVariableNameLength())),
          std::string(s.getFunctionName(), static_cast<std::size_t>(s.getFunctionNameLength())),
          std::string(s.getFileName(), static_cast<std::size_t>(s.getFileNameLength()))};
}

void SendMapInfo(RecordLens::Shared& s) {
  for (const iss::MACData* c : s.instance->memoryAccessCounter->getCounterList()) {
    if (!c || !c->isMasterArea()) continue;
    s.write(rllink::EncodeSetMapInfo(
        {static_cast<std::uint16_t>(c->getNumber()), AttributeCodeOfCore(static_cast<std::uint32_t>(c->getAttribute())),
         static_cast<std::uint8_t>(c->getCounterSizeType() * 16), c->getStartAddress(), c->getSize()}));
  }
}

void SendVariables(RecordLens::Shared& s) {
  for (const iss::LogSymbol* symbol : s.instance->dataLog->getLogSymbolList())
    if (symbol) s.write(rllink::EncodeRegVar(VariableOf(*symbol)));
}

void Receive(std::shared_ptr<RecordLens::Shared> s) {
  // The viewer's replies wait behind the simulation: one step below normal.
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
  s->running.store(1);
  for (;;) {
    const int byte = s->read();
    // The end of the pipe (the viewer is gone) ends the link like 3.
    if (byte < 0 || byte == rllink::kEndLink) break;
    std::lock_guard<std::mutex> hold(s->mutex);
    if (s->detached) continue;
    switch (byte) {
      case rllink::kMapInfoWanted:
        SendMapInfo(*s);
        break;
      case rllink::kEndianWanted:
        s->write(rllink::EncodeEndian(static_cast<std::uint8_t>(s->instance->configuration->getEndian())));
        break;
      case rllink::kVariablesWanted:
        SendVariables(*s);
        s->write(rllink::Encode(rllink::kVariableEnd));
        break;
      default:
        break;
    }
  }
  s->running.store(0);
}

}  // namespace

RecordLens::RecordLens() : shared_(std::make_shared<Shared>()) {}

RecordLens::~RecordLens() {
  sendQuit();
  int tries = 0;
  while (shared_->running.load() && tries++ < endWaitTries_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::lock_guard<std::mutex> hold(shared_->mutex);
  if (shared_->running.load() && shared_->instance && shared_->instance->messageLog)
    shared_->instance->messageLog->write(kMessageViewerThreadLeft, 0, 0, 0);
  shared_->detached = true;
  // A thread still reading keeps its pipe end; the command pipe closes here.
  if (!shared_->running.load() && shared_->replyRead) {
    CloseHandle(shared_->replyRead);
    shared_->replyRead = nullptr;
  }
  std::lock_guard<std::mutex> pipe(shared_->pipeMutex);
  if (shared_->commandWrite) {
    CloseHandle(shared_->commandWrite);
    shared_->commandWrite = nullptr;
  }
}

void RecordLens::setRelation(iss::InstanceInfo* instance) { shared_->instance = instance; }

std::string RecordLens::configuredProgram() {
  HKEY key{};
  if (RegOpenKeyExA(HKEY_CURRENT_USER, iss::Configuration::kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
  char text[1024] = {};
  DWORD type = 0, size = sizeof text - 1;
  LONG r = RegQueryValueExA(key, "Tool", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  return r == ERROR_SUCCESS && type == REG_SZ ? std::string(text) : std::string();
}

bool RecordLens::isToolExecuted() {
  HANDLE m = OpenMutexA(SYNCHRONIZE, FALSE, rllink::kViewerMutex);
  if (!m) return false;
  CloseHandle(m);
  return true;
}

bool RecordLens::linked() const {
  std::lock_guard<std::mutex> hold(shared_->pipeMutex);
  return shared_->commandWrite != nullptr;
}
bool RecordLens::receiving() const { return shared_->running.load() != 0; }

bool RecordLens::createProcess(const std::string& program) {
  if (isToolExecuted() || linked() || !shared_->instance) return false;
  iss::InstanceInfo& in = *shared_->instance;
  // The pipes are made private; only the viewer's two ends are inherited.
  HANDLE commandRead{}, commandWrite{}, replyRead{}, replyWrite{};
  if (!CreatePipe(&commandRead, &commandWrite, nullptr, 0)) return false;
  if (!CreatePipe(&replyRead, &replyWrite, nullptr, 0)) {
    CloseHandle(commandRead);
    CloseHandle(commandWrite);
    return false;
  }
  auto closeAll = [&] {
    for (HANDLE h : {commandRead, commandWrite, replyRead, replyWrite})
      if (h) CloseHandle(h);
  };
  SetHandleInformation(commandRead, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  SetHandleInformation(replyWrite, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  rllink::IpcHandles handles{static_cast<std::uint32_t>(commandRead), static_cast<std::uint32_t>(replyWrite),
                             in.executionLog->getMemoryHandle(), in.messageLog->getMemoryHandle(),
                             in.dataLog->getMemoryHandle()};
  std::optional<std::string> line = rllink::FormatCommandLine(program, handles);
  if (!line) {
    closeAll();
    return false;
  }
  std::vector<char> text(line->begin(), line->end());
  text.push_back('\0');
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const BOOL started =
      CreateProcessA(nullptr, text.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  // The viewer's ends are its own now: without them here, each side sees
  // the end of its pipe when the other goes.
  CloseHandle(commandRead);
  CloseHandle(replyWrite);
  if (!started) {
    CloseHandle(commandWrite);
    CloseHandle(replyRead);
    return false;
  }
  if (process.hProcess) CloseHandle(process.hProcess);
  if (process.hThread) CloseHandle(process.hThread);
  {
    std::lock_guard<std::mutex> hold(shared_->pipeMutex);
    shared_->commandWrite = commandWrite;
  }
  shared_->replyRead = replyRead;
  shared_->running.store(1);
  std::thread(Receive, shared_).detach();
  sendLoad();
  return true;
}

void RecordLens::sendGo() { shared_->write(rllink::Encode(rllink::kGo)); }
void RecordLens::sendStop() { shared_->write(rllink::Encode(rllink::kStop)); }
void RecordLens::sendQuit() { shared_->write(rllink::Encode(rllink::kQuit)); }
void RecordLens::sendLoad() { shared_->write(rllink::Encode(rllink::kLoad)); }
void RecordLens::sendVariableEnd() { shared_->write(rllink::Encode(rllink::kVariableEnd)); }

void RecordLens::sendRegVar(const iss::_VarLogInfo& info) {
  auto text = [](const char* p, std::uint8_t n) { return std::string(p, strnlen(p, n)); };
  shared_->write(rllink::EncodeRegVar({info.id, text(info.variableName, info.variableNameLength),
                                       text(info.functionName, info.functionNameLength),
                                       text(info.fileName, info.fileNameLength)}));
}

void RecordLens::sendDelVar(std::uint16_t id) { shared_->write(rllink::EncodeDelVar(id)); }
void RecordLens::sendSetMapInfo(const rllink::MapInfo& map) { shared_->write(rllink::EncodeSetMapInfo(map)); }
void RecordLens::sendClsMapInfo(std::uint8_t value) { shared_->write(rllink::EncodeClsMapInfo(value)); }

void RecordLens::sendEndian() {
  if (shared_->instance)
    shared_->write(rllink::EncodeEndian(static_cast<std::uint8_t>(shared_->instance->configuration->getEndian())));
}

void RecordLens::sendAllVariable() {
  if (shared_->instance) SendVariables(*shared_);
}

void RecordLens::getVariable() {
  sendAllVariable();
  sendVariableEnd();
}

void RecordLens::getMapInfo() {
  if (shared_->instance) SendMapInfo(*shared_);
}

}  // namespace simfront
