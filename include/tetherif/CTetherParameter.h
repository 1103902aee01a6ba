// Named values handed to the target objects: parameters, map areas and the
// status and trigger parameters of event requests.
#pragma once

#include <cstring>

#include "mfc/cstring.h"
#include "tetherif/CTetherCommand.h"
#include "win/base.h"

class ZELT_TETHERIF_API CTetherParameter {
 public:
  CTetherParameter() = default;
  CTetherParameter(LONG v, const char* n) : value_(v) { setName(n); }
  virtual const char* name() const { return name_; }
  virtual int value() const { return value_; }
  virtual ~CTetherParameter() = default;

  void setName(const char* n) {
    std::strncpy(name_, n ? n : "", sizeof name_ - 1);
    name_[sizeof name_ - 1] = '\0';
  }

  LONG value_ = -1;
  char name_[80] = {};
};

class ZELT_TETHERIF_API CMapAttribute : public CTetherParameter {
 public:
  using CTetherParameter::CTetherParameter;

  // An attribute made from its name: the name in lower case, cut at 79
  // characters, and the code -1.
  static CMapAttribute FromName(const char* name) {
    CMapAttribute a(-1, name);
    for (char* c = a.name_; *c; ++c)
      if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
    return a;
  }
};

class ZELT_TETHERIF_API CTetherEventStatus : public CTetherParameter {
 public:
  using CTetherParameter::CTetherParameter;
};

class ZELT_TETHERIF_API CTetherEventTrigger : public CTetherParameter {
 public:
  using CTetherParameter::CTetherParameter;
};

// One memory-map area; the target objects make them in GetMapAll and the
// caller deletes them.
class ZELT_TETHERIF_API CMapObject {
 public:
  virtual ~CMapObject() = default;

  LONG area = 0;
  ULONG start = 0;
  ULONG size = 0;
  CMapAttribute attribute;
  CString option;
};
