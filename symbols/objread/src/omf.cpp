// The reader object's load stamps and the reporting of errors to
// SymStore's error-report thread.
#include "symbols/omf.h"

#include <atomic>

#include "symbols/errorevent.h"
#include "ui/queue.h"
#include "win/kernel.h"
#include "win/kobject.h"

Omf::Omf(int posting) : m_posting(posting) {
  if (m_posting) m_errorEvent = OpenEventA(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, SymStoreErrorEventName());
}

std::int32_t Omf::NextLoadStamp() {
  static std::atomic<std::uint32_t> counter{0};
  std::uint32_t v;
  do {
    v = (counter.fetch_add(1) + 1) & 0x7FFFFFFFu;
  } while (v == 0);
  return static_cast<std::int32_t>(v);
}

namespace {
bool WarningByte(unsigned b) { return b >= 0x20 && b <= 0x5F; }

// A byte of the value (low and high) is of warning class.
bool AnyWarningByte(int value) { return WarningByte(value & 0xFF) || WarningByte((value >> 8) & 0xFF); }
}  // namespace

int Omf::ReportError(int group, int number, LPCSTR text1, LPCSTR text2, int flags) {
  group &= 0xFFFF;
  number &= 0xFFFF;
  if (group == 0 && number == 0) return 1;
  if (!m_posting) {
    if (group == 0 && AnyWarningByte(number)) return 1;
    if (AnyWarningByte(group) && number == 0) return 1;
    if (AnyWarningByte(group) && AnyWarningByte(number)) return 1;
    return 0;
  }
  const DWORD thread = m_params.errorThread;
  if (thread == 0) return 0;
  auto* record = new OmfErrorRecord;
  record->group = group;
  record->number = number;
  record->text1 = (group == 0x2000 || group == 0x6000) ? CString(m_params.path) : CString(text1 ? text1 : "");
  record->text2 = text2 ? text2 : "";
  record->flags = flags;
  const bool warning = WarningByte(number ? (number & 0xFF) : (group & 0xFF));
  if (!PostThreadMessageA(thread, kOmfErrorMessage, static_cast<WPARAM>(m_firstWarning),
                          reinterpret_cast<LPARAM>(record))) {
    delete record;
    return 0;
  }
  if (warning) m_firstWarning = 0;
  if (m_errorEvent == nullptr) return 0;
  if (WaitForSingleObject(m_errorEvent, INFINITE) != WAIT_OBJECT_0) return 0;
  if (!ResetEvent(m_errorEvent)) return 0;
  if (!warning) return 0;
  return m_abort == 0 ? 1 : 0;
}
