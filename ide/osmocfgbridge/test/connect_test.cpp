// The add-in's connection: its two commands, the OsmoCfg popup of the
// Project menu with them, their category and keys and the ".cfg" file
// type, in that order; a refused registration ends the connection.
#include <gtest/gtest.h>

#include <set>

#include "bridge.h"
#include "oleaut/bstr.h"
#include "wizardfakes.h"

namespace {

using wiztest::CallLog;

// Records the registrations; `refuse` names the one that answers FALSE.
class RegisteringApp : public wiztest::FakeApp {
 public:
  explicit RegisteringApp(CallLog* log) : FakeApp(log), log_(log) {}
  std::string refuse;

  // The overrides put into the log just the arguments that the tests compare; texts such as a
  // command's name are logged too, but the tests search past them.
  HRESULT AddCommand(BSTR name, LONG id, LONG, LONG cookie, LONG* result) override {
    return Note(
        "AddCommand(" + zo::AnsiFromBstr(name) + ", " + std::to_string(id) + ", " + std::to_string(cookie) + ")",
        result);
  }
  HRESULT InsertPopupMenu(BSTR menu, LONG position, LONG flags, LONG, BSTR text, LONG, LONG* result) override {
    return Note("InsertPopupMenu(" + zo::AnsiFromBstr(menu) + ", " + std::to_string(position) + ", " +
                    std::to_string(flags) + ", " + zo::AnsiFromBstr(text) + ")",
                result);
  }
  HRESULT InsertMenu(BSTR menu, LONG position, LONG flags, LONG id, LONG, LONG, LONG* result) override {
    return Note("InsertMenu(" + zo::AnsiFromBstr(menu) + ", " + std::to_string(position) + ", " +
                    std::to_string(flags) + ", " + std::to_string(id) + ")",
                result);
  }
  HRESULT SetCommandCategory(BSTR category, LONG* ids, LONG count, LONG, LONG* result) override {
    // The closing parenthesis is added after the ids, so the line ends in ", 38900, 38901)" for
    // the two commands.
    std::string line = "SetCommandCategory(" + zo::AnsiFromBstr(category);
    for (LONG i = 0; i < count; ++i) line += ", " + std::to_string(ids[i]);
    return Note(line + ")", result);
  }
  HRESULT AddKeyBinding(LONG, LONG table, LONG, LONG* result) override {
    return Note("AddKeyBinding(" + std::to_string(table) + ")", result);
  }
  HRESULT AddOpenFileType(BSTR text, LONG, LONG type, LONG, LONG, LONG* result) override {
    return Note("AddOpenFileType(" + zo::AnsiFromBstr(text) + ", " + std::to_string(type) + ")", result);
  }

 private:
  // A refusal is reported through `result`, while the call itself returns S_OK, so the connection
  // has to check both. `refuse` is compared with the start of the line; an empty text would match
  // every line and is therefore excluded.
  HRESULT Note(const std::string& line, LONG* result) {
    log_->push_back(line);
    *result = line.rfind(refuse, 0) == 0 && !refuse.empty() ? FALSE : TRUE;
    return S_OK;
  }
  CallLog* log_;
};

// The caller owns the returned reference and must release it. A failed creation is recorded here,
// but the function still returns, so each caller checks for null.
zaddin::IConnect* MakeConnect() {
  zaddin::IConnect* connect = nullptr;
  EXPECT_EQ(osmocfg::CConnect::CreateComObject(nullptr, zaddin::IID_IConnect, reinterpret_cast<void**>(&connect)),
            S_OK);
  return connect;
}

TEST(OsmoCfgConnect, RegistersCommandsMenuCategoryKeysAndTheFileTypeInOrder) {
  CallLog log;
  RegisteringApp app(&log);
  zaddin::IConnect* connect = MakeConnect();
  ASSERT_TRUE(connect);
  ASSERT_EQ(connect->OnConnection(static_cast<zaddin::IApplication*>(&app), VARIANT_TRUE, 7), S_OK)
      << wiztest::Joined(log);
  std::vector<std::string> names;
  // Cuts each line at its parenthesis, leaving the bare method name for the comparison of the
  // order.
  for (const std::string& line : log) names.push_back(line.substr(0, line.find('(')));
  EXPECT_EQ(names, (std::vector<std::string>{"AddCommand", "AddCommand", "InsertPopupMenu", "InsertMenu", "InsertMenu",
                                             "SetCommandCategory", "AddKeyBinding", "AddOpenFileType"}));
  // Matching the end of the line checks the id and the cookie 7 given to OnConnection, whatever
  // the command is called.
  EXPECT_NE(log[0].find(", 38900, 7)"), std::string::npos) << log[0];
  EXPECT_NE(log[1].find(", 38901, 7)"), std::string::npos) << log[1];
  EXPECT_NE(log[2].find(", 5, 1024, "), std::string::npos) << log[2];
  // The two items take positions 0 and 1 in the popup, under the same ids that the commands were
  // registered with.
  EXPECT_NE(log[3].find(", 0, 1024, 38900)"), std::string::npos) << log[3];
  EXPECT_NE(log[4].find(", 1, 1024, 38901)"), std::string::npos) << log[4];
  EXPECT_NE(log[5].find(", 38900, 38901)"), std::string::npos) << log[5];
  EXPECT_EQ(log[6], "AddKeyBinding(7904)");
  EXPECT_NE(log[7].find(", 1)"), std::string::npos) << log[7];
  connect->OnDisconnection();
  connect->Release();
}

TEST(OsmoCfgConnect, ARefusedRegistrationEndsTheConnection) {
  // One fresh log, application and connection per refusal, so that the rounds do not affect each
  // other.
  for (const char* refused : {"AddCommand", "InsertPopupMenu", "InsertMenu", "SetCommandCategory", "AddKeyBinding"}) {
    CallLog log;
    RegisteringApp app(&log);
    app.refuse = refused;
    zaddin::IConnect* connect = MakeConnect();
    ASSERT_TRUE(connect);
    // A refusal ends in S_FALSE, which the SUCCEEDED macro counts as success; a caller has to
    // compare with S_OK.
    EXPECT_EQ(connect->OnConnection(static_cast<zaddin::IApplication*>(&app), VARIANT_TRUE, 7), S_FALSE) << refused;
    // The refused call is the last line logged, so no later registration was tried.
    EXPECT_EQ(log.back().rfind(refused, 0), 0u) << "nothing after the refusal: " << wiztest::Joined(log);
    // Disconnecting is also done after a connection that was refused halfway.
    connect->OnDisconnection();
    connect->Release();
  }
}

}  // namespace
