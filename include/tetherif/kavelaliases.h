// Where pieces name an operation of the Kavel command sets apart: the
// interface, the operation as the interface declares it (the name the code
// calls) and the name the target-settings module's description uses.
// Names only: nothing dispatches through this table.
#pragma once

namespace tetherif {

struct KavelOperationAlias {
  const char* interfaceName;
  const char* declared;
  const char* other;
  const char* meaning;
};

inline constexpr KavelOperationAlias kKavelOperationAliases[] = {
    {"CTetherKavelCCommand", "GetFlashMode", "GetSystemClock", "reads the pod's clock code back"},
    {"CTetherKavelCCommand", "GetCbusRegister", "HasRomCorrection", "true when the pod corrects the ROM"},
    {"CTetherKavelCCommand", "Reconnect", "SetRomCorrection", "switches ROM correction; the map is set again"},
    {"CTetherKavelC1ICECommand", "GetEmulationInfo1", "SetBootRomAccess", "target option 0x401"},
    {"CTetherKavelC1ICECommand", "GetEmulationInfo2", "SetSecurityProgram", "target option 0x402"},
    {"CTetherKavelC1ICECommand", "SetInterruptMask", "SetPoweronReset", "disable bit 3, set for 0"},
    {"CTetherKavelC1ICECommand", "ReadControllerInfo", "SetMapErrorAction", "emulation control bits 3 and 4"},
};

}  // namespace tetherif
