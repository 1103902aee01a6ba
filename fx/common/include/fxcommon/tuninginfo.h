// The debugger server's tuning point object (one variable written to the
// running target), reached by member name through IDispatch.
#pragma once

#include <string>

#include "com/base.h"
#include "com/comptr.h"

struct IDispatch;

namespace fxc {

inline constexpr CLSID CLSID_TuningInfo = zc::MakeGuid("{6DF7633C-94B0-476D-9FA8-F63677A00866}");
inline constexpr IID IID_ITuningInfo = zc::MakeGuid("{6DF7633C-94B0-476D-9FA8-F63677A00867}");

// A new tuning point object; null when the class cannot be made.
zc::ComPtr<IDispatch> NewTuningInfo();

// The members of a tuning point the tuning functions use.
class TuningPoint {
 public:
  explicit TuningPoint(IDispatch* point) : point_(point) {}
  IDispatch* get() const { return point_; }

  std::string Name() const;
  void PutDataType(LONG type) const;
  // The value text; `none` is set when the point has none.
  std::string ValueText(bool* none = nullptr) const;
  // none: clears the value text.
  void PutValueText(const std::string& text, bool none = false) const;
  LONG Mode() const;
  void PutMode(LONG mode) const;
  void PutSize(LONG size) const;
  HRESULT CheckSetting(LONG* error) const;
  HRESULT CheckValue(const std::string& text) const;
  HRESULT WriteSetting(LONG number) const;
  HRESULT WriteValue(LONG command) const;
  bool IsSet() const;
  std::string Serialize() const;
  HRESULT Deserialize(const std::string& text) const;
  HRESULT CopyFrom(IDispatch* other) const;

 private:
  IDispatch* point_;
};

}  // namespace fxc
