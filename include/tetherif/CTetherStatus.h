// The service interface of run state and status data.
#pragma once

#include "tetherif/CTetherCommand.h"
#include "tetherif/records.h"

class ZELT_TETHERIF_API CTetherStatus : public CTetherCommand {
 public:
  virtual int GetRunFlag() = 0;
  virtual int GetCpuStatus() = 0;
  virtual int GetStatus(int kind) = 0;
  virtual int SetStatusRequest(CTetherStatusRequest* request) = 0;
  // The buffer is allocated or grown with the C library; the caller frees it.
  virtual int ReadStatusData(char** buffer) = 0;
  virtual int GetVersionList(CStringArray& list) = 0;
  virtual ~CTetherStatus() = default;
};
