// The trace manager: trace commands, the host-side trace client and the
// state machine that uploads trace memory block by block.
#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "tether/tetherman.h"
#include "tetherif/TraceFrame.h"

namespace relay {

// The host-side copy of trace memory: decoded frames or raw records.  The
// pod gives the frame count; storage is made a block of frames at a time as
// frames are reached, so a large count costs only what is read or looked at.
class TraceClient {
 public:
  TraceClient(int frames, int rawSize)
      : frames_(frames > 0 ? frames : 0),
        rawSize_(rawSize),
        recordBytes_(rawSize > 0 ? static_cast<size_t>(rawSize) : sizeof(TraceFrame)),
        perBlock_(std::max<size_t>(1, kBlockBytes / recordBytes_)) {}
  virtual ~TraceClient() = default;
  int frames() const { return frames_; }
  int rawSize() const { return rawSize_; }
  // Frame n's record, zero until stored; null outside the client (or when
  // no memory is left for its block).
  void* frame(int n) {
    if (n < 0 || n >= frames_) return nullptr;
    const size_t block = static_cast<size_t>(n) / perBlock_;
    std::lock_guard<std::mutex> g(lock_);
    auto& b = blocks_[block];
    if (!b) {
      b.reset(new (std::nothrow) unsigned char[perBlock_ * recordBytes_]());
      if (!b) {
        blocks_.erase(block);
        return nullptr;
      }
    }
    return b.get() + (static_cast<size_t>(n) % perBlock_) * recordBytes_;
  }

  TraceProgress progress{};
  int mark = 0;
  std::int32_t settings[12] = {};

 private:
  static constexpr size_t kBlockBytes = 64 * 1024;
  int frames_;
  int rawSize_;
  size_t recordBytes_;
  size_t perBlock_;
  std::mutex lock_;
  std::unordered_map<size_t, std::unique_ptr<unsigned char[]>> blocks_;
};

class Trace final : public TraceMan {
 public:
  Trace(TetherMan* man, PRCpuinf* cpu, PREmuinf* emu, NotifyFunction post);
  ~Trace() override;
  void Dispatch(WPARAM event, LPARAM data) override;
  void ReceivePacket(unsigned char* body, int length) override;
  const std::int32_t* GetTraceState() override;
  void GetTraceInfo(int* out) override;
  const std::int32_t* GetReadProgress() override;
  void* GetFrameValue(int n) override;
  int SetMarkFrame(int n) override;
  int GetMarkFrame(int& n) override;
  int SetTraceMode(int flags, int mode) override;
  int GetTraceMode(int flags, int& mode) override;
  int SetTraceCollectionMode(int flags, const int* cond, int& answer) override;
  int GetTraceStatus(int flags, int* cond) override;
  int ControlTrace(int flags, int action) override;
  int SearchTrace(int flags, long start, long& position, const PRevent& event, int& count, long* frames) override;
  int SetAddressTable(int kind, const unsigned long* addresses) override;
  int GetAddressTable(int kind, unsigned long* addresses) override;
  int SetTraceOptions(int flags, const int* values) override;
  int GetTraceOptions(int& first, int* values) override;
  int PostRawTraceRead(int start, int count, long extra) override;
  int SetTraceRange(int flags, const int* range) override;
  int GetTraceRange(int flags, int* range) override;
  int ClearTraceRange(int flags) override;
  TraceClient* GetClient() { return client_.get(); }
  // Stores the frames of a block reply of length bytes (trailer included)
  // at index, index + 1, ...; only what the reply holds, inside the client.
  void StoreTraceData(const unsigned char* packet, int index, int count, int length);
  int blockSize() const { return block_; }

 private:
  enum State { kIdle, kReadStatus, kReadDown, kReadUp, kReadUpDown, kRestart, kCancel };
  void clientRule(bool raw);
  void requestStatus();
  void requestBlock(int start, int count);
  void publish();
  void report();
  int receive(const unsigned char* packet);
  int receiveStatus(const unsigned char* packet);
  void decode(const unsigned char* p, size_t& pos, TraceFrame& f);
  int frameBytes() const;
  int readEchoed(int id, int flags, int* out, int dwords, int bytes, bool* filled);

  TetherMan* man_;
  PRCpuinf* cpu_;
  PREmuinf* emu_;
  NotifyFunction post_;
  int product_ = 0, item1_ = 0, traceCode_ = 0;
  int block_ = 0;
  int readMode_ = 127;
  std::unique_ptr<TraceClient> client_;
  std::uint32_t traceSize_ = 0;
  std::mutex machine_;
  State state_ = kIdle;
  // The read context.
  long request_ = 0;
  int count_ = 0;
  int first_ = 0, last_ = 0, flags_ = 0;
  int mark_ = 0;
  TraceProgress progress_{};
  int lastSize_ = 0;
  int blocks_ = 0;
  int failures_ = 0;
  // Length of the reply body being handled (trailer included).
  int packetLength_ = 0;
};

}  // namespace relay
