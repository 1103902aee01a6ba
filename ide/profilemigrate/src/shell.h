// ProfileMigrate's component skeleton and its service object.
#pragma once

#include "addin/addin.h"
#include "profilemigrate/service.h"

namespace profilemigrate {

const zo::DispatchTable& DispatchTableOf(IService*);

class CService : public zc::ComClass<CService, zo::DispatchImpl<IService>> {
 public:
  HRESULT V2ZdpConvert(BSTR bstrV2Zdp, LONG nConvertType, BSTR* bstrV3Zdp) override;
};

class CConnect : public zc::ComClass<CConnect, zaddin::ConnectBase> {
 protected:
  const char* ServerType() const override { return "COMPONENT"; }
  HRESULT ConnectAddin(zaddin::IApplication* app, bool first, LONG cookie) override;
};

class CCommand : public zc::ComClass<CCommand, zaddin::CommandBase> {};

extern const zc::ServerInfo kProfileMigrateServer;

}  // namespace profilemigrate
