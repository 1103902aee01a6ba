// The process-wide image table.  Clients keep a named image by its
// handle-table token; slot 0 (the main image) has no token.
#include <mutex>
#include <vector>

#include "symbols/memimage.h"
#include "win/handles.h"

namespace {
struct ImageSlot {
  CSymStoreAreaManager* image = nullptr;
  DWORD token = 0;
};

std::mutex& TableMutex() {
  static std::mutex m;
  return m;
}

std::vector<ImageSlot>& Table() {
  static std::vector<ImageSlot> slots(1);
  return slots;
}

void Discard(ImageSlot& slot) {
  if (slot.token) zw::ReleasePointerToken(slot.token);
  delete slot.image;
  slot = ImageSlot{};
}
}  // namespace

CSymStoreAreaManager* GetImage(DWORD handle) {
  std::lock_guard lock(TableMutex());
  auto& slots = Table();
  if (slots.empty()) slots.resize(1);
  if (handle == 0) {
    if (!slots[0].image) slots[0].image = new CSymStoreAreaManager;
    return slots[0].image;
  }
  for (size_t i = 1; i < slots.size(); ++i)
    if (slots[i].image && slots[i].token == handle) return slots[i].image;
  return nullptr;
}

int CreateNamedImage(LPCSTR name, DWORD* handle) {
  std::lock_guard lock(TableMutex());
  auto& slots = Table();
  if (slots.empty()) slots.resize(1);
  const CString wanted(name ? name : "");
  for (size_t i = 1; i < slots.size(); ++i)
    if (slots[i].image && slots[i].image->m_name == wanted) return 0;
  ImageSlot slot;
  slot.image = new CSymStoreAreaManager;
  slot.token = zw::TokenFromPointer(slot.image);
  size_t at = 1;
  while (at < slots.size() && slots[at].image) ++at;
  if (at == slots.size())
    slots.push_back(slot);
  else
    slots[at] = slot;
  if (handle) *handle = slot.token;
  return 1;
}

void DeleteImage(DWORD handle) {
  std::lock_guard lock(TableMutex());
  auto& slots = Table();
  if (slots.empty()) return;
  if (handle == 0) {
    Discard(slots[0]);
    return;
  }
  for (size_t i = 1; i < slots.size(); ++i)
    if (slots[i].image && slots[i].token == handle) {
      Discard(slots[i]);
      return;
    }
}

void DeleteAllImages() {
  std::lock_guard lock(TableMutex());
  for (ImageSlot& slot : Table()) Discard(slot);
  Table().clear();
}

void ResetImageTable() {
  std::lock_guard lock(TableMutex());
  for (ImageSlot& slot : Table()) Discard(slot);
  Table().assign(1, ImageSlot{});
}
