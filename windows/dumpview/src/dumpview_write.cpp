// The memory view's single-unit writes with their undo list, and the undo
// and redo of memory edits.
#include <cstdint>

#include "context.h"
#include "dbgfunc/targetkind.h"
#include "dumpview.h"
#include "mfc/cmdtarget.h"
#include "oleaut/variant.h"

using namespace dumpview;

BOOL CDumpView::WriteValue(DWORD address, DWORD value, BOOL bAscii, BOOL bAmend) {
  pilothub::IMemoryCommand* memory = Addin().memoryCommand;
  if (!memory) return FALSE;
  VARIANT v;
  VariantInit(&v);
  int bytes = 1;
  if (bAscii || m_nUnitSize == 0) {
    v.vt = VT_UI1;
    v.bVal = static_cast<BYTE>(value);
  } else if (m_nUnitSize == 1) {
    v.vt = VT_UI2;
    v.uiVal = static_cast<USHORT>(value);
    bytes = 2;
  } else {
    v.vt = VT_UI4;
    v.ulVal = value;
    bytes = 4;
  }
  // The unit's value before the write, from the bytes last read.
  DWORD old = 0;
  const std::uint64_t offset = static_cast<std::uint64_t>(address) - m_nDataAddress;
  if (address >= m_nDataAddress && offset + bytes <= m_pData.size()) {
    for (int b = 0; b < bytes; ++b) {
      const DWORD byte = m_pData[static_cast<std::size_t>(offset) + b];
      const int shift = m_bLittleEndian ? b * 8 : (bytes - 1 - b) * 8;
      old |= byte << shift;
    }
  }
  const HRESULT hr = memory->WriteMemoryArray(static_cast<LONG>(address), bAscii ? 0 : m_nUnitSize, v);
  if (FAILED(hr)) {
    ReportAccessError(hr, address, address, kAccessWrite);
    return FALSE;
  }
  const int count = static_cast<int>(m_aUndoAddresses.GetSize());
  if (bAmend) {
    const int index = count - m_nUndoIndex - 1;
    if (index >= 0 && index < count) m_aUndoValues[index] = old;
    return TRUE;
  }
  if (m_nUndoIndex != 0) {
    const int keep = count - m_nUndoIndex;
    m_aUndoAddresses.SetSize(keep);
    m_aUndoValues.SetSize(keep);
    m_aUndoAscii.SetSize(keep);
  }
  m_aUndoAddresses.Add(address);
  m_aUndoValues.Add(old);
  m_aUndoAscii.Add(bAscii ? 1 : 0);
  m_nUndoIndex = 0;
  return TRUE;
}

BOOL CDumpView::CanUndo() const {
  if (Addin().targetBusy) return FALSE;
  SHORT word0 = 0;
  auto manager = Manager();
  if (IsRunning() && !(manager && SUCCEEDED(manager->GetTargetInfoWord0(&word0)) && word0 == dbgfunc::kTargetSimulator))
    return FALSE;
  const int count = static_cast<int>(m_aUndoAddresses.GetSize());
  return count > 0 && count - m_nUndoIndex >= 1;
}

BOOL CDumpView::CanRedo() const {
  if (Addin().targetBusy) return FALSE;
  SHORT word0 = 0;
  auto manager = Manager();
  if (IsRunning() && !(manager && SUCCEEDED(manager->GetTargetInfoWord0(&word0)) && word0 == dbgfunc::kTargetSimulator))
    return FALSE;
  return m_nUndoIndex > 0;
}

void CDumpView::ClearUndo() {
  m_aUndoAddresses.RemoveAll();
  m_aUndoValues.RemoveAll();
  m_aUndoAscii.RemoveAll();
  m_nUndoIndex = 0;
}

BOOL CDumpView::UndoRedo(BOOL bRedo) {
  if (!m_bReady) return FALSE;
  const int count = static_cast<int>(m_aUndoAddresses.GetSize());
  const int index = bRedo ? count - m_nUndoIndex : count - m_nUndoIndex - 1;
  if (index < 0 || index >= count) return FALSE;
  const DWORD address = m_aUndoAddresses[index];
  const BOOL ascii = m_aUndoAscii[index] != 0;
  const int unit = ascii ? 1 : m_nUnitBytes;
  // The old value comes from the bytes last read: read them where the
  // entry lies when it is not among them.
  const bool inside = m_nDataLength > 0 && address >= m_nDataAddress &&
                      static_cast<std::uint64_t>(address) + unit <=
                          static_cast<std::uint64_t>(m_nDataAddress) + static_cast<std::uint64_t>(m_nDataLength);
  if (!inside) {
    const std::uint64_t room = static_cast<std::uint64_t>(m_nAddressMax) - address + 1;
    std::uint64_t length = m_nDataLength > 0 ? static_cast<std::uint64_t>(m_nDataLength) : unit;
    if (length > room) length = room;
    const int units = static_cast<int>((length + m_nUnitBytes - 1) / m_nUnitBytes);
    ReadMemory(address, units > 0 ? units : 1, FALSE, TRUE);
  }
  if (bRedo) --m_nUndoIndex;
  if (!WriteValue(address, m_aUndoValues[index], ascii, TRUE)) {
    if (bRedo) ++m_nUndoIndex;
    return FALSE;
  }
  if (!bRedo) ++m_nUndoIndex;
  CMemoryUpdateHint hint;
  hint.m_nAddress = address;
  hint.m_bAscii = ascii ? 1 : 0;
  hint.m_nDirection = bRedo ? 1 : 0;
  UpdateView(1, &hint);
  return TRUE;
}

void CDumpView::OnEditUndo() {
  if (CanUndo()) UndoRedo(FALSE);
}

void CDumpView::OnEditRedo() {
  if (CanRedo()) UndoRedo(TRUE);
}

void CDumpView::OnUpdateEditUndo(CCmdUI* pCmdUI) { pCmdUI->Enable(CanUndo()); }

void CDumpView::OnUpdateEditRedo(CCmdUI* pCmdUI) { pCmdUI->Enable(CanRedo()); }
