// The serial port object behind a "COM" handle (file.cpp reads through it).
#pragma once

#include <mutex>

#include "win/comm.h"
#include "win/kobject.h"

namespace zw {

class SerialPort : public FdObject {
 public:
  explicit SerialPort(int fd);
  ~SerialPort() override;
  // ReadFile on the port: waits as the time-outs say.
  BOOL read(void* buffer, DWORD toRead, DWORD* got);
  void abortReads();
  void wakeWaiters();

  std::mutex lock;
  COMMTIMEOUTS timeouts{};
  DWORD mask = 0;
  unsigned abortGeneration = 0;
  unsigned maskGeneration = 0;
  int wake[2] = {-1, -1};
};

}  // namespace zw
