// RecordLens: the simulator's end of the link with the log viewer.  Starts
// the viewer with the core's log memories, tells it of runs, loads and
// logged variables over one pipe and answers its requests, read on a
// receive thread from the other.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "rllink/rllink.h"

namespace iss {
class InstanceInfo;
struct _VarLogInfo;
}  // namespace iss

namespace simfront {

// Message-log kind of a receive thread still running after the end wait.
inline constexpr std::uint32_t kMessageViewerThreadLeft = 103;

class RecordLens {
 public:
  RecordLens();
  virtual ~RecordLens();
  RecordLens(const RecordLens&) = delete;
  RecordLens& operator=(const RecordLens&) = delete;

  void setRelation(iss::InstanceInfo* instance);
  // Starts the viewer program and the link; false when a viewer already
  // runs, the pipes or the process cannot be made, or the start line does
  // not fit.
  bool createProcess(const std::string& program);
  // The viewer program the options name (the "Tool" value of the core's
  // configuration key); "" when none is set.
  static std::string configuredProgram();
  // The viewer's mutex exists.
  static bool isToolExecuted();
  // The command pipe exists (sends go somewhere).
  bool linked() const;
  // The receive thread runs.
  bool receiving() const;
  // How long the destructor waits for the receive thread: tries x 10 ms.
  void setEndWait(int tries) { endWaitTries_ = tries; }

  void sendGo();
  void sendStop();
  void sendQuit();
  void sendLoad();
  void sendVariableEnd();
  void sendRegVar(const iss::_VarLogInfo& info);
  void sendDelVar(std::uint16_t id);
  void sendSetMapInfo(const rllink::MapInfo& map);
  void sendClsMapInfo(std::uint8_t value);
  void sendEndian();
  void sendAllVariable();
  void getVariable();
  void getMapInfo();

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
  int endWaitTries_ = 500;
};

}  // namespace simfront
