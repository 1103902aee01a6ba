// The two exports of a reader module.
#include "objread/exports.h"
#include "objread/omfcore.h"

extern "C" Omf* NewOmf(HMODULE module) {
  if (!objread::BindSymStoreExports(module)) return nullptr;
  try {
    return objread::CreateFamilyReader(module != nullptr ? 1 : 0);
  } catch (...) {
    return nullptr;
  }
}

extern "C" int DeleteOmf(Omf* omf) {
  delete omf;
  objread::ClearSymStoreExports();
  return 0;
}
