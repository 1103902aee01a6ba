// The connection and information transactions, the IDE's requests to a
// tool and its answers, and the status notifications.
#include "transactions.h"

#include <cstdio>

#include "instance.h"
#include "traced.h"
#include "win/module.h"
#include "win/version.h"

namespace toolbridge {

namespace {

// Returns a reference to one static string, so a name set by SetHostModuleForTests is used by
// later version requests.
std::string& HostModule() {
  static std::string name = "Zelt.EXE";
  return name;
}

class TransactionRecvConnect : public Traced {
 public:
  // Makes TransactionManager::receive ask the tool for its version text once the connection has
  // succeeded.
  TransactionRecvConnect() : Traced("TransactionRecvConnect") { versionRequest_ = 1; }
  int execute() override {
    start();
    // A connect request is a bare 16-byte header.
    if (length() != 16) {
      fail(EXTTOOL_ERR_RECV_LENGTH);
      // The code itself is returned, not the result of fail(), which is 0 when the error reply was
      // sent. A 0 here would count as a connection and start the version request.
      return static_cast<int>(EXTTOOL_ERR_RECV_LENGTH);
    }
    const HWND tool = client_->toolWindow();
    logger_->write("Connect request HWND 0x%X\n", static_cast<unsigned>(tool));
    if (!server_->isToolWindow(tool)) {
      fail(EXTTOOL_ERR_UNKNOWN_TOOL);
      return static_cast<int>(EXTTOOL_ERR_UNKNOWN_TOOL);
    }
    Client* added = server_->addClient(tool);
    // The new connection needs the request number of the packet, which so far only the client of
    // this transaction holds.
    added->setRequest(client_->request());
    printError(EXTTOOL_CONNECTED);
    end();
    // Answered through client_, with the request number stored there.
    return answer(0, false, true);
  }
};

class TransactionRecvDisconnect : public Traced {
 public:
  TransactionRecvDisconnect() : Traced("TransactionRecvDisconnect") {}
  int execute() override {
    start();
    // The triggers go while the connection still exists, since they are reached through it.
    client_->breakPoints().deleteEventTriggerAll();
    client_->memoryAccess().deleteEventTriggerAll();
    // The answer has to be sent before the removal below, as it needs client_.
    answer(0, false, true);
    logger_->write("disconnect!!\n");
    const HWND tool = client_->toolWindow();
    // The transaction's connection is the book's own: it goes with it.
    std::unique_ptr<Client> gone = server_->removeClient(tool);
    // Cleared before the object is destroyed, so that nothing later in the transaction can reach
    // it. printError works without a client.
    client_ = nullptr;
    gone.reset();
    printError(EXTTOOL_DISCONNECTED);
    end();
    return 0;
  }
};

class TransactionRecvIDEVersion : public Traced {
 public:
  TransactionRecvIDEVersion() : Traced("TransactionRecvIDEVersion") {}
  int execute() override {
    start();
    // fail() gives what the send gave, so a request refused here counts as handled once its error
    // reply is out.
    if (length() != 16) return fail(EXTTOOL_ERR_RECV_LENGTH);
    FileVersion version;
    // A module that is not loaded in this process, or has no usable version resource, ends here.
    if (!version.open(HostModule())) return fail(EXTTOOL_ERR_NO_VERSION);
    m_strVersion = version.getVersionText();
    version.close();
    logger_->write("m_strVersion = [%s]\n", m_strVersion.c_str());
    end();
    // The text has five lines in the order set by getVersionText.
    return answerText(m_strVersion);
  }

 private:
  std::string m_strVersion;
};

class TransactionRecvCPVersion : public Traced {
 public:
  TransactionRecvCPVersion() : Traced("TransactionRecvCPVersion") {}
  int execute() override {
    start();
    if (length() != 16) return fail(EXTTOOL_ERR_RECV_LENGTH);
    end();
    // The value is a constant: the reply holds the result 0 and then 16.
    return answer(16, true);
  }
};

class TransactionRecvTTypeGet : public Traced {
 public:
  TransactionRecvTTypeGet() : Traced("TransactionRecvTTypeGet") {}
  void setRelation(InstanceInfo& info) override {
    // The base has to run as well, or the logger, the server and the validator's pointers would
    // stay null.
    Transaction::setRelation(info);
    target_ = &info.runCtlTarget();
  }
  int execute() override {
    start();
    if (length() != 16) return fail(EXTTOOL_ERR_RECV_LENGTH);
    m_nType = target_->getTargetType();
    logger_->write("m_nType = %d\n", m_nType);
    // Type 4 is answered as an error. Unlike fail(), sendError prints nothing in the output.
    if (m_nType == 4) return sendError(EXTTOOL_ERR_PARAM);
    end();
    return answer(static_cast<std::uint32_t>(m_nType), true);
  }

 private:
  int m_nType = -1;
  RunCtlTarget* target_ = nullptr;
};

class TransactionRecvFamilyGet : public Traced {
 public:
  TransactionRecvFamilyGet() : Traced("TransactionRecvFamilyGet") {}
  void setRelation(InstanceInfo& info) override {
    Transaction::setRelation(info);
    target_ = &info.pilotHubTarget();
  }
  int execute() override {
    start();
    if (length() != 16) return fail(EXTTOOL_ERR_RECV_LENGTH);
    bool ok = false;
    const int value = target_->readIdentification(&ok);
    // 5 stands for no usable family: it is set when the read fails, and the test below refuses it
    // whatever its source.
    m_nType = ok ? FamilyOfIdentification(value) : 5;
    // Logs the raw identification, not the family derived from it.
    logger_->write("m_nType = %d,0x%X\n", value, static_cast<unsigned>(value));
    if (m_nType == 5) return sendError(EXTTOOL_ERR_PARAM);
    end();
    return answer(static_cast<std::uint32_t>(m_nType), true);
  }

 private:
  int m_nType = -1;
  PilotHubTarget* target_ = nullptr;
};

class TransactionRecvTargetStatus : public Traced {
 public:
  TransactionRecvTargetStatus() : Traced("TransactionRecvTargetStatus") {}
  void setRelation(InstanceInfo& info) override {
    Transaction::setRelation(info);
    status_ = &info.status();
  }
  int execute() override {
    start();
    logger_->write("isTargetRun = %d\n", status_->isRunning() ? 1 : 0);
    logger_->write("isHalt      = %d\n", status_->isHalt() ? 1 : 0);
    logger_->write("isCpuStop   = %d\n", status_->isCpuStop() ? 1 : 0);
    logger_->write("isPowerOn   = %d\n", status_->isPowerOn() ? 1 : 0);
    // The flags are independent and combine. A running target with the power off gives 0x0001 |
    // 0x8000 = 0x8001; a stopped one with power and no other flag gives 0. The power bit is
    // inverted: it is set when the power is not on.
    m_nTargetStatus = (status_->isRunning() ? 0x0001u : 0) | (status_->isHalt() ? 0x0002u : 0) |
                      (status_->isCpuStop() ? 0x0004u : 0) | (status_->isPowerOn() ? 0 : 0x8000u);
    logger_->write("m_nTargetStatus  = 0x%X\n", m_nTargetStatus);
    end();
    return answer(m_nTargetStatus, true);
  }

 private:
  std::uint32_t m_nTargetStatus = 0;
  DebuggerStatus* status_ = nullptr;
};

// The IDE's 16-byte requests.
class TransactionSendRequest : public Traced {
 public:
  TransactionSendRequest(const char* cls, std::uint32_t code) : Traced(cls), code_(code) {}
  int execute() override {
    start();
    // A bare header carrying the connection's stored request number; nothing is added to it.
    PacketBuilder b(ideWindow_, code_, client_->request());
    end();
    return send(b.finish());
  }

 private:
  std::uint32_t code_;
};

class TransactionSendDisconnect : public Traced {
 public:
  TransactionSendDisconnect() : Traced("TransactionSendDisconnect") {}
  int execute() override {
    start();
    client_->breakPoints().deleteEventTriggerAll();
    client_->memoryAccess().deleteEventTriggerAll();
    // The server forgets the connection first, but gone keeps the object alive for the send. It is
    // null when the server's list had no such window.
    std::unique_ptr<Client> gone = server_->removeClient(client_->toolWindow());
    PacketBuilder b(ideWindow_, CMD_SEND_DISCONNECT, client_->request());
    const int sent = send(b.finish());
    if (gone) {
      // If nothing was removed, client_ belongs to the caller and is left alone.
      client_ = nullptr;
      gone.reset();
    }
    end();
    return sent ? 1 : 0;
  }
};

// Takes the place of a null pointer for codes that nothing can send. Its result of 1 makes run
// report failure.
class TransactionSendUndef : public Transaction {
 public:
  int execute() override {
    log("TransactionSendUndef::execute()\n");
    return 1;
  }
};

// The status notifications only send: the debugger status follows the
// host's events themselves, connected tools or not.
class TransactionNotifyChangeStatus : public Traced {
 public:
  // kind must be 1 to 5, because execute() uses it as an index without a test. MakeSent checks
  // this.
  TransactionNotifyChangeStatus(const char* cls, std::uint32_t kind) : Traced(cls), kind_(kind) {}
  void setRelation(InstanceInfo& info) override {
    Transaction::setRelation(info);
    symbols_ = &info.symStore();
  }
  int execute() override {
    start();
    // The start of a load is not sent to the tools, yet it counts as handled.
    if (kind_ == 4) {
      end();
      return 0;
    }
    // Indexed by kind: stop 0, go 1, reset 2, load end 3. The entries for 0 and 4 are never sent.
    // The value takes the place where other packets carry the request number.
    static constexpr std::uint32_t kOffset12[] = {0, 0, 1, 2, 0, 3};
    const bool withPc = kind_ == 1 || kind_ == 3;
    PacketBuilder b(ideWindow_, CMD_NOTIFY_STATUS, kOffset12[kind_]);
    // This word tells whether a program counter follows. A stop sends 1 and the counter, a go
    // sends just 0.
    b.add(withPc ? 1 : 0);
    if (withPc) {
      // A program counter that does not evaluate is sent as 0.
      std::uint32_t pc = 0;
      // Set back to 0 in case a failed evaluation has written to it.
      if (symbols_->evaluate("$PC", pc) != 0) pc = 0;
      b.add(pc);
    }
    send(b.finish());
    end();
    return 0;
  }

 private:
  std::uint32_t kind_;
  SymStore* symbols_ = nullptr;
};

class TransactionRespConnect : public Transaction {
 public:
  TransactionRespConnect() { versionRequest_ = 1; }
  int execute() override {
    // A 16-byte header and the result word, nothing more. Failures found in this method are
    // printed but not answered, as the packet is itself an answer.
    if (length() != 20) {
      log("TransactionRespConnect length error\n");
      printError(EXTTOOL_ERR_RECV_LENGTH);
      return 1;
    }
    if (packet_.result() != 0) {
      logger_->write("m_nResult error 0x%X\n", packet_.result());
      printError(EXTTOOL_ERR_UNKNOWN_TOOL);
      return 1;
    }
    const HWND tool(packet_.window());
    logger_->write("TransactionRespConnect response HWND 0x%X\n", packet_.window());
    // The validator for responses does not look at the server's list, so a duplicate connection
    // has to be caught here.
    if (server_->findClient(tool)) {
      log("error already connected!!\n");
      printError(EXTTOOL_ERR_ALREADY_CONNECTED);
      return 1;
    }
    Client* added = server_->addClient(tool);
    // Copied because client_ may be a temporary object that does not outlast this packet.
    added->setRequest(client_->request());
    printError(EXTTOOL_CONNECTED);
    return 0;
  }
};

class TransactionRespDisconnect : public Transaction {
 public:
  int execute() override {
    if (length() != 20) {
      log("TransactionRespDisconnect length error\n");
      printError(EXTTOOL_ERR_RECV_LENGTH);
      return 1;
    }
    // Nothing is removed here: TransactionSendDisconnect took the connection off the list before
    // it sent the request.
    if (packet_.result() == 0) {
      logger_->write("TransactionRespDisconnect response HWND 0x%X\n", packet_.window());
      printError(EXTTOOL_DISCONNECTED);
      return 0;
    }
    logger_->write("TransactionRespDisconnect m_nResult error 0x%X\n", packet_.result());
    printError(EXTTOOL_ERR_UNKNOWN_TOOL);
    return 1;
  }
};

class TransactionRespIDEVersion : public Transaction {
 public:
  int execute() override {
    // The text starts at byte 20, after the header and the result word, so 20 is the shortest
    // length that can be accepted.
    if (length() < 20) {
      log("TransactionRespConnect length error\n");
      printError(EXTTOOL_ERR_UNKNOWN_TOOL);
      return 1;
    }
    if (packet_.result() != 0) {
      logger_->write("TransactionRespConnect m_nResult error 0x%X\n", packet_.result());
      printError(EXTTOOL_ERR_UNKNOWN_TOOL);
      return 1;
    }
    // Kept on the book's connection, not on a temporary one.
    Client* connected = server_->findClient(client_->toolWindow());
    (connected ? connected : client_)->setVersionText(packet_.text(20));
    return 0;
  }
};

}  // namespace

int TransactionRecvError::execute() {
  log("TransactionRecvError::execute()\n");
  printError(code_);
  // Gives 0 when the error reply was sent, so the manager then reports the bad packet as handled.
  return sendError(code_);
}

// Pairs each command with the validator that fits it, and never returns null. The CMD_SEND_ codes
// arrive here as a tool's answers to the IDE's own requests, so they get the response check
// instead of the connection check.
std::unique_ptr<Transaction> MakeReceived(std::uint32_t command) {
  std::unique_ptr<Transaction> t;
  std::unique_ptr<TransactionCheckImple> v;
  auto plain = [] { return std::make_unique<TransactionCheckClientCommandImple>(); };
  switch (command) {
    case CMD_CONNECT:
      t = std::make_unique<TransactionRecvConnect>();
      v = std::make_unique<TransactionCheckClientCommandConnectImple>();
      break;
    case CMD_DISCONNECT:
      t = std::make_unique<TransactionRecvDisconnect>();
      v = std::make_unique<TransactionCheckClientCommandDisconnectImple>();
      break;
    case CMD_IDE_VERSION:
      t = std::make_unique<TransactionRecvIDEVersion>();
      v = plain();
      break;
    case CMD_TTYPE_GET:
      t = std::make_unique<TransactionRecvTTypeGet>();
      v = plain();
      break;
    case CMD_FAMILY_GET:
      t = std::make_unique<TransactionRecvFamilyGet>();
      v = plain();
      break;
    case CMD_CP_VERSION:
      t = std::make_unique<TransactionRecvCPVersion>();
      v = plain();
      break;
    case CMD_TARGET_STATUS:
      t = std::make_unique<TransactionRecvTargetStatus>();
      v = plain();
      break;
    case CMD_SEND_CONNECT:
      t = std::make_unique<TransactionRespConnect>();
      v = std::make_unique<TransactionCheckServerResponseImple>();
      break;
    case CMD_SEND_DISCONNECT:
      t = std::make_unique<TransactionRespDisconnect>();
      v = std::make_unique<TransactionCheckServerResponseImple>();
      break;
    case CMD_SEND_IDE_VERSION:
      t = std::make_unique<TransactionRespIDEVersion>();
      v = std::make_unique<TransactionCheckServerResponseImple>();
      break;
    default:
      // The assignment is intended: MakeRequest gives null for codes it does not know.
      if ((t = MakeRequest(command))) {
        v = plain();
      } else {
        t = std::make_unique<TransactionRecvError>(EXTTOOL_ERR_UNKNOWN_COMMAND);
        // The base validator passes everything, so even a tool that is not connected is told that
        // the command is unknown.
        v = std::make_unique<TransactionCheckImple>();
      }
      break;
  }
  t->setValidator(std::move(v));
  return t;
}

std::unique_ptr<Transaction> MakeSent(std::uint32_t code, const void* data) {
  switch (code) {
    case CMD_NOTIFY_STATUS: {
      // data is read here and not kept. Null gives kind 0, which ends in TransactionSendUndef.
      const std::uint32_t kind = data ? *static_cast<const std::uint32_t*>(data) : 0;
      static const char* const kNames[] = {"",
                                           "TransactionNotifyChangeStatusStop",
                                           "TransactionNotifyChangeStatusGo",
                                           "TransactionNotifyChangeStatusReset",
                                           "TransactionNotifyChangeStatusLoadStart",
                                           "TransactionNotifyChangeStatusLoadEnd"};
      // This range protects both kNames and the table in TransactionNotifyChangeStatus::execute().
      if (kind >= 1 && kind <= 5) return std::make_unique<TransactionNotifyChangeStatus>(kNames[kind], kind);
      return std::make_unique<TransactionSendUndef>();
    }
    case CMD_SEND_CONNECT:
      return std::make_unique<TransactionSendRequest>("TransactionSendConnect", CMD_SEND_CONNECT);
    case CMD_SEND_DISCONNECT:
      return std::make_unique<TransactionSendDisconnect>();
    case CMD_SEND_IDE_VERSION:
      return std::make_unique<TransactionSendRequest>("TransactionSendIDEVersion", CMD_SEND_IDE_VERSION);
    default:
      if (std::unique_ptr<Transaction> t = MakeNotification(code, data)) return t;
      return std::make_unique<TransactionSendUndef>();
  }
}

// An empty name restores the default.
void SetHostModuleForTests(const std::string& name) { HostModule() = name.empty() ? "Zelt.EXE" : name; }

bool FileVersion::open(const std::string& name) {
  // Drops an earlier file's block, so a failed open never leaves old values readable.
  close();
  char path[MAX_PATH] = {};
  // Finds only modules already loaded in this process; the file is not searched for on disk.
  if (HMODULE module = GetModuleHandleA(name.c_str()))
    GetModuleFileNameA(module, path, MAX_PATH);
  else
    return false;
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &handle);
  // Zero means that the file has no version information.
  if (size == 0) return false;
  block_ = std::make_unique<std::uint8_t[]>(size);
  if (!GetFileVersionInfoA(path, 0, size, block_.get())) {
    close();
    return false;
  }
  void* pair = nullptr;
  UINT len = 0;
  // Four bytes are one pair of 16-bit words, language and code page. If there are several pairs,
  // the first is used.
  if (!VerQueryValueA(block_.get(), "\\VarFileInfo\\Translation", &pair, &len) || len < 4) {
    close();
    return false;
  }
  // Points into block_, so it is valid only until close().
  translation_ = static_cast<const std::uint16_t*>(pair);
  return true;
}

std::string FileVersion::getValue(const std::string& key) const {
  if (!block_ || !translation_) return {};
  char sub[128];
  // The pair names the string table: 0x0409 and 0x04B0 give "040904b0". A key too long for the
  // buffer would be cut and so not found.
  std::snprintf(sub, sizeof sub, "\\StringFileInfo\\%04x%04x\\%s", translation_[0], translation_[1], key.c_str());
  void* value = nullptr;
  UINT len = 0;
  if (!VerQueryValueA(block_.get(), sub, &value, &len) || !value) return {};
  // Copied into a string, so the result remains valid after close() frees the block.
  return static_cast<const char*>(value);
}

std::string FileVersion::getVersionText() const {
  // A missing value leaves an empty line here, which keeps the order. Readers that use splitLines
  // lose that line and get fewer than five items.
  return getValue("ProductName") + "\n" + getValue("CompanyName") + "\n" + getValue("LegalCopyright") + "\n" +
         getValue("ProductVersion") + "\n" + getValue("FileVersion");
}

void FileVersion::close() {
  // Both go together, as translation_ would otherwise point into freed memory. Calling this with
  // nothing open has no effect.
  block_.reset();
  translation_ = nullptr;
}

}  // namespace toolbridge
