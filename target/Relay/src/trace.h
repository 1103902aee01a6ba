// The trace manager: trace commands, the host-side trace client and the
// state machine that uploads trace memory block by block.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "tether/tetherman.h"
#include "tetherif/TraceFrame.h"

namespace relay {

// The host-side copy of trace memory: decoded frames or raw records.
class TraceClient {
 public:
  TraceClient(int frames, int rawSize) : frames_(frames), rawSize_(rawSize) {
    if (rawSize > 0)
      raw_.assign(static_cast<size_t>(frames) * static_cast<size_t>(rawSize), 0);
    else
      decoded_.assign(static_cast<size_t>(frames), TraceFrame{});
  }
  virtual ~TraceClient() = default;
  int frames() const { return frames_; }
  int rawSize() const { return rawSize_; }
  // Frame n's record; null outside the client.
  void* frame(int n) {
    if (n < 0 || n >= frames_) return nullptr;
    if (rawSize_ > 0) return raw_.data() + static_cast<size_t>(n) * static_cast<size_t>(rawSize_);
    return &decoded_[static_cast<size_t>(n)];
  }

  TraceProgress progress{};
  int mark = 0;
  std::int32_t settings[12] = {};

 private:
  int frames_;
  int rawSize_;
  std::vector<TraceFrame> decoded_;
  std::vector<unsigned char> raw_;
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
