// The tools' requests on memory, registers and symbols, on execution,
// breakpoints and I/O-access notifications, and the event-change and
// I/O-access notifications the IDE sends.
#include <cstdio>
#include <functional>
#include <new>

#include "instance.h"
#include "packet.h"
#include "traced.h"

namespace toolbridge {

namespace {

// Every request's failures of a partner: the error answer, nothing printed.
constexpr std::uint32_t kRqPartnerFailure = 0;

std::string RqFormat(const char* format, std::uint32_t value) {
  char text[24];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

bool RqAccessSize(std::uint32_t size) { return size == 1 || size == 2 || size == 4; }

std::uint32_t RqLittleEndian(const std::uint8_t* bytes, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
  return v;
}

// A request with the partners it calls: the memory and register windows, the
// object-file manager and the execution server.
class Request : public Traced {
 protected:
  using Traced::Traced;
  void setRelation(InstanceInfo& info) override {
    Transaction::setRelation(info);
    memory_ = &info.dumpView();
    registers_ = &info.cpuStateView();
    symbols_ = &info.symStore();
    debugger_ = &info.runCtlDebugger();
  }
  std::uint32_t word(std::size_t offset) const { return packet_.word(offset); }
  // The NUL-ended text at offset within the length: 0 or 1.
  int textAt(std::size_t offset, std::string& text) const {
    text.clear();
    if (offset >= length()) return 1;
    return copyText(packet_.data() + offset, static_cast<int>(length() - offset), text);
  }
  // The names text at offset and the values text right behind its NUL,
  // both non-empty.
  int twoTexts(std::size_t offset, std::string& names, std::string& values) const {
    if (textAt(offset, names) != 0 || names.empty()) return 1;
    return textAt(offset + names.size() + 1, values) != 0 || values.empty() ? 1 : 0;
  }
  DumpView* memory_ = nullptr;
  CpuStateView* registers_ = nullptr;
  SymStore* symbols_ = nullptr;
  RunCtlDebugger* debugger_ = nullptr;
};

// ---- memory, registers, symbols

class TransactionRecvGetMem : public Request {
 public:
  TransactionRecvGetMem() : Request("TransactionRecvGetMem") {}
  int execute() override {
    start();
    logger_->write("m_nLength = %d,%d\n", length(), 24);
    if (length() < 24) {
      log("EXTTOOL_ERR_RECV_LENGTH error\n");
      return fail(EXTTOOL_ERR_RECV_LENGTH);
    }
    m_nAccSize = word(20);
    logger_->write("m_nAccSize = %d\n", m_nAccSize);
    if (!RqAccessSize(m_nAccSize)) {
      log("EXTTOOL_ERR_PARAM error\n");
      return fail(EXTTOOL_ERR_PARAM);
    }
    const std::uint32_t address = word(16);
    logger_->write("read(0x%X,%d)\n", address, m_nAccSize);
    std::uint8_t bytes[4] = {};
    if (memory_->readMemory(address, static_cast<int>(m_nAccSize), bytes) != 0) {
      log("EXTTOOL_ERR_PILOTHUB_REQUEST error\n");
      return sendError(kRqPartnerFailure);
    }
    const std::uint32_t value = RqLittleEndian(bytes, static_cast<int>(m_nAccSize));
    logger_->write("TransactionRecvGetMem::execute() end 0x%X\n", value);
    return answerText(RqFormat("0x%X", value));
  }

 private:
  std::uint32_t m_nAccSize = 0;
};

class TransactionRecvSetMem : public Request {
 public:
  TransactionRecvSetMem() : Request("TransactionRecvSetMem") {}
  int execute() override {
    start();
    if (length() < 25) return fail(EXTTOOL_ERR_RECV_LENGTH);
    const std::uint32_t size = word(20);
    if (!RqAccessSize(size)) return fail(EXTTOOL_ERR_PARAM);
    std::string text;
    std::uint32_t value = 0;
    if (textAt(24, text) != 0 || text.size() > 2 * size + 2 || convertStringToDWORD(text.c_str(), value, logger_) != 0)
      return fail(EXTTOOL_ERR_PARAM);
    const std::uint32_t address = word(16);
    logger_->write("write(0x%X,%d,0x%X)\n", address, size, value);
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    if (memory_->writeMemory(address, static_cast<int>(size), bytes) != 0) return sendError(kRqPartnerFailure);
    end();
    return answer(0, false);
  }
};

class TransactionRecvGetReg : public Request {
 public:
  TransactionRecvGetReg() : Request("TransactionRecvGetReg") {}
  int execute() override {
    start();
    if (length() < 25) return fail(EXTTOOL_ERR_RECV_LENGTH);
    std::vector<std::string> names;
    splitLines(packet_.text(24), names);
    if (names.size() != word(16)) return fail(EXTTOOL_ERR_PARAM);
    const int index = static_cast<std::int32_t>(word(20));
    std::vector<std::uint32_t> values;
    for (const std::string& name : names) {
      logger_->write("readRegister(%d,%s)\n", index, name.c_str());
      std::uint32_t value = 0;
      if (registers_->readRegister(index, name, value) != 0) return sendError(kRqPartnerFailure);
      logger_->write("nValue = 0x%x\n", value);
      values.push_back(value);
    }
    m_strValues = formatValues(values);
    logger_->write("m_strValues = [%s]\n", m_strValues.c_str());
    end();
    return answerText(m_strValues);
  }

 private:
  std::string m_strValues;
};

class TransactionRecvSetReg : public Request {
 public:
  TransactionRecvSetReg() : Request("TransactionRecvSetReg") {}
  int execute() override {
    start();
    if (length() < 25) return sendError(EXTTOOL_ERR_RECV_LENGTH);
    std::string namesText, valuesText;
    if (twoTexts(24, namesText, valuesText) != 0) return fail(EXTTOOL_ERR_RECV_LENGTH);
    std::vector<std::string> names, texts;
    splitLines(namesText, names);
    splitLines(valuesText, texts);
    if (names.size() != word(16) || texts.size() != word(16)) return fail(EXTTOOL_ERR_PARAM);
    std::vector<std::uint32_t> values;
    if (convertStringToDWORD(texts, values, logger_) != 0) return fail(EXTTOOL_ERR_PARAM);
    const int index = static_cast<std::int32_t>(word(20));
    for (std::size_t i = 0; i < names.size(); ++i) {
      logger_->write("writeRegister(%d,%s,0x%X)\n", index, names[i].c_str(), values[i]);
      if (registers_->writeRegister(index, names[i], values[i]) != 0) return sendError(kRqPartnerFailure);
    }
    end();
    return answer(0, false);
  }
};

// "0x%02X", "0x%04X", "0x%08X" by the size, else "0x" and the bytes in
// address order.
std::string RqSymbolValue(const std::uint8_t* bytes, int size) {
  if (size == 1) return RqFormat("0x%02X", bytes[0]);
  if (size == 2) return RqFormat("0x%04X", RqLittleEndian(bytes, 2));
  if (size == 4) return RqFormat("0x%08X", RqLittleEndian(bytes, 4));
  std::string out = "0x";
  for (int i = 0; i < size; ++i) out += RqFormat("%02X", bytes[i]);
  return out;
}

class TransactionRecvGetSym : public Request {
 public:
  TransactionRecvGetSym() : Request("TransactionRecvGetSym") {}
  int execute() override {
    start();
    if (length() < 21) return fail(EXTTOOL_ERR_RECV_LENGTH);
    std::vector<std::string> names;
    splitLines(packet_.text(20), names);
    if (names.size() != word(16)) return fail(EXTTOOL_ERR_PARAM);
    log("getSymbolValue() start\n");
    std::vector<std::string> values;
    for (const std::string& name : names) {
      logger_->write("strSymbol = [%s]\n", name.c_str());
      std::uint32_t address = 0;
      std::uint16_t size = 0;
      const bool found = symbols_->getSymbolAddressEx(name, address) == 0;
      if (found) logger_->write("nAddress = 0x%x\n", address);
      if (!found || symbols_->getSymbolSize(name, size) != 0) return fail(EXTTOOL_ERR_NO_SYMBOL_DATA, name);
      logger_->write("nSize = %d\n", size);
      std::vector<std::uint8_t> buffer;
      try {
        buffer.assign(2u * size + 4 + 1, 0);
      } catch (const std::bad_alloc&) {
        return fail(EXTTOOL_ERR_NO_BUFFER);
      }
      if (memory_->readMemory(address, size, buffer.data()) != 0) return sendError(kRqPartnerFailure);
      const std::string value = RqSymbolValue(buffer.data(), size);
      log("pnValue = \n");
      logger_->dump(buffer.data(), size);
      log("pnValue end\n");
      logger_->write("strValue = %s\n", value.c_str());
      values.push_back(value);
    }
    log("getSymbolValue() end\n");
    m_strValues = joinLines(values);
    logger_->write("m_strValues = %s\n", m_strValues.c_str());
    end();
    return answerText(m_strValues);
  }

 private:
  std::string m_strValues;
};

bool RqHexDigit(char c, std::uint8_t& v) {
  if (c >= '0' && c <= '9')
    v = static_cast<std::uint8_t>(c - '0');
  else if (c >= 'A' && c <= 'F')
    v = static_cast<std::uint8_t>(c - 'A' + 10);
  else if (c >= 'a' && c <= 'f')
    v = static_cast<std::uint8_t>(c - 'a' + 10);
  else
    return false;
  return true;
}

// "0x" and digit pairs, first digit the high nibble, bytes in address
// order (an odd count is taken with a '0' in front).
bool RqByteText(const std::string& text, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
  std::string digits = text.substr(2);
  if (digits.size() % 2) digits.insert(digits.begin(), '0');
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    std::uint8_t high = 0, low = 0;
    if (!RqHexDigit(digits[i], high) || !RqHexDigit(digits[i + 1], low)) return false;
    bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
  }
  return true;
}

class TransactionRecvSetSym : public Request {
 public:
  TransactionRecvSetSym() : Request("TransactionRecvSetSym") {}
  int execute() override {
    start();
    if (length() < 21) return fail(EXTTOOL_ERR_RECV_LENGTH);
    std::string namesText, valuesText;
    if (twoTexts(20, namesText, valuesText) != 0) return fail(EXTTOOL_ERR_RECV_LENGTH);
    std::vector<std::string> names, texts;
    splitLines(namesText, names);
    splitLines(valuesText, texts);
    if (names.size() != word(16) || texts.size() != word(16)) return fail(EXTTOOL_ERR_PARAM);
    std::vector<std::uint32_t> addresses;
    log("getSymbolAddress() start\n");
    for (const std::string& name : names) {
      logger_->write("getSymbolToAddress(%s)\n", name.c_str());
      std::uint32_t address = 0;
      if (symbols_->getSymbolAddressEx(name, address) != 0) return fail(EXTTOOL_ERR_NO_SYMBOL_DATA_EX, name);
      addresses.push_back(address);
    }
    log("getSymbolAddress() end\n");
    std::vector<std::uint16_t> sizes;
    for (std::size_t i = 0; i < names.size(); ++i) {
      logger_->write("getSymbolToSize(%s)\n", names[i].c_str());
      std::uint16_t size = 0;
      if (symbols_->getSymbolSize(names[i], size) != 0) return fail(EXTTOOL_ERR_NO_SYMBOL_DATA_EX, names[i]);
      logger_->write("nSize = %d, strValue = (%s)\n", size, texts[i].c_str());
      if (texts[i].size() > 2u * size + 2) return fail(EXTTOOL_ERR_PARAM);
      sizes.push_back(size);
    }
    log("setSymbolValue() start\n");
    for (std::size_t i = 0; i < names.size(); ++i) {
      const int size = sizes[i];
      logger_->write("getValue(%d,%s)\n", size, texts[i].c_str());
      std::vector<std::uint8_t> bytes;
      if (RqAccessSize(static_cast<std::uint32_t>(size))) {
        std::uint32_t value = 0;
        if (convertStringToDWORD(texts[i].c_str(), value, logger_) != 0) return fail(EXTTOOL_ERR_PARAM);
        for (int b = 0; b < size; ++b) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * b)));
        if (memory_->writeMemory(addresses[i], size, bytes.data()) != 0) return sendError(kRqPartnerFailure);
        continue;
      }
      if (!RqByteText(texts[i], bytes)) return fail(EXTTOOL_ERR_PARAM);
      // Only the bytes the text gave, one by one at ascending addresses.
      for (std::size_t b = 0; b < bytes.size(); ++b)
        if (memory_->writeMemory(addresses[i] + static_cast<std::uint32_t>(b), 1, &bytes[b]) != 0)
          return sendError(kRqPartnerFailure);
    }
    log("setSymbolValue() end\n");
    log("TransactionRecvSetSym::execute() end\n");
    return answer(0, false);
  }
};

class TransactionRecvGetSymbolList : public Request {
 public:
  TransactionRecvGetSymbolList() : Request("TransactionRecvGetSymbolList") {}
  int execute() override {
    start();
    if (length() < 20) {
      logger_->write("m_nLength error(%d)\n", length());
      return fail(EXTTOOL_ERR_RECV_LENGTH);
    }
    m_nMode = word(16);
    if (m_nMode != 0 && m_nMode != 1) {
      logger_->write("m_nMode error(%d)\n", m_nMode);
      return fail(EXTTOOL_ERR_PARAM);
    }
    if ((m_nMode == 0 ? variables() : functions()) != 0) {
      log(m_nMode == 0 ? "getVariableList error\n" : "getFunctionList error\n");
      return sendError(kRqPartnerFailure);
    }
    end();
    const std::string text = joinLines(m_lines);
    PacketBuilder b(ideWindow_, packet_.command(), packet_.request());
    b.add(0).add(static_cast<std::uint32_t>(m_lines.size())).addText(text);
    return send(b.finish());
  }

 private:
  int variables() {
    log("getVariableList start\n");
    std::vector<std::string> names;
    if (symbols_->getVariableNames(names) != 0) {
      log("getAllVariableList error\n");
      printError(EXTTOOL_ERR_NO_VARIABLE_LIST);
      return 1;
    }
    for (const std::string& name : names) {
      logger_->write("strVariable [%s]\n", name.c_str());
      std::uint32_t address = 0;
      std::uint16_t size = 0;
      if (symbols_->getSymbolAddressEx(name, address) != 0) {
        log("getSymbolToAddress error\n");
        printError(EXTTOOL_ERR_NO_SYMBOL_ADDRESS, name);
        return 1;
      }
      if (symbols_->getSymbolSize(name, size) != 0) {
        log("getSymbolToSize error\n");
        printError(EXTTOOL_ERR_NO_SYMBOL_SIZE, name);
        return 1;
      }
      char line[600];
      std::snprintf(line, sizeof line, "%s,0x%X,0x%X", name.c_str(), address, static_cast<unsigned>(size));
      logger_->write("str =[%s]\n", line);
      m_lines.emplace_back(line);
    }
    log("getVariableList end\n");
    return 0;
  }
  int functions() {
    log("getFunctionList start\n");
    std::vector<std::string> files;
    if (symbols_->getSourceNames(files) != 0) {
      log("getAllSourceList error\n");
      printError(EXTTOOL_ERR_NO_SOURCE_LIST);
      return 1;
    }
    for (const std::string& file : files) {
      logger_->write("strFile [%s]\n", file.c_str());
      std::vector<std::string> names;
      if (symbols_->getFunctionNames(file, names) != 0) {
        log("getAllFunctionList error\n");
        printError(EXTTOOL_ERR_NO_FUNCTION_LIST);
        return 1;
      }
      for (const std::string& name : names) {
        std::uint32_t address = 0, size = 0;
        if (symbols_->getFunctionAddress(name, address) != 0) {
          log("getFunctionToAddress error\n");
          printError(EXTTOOL_ERR_NO_SYMBOL_ADDRESS, name);
          return 1;
        }
        if (symbols_->getFunctionSize(name, size) != 0) {
          log("getFunctionToSize error\n");
          printError(EXTTOOL_ERR_NO_SYMBOL_SIZE, name);
          return 1;
        }
        char line[1100];
        std::snprintf(line, sizeof line, "%s,%s,0x%X,0x%X", file.c_str(), name.c_str(), address,
                      static_cast<unsigned>(static_cast<std::uint16_t>(size)));
        logger_->write("str =[%s]\n", line);
        m_lines.emplace_back(line);
      }
    }
    log("getFunctionList end\n");
    return 0;
  }
  std::uint32_t m_nMode = 0;
  std::vector<std::string> m_lines;
};

// ---- execution

class TransactionRecvRun : public Request {
 public:
  TransactionRecvRun(const char* cls, int (RunCtlDebugger::*operation)()) : Request(cls), operation_(operation) {}
  int execute() override {
    start();
    if (std::invoke(operation_, *debugger_) != 0) return sendError(kRqPartnerFailure);
    end();
    return answer(0, false);
  }

 private:
  int (RunCtlDebugger::*operation_)();
};

class TransactionRecvStepCount : public Request {
 public:
  TransactionRecvStepCount(const char* cls, int (RunCtlDebugger::*operation)(short))
      : Request(cls), operation_(operation) {}
  int execute() override {
    start();
    // The count is a field of its own: a packet that ends before it does
    // not hold one.
    if (length() < 20) return fail(EXTTOOL_ERR_RECV_LENGTH);
    const auto count = static_cast<short>(word(16) & 0xFFFF);
    if (std::invoke(operation_, *debugger_, count) != 0) return sendError(kRqPartnerFailure);
    end();
    return answer(0, false);
  }

 private:
  int (RunCtlDebugger::*operation_)(short);
};

// ---- breakpoints and I/O-access notifications

bool RqCondition(std::uint32_t c) { return c <= 2; }
bool RqDataSize(std::uint32_t s) { return s == 0 || RqAccessSize(s); }

class TransactionRecvFunctionBreakPoint : public Request {
 public:
  TransactionRecvFunctionBreakPoint() : Request("TransactionRecvFunctionBreakPoint") {}
  int execute() override {
    start();
    std::string name;
    if (length() < 17 || textAt(16, name) != 0) return fail(EXTTOOL_ERR_RECV_LENGTH);
    if (client_->breakPoints().setFunctionBreakPoint(name, m_nNumber) != 0) return sendError(kRqPartnerFailure);
    end();
    return answer(static_cast<std::uint32_t>(m_nNumber), true);
  }

 private:
  std::int32_t m_nNumber = -1;
};

class TransactionRecvDataBreakPoint : public Request {
 public:
  TransactionRecvDataBreakPoint() : Request("TransactionRecvDataBreakPoint") {}
  int execute() override {
    start();
    if (length() < 41) return fail(EXTTOOL_ERR_RECV_LENGTH);
    if (!RqCondition(word(16)) || !RqDataSize(word(24))) return fail(EXTTOOL_ERR_PARAM);
    std::string address;
    if (textAt(40, address) != 0) return fail(EXTTOOL_ERR_RECV_LENGTH);
    if (client_->breakPoints().setDataBreakPoint(static_cast<int>(word(16)), static_cast<int>(word(20)),
                                                 static_cast<int>(word(24)), word(28), word(32),
                                                 static_cast<int>(word(36) & 0xFFFF), address, m_nNumber) != 0)
      return sendError(kRqPartnerFailure);
    end();
    return answer(static_cast<std::uint32_t>(m_nNumber), true);
  }

 private:
  std::int32_t m_nNumber = -1;
};

class TransactionRecvBreakPointSwitch : public Request {
 public:
  TransactionRecvBreakPointSwitch(const char* cls, int (BreakPointManager::*operation)(std::int32_t, int))
      : Request(cls), operation_(operation) {}
  int execute() override {
    start();
    if (length() < 24) return fail(EXTTOOL_ERR_RECV_LENGTH);
    if (word(20) > 1) return fail(EXTTOOL_ERR_PARAM);
    if ((client_->breakPoints().*operation_)(static_cast<std::int32_t>(word(16)), static_cast<int>(word(20))) != 0)
      return sendError(kRqPartnerFailure);
    end();
    return answer(0, false);
  }

 private:
  int (BreakPointManager::*operation_)(std::int32_t, int);
};

class TransactionRecvDelete : public Request {
 public:
  TransactionRecvDelete(const char* cls, bool io) : Request(cls), io_(io) {}
  int execute() override {
    start();
    if (length() < 20) return fail(EXTTOOL_ERR_RECV_LENGTH);
    EventTriggerManager& manager =
        io_ ? static_cast<EventTriggerManager&>(client_->memoryAccess()) : client_->breakPoints();
    if (manager.deleteEventTrigger(static_cast<std::int32_t>(word(16))) != 0) return sendError(kRqPartnerFailure);
    end();
    return answer(0, false);
  }

 private:
  bool io_;
};

class TransactionRecvAddIONotify : public Request {
 public:
  TransactionRecvAddIONotify(const char* cls, int access) : Request(cls), access_(access) {}
  int execute() override {
    start();
    if (length() < 37) return fail(EXTTOOL_ERR_RECV_LENGTH);
    if (!RqCondition(word(16)) || !RqDataSize(word(20))) return fail(EXTTOOL_ERR_PARAM);
    std::string address;
    if (textAt(36, address) != 0) return fail(EXTTOOL_ERR_RECV_LENGTH);
    if (client_->memoryAccess().setDataBreakPoint(static_cast<int>(word(16)), access_, static_cast<int>(word(20)),
                                                  word(24), word(28), static_cast<int>(word(32) & 0xFFFF), address,
                                                  client_, m_nNumber) != 0)
      return sendError(kRqPartnerFailure);
    end();
    return answer(static_cast<std::uint32_t>(m_nNumber), true);
  }

 private:
  int access_;
  std::int32_t m_nNumber = -1;
};

// ---- notifications

class TransactionNotifyChangeEvent : public Traced {
 public:
  TransactionNotifyChangeEvent() : Traced("TransactionNotifyChangeEvent") {}
  void setRelation(InstanceInfo& info) override {
    Transaction::setRelation(info);
    events_ = &info.events();
    hub_ = &info.pilotHubManager();
  }
  int execute() override {
    start();
    log("Check BreakPoint start\n");
    check(client_->breakPoints());
    log("Check BreakPoint end\n");
    log("Check I/O Access start\n");
    check(client_->memoryAccess());
    log("Check I/O Access end\n");
    end();
    return 0;
  }

 private:
  void notify(std::int32_t number, std::uint32_t kind) {
    PacketBuilder b(ideWindow_, CMD_NOTIFY_EVENT, static_cast<std::uint32_t>(number));
    b.add(kind);
    send(b.finish());
  }
  bool fetch(const std::string& name, EventInfo& current) {
    current = EventInfo();
    return hub_->existsEvent(name) && events_->read(name, current) == 0;
  }
  void check(EventTriggerManager& manager) {
    EventTriggerList& list = manager.list();
    for (int i = 0; i < list.getMax(); ++i) {
      EventTrigger* pair = list.getEventTrigger(i);
      if (!pair) continue;
      EventInfo& kept = pair->event();
      const std::string name = kept.m_strEventName;
      const std::int32_t number = pair->number();
      if (!hub_->existsEvent(name)) notify(number, 2);
      EventInfo current;
      if (fetch(name, current) && kept.m_bEnable == 1 && current.m_bEnable == 0) {
        kept.m_bEnable = 0;
        notify(number, 0);
      }
      if (fetch(name, current) && kept.m_bEnable == 0 && current.m_bEnable == 1) {
        kept.m_bEnable = 1;
        notify(number, 1);
      }
      if (fetch(name, current) && !pair->compare(current)) {
        events_->read(name, kept);
        notify(number, 3);
      }
      if (!hub_->existsEvent(name)) manager.deleteEventTrigger(number);
    }
  }
  Events* events_ = nullptr;
  PilotHubManager* hub_ = nullptr;
};

class TransactionNotifyIOAccess : public Traced {
 public:
  TransactionNotifyIOAccess(const char* cls, std::uint32_t code, const void* data) : Traced(cls), code_(code) {
    const auto* values = static_cast<const std::uint32_t*>(data);
    number_ = values[0], address_ = values[1], size_ = values[2];
  }
  void setRelation(InstanceInfo& info) override {
    Transaction::setRelation(info);
    target_ = &info.pilotHubTarget();
  }
  int execute() override {
    start();
    PacketBuilder b(ideWindow_, code_, number_);
    if (code_ == CMD_NOTIFY_IO_WRITE) {
      std::uint32_t value = 0;
      if (target_->readMemory(address_, static_cast<int>(size_), value) != 0) {
        log("readMemory error\n");
        return 1;
      }
      logger_->write("nValue = 0x%X\n", value);
      b.add(value);
    }
    send(b.finish());
    end();
    return 0;
  }

 private:
  std::uint32_t code_, number_ = 0, address_ = 0, size_ = 0;
  PilotHubTarget* target_ = nullptr;
};

}  // namespace

std::unique_ptr<Transaction> MakeRequest(std::uint32_t command) {
  switch (command) {
    case CMD_GET_MEM:
      return std::make_unique<TransactionRecvGetMem>();
    case CMD_SET_MEM:
      return std::make_unique<TransactionRecvSetMem>();
    case CMD_GET_REG:
      return std::make_unique<TransactionRecvGetReg>();
    case CMD_SET_REG:
      return std::make_unique<TransactionRecvSetReg>();
    case CMD_GET_SYM:
      return std::make_unique<TransactionRecvGetSym>();
    case CMD_SET_SYM:
      return std::make_unique<TransactionRecvSetSym>();
    case CMD_GET_SYMBOL_LIST:
      return std::make_unique<TransactionRecvGetSymbolList>();
    case CMD_GO:
      return std::make_unique<TransactionRecvRun>("TransactionRecvGo", &RunCtlDebugger::go);
    case CMD_STOP:
      return std::make_unique<TransactionRecvRun>("TransactionRecvStop", &RunCtlDebugger::stop);
    case CMD_STEP_OUT:
      return std::make_unique<TransactionRecvRun>("TransactionRecvStepOut", &RunCtlDebugger::stepOut);
    case CMD_STEP_OVER:
      return std::make_unique<TransactionRecvRun>("TransactionRecvStepOver", &RunCtlDebugger::stepOver);
    case CMD_STEP:
      return std::make_unique<TransactionRecvStepCount>("TransactionRecvStep", &RunCtlDebugger::step);
    case CMD_STEPI:
      return std::make_unique<TransactionRecvStepCount>("TransactionRecvStepi", &RunCtlDebugger::stepi);
    case CMD_RESET_GO:
      return std::make_unique<TransactionRecvRun>("TransactionRecvResetGo", &RunCtlDebugger::resetGo);
    case CMD_RESET:
      return std::make_unique<TransactionRecvRun>("TransactionRecvReset", &RunCtlDebugger::reset);
    case CMD_FUNCTION_BREAK:
      return std::make_unique<TransactionRecvFunctionBreakPoint>();
    case CMD_DATA_BREAK:
      return std::make_unique<TransactionRecvDataBreakPoint>();
    case CMD_BREAK_STATUS:
      return std::make_unique<TransactionRecvBreakPointSwitch>("TransactionRecvBreakPointStatus",
                                                               &BreakPointManager::setBreakPointStatus);
    case CMD_BREAK_REPEAT:
      return std::make_unique<TransactionRecvBreakPointSwitch>("TransactionRecvBreakPointRepeat",
                                                               &BreakPointManager::setBreakPointRepeat);
    case CMD_DELETE_BREAK:
      return std::make_unique<TransactionRecvDelete>("TransactionRecvDeleteBreakPoint", false);
    case CMD_ADD_IO_READ_NOTIFY:
      return std::make_unique<TransactionRecvAddIONotify>("TransactionRecvAddIOReadNotify", 1);
    case CMD_ADD_IO_WRITE_NOTIFY:
      return std::make_unique<TransactionRecvAddIONotify>("TransactionRecvAddIOWriteNotify", 2);
    case CMD_DELETE_IO_NOTIFY:
      return std::make_unique<TransactionRecvDelete>("TransactionRecvDeleteIONotify", true);
    default:
      return nullptr;
  }
}

std::unique_ptr<Transaction> MakeNotification(std::uint32_t code, const void* data) {
  switch (code) {
    case CMD_NOTIFY_EVENT:
      return std::make_unique<TransactionNotifyChangeEvent>();
    case CMD_NOTIFY_IO_READ:
    case CMD_NOTIFY_IO_WRITE:
      if (!data) return nullptr;
      return std::make_unique<TransactionNotifyIOAccess>(
          code == CMD_NOTIFY_IO_READ ? "TransactionNotifyIOAccessRead" : "TransactionNotifyIOAccessWrite", code, data);
    default:
      return nullptr;
  }
}

}  // namespace toolbridge
