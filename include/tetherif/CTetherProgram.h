// The service interface of firmware and target definition.
#pragma once

#include "tetherif/CTetherCommand.h"

class CTargetProgramDefine;

class ZELT_TETHERIF_API CTetherProgram : public CTetherCommand {
 public:
  virtual int SetProgramDefine(CTargetProgramDefine* definition) = 0;
  virtual int CheckFirmwareVersion(int kind) = 0;
  virtual int Boot(short startMode) = 0;
  virtual int DownloadFirmware(int fpga, int notifyValue) = 0;
  virtual CTargetProgramDefine* GetProgramDefine() = 0;
  virtual ~CTetherProgram() = default;
};
