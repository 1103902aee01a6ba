#include "ossrv.h"

#include "kernelcodes.h"
#include "rtosmessage.h"
#include "win/registry.h"

using namespace osmo;

COSsrv::~COSsrv() = default;

int COSsrv::GetTaskFunction(DWORD, DWORD*) { return kNotOffered; }
int COSsrv::ReadTaskStackUsage(DWORD, int*) { return kNotOffered; }
int COSsrv::GetSystemDownAddress(DWORD*) { return kNotOffered; }
int COSsrv::ReadDataQueues(CInfoDataQueue&) { return kNotOffered; }
int COSsrv::ReadVariableMemoryPools(CInfoMPL&) { return kNotOffered; }
int COSsrv::ReadInterruptList(CInfoHandler&) { return kNotOffered; }
int COSsrv::ReadExceptionHandlers(CInfoHandler&) { return kNotOffered; }
int COSsrv::ReadInitializeHandlers(CInfoHandler&) { return kNotOffered; }
int COSsrv::GetTrackerArea() { return 1; }
int COSsrv::ReadLogNext() { return 0; }
void COSsrv::ReadLogTimerCount(int*) {}

int COSsrv::RunReadyCheck(bool& stale, CRtosMessage& reporter, const std::function<int()>& read,
                          const std::function<void()>& zero) {
  if (!stale) return kReady;
  stale = false;
  const int result = read ? read() : kDone;
  if (result == kDone) return kReady;
  if (zero) zero();
  if (result == kNoHostMemory)
    reporter.ReportRtosMessage(0x74, 0x90, nullptr, nullptr, 3);
  else if (result == kReadFailed)
    reporter.ReportRtosMessage(0x74, 0x81, nullptr, nullptr, 3);
  return 0;
}

void COSsrv::ReportBuildFailure(CRtosMessage& reporter, int result) {
  UINT code = 0;
  switch (result) {
    case kSymbolMissing:
      code = 0x80;
      break;
    case kReadFailed:
      code = 0x81;
      break;
    case kInconsistent:
      code = 0x82;
      break;
    case kNoHostMemory:
      code = 0x90;
      break;
    default:
      return;
  }
  reporter.ReportRtosMessage(0x73, code, nullptr, nullptr, 3);
}

namespace osmo {

DWORD MailboxMessageLimit() {
  HKEY key = nullptr;
  DWORD limit = 128;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Vantori\\Dararezidiziz\\Zelt\\OsmoView\\MailBox", 0, KEY_READ,
                    &key) != ERROR_SUCCESS)
    return limit;
  DWORD value = 0, size = sizeof value, type = 0;
  if (RegQueryValueExA(key, "number of mail", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
          ERROR_SUCCESS &&
      size == sizeof value)
    limit = value;
  RegCloseKey(key);
  return limit;
}

}  // namespace osmo
