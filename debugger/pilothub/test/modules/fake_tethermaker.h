// The target-object factory of the manager's tests: what GetTetherObject
// answers is scripted, and what the manager handed it is recorded.  The
// test finds the state through the module's export "GetFakeMakerState".
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tetherif/records.h"

struct FakeMakerState {
  // Script.
  bool makeObject = false;                       // GetTetherObject answers an object
  int errorCode = 0;                             // written into the record when no object is made
  bool debugComm = true;                         // the object offers kind 15
  bool security = false;                         // the object offers kind 30
  int securityAnswer = 0;                        // what setting the code and the test answer
  int securityQuery = 1;                         // the security interface's first query
  int infoKind = 2;                              // target information item 0
  int endian = 0;                                // target information item 11
  std::vector<int> deviceAnswers;                // GetUsbDeviceNumber's answers in order (then -1)
  std::map<int, std::vector<std::string>> pods;  // unique names of attached pods by product id
  // Records.
  std::vector<std::string> podNames;  // the names GetUsbDeviceNumber was asked with
  std::vector<std::string> calls;     // "GetTetherObject", "SetCommTimeout 20000", "DeleteTetherObject", ...
  int targetKind = -1;
  int channelKind = -1;
  std::string connection;
  std::string processorName;
  int commTimeout = -1;
  int flags = -1;
  int byteOrder = -2;
  std::string securityCode;
  std::vector<int> block;  // the top-down block
  int cpuId = -1;
  int blockEndian = -2;
  int processorCode = -1;
  std::vector<std::string> uniqNameCalls;  // "<product id> <USB type>"
  MessagePostFunction notify = nullptr;
  CallbackFunction message = nullptr;
};

using FakeMakerStateProc = FakeMakerState* (*)();
