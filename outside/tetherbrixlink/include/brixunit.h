// The debug-unit protocol library's stand-in as tests see it: the unit
// model behind the manager, the record of calls and the scripted results.
#pragma once

#include <array>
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
  // The debug unit's own registers (block space 3): one 32-bit word a
  // register number.
  std::map<std::uint32_t, std::uint32_t> unitRegisters;
  std::map<int, std::vector<std::uint32_t>> options;
  std::map<int, std::uint32_t[3]> maps;
  std::vector<std::uint32_t> traceBuffer;
  // 16-byte trace frames (bit 0 is the lowest bit of byte 3, as the trace
  // modules read them); when there are any they are the trace memory.
  std::vector<std::array<unsigned char, 16>> frames;
  // The buffer state the unit reports with them: status, first and last
  // frame, and the trigger frame (the buffer position).
  std::int32_t bufferStatus = 0, bufferFirst = 0, bufferLast = 0, bufferTrigger = 0;
  // The frame fields of a processor definition ("PodData%d" and
  // "CntData%d" of its "Trace" section, "name:position:width"): position
  // and width by name.
  std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> frameFields;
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
  // Reads frameFields from a definition file; false when it describes none.
  virtual bool LoadDefinition(const std::string& file) = 0;
  // Writes a value into a field of a frame (frames are added up to it),
  // cut to the field's width and to its 32-bit word; false for a field
  // the definition does not describe.
  virtual bool SetFrameField(std::size_t frame, const std::string& name, std::uint32_t value) = 0;
};

extern "C" BrixUnitModel* BrixLinkUnit();

// Frames from a fixture text: one frame of 32 hexadecimal digits a line,
// byte 0 first; "#" lines and empty lines are skipped.  False when a line
// holds anything else.
inline bool ParseBrixFrames(const std::string& text, std::vector<std::array<unsigned char, 16>>& frames) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line.size() != 32) return false;
    std::array<unsigned char, 16> f{};
    for (int i = 0; i < 16; ++i) {
      unsigned v = 0;
      for (int k = 0; k < 2; ++k) {
        const char c = line[std::size_t(2 * i + k)];
        const int d = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
        if (d < 0) return false;
        v = v * 16 + unsigned(d);
      }
      f[std::size_t(i)] = static_cast<unsigned char>(v);
    }
    frames.push_back(f);
  }
  return true;
}
