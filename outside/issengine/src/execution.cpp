// The run loop, the program counter and the default steppers.
#include "issengine/issengine.h"

#include <algorithm>

#include "kavelc1code/kavelc1.h"
#include "vorncode/decode.h"

namespace iss {

namespace {
constexpr int kBatch = 64;  // instructions per hold of the core's lock
// The same for a stepper's quiet batch: one hold costs as much as a few
// hundred quick steps, and a quiet batch is over in microseconds.
constexpr int kQuietBatch = 1024;

// Advances by the instruction length (Vorn and Kavel/C1 from their decoders,
// QuorA 4, other Kavel parts 1), a cycle a byte plus the bus's waits.
class DefaultStepper : public IStepper {
 public:
  DefaultStepper(int family, int cpuType) : family_(family), cpuType_(cpuType) {}

  void reset(InstanceInfo& in) override {
    pc_ = 0;
    if (family_ == 2) {
      pc_ = 0xBFC00000u;
    } else if (family_ == 3) {
      const auto& v = in.exceptionMediator ? in.exceptionMediator->vectorInfo() : std::vector<std::uint32_t>{};
      if (v.size() >= 2) {
        std::uint8_t b[2];
        in.memoryMap->readInstruction(v[1], b, 2);
        pc_ = b[0] | b[1] << 8;
      }
    } else if (in.memoryAreaList) {
      for (int i = 0; i < in.memoryAreaList->getCount(); ++i)
        if (in.memoryAreaList->get(i)->getAttribute() == 1) {
          pc_ = in.memoryAreaList->get(i)->getStart();
          break;
        }
    }
  }

  std::uint32_t step(InstanceInfo& in) override {
    std::uint8_t code[8] = {};
    int length = 1;
    if (family_ == 0) {
      in.bus->fetch(pc_, code, vorn::kMaxInstructionLength);
      length = vorn::InstructionLength(vorn::DeviceTables(cpuType_), code);
    } else if (family_ == 3 && cpuType_ == 7) {
      in.bus->fetch(pc_, code, 8);
      length = kavelc1::InstructionLength(code);
    } else if (family_ == 2) {
      in.bus->fetch(pc_, code, 4);
      length = 4;
    } else {
      in.bus->fetch(pc_, code, 1);
    }
    if (length <= 0) length = 1;
    pc_ += static_cast<Address>(length);
    return static_cast<std::uint32_t>(length) + in.bus->takeWaits();
  }

  bool acceptInterrupt(InstanceInfo& in, Address vector, int level) override {
    (void)level;
    if (family_ == 2) {
      pc_ = vector;
      return true;
    }
    int size = family_ == 3 ? 2 : 4;
    std::uint8_t b[4] = {};
    in.memoryMap->readInstruction(vector, b, size);
    pc_ = family_ == 3 ? static_cast<Address>(b[0] | b[1] << 8) : static_cast<Address>(b[0] | b[1] << 8 | b[2] << 16);
    return true;
  }

  Address getPC() const override { return pc_; }
  void setPC(Address pc) override { pc_ = pc; }

 private:
  int family_, cpuType_;
  Address pc_ = 0;
};
}  // namespace

std::unique_ptr<IStepper> MakeDefaultStepper(int family, int cpuType) {
  return std::make_unique<DefaultStepper>(family, cpuType);
}

Address ProgramCounter::read() const {
  IStepper* s = instance_->execution ? instance_->execution->stepper() : nullptr;
  return s ? s->getPC() : 0;
}

void ProgramCounter::write(Address pc) {
  if (IStepper* s = instance_->execution ? instance_->execution->stepper() : nullptr) s->setPC(pc);
}

void ProgramCounter::reset() {
  if (IStepper* s = instance_->execution ? instance_->execution->stepper() : nullptr) s->reset(*instance_);
}

Execution::~Execution() { join(); }

void Execution::join() {
  if (thread_.joinable()) {
    if (thread_.get_id() == std::this_thread::get_id())
      thread_.detach();
    else
      thread_.join();
  }
  for (Ended& e : ended_)
    if (e.thread.joinable()) {
      if (e.thread.get_id() == std::this_thread::get_id())
        e.thread.detach();
      else
        e.thread.join();
    }
  ended_.clear();
}

void Execution::setStepper(std::unique_ptr<IStepper> stepper) { stepper_ = std::move(stepper); }

// Claims the run: false (error set) while running or without a stepper.
bool Execution::begin() {
  if (status_.load() == kRunning || !stepper_) {
    ErrorStatus::setErrorCode(kErrorState);
    return false;
  }
  // Threads whose callback has returned are joined; the last run's thread
  // is kept aside, since its end callback may be waiting for our caller.
  for (Ended& e : ended_)
    if (e.done->load() && e.thread.joinable()) e.thread.join();
  ended_.erase(std::remove_if(ended_.begin(), ended_.end(), [](const Ended& e) { return !e.thread.joinable(); }),
               ended_.end());
  if (thread_.joinable()) {
    if (thread_.get_id() == std::this_thread::get_id())
      thread_.detach();
    else
      ended_.push_back(Ended{std::move(thread_), threadDone_});
  }
  stopRequest_.store(false);
  userStop_.store(false);
  status_.store(kRunning);
  return true;
}

int Execution::executeThread(Callback callback, void* value) {
  if (!begin()) return -1;
  auto done = std::make_shared<std::atomic<bool>>(false);
  threadDone_ = done;
  thread_ = std::thread([this, callback, value, done] {
    run(0, false);
    if (callback) callback(value);
    done->store(true);
  });
  return 0;
}

int Execution::executeStepAddress(std::uint32_t count, Address address) {
  if (!begin()) return -1;
  stepper_->setPC(address);
  run(count, true);
  return 0;
}

void Execution::requestBreak(std::uint32_t cause, int id) {
  if ((cause & (StopReason::kEvent | StopReason::kDataEvent | StopReason::kSequence)) && reason_.event < 0)
    reason_.event = id;
  reason_.causes |= cause;
  stopRequest_.store(true);
}

namespace {
// Nothing watches an instruction but the trace: no events, execution log
// or access counters.
bool Quiet(const InstanceInfo& in) {
  return in.eventManager->empty() && !in.configuration->getLogger() &&
         (!in.memoryAccessCounter || in.memoryAccessCounter->empty());
}
}  // namespace

// Runs until a stop, a break point (not at the first instruction), an
// event's break (not at the first instruction of a step), the limit or the
// step budget.  The stop request is cleared by the starters.
void Execution::run(std::uint64_t limit, bool step) {
  InstanceInfo& in = *instance_;
  std::uint64_t done = 0;
  bool first = true, end = false;
  reason_ = StopReason{};
  auto* timer = dynamic_cast<TimerController*>(in.controllerMap->find("TimerController"));
  auto* interrupts = dynamic_cast<InterruptController*>(in.controllerMap->find("InterruptController"));
  IStepper::QuietRun quiet;
  quiet.stop = &stopRequest_;
  quiet.interrupts = interrupts;
  quiet.timer = timer;
  while (!end) {
    in.synchronous->lock();
    int i = 0;
    if (Quiet(in)) {
      std::uint64_t count = kQuietBatch;
      if (limit) count = std::min(count, limit > done ? limit - done : 0);
      if (budget_) count = std::min(count, budget_ > done ? budget_ - done : 0);
      quiet.count = count;
      quiet.first = first;
      quiet.trace = in.traceManager->isRecording() ? in.traceManager : nullptr;
      const std::uint64_t ran = count ? stepper_->runQuiet(in, quiet) : 0;
      if (ran) {
        done += ran;
        first = false;
        i = static_cast<int>(ran);
      }
    }
    for (; i < kBatch; ++i) {
      if (stopRequest_.load()) {
        end = true;
        break;
      }
      if ((limit && done >= limit) || (budget_ && done >= budget_)) {
        reason_.causes |= StopReason::kStep;
        end = true;
        break;
      }
      Address pc = stepper_->getPC();
      const bool events = !in.eventManager->empty();
      if (events) in.eventManager->beginInstruction();
      if (!first && in.breakPointList->getCount() != 0) {
        if (BreakPoint* b = in.breakPointList->findAt(pc)) {
          reason_.causes |= StopReason::kBreakPoint;
          reason_.breakPoint = b->getNumber();
          end = true;
          break;
        }
      }
      if (!first || !step) {
        if (events) {
          in.eventManager->onExecute(pc);
          if (stopRequest_.load()) {
            end = true;
            break;
          }
        }
      }
      if (interrupts && interrupts->anyPending()) {
        InterruptController::Pending p;
        if (interrupts->take(p)) {
          if (stepper_->acceptInterrupt(in, p.vector, p.level))
            pc = stepper_->getPC();
          else
            interrupts->raise(p.source);  // masked: stays pending
        }
      }
      if (!stepper_->ready(in)) {
        end = true;
        break;
      }
      std::uint32_t stamp = in.executeCycle->getExecuteCount();
      if (in.configuration->getLogger()) in.executionLog->write(stamp, pc);
      if (in.traceManager->isRecording() && in.traceManager->record(128, pc, 0, 0, stamp, pc) &&
          in.traceManager->getFullBreak())
        requestBreak(StopReason::kTraceFull);
      std::uint32_t cycles = stepper_->step(in);
      in.executeCycle->add(cycles);
      in.lapTimer->add(cycles);
      if (timer && !timer->idle()) timer->advance(cycles);
      if (!in.eventManager->empty()) in.eventManager->onRegisterStep();
      ++done;
      first = false;
    }
    in.synchronous->unlock();
  }
  if (userStop_.exchange(false)) reason_.causes |= StopReason::kStopRequest;
  in.executeCycle->setExecuteAddress(stepper_->getPC());
  status_.store(kStopped);
}

}  // namespace iss
