// What the data objects need of the debugger session: the connected target
// object.  The manager sets it on connection and clears it on disconnection;
// tests set a fake.
#pragma once

class CTetherObject;

namespace pilothub {

// The connected target object; null while none is connected.
CTetherObject* SessionTarget();
void SetSessionTarget(CTetherObject* target);

}  // namespace pilothub
