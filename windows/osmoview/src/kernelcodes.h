// The codes every part of OsmoView compares: the kernel kinds, the result
// codes of the kernel access interface and the kernel-object type codes.
#pragma once

namespace osmo {

// Kernel kinds (CRtosEnv::kernelKind); 0 when the program carries none.
inline constexpr int kKernelNone = 0;
inline constexpr int kKernelVorn = 256;
inline constexpr int kKernelQuor = 512;
inline constexpr int kKernelQuori4 = 1024;

// Results of the kernel reads.
inline constexpr int kDone = 0;
inline constexpr int kReady = 1;            // BuildObjectSet, IsKernelReady; a one-entry log
inline constexpr int kNotOffered = 2;       // the base answer
inline constexpr int kNoCaller = 3;         // GetTaskFunction
inline constexpr int kTooManyMessages = 4;  // more mailbox messages than the limit
inline constexpr int kNoHostMemory = -1;
inline constexpr int kReadFailed = -2;
inline constexpr int kSymbolsOutOfOrder = -3;
inline constexpr int kSymbolMissing = -4;
inline constexpr int kInconsistent = -8;
inline constexpr int kBadRow = -9;
inline constexpr int kAbsent = -10;
inline constexpr int kUnknownType = -11;
inline constexpr int kNotReady = -12;
inline constexpr int kNoSystemTime = -999;

// Kernel-object type codes (GetObjectIds, GetTaskValue, the name tables).
enum ObjectType : unsigned {
  kTypeTask = 0,
  kTypeCyclic = 2,
  kTypeAlarm = 3,
  kTypeInterrupt = 4,
  kTypeInitialize = 5,
  kTypeSemaphore = 7,
  kTypeEventFlag = 8,
  kTypeMailbox = 9,
  kTypeFixedPool = 10,
  kTypeMessageBuffer = 11,
  kTypeVariablePool = 12,
  kTypeSoftInterrupt = 13,
  kTypeException = 14,
  kTypeDataQueue = 15,
};

}  // namespace osmo
