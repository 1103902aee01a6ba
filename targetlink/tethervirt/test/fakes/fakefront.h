// A double of the simulator front for TetherVirt's and TetherHere's tests:
// the front's exports over a state the test sets and reads.  The same
// source builds the two legacy engines (FAKE_LEGACY), which lack ConnectEx
// and GetSimulatorVersion.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "simfront/simfront.h"

struct FakeFrontState {
  // Every call as "Name arg arg ..." (integers in decimal).
  std::vector<std::string> calls;
  // Results by export name (0 when not set).
  std::map<std::string, int> results;
  // The status word the requests write.
  simfront::Status status = simfront::kStopped;
  unsigned char connectBlock[simfront::kConnectBlockSize] = {};
  unsigned char cpuBlock[simfront::kCpuInfoBlockSize] = {};
  unsigned char emuBlock[simfront::kEmuInfoBlockSize] = {};
  std::vector<unsigned char> regBlock;
  // GetMem answers these bytes from address 0 on; SetMem writes them.
  std::vector<unsigned char> memory = std::vector<unsigned char>(256, 0);
  // Trace frames first..last; frame f's values are f * 16 + k.
  std::int32_t traceFirst = 0, traceLast = -1, traceMark = 0;
  // GetMapAll's count (the areas are numbered from 1).
  unsigned mapCount = 0;
  // The last records handed over.
  std::vector<std::int32_t> eventRecord;
  std::vector<unsigned char> quorRecord;
  std::vector<std::int32_t> collection;
  std::string version = "Simulator 1.0.0.0\nIssEngine 1.0.0.0\n";
  std::vector<std::string> processorNames = {"VornD1"};
  // Command replies with this value (a reply object made with new) when set.
  bool commandReplies = false;
  std::uint32_t commandReply = 0;
  // Run reports the end of the run at once, on the caller's thread.
  bool emergencyInRun = false;
  // What SetEmergency registered.
  void* context = nullptr;
  simfront::EmergencyFn emergency = nullptr;
  simfront::PrintFn print = nullptr;

  int Count(const std::string& prefix) const {
    int n = 0;
    for (const auto& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }
  void Reset() { *this = FakeFrontState{}; }
};

using FakeFrontFn = FakeFrontState* (*)();
// which 0: emergency; 1: print(text, number).  Runs on a thread of the
// front's own and returns when that thread has ended.
using FakeFrontFireFn = void (*)(int which, const char* text, int number);
