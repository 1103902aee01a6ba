// The family adapters: register tables, information variants, register
// banks and the Vorn free run.
#include "issengine/issengine.h"
#include "session.h"
#include "win/text.h"

namespace simfront {
namespace {

const std::vector<RegisterRow>* TableOrNone(RegisterFamily family, int cpuType) {
  const auto& rows = RegisterTable(family, cpuType);
  return rows.empty() ? nullptr : &rows;
}

// The row a Vorn register id means in bank b; ids outside the banked ranges
// are themselves.
long long VornBankedId(int n, long long b) {
  const long long p = (b - 1) & 3;
  struct Range {
    int first, last, base;
    bool previous;
    int stride;
  };
  static constexpr Range kRanges[] = {
      {12, 15, 90, false, 4}, {16, 19, 106, false, 4}, {21, 28, 122, false, 8}, {29, 32, 90, true, 4},
      {33, 36, 106, true, 4}, {38, 45, 122, true, 8},  {46, 49, 154, false, 4}, {50, 57, 170, false, 8},
      {58, 61, 154, true, 4}, {62, 69, 170, true, 8},
  };
  for (const Range& r : kRanges)
    if (n >= r.first && n <= r.last) return r.base + r.stride * (r.previous ? p : b) + (n - r.first);
  return n;
}

using SystemAction = DebuggerInterface::SystemAction;
constexpr SystemAction kQuorASystemActions[] = {
    {0, 5, 0}, {4, 7, 1},  {5, 7, 0},  {7, 5, 0},  {8, 5, 0},
    {9, 5, 0}, {10, 5, 0}, {11, 6, 1}, {12, 6, 0}, {0xFFFF, 0, 0},
};
constexpr SystemAction kSmallSystemActions[] = {
    {0, 5, 0}, {1, 6, 1}, {2, 6, 0},   {3, 20, 0}, {4, 7, 1},  {5, 7, 0},      {7, 5, 0},
    {8, 5, 0}, {9, 5, 0}, {10, 19, 0}, {11, 6, 1}, {12, 6, 0}, {0xFFFF, 0, 0},
};

// Condition codes and action kinds of the Kavel and Vorn families.
bool SmallFamilyCondition(int code, DebuggerInterface::Condition& out) {
  static constexpr DebuggerInterface::ConditionCode kConditions[] = {
      {0, {1, 0, 0}},  {1, {1, 1, 0}},  {2, {1, 2, 0}},  {3, {1, 3, 0}},  {5, {1, 5, 0}}, {30, {3, 6, 3}},
      {37, {3, 5, 4}}, {38, {3, 6, 4}}, {43, {2, 3, 5}}, {44, {2, 4, 5}}, {51, {2, 3, 6}}};
  return DebuggerInterface::FindCondition(kConditions, code, out);
}
int SmallFamilyKind(int kind, int baseKind) {
  switch (kind) {
    case 6:
      return 15;
    case 19:
      return 16;
    case 20:
      return 17;
    default:
      return baseKind;
  }
}

// What the two small families share: the instruction factory freed with
// the session, and the event conditions, trigger action kinds and system
// actions of the small families.
template <class Factory>
class SmallFamilyInterface : public DebuggerInterface {
 public:
  void release() override {
    Factory::deleteInstance();
    DebuggerInterface::release();
  }

 protected:
  bool convertEventCondition(int code, Condition& out) const override { return SmallFamilyCondition(code, out); }
  int convertTriggerActionKind(int kind, int sub) const override {
    return SmallFamilyKind(kind, DebuggerInterface::convertTriggerActionKind(kind, sub));
  }
  const SystemAction* getSystemTriggerActionTable(int) const override { return kSmallSystemActions; }
};

class DebuggerInterfaceVorn : public SmallFamilyInterface<iss::FactoryInstructionVorn> {
 public:
  ~DebuggerInterfaceVorn() override { DebuggerInterfaceVorn::release(); }

 protected:
  const std::vector<RegisterRow>* getRegisterTable(int cpuType) const override {
    return cpuType == 0 || cpuType == 1 ? TableOrNone(RegisterFamily::Vorn, cpuType) : nullptr;
  }
  std::optional<InfoVariant> createSimulatorInformation(int cpuType) const override {
    if (cpuType == 0) return InfoVariant::VornL1;
    if (cpuType == 1) return InfoVariant::VornH1;
    return InfoVariant::Vorn;
  }
  RegisterFamily registerFamily() const override { return RegisterFamily::Vorn; }

  // Like the base run, and a run that starts at a break point starts
  // nothing: the stop is that break point's.
  void go(Status* status) override {
    if (running()) return;
    beginExecution();
    if (iss::BreakPoint* b = instance_->breakPointList->findAt(instance_->programCounter->read())) {
      instance_->execution->noteBreakPointStop(b->getNumber());
      return;
    }
    startRun(status);
  }

  int setRegisters(int bank, const int* ids, const int* values, int count, Status* status) override {
    std::vector<int> mapped = mapIds(bank, ids, count);
    return DebuggerInterface::setRegisters(bank, mapped.data(), values, count, status);
  }
  int getRegisters(int bank, const int* ids, int* values, int count, Status* status) override {
    std::vector<int> mapped = mapIds(bank, ids, count);
    return DebuggerInterface::getRegisters(bank, mapped.data(), values, count, status);
  }

 private:
  std::vector<int> mapIds(int bank, const int* ids, int count) const {
    long long b = static_cast<unsigned>(bank);
    if (static_cast<unsigned>(bank) >= 0xFFFFFFFEu) b = (instance_->registerMap->read(16, "SR") >> 8) & 3;
    std::vector<int> out(count > 0 ? static_cast<std::size_t>(count) : 0);
    for (int i = 0; i < count; ++i) {
      long long id = VornBankedId(ids[i], b);
      out[static_cast<std::size_t>(i)] = id > 0x7FFFFFFF ? -1 : static_cast<int>(id);
    }
    return out;
  }
};

class DebuggerInterfaceQuor : public DebuggerInterface {
 protected:
  std::optional<InfoVariant> createSimulatorInformation(int) const override { return InfoVariant::Quor; }
  RegisterFamily registerFamily() const override { return RegisterFamily::Quor; }
};

class DebuggerInterfaceQuorA : public DebuggerInterface {
 protected:
  const std::vector<RegisterRow>* getRegisterTable(int cpuType) const override {
    return cpuType >= 3 && cpuType <= 5 ? TableOrNone(RegisterFamily::QuorA, cpuType) : nullptr;
  }
  std::optional<InfoVariant> createSimulatorInformation(int cpuType) const override {
    switch (cpuType) {
      case 3:
        return InfoVariant::QuorA;
      case 4:
        return InfoVariant::QuorAH;
      case 5:
        return InfoVariant::QuorAH_FPU;
      default:
        return {};
    }
  }
  RegisterFamily registerFamily() const override { return RegisterFamily::QuorA; }
  const SystemAction* getSystemTriggerActionTable(int cpuType) const override {
    return cpuType >= 3 && cpuType <= 5 ? kQuorASystemActions : nullptr;
  }
};

class DebuggerInterfaceKavel : public SmallFamilyInterface<iss::FactoryInstructionKavel> {
 public:
  DebuggerInterfaceKavel() {
    const auto& rows = RegisterTable(RegisterFamily::Kavel, 6);
    for (const RegisterRow& row : rows)
      if (zw::EqualNoCase(row.debuggerName, "PSW")) {
        pswIndex_ = row.index;
        break;
      }
  }
  ~DebuggerInterfaceKavel() override { DebuggerInterfaceKavel::release(); }

 protected:
  const std::vector<RegisterRow>* getRegisterTable(int cpuType) const override {
    return TableOrNone(RegisterFamily::Kavel, cpuType);
  }
  std::optional<InfoVariant> createSimulatorInformation(int cpuType) const override {
    if (cpuType == 6) return InfoVariant::KavelC;
    if (cpuType == 7) return InfoVariant::KavelC1;
    return {};
  }
  RegisterFamily registerFamily() const override { return RegisterFamily::Kavel; }

  int setRegisters(int bank, const int* ids, const int* values, int count, Status* status) override {
    iss::ErrorStatus::reset();
    markRunning(status);
    for (int i = 0; i < count; ++i) {
      if (ids[i] == pswIndex_ && pswIndex_ >= 0) {
        if (instance_->memoryMap->write(kFlagAddress, static_cast<std::uint32_t>(values[i]) & 0xFF, 1, 0) != 0)
          return kInvalidArgument;
        continue;
      }
      iss::Register* r = bankRegister(bank, ids[i]);
      if (!r) return kInvalidArgument;
      r->write(static_cast<std::uint32_t>(values[i]));
    }
    return kDone;
  }
  int getRegisters(int bank, const int* ids, int* values, int count, Status* status) override {
    iss::ErrorStatus::reset();
    markRunning(status);
    for (int i = 0; i < count; ++i) {
      if (ids[i] == pswIndex_ && pswIndex_ >= 0) {
        std::uint8_t flag = 0;
        if (instance_->memoryMap->readNoRestriction(kFlagAddress, &flag, 1) != 0) return kInvalidArgument;
        values[i] = flag;
        continue;
      }
      iss::Register* r = bankRegister(bank, ids[i]);
      if (!r) return kInvalidArgument;
      values[i] = static_cast<int>(r->read());
    }
    return kDone;
  }

 private:
  static constexpr iss::Address kFlagAddress = 0x3F;

  iss::Register* bankRegister(int bank, int id) const {
    if (!registerTable_ || id < 0 || id >= registerCount_) return nullptr;
    int group = bank;
    if (static_cast<unsigned>(bank) == 0xFFFFFFFFu) {
      std::uint8_t flag = 0;
      if (instance_->memoryMap->readNoRestriction(kFlagAddress, &flag, 1) != 0) return nullptr;
      group = (flag >> 1) & 1;
    }
    return instance_->registerMap->getRegisterByName(group, (*registerTable_)[static_cast<std::size_t>(id)].coreName);
  }

  int pswIndex_ = -1;
};

}  // namespace

std::unique_ptr<DebuggerInterface> MakeDebuggerInterface(int family) {
  switch (family) {
    case 0:
      return std::make_unique<DebuggerInterfaceVorn>();
    case 1:
      return std::make_unique<DebuggerInterfaceQuor>();
    case 2:
      return std::make_unique<DebuggerInterfaceQuorA>();
    case 3:
    case 4:
      return std::make_unique<DebuggerInterfaceKavel>();
    default:
      return std::make_unique<DebuggerInterface>();
  }
}

}  // namespace simfront
