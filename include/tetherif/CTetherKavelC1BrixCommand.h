// The service interface of Kavel/C1 flash and run-time settings.
#pragma once

#include "mfc/coll.h"
#include "tetherif/CTetherCommand.h"

class ZELT_TETHERIF_API CTetherKavelC1BrixCommand : public CTetherCommand {
 public:
  virtual int SetFlashMode(int) = 0;
  virtual int GetFlashMode(int*) = 0;
  virtual int SetPassword(int* a, int* b, CByteArray& password) = 0;
  virtual int GetFlashSize(int*) = 0;
  virtual int EraseFlash() = 0;
  virtual int GetFlashStatus(unsigned char*) = 0;
  virtual int BrixReserved1() = 0;
  virtual int BrixReserved2() = 0;
  virtual int ReadFlashMemory(ULONG* address, unsigned char* buffer) = 0;
  virtual void SetSecurityFlag(int) = 0;
  virtual void SendStatusControl() = 0;
  virtual void BrixReserved3(int) = 0;
  virtual ~CTetherKavelC1BrixCommand() = default;
};
