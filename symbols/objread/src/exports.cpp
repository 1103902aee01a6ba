#include "objread/exports.h"

#include <atomic>

namespace objread {
namespace {
struct Bindings {
  std::atomic<CmGetRegisterNameToIndexFunction> registerIndex{nullptr};
  std::atomic<CmWriteMemoryFunction> writeMemory{nullptr};
  std::atomic<CmFillMemoryFunction> fillMemory{nullptr};
  std::atomic<CmLoadIntegerFunction> loadInteger{nullptr};
  std::atomic<CmLoadFloatFunction> loadFloat{nullptr};
  std::atomic<SIformatIntegerFunction> formatInteger{nullptr};
  std::atomic<SIformatFloatFunction> formatFloat{nullptr};
};

Bindings& Bound() {
  static Bindings b;
  return b;
}

template <class F>
bool BindOne(HMODULE module, const char* name, std::atomic<F>& slot) {
  FARPROC p = GetProcAddress(module, name);
  if (!p) return false;
  slot = reinterpret_cast<F>(p);
  return true;
}
}  // namespace

void ClearSymStoreExports() {
  Bindings& b = Bound();
  b.registerIndex = nullptr;
  b.writeMemory = nullptr;
  b.fillMemory = nullptr;
  b.loadInteger = nullptr;
  b.loadFloat = nullptr;
  b.formatInteger = nullptr;
  b.formatFloat = nullptr;
}

bool BindSymStoreExports(HMODULE module) {
  ClearSymStoreExports();
  if (module == nullptr) return true;
  Bindings& b = Bound();
  return BindOne(module, "__CmGetRegisterNameToIndex", b.registerIndex) &&
         BindOne(module, "__CmWriteMemory", b.writeMemory) && BindOne(module, "__CmFillMemory", b.fillMemory) &&
         BindOne(module, "__CmLoadInteger", b.loadInteger) && BindOne(module, "__CmLoadFloat", b.loadFloat) &&
         BindOne(module, "__SIformatInteger", b.formatInteger) && BindOne(module, "__SIformatFloat", b.formatFloat);
}

bool SymStoreExportsBound() {
  Bindings& b = Bound();
  return b.registerIndex && b.writeMemory && b.fillMemory && b.loadInteger && b.loadFloat && b.formatInteger &&
         b.formatFloat;
}

int CmGetRegisterNameToIndex(LPCSTR name) {
  auto f = Bound().registerIndex.load();
  return f ? f(name) : 0;
}

int CmLoadInteger(DWORD address, int size, std::int32_t* value) {
  auto f = Bound().loadInteger.load();
  return f ? f(address, size, value) : 0;
}

int CmLoadFloat(DWORD address, int size, double* value) {
  auto f = Bound().loadFloat.load();
  return f ? f(address, size, value) : 0;
}

int SIformatInteger(std::int32_t value, OTyp* type, void* owner, int format, CString* text) {
  auto f = Bound().formatInteger.load();
  return f ? f(value, type, owner, format, text) : 1;
}

int SIformatFloat(double value, OTyp* type, void* owner, int format, CString* text) {
  auto f = Bound().formatFloat.load();
  return f ? f(value, type, owner, format, text) : 1;
}

}  // namespace objread
