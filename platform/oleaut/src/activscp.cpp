// Interface ids of Active Scripting.
#include "oleaut/activscp.h"

constinit const IID IID_IActiveScript = zc::MakeGuid("{BB1A2AE1-A4F9-11CF-8F20-00805F2CD064}");
constinit const IID IID_IActiveScriptParse = zc::MakeGuid("{BB1A2AE2-A4F9-11CF-8F20-00805F2CD064}");
constinit const IID IID_IActiveScriptSite = zc::MakeGuid("{DB01A1E3-A42B-11CF-8F20-00805F2CD064}");
constinit const IID IID_IActiveScriptSiteWindow = zc::MakeGuid("{D10F6761-83E9-11CF-8F20-00805F2CD064}");
constinit const IID IID_IActiveScriptError = zc::MakeGuid("{EAE1BA61-A4ED-11CF-8F20-00805F2CD064}");
