// What a watch item asks of the window that owns it: the display switches,
// the watch manager's KeepChange switch, the link and run state, the
// address format and the RAM monitor's periodical set.
#pragma once

#include <string>

#include "com/base.h"

namespace exprview {

class VariableDecorator;

class VariableOwner {
 public:
  virtual ~VariableOwner() = default;
  virtual bool ShowType() const = 0;
  virtual bool ShowScope() const = 0;
  virtual bool ShowAddress() const = 0;
  // Change marks of later refreshes are added to the item's marks.
  virtual bool KeepChange() const = 0;
  // The link to the target is down (target status 6 until 7).
  virtual bool LinkDown() const = 0;
  virtual bool TargetRunning() const = 0;
  // The debugger manager's text of an address.
  virtual std::string FormatAddress(LONG address) const = 0;
  // The top-level item is refreshed periodically by the RAM monitor.
  virtual bool InPeriodicalSet(const VariableDecorator* top) const = 0;
};

}  // namespace exprview
