// The debug-unit protocol library's stand-in as tests see it: the unit
// model behind the manager, the record of calls and the scripted results.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "brixlink.h"

// Its operations are pure virtual: tests reach them through the pointer
// that BrixLinkUnit hands out, without linking the library, so the type
// has no key function and its type information is in every user.
struct BrixUnitModel {
  virtual ~BrixUnitModel() = default;
  std::mutex m;
  std::condition_variable changed;
  // "Name arg ..." per call, numbers in hexadecimal.
  std::vector<std::string> calls;
  // Results by operation name, taken in order; without one the model
  // answers by itself (0 for the operations it does not model).
  std::map<std::string, std::deque<int>> results;
  std::map<std::uint32_t, unsigned char> memory;
  std::map<int, std::uint32_t> registers;
  std::map<int, std::vector<std::uint32_t>> options;
  std::map<int, std::uint32_t[3]> maps;
  std::vector<std::uint32_t> traceBuffer;
  BrixTargetRecord target{};      // what the opens answer
  std::int32_t info[11] = {};     // what GetTargetInfo answers
  std::int32_t status[3] = {};    // run, CPU and unit status
  std::int32_t identity[4] = {};  // the manager's identity record
  BrixResourceInfo resources{};   // the manager's resource record
  std::uint32_t interruptControl = 0;
  long commTimeout = 5000;
  BrixReceiveFunction receive = nullptr;

  // Sends a packet to the receive function from the unit's own thread and
  // waits until it was handled.
  virtual void Send(std::uint16_t command, std::uint16_t error, const std::vector<unsigned char>& data) = 0;
  // A status report (0x30) of the current status words.
  virtual void Report() = 0;
  // Forgets calls, results, memory and state; keeps the receive function.
  virtual void Reset() = 0;
  // The calls whose text begins with prefix.
  virtual std::vector<std::string> Calls(const std::string& prefix) = 0;
};

extern "C" BrixUnitModel* BrixLinkUnit();
