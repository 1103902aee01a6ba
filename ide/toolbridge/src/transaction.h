// One packet as an object: the received ones checked by a validator and
// run, the IDE's own requests built and sent.  The factory makes them by
// command code; the manager runs one and destroys it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "packet.h"

namespace toolbridge {

class InstanceInfo;
class Client;
class Server;
class ExtToolLogger;
class ErrorMessage;
class Output;
class DebuggerStatus;

class TransactionCheckImple {
 public:
  virtual ~TransactionCheckImple() = default;
  virtual void setRelation(InstanceInfo& info);
  virtual void setClient(Client* client) { client_ = client; }
  // 0 passes, else the error code.
  virtual std::uint32_t checkTransaction() { return 0; }
  void setPacket(PacketView packet) { packet_ = packet; }

 protected:
  // "<class>::checkTransaction() start\n" and the first test: the window;
  // 0 when it is the client's, else EXTTOOL_ERR_HANDLER (logged).
  std::uint32_t checkWindow(const char* cls);
  Server* server_ = nullptr;
  Client* client_ = nullptr;
  ExtToolLogger* logger_ = nullptr;
  DebuggerStatus* status_ = nullptr;
  PacketView packet_;
};

class TransactionCheckClientCommandConnectImple : public TransactionCheckImple {
 public:
  std::uint32_t checkTransaction() override;
};
class TransactionCheckClientCommandDisconnectImple : public TransactionCheckImple {
 public:
  std::uint32_t checkTransaction() override;
};
class TransactionCheckClientCommandImple : public TransactionCheckImple {
 public:
  std::uint32_t checkTransaction() override;
};
class TransactionCheckServerResponseImple : public TransactionCheckImple {
 public:
  std::uint32_t checkTransaction() override;
};
class TransactionCheckServerCommandImple : public TransactionCheckImple {};

class Transaction {
 public:
  virtual ~Transaction() = default;
  virtual void setRelation(InstanceInfo& info);
  virtual int needVersionRequest() const { return versionRequest_; }
  virtual int execute() { return 1; }
  // 0 passes; a failing validator's code is printed and answered (1).
  virtual int check();
  virtual int sendResponse() { return 0; }

  void setClient(Client* client);
  void setPacket(PacketView packet);
  void setValidator(std::unique_ptr<TransactionCheckImple> validator);

  // The packet's bytes and its length word to the connection.
  int send(const std::vector<std::uint8_t>& packet);
  int sendError(std::uint32_t code);
  void printError(std::uint32_t code, const std::string& detail = "");

  static int convertStringToDWORD(const char* text, std::uint32_t& value, ExtToolLogger* logger = nullptr);
  static int convertStringToDWORD(const std::vector<std::string>& texts, std::vector<std::uint32_t>& values,
                                  ExtToolLogger* logger = nullptr);
  static int splitLines(const std::string& text, std::vector<std::string>& list);
  // 0 when a NUL lies within the first limit bytes.
  static int copyText(const std::uint8_t* bytes, int limit, std::string& text);
  static std::string formatValues(const std::vector<std::uint32_t>& values);
  static std::string joinLines(const std::vector<std::string>& texts);

 protected:
  // Answers carrying the request's command and request number (or the
  // connection's stored one with useStored).
  int answer(std::uint32_t value, bool withValue, bool useStored = false);
  int answerText(const std::string& text);
  std::uint32_t length() const { return packet_.length(); }
  void log(const char* text);

  ErrorMessage* messages_ = nullptr;
  ExtToolLogger* logger_ = nullptr;
  Output* output_ = nullptr;
  Server* server_ = nullptr;
  std::unique_ptr<TransactionCheckImple> validator_;
  Client* client_ = nullptr;
  std::uint32_t ideWindow_ = 0;
  PacketView packet_;
  int versionRequest_ = 0;
};

class FactoryTransaction {
 public:
  void setRelation(InstanceInfo& info);
  // Checks the header and makes the received packet's transaction.
  std::unique_ptr<Transaction> analizeCommand(Client& client, PacketView packet);
  // An IDE-side transaction (data: the status kind, or three values).
  std::unique_ptr<Transaction> createCommand(Client& client, std::uint32_t code, const void* data);

 private:
  InstanceInfo* info_ = nullptr;
  ExtToolLogger* logger_ = nullptr;
  DebuggerStatus* status_ = nullptr;
};

class TransactionManager {
 public:
  void setRelation(InstanceInfo& info);
  // 0 handled, 1 otherwise.
  int receive(Client& client, PacketView packet);
  int sendCommand(Client& client, std::uint32_t code);
  int sendNotify(Client& client, std::uint32_t code, const void* data);

 private:
  int run(Transaction& t, Client& client);
  InstanceInfo* info_ = nullptr;
  FactoryTransaction factory_;
};

}  // namespace toolbridge
