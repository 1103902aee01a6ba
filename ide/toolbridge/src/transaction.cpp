/*
 * Carries a packet from arrival to answer. TransactionManager::receive has the factory test the
 * header and the debugger state and choose a transaction, hands it the packet, and lets run
 * connect it to the instance and client, check it and execute it. Outgoing commands go through
 * createCommand and the same run. The validator has to be attached before the setters are called,
 * because they forward their values to it. A transaction lives only for the one call.
 */
#include "transaction.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "instance.h"
#include "transactions.h"

namespace toolbridge {

// ---- validators

void TransactionCheckImple::setRelation(InstanceInfo& info) {
  // These pointers are borrowed, so the InstanceInfo must outlive the validator.
  server_ = &info.server();
  logger_ = &info.logger();
  status_ = &info.status();
}

std::uint32_t TransactionCheckImple::checkWindow(const char* cls) {
  if (logger_) logger_->write("%s::checkTransaction() start\n", cls);
  // A missing client fails just like a wrong window. The derived checks rely on this and use
  // client_ without testing it again.
  if (client_ && packet_.window() == static_cast<std::uint32_t>(client_->toolWindow())) return 0;
  if (logger_) logger_->write("EXTTOOL_ERR_HANDLER error\n");
  return EXTTOOL_ERR_HANDLER;
}

std::uint32_t TransactionCheckClientCommandConnectImple::checkTransaction() {
  if (const std::uint32_t refused = checkWindow("TransactionCheckClientCommandConnectImple")) return refused;
  if (!status_->isDebugMode()) {
    logger_->write("error not debugger mode!!\n");
    return EXTTOOL_ERR_NOT_DEBUG_MODE;
  }
  if (status_->isRunning()) {
    logger_->write("error target running!!\n");
    return EXTTOOL_ERR_CONNECT_RUNNING;
  }
  // client_ may be a temporary object for this packet, so only the server's list tells whether the
  // tool is connected.
  if (server_->findClient(client_->toolWindow())) {
    logger_->write("error already connected!!\n");
    return EXTTOOL_ERR_ALREADY_CONNECTED;
  }
  return 0;
}

std::uint32_t TransactionCheckClientCommandDisconnectImple::checkTransaction() {
  if (const std::uint32_t refused = checkWindow("TransactionCheckClientCommandDisconnectImple")) return refused;
  // A disconnect is accepted only with the target stopped, and it has its own codes for the two
  // refusals, different from those of a connect.
  if (!status_->isDebugMode()) return EXTTOOL_ERR_DISCONNECT_NOT_DEBUG;
  if (status_->isRunning()) return EXTTOOL_ERR_DISCONNECT_RUNNING;
  if (!server_->findClient(client_->toolWindow())) {
    logger_->write("error already disconnected!!\n");
    return EXTTOOL_ERR_NOT_CONNECTED;
  }
  return 0;
}

std::uint32_t TransactionCheckClientCommandImple::checkTransaction() {
  if (const std::uint32_t refused = checkWindow("TransactionCheckClientCommandImple")) return refused;
  // Ordinary requests need only a connection. Debug mode and running state are not tested here.
  if (!server_->findClient(client_->toolWindow())) {
    logger_->write("EXTTOOL_ERR_NO_CONNECT error\n");
    return EXTTOOL_ERR_NO_CONNECT;
  }
  logger_->write("checkTransaction() end\n");
  return 0;
}

std::uint32_t TransactionCheckServerResponseImple::checkTransaction() {
  if (logger_) logger_->write("TransactionCheckServerResponseImple::checkTransaction() start\n");
  if (!client_ || packet_.request() != client_->request()) {
    logger_->write("checkTransaction EXTTOOL_ERR_RECV_REQUEST error\n");
    return EXTTOOL_ERR_RECV_REQUEST;
  }
  // The result word is 0 for success, as answer() writes it, or 1 for an error, as sendError()
  // writes it. Anything larger is malformed.
  if (packet_.result() > 1) {
    logger_->write("checkTransaction EXTTOOL_ERR_RECV_RESULT error\n");
    return EXTTOOL_ERR_RECV_RESULT;
  }
  return 0;
}

// ---- Transaction

void Transaction::setRelation(InstanceInfo& info) {
  // Until this has run these pointers are null. Overrides call it first and then fetch their own
  // extra objects.
  messages_ = &info.messages();
  logger_ = &info.logger();
  output_ = &info.output();
  server_ = &info.server();
  ideWindow_ = static_cast<std::uint32_t>(info.mainWindow());
  if (validator_) validator_->setRelation(info);
}

void Transaction::setClient(Client* client) {
  client_ = client;
  if (validator_) validator_->setClient(client);
}

void Transaction::setPacket(PacketView packet) {
  packet_ = packet;
  if (validator_) validator_->setPacket(packet);
}

// Nothing given to the transaction earlier is passed on to a validator that arrives late.
void Transaction::setValidator(std::unique_ptr<TransactionCheckImple> validator) { validator_ = std::move(validator); }

void Transaction::log(const char* text) {
  if (logger_) logger_->write("%s", text);
}

int Transaction::check() {
  if (!validator_) return 0;
  const std::uint32_t code = validator_->checkTransaction();
  if (code == 0) return 0;
  printError(code);
  // Whether the error reply could be sent makes no difference: a failed check returns 1 either
  // way.
  sendError(code);
  return 1;
}

int Transaction::send(const std::vector<std::uint8_t>& packet) {
  if (!client_ || packet.size() < 4) return 1;
  const std::uint32_t length = PacketView(packet.data(), packet.size()).length();
  // The smaller of the length word and the real size is sent, so a length word of 16 in a 20-byte
  // vector sends 16 bytes, and one of 40 sends 20.
  return client_->send(packet.data(), std::min<std::uint32_t>(length, static_cast<std::uint32_t>(packet.size())));
}

int Transaction::sendError(std::uint32_t code) {
  std::string text = messages_ ? messages_->getResponseText(code) : std::string();
  // The same limit as in answerText. Without messages_ the reply still goes out, with an empty
  // text.
  if (text.size() > 1023) text.resize(1023);
  PacketBuilder b(ideWindow_, packet_.command(), packet_.request());
  b.add(1).addText(text);
  return send(b.finish());
}

void Transaction::printError(std::uint32_t code, const std::string& detail) { Output::reportTo(output_, code, detail); }

int Transaction::answer(std::uint32_t value, bool withValue, bool useStored) {
  // The stored number is used only when there is a client; otherwise the packet's own number
  // serves.
  const std::uint32_t request = useStored && client_ ? client_->request() : packet_.request();
  PacketBuilder b(ideWindow_, packet_.command(), request);
  // A zero result word comes first, then the value if wanted: answer(16, true) adds the words 0
  // and 16 after the header.
  b.add(0);
  if (withValue) b.add(value);
  return send(b.finish());
}

int Transaction::answerText(const std::string& text) {
  PacketBuilder b(ideWindow_, packet_.command(), packet_.request());
  b.add(0).addText(text.size() > 1023 ? text.substr(0, 1023) : text);
  return send(b.finish());
}

int Transaction::convertStringToDWORD(const char* text, std::uint32_t& value, ExtToolLogger* logger) {
  if (logger) logger->write("Transaction::convertStringToDWORD start\n");
  // Two characters or fewer are refused, so "1F" fails while "0x1F" gives 31.
  if (!text || std::strlen(text) < 3) {
    if (logger) logger->write("Transaction::convertStringToDWORD error!!\n");
    return 1;
  }
  char* end = nullptr;
  const unsigned long v = std::strtoul(text, &end, 16);
  if (logger)
    logger->write("strtoul(%s,0x%X) -> 0x%X\n", text, static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(end)),
                  static_cast<unsigned>(v));
  // The whole text must be hexadecimal: "12G" stops at the G and is refused. value is written only
  // on success.
  if (!end || *end != '\0') {
    if (logger) logger->write("Transaction::convertStringToDWORD error!!\n");
    return 1;
  }
  value = static_cast<std::uint32_t>(v);
  if (logger) logger->write("Transaction::convertStringToDWORD end\n");
  return 0;
}

int Transaction::convertStringToDWORD(const std::vector<std::string>& texts, std::vector<std::uint32_t>& values,
                                      ExtToolLogger* logger) {
  values.clear();
  for (const std::string& t : texts) {
    std::uint32_t v = 0;
    // Ten characters is the length of "0xFFFFFFFF". The first bad text ends the conversion, and
    // values then holds those converted before it.
    if (t.size() < 3 || t.size() > 10 || convertStringToDWORD(t.c_str(), v, logger) != 0) return 1;
    values.push_back(v);
  }
  return 0;
}

int Transaction::splitLines(const std::string& text, std::vector<std::string>& list) {
  list.clear();
  std::size_t start = 0;
  // Empty lines are skipped: "a\n\nb" gives "a" and "b" and returns 2. With a trailing newline,
  // start equals the size for one last pass that adds nothing.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) list.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return static_cast<int>(list.size());
}

int Transaction::copyText(const std::uint8_t* bytes, int limit, std::string& text) {
  if (limit < 1 || !bytes) return 1;
  for (int i = 0; i < limit; ++i) {
    if (bytes[i] == 0) return 0;
    // Characters are appended to what text already holds. Without a NUL the call returns 1, but
    // the limit characters stay appended.
    text.push_back(static_cast<char>(bytes[i]));
  }
  return 1;
}

std::string Transaction::formatValues(const std::vector<std::uint32_t>& values) {
  std::string out;
  char cell[16];
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The longest cell, "0xFFFFFFFF", fits with its NUL. The values 16 and 255 give "0x10\n0xFF".
    std::snprintf(cell, sizeof cell, "0x%X", values[i]);
    if (i) out += "\n";
    out += cell;
  }
  return out;
}

std::string Transaction::joinLines(const std::vector<std::string>& texts) {
  std::string out;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i) out += "\n";
    out += texts[i];
  }
  return out;
}

// ---- factory

void FactoryTransaction::setRelation(InstanceInfo& info) {
  info_ = &info;
  logger_ = &info.logger();
  status_ = &info.status();
}

std::unique_ptr<Transaction> FactoryTransaction::analizeCommand(Client& client, PacketView packet) {
  const std::uint32_t length = packet.length();
  logger_->write("FactoryTransaction::analizeCommand(0x%X,0x%X)\n", static_cast<unsigned>(client.toolWindow()),
                 static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(packet.data())));
  logger_->write("length = (0x%X)\n", length);
  logger_->write("datad dump\n");
  // The length word is not yet checked here, so the dump is limited to the delivered bytes.
  logger_->dump(packet.data(), std::min<std::size_t>(length, packet.size()));
  // A refusal is itself a transaction. It has no validator, so check() passes it and its execute()
  // prints and answers the code.
  auto refuse = [&](std::uint32_t code) -> std::unique_ptr<Transaction> {
    return std::make_unique<TransactionRecvError>(code);
  };
  if (length < kHeaderSize) {
    logger_->write("pHeader length error\n");
    return refuse(EXTTOOL_ERR_RECV_LENGTH);
  }
  // A length word beyond the delivered bytes would make every later read
  // run past them.
  if (length > packet.size()) {
    logger_->write("pHeader length error\n");
    return refuse(EXTTOOL_ERR_RECV_LENGTH);
  }
  // Loading and flashing block every command, a disconnect included, because these tests come
  // before the command is looked at.
  if (status_->isLoading()) {
    logger_->write("target loading now error\n");
    return refuse(EXTTOOL_ERR_LOADING);
  }
  if (status_->isFlashBusy()) {
    logger_->write("flash operating now error\n");
    return refuse(EXTTOOL_ERR_FLASHING);
  }
  if (packet.window() != static_cast<std::uint32_t>(client.toolWindow())) {
    logger_->write("unmatch WND error\n");
    return refuse(EXTTOOL_ERR_HANDLER);
  }
  // Stored only after all the tests have passed, for answers that use the connection's stored
  // number.
  client.setRequest(packet.request());
  std::unique_ptr<Transaction> t = MakeReceived(packet.command());
  logger_->write("FactoryTransaction::analizeCommand end(0x%X)\n", packet.command());
  return t;
}

std::unique_ptr<Transaction> FactoryTransaction::createCommand(Client& client, std::uint32_t code, const void* data) {
  client.setRelation(*info_);
  std::unique_ptr<Transaction> t = MakeSent(code, data);
  // MakeSent never returns null, so no test is needed. This validator inherits the check that
  // passes everything.
  t->setValidator(std::make_unique<TransactionCheckServerCommandImple>());
  return t;
}

// ---- manager

void TransactionManager::setRelation(InstanceInfo& info) {
  info_ = &info;
  factory_.setRelation(info);
}

int TransactionManager::run(Transaction& t, Client& client) {
  t.setRelation(*info_);
  t.setClient(&client);
  // check() has already answered a refusal, so execute() is skipped. Any nonzero result of
  // execute() becomes 1.
  if (t.check() != 0) return 1;
  return t.execute() == 0 ? 0 : 1;
}

int TransactionManager::receive(Client& client, PacketView packet) {
  std::unique_ptr<Transaction> t = factory_.analizeCommand(client, packet);
  // Needed before run, since both the validator and the execution read the packet.
  t->setPacket(packet);
  int result = run(*t, client);
  // A disconnect may already have destroyed client. Its versionRequest_ is 0, so the block that
  // uses client again is not entered.
  if (result == 0 && t->needVersionRequest()) {
    // The connection the transaction made, not a temporary client.
    Client* connected = info_->server().findClient(client.toolWindow());
    result = sendCommand(connected ? *connected : client, CMD_SEND_IDE_VERSION);
  }
  return result;
}

int TransactionManager::sendCommand(Client& client, std::uint32_t code) {
  std::unique_ptr<Transaction> t = factory_.createCommand(client, code, nullptr);
  return run(*t, client);
}

int TransactionManager::sendNotify(Client& client, std::uint32_t code, const void* data) {
  std::unique_ptr<Transaction> t = factory_.createCommand(client, code, data);
  // The result is dropped on purpose of the interface: one tool that cannot be notified still
  // yields 0 for the caller.
  run(*t, client);
  return 0;
}

}  // namespace toolbridge
