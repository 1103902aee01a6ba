// The version-control service bound on demand through the host.
#pragma once

#include <string>
#include <vector>

#include "projhub/projectdata.h"

namespace projhub {

class CVaultBinding : public IVaultService, public IArchiveStatus {
 public:
  HRESULT CheckOut(const std::vector<std::string>& files) override;
  HRESULT CheckIn(const std::vector<std::string>& files) override;
  HRESULT CancelCheckOut(const std::vector<std::string>& files) override;
  HRESULT QueryFileStatus(const std::string& file, std::string& holder) override;
  HRESULT GetFileInfo(BSTR file, BSTR* answer) override;
  HRESULT QueryFileStatus(BSTR file, BSTR* answer) override;

 private:
  HRESULT AskBstr(const char* member, BSTR file, BSTR* answer);
};

// The add-in's one binding.
CVaultBinding& VaultBinding();

}  // namespace projhub
