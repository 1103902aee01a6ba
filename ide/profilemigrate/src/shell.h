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

// The add-in's connection work, run by its Connect object.
HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie);
using CConnect = zaddin::ConnectOf<zaddin::ServerKind::Component, ConnectShell>;

class CCommand : public zc::ComClass<CCommand, zaddin::CommandBase> {};

extern const zc::ServerInfo kProfileMigrateServer;

}  // namespace profilemigrate
