// The project service's text answers.
#pragma once

#include <string>

#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "projhub/iservice.h"

namespace idekit {

// The project service's answer to query `code` about `project` with
// `argument` (each given as no value when empty); "" when the service
// refuses.
inline std::string ProjectData(projhub::IService* service, LONG code, const std::string& project = std::string(),
                               const std::string& argument = std::string()) {
  CComVariant name, extra;
  if (!project.empty()) name = CComVariant(project.c_str());
  if (!argument.empty()) extra = CComVariant(argument.c_str());
  BSTR answer = nullptr;
  const HRESULT hr = service->get_ProjectData(code, name, extra, &answer);
  std::string text = zo::TakeText(answer);
  return hr == S_OK ? text : std::string();
}

}  // namespace idekit
