// The project service's text answers.
#pragma once

#include <string>

#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "projhub/iservice.h"

namespace projhub {

// The service's answer to query `code` about `project` with `argument`;
// "" when the service refuses.
inline std::string ProjectData(IService* service, LONG code, const VARIANT& project, const VARIANT& argument) {
  BSTR answer = nullptr;
  const HRESULT hr = service->get_ProjectData(code, project, argument, &answer);
  std::string text = zo::TakeText(answer);
  return hr == S_OK ? text : std::string();
}

// As above, an empty `project` or `argument` given as no value.
inline std::string ProjectData(IService* service, LONG code, const std::string& project = std::string(),
                               const std::string& argument = std::string()) {
  CComVariant name, extra;
  if (!project.empty()) name = CComVariant(project.c_str());
  if (!argument.empty()) extra = CComVariant(argument.c_str());
  return ProjectData(service, code, name, extra);
}

}  // namespace projhub
