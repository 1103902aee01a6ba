// RecordLensFile: the simulator log file, written at the end of a session
// from the core's log memories and access counters, for the log viewer to
// open offline.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace iss {
class InstanceInfo;
}

namespace simfront {

// Message-log kind of a log file that could not be written ({81, error}).
inline constexpr std::uint32_t kMessageLogFileFailed = 81;

class RecordLensFile {
 public:
  virtual ~RecordLensFile() = default;
  void setRelation(iss::InstanceInfo* instance) { instance_ = instance; }
  // Stores the folder, with a final "\" unless it is empty.
  void setCurrentPath(const std::string& folder);
  const std::string& currentPath() const { return folder_; }
  std::string getSaveFileName() const;
  // The whole file as it is written.
  std::vector<std::uint8_t> build() const;
  // Writes the file (replacing it whole); false, with message-log record
  // 81 and the old file kept, when it cannot be written.
  bool saveFile() const;

  static constexpr std::uint32_t kHeaderSize = 280;
  std::uint32_t getExecLogSize() const;
  std::uint32_t getDataLogSize() const;  // with the symbol log; 0 without data records
  std::uint32_t getSymbolLogSize() const;
  std::uint32_t getMsgLogSize() const;
  std::uint32_t getMemAccessCounterLogSize() const;
  std::uint32_t getSaveFileSize() const;

 private:
  iss::InstanceInfo* instance_ = nullptr;
  std::string folder_;
};

}  // namespace simfront
