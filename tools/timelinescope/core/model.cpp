#include "timeline/model.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "mfc/cstring.h"

namespace timeline {

namespace {

const char* const kShortNames[kObjectKinds] = {"Task",    "Reserved", "CycHdr", "AlmHdr", "IntHdr", "IniHdr",
                                               "Unknown", "Sem",      "Flg",    "Mbx",    "Mpf",    "Mbf",
                                               "Mpl",     "SwiHdr",   "ExcHdr", "DatQue"};

std::uint64_t IndexKey(int kind, std::uint32_t id) { return (std::uint64_t(unsigned(kind)) << 32) | id; }

void LinkInto(TrackList& list, TrackEvent* e) {
  e->pPrevInList = list.last;
  e->pNextInList = nullptr;
  if (list.last)
    list.last->pNextInList = e;
  else
    list.first = e;
  list.last = e;
}

template <class Row>
const Row* FindAscending(const std::vector<Row>& rows, int code) {
  auto it = std::lower_bound(rows.begin(), rows.end(), code, [](const Row& r, int c) { return r.code < c; });
  return it != rows.end() && it->code == code ? &*it : nullptr;
}

template <class Row>
int CopyCodes(const std::vector<Row>& rows, int* out, int capacity) {
  int n = int(rows.size());
  if (!out) return n;
  int copied = std::min(n, capacity);
  for (int i = 0; i < capacity; ++i) out[i] = i < copied ? rows[std::size_t(i)].code : 0;
  return copied;
}

}  // namespace

bool IsHandlerKind(int kind) { return (kind >= 1 && kind <= 5) || kind == 13 || kind == 14; }

const char* KindShortName(int kind) { return kind >= 0 && kind < kObjectKinds ? kShortNames[kind] : "Unknown"; }

std::string DefaultObjectName(int kind, std::uint32_t id) {
  if (kind < 0 || kind >= kObjectKinds) return "Unknown";
  char text[32];
  std::snprintf(text, sizeof text, "%s(%u)", kShortNames[kind], id);
  return text;
}

TrackEvent* TrackData::NewEvent() { return &eventStore.emplace_back(); }

TrackObject* FindOrCreateObject(TrackData* data, int kind, std::uint32_t id) {
  if (!data || kind < 0 || kind >= kObjectKinds || id == 0xFFFFFFFFu) return nullptr;
  auto found = data->objectIndex.find(IndexKey(kind, id));
  if (found != data->objectIndex.end()) return found->second;
  TrackObject* obj = &data->objectStore.emplace_back();
  obj->nId = id;
  obj->nKind = kind;
  obj->name = DefaultObjectName(kind, id);
  // Sorted by id compared as signed numbers.
  auto& order = data->objectOrder[kind];
  const auto next = order.emplace(std::int32_t(id), obj).first;
  obj->pNext = std::next(next) == order.end() ? nullptr : std::next(next)->second;
  if (next == order.begin())
    data->pObjects[kind] = obj;
  else
    std::prev(next)->second->pNext = obj;
  data->objectIndex.emplace(IndexKey(kind, id), obj);
  return obj;
}

std::string GetTrackObjectName(TrackData* data, int kind, std::uint32_t id) {
  TrackObject* obj = FindOrCreateObject(data, kind, id);
  return obj ? obj->name : "Unknown";
}

void AppendEvent(TrackData* data, TrackEvent* e) {
  e->pPrev = data->pLastEvent;
  e->pNext = nullptr;
  if (data->pLastEvent)
    data->pLastEvent->pNext = e;
  else
    data->pFirstEvent = e;
  data->pLastEvent = e;
}

void AppendToList(TrackData* data, TrackList* list, TrackEvent* e) {
  AppendEvent(data, e);
  LinkInto(*list, e);
}

void AttachEvent(TrackData* data, TrackObject* object, TrackEvent* e) {
  e->pOwner = object;
  AppendEvent(data, e);
  if (!object) return;
  TrackList list{object->pFirstEvent, object->pLastEvent};
  LinkInto(list, e);
  object->pFirstEvent = list.first;
  object->pLastEvent = list.last;
}

void FreeTrackData(TrackData* data) { delete data; }

// ---------------------------------------------------------------- CRTOS

const char* CRTOS::GetServiceCallName(int code) const {
  // Descending order.
  auto it = std::lower_bound(calls_.begin(), calls_.end(), code, [](const CallRow& r, int c) { return r.code > c; });
  return it != calls_.end() && it->code == code ? it->name : "UNKNOWN";
}

int CRTOS::GetServiceCallKind(int code) const {
  auto it = std::lower_bound(calls_.begin(), calls_.end(), code, [](const CallRow& r, int c) { return r.code > c; });
  if (it == calls_.end() || it->code != code || it->cls < 0) return -1;
  for (const ClassRow& c : classes_)
    if (c.cls == it->cls) return c.kind;
  return -1;
}

int CRTOS::GetServiceCallCodes(int* out, int capacity) const { return CopyCodes(calls_, out, capacity); }

const char* CRTOS::GetErrorCodeName(int code) const {
  const CodeRow* r = FindAscending(errors_, code);
  return r ? r->name : "UNKNOWN";
}
int CRTOS::GetErrorCodes(int* out, int capacity) const { return CopyCodes(errors_, out, capacity); }

int CRTOS::IsOtherError(int code) const {
  return std::binary_search(waitFailures_.begin(), waitFailures_.end(), code) ? 0 : 1;
}

const char* CRTOS::GetOtherCodeName(int code) const {
  const CodeRow* r = FindAscending(others_, code);
  return r ? r->name : "UNKNOWN";
}
int CRTOS::GetOtherCodes(int* out, int capacity) const { return CopyCodes(others_, out, capacity); }

const char* CRTOS::GetTimeOutCodeName(int code) const {
  const CodeRow* r = FindAscending(timeOuts_, code);
  return r ? r->name : "UNKNOWN";
}
int CRTOS::GetTimeOutCodes(int* out, int capacity) const { return CopyCodes(timeOuts_, out, capacity); }

const char* CRTOS::GetSystemDownName(int code) const {
  const CodeRow* r = FindAscending(systemDowns_, code);
  return r ? r->name : "UNKNOWN";
}
int CRTOS::GetSystemDownCodes(int* out, int capacity) const { return CopyCodes(systemDowns_, out, capacity); }

namespace {

// Call classes.
enum : int {
  kClsNone = -1,
  kClsTask = 0,
  kClsCyc = 1,
  kClsAlm = 2,
  kClsInt = 3,
  kClsSem = 4,
  kClsFlg = 5,
  kClsMbx = 6,
  kClsMpf = 7,
  kClsMpl = 8,
  kClsMbf = 9,
  kClsPort = 10,
  kClsExc = 11,
  kClsDtq = 12,
};

const CRTOS::CallRow kQuorCalls[] = {
    {-7, "UNL_CPU", kClsNone},     {-8, "LOC_CPU", kClsNone},    {-9, "DEF_SVC", kClsNone},
    {-12, "REF_SYS", kClsNone},    {-14, "REF_CFG", kClsNone},   {-16, "GET_VER", kClsNone},
    {-21, "EXT_TSK", kClsNone},    {-22, "EXD_TSK", kClsNone},   {-24, "GET_TID", kClsNone},
    {-28, "ROT_RDQ", kClsNone},    {-29, "ENA_DSP", kClsNone},   {-30, "DIS_DSP", kClsNone},
    {-37, "TSLP_TSK", kClsNone},   {-38, "SLP_TSK", kClsNone},   {-67, "CHG_IMS", kClsNone},
    {-68, "REF_IMS", kClsNone},    {-69, "RET_INT", kClsNone},   {-71, "ENA_INT", kClsNone},
    {-72, "DIS_INT", kClsNone},    {-82, "VGET_TIM", kClsNone},  {-83, "SET_TIM", kClsNone},
    {-84, "GET_TIM", kClsNone},    {-85, "DLY_TSK", kClsNone},   {-93, "RET_TMR", kClsNone},
    {-97, "NGET_NOD", kClsNone},   {-98, "NGET_VER", kClsNone},  {-99, "NREA_DAT", kClsNone},
    {-100, "NWRI_DAT", kClsNone},  {-118, "IROT_RDQ", kClsNone}, {-151, "RPL_RDV", kClsNone},
    {-225, "VSET_REG", kClsNone},  {-226, "VGET_REG", kClsNone}, {-245, "VPSYS_LOG", kClsNone},
    {-246, "VSYS_LOG", kClsNone},  {-247, "VCLR_LOG", kClsNone}, {-248, "VSET_LOG", kClsNone},
    {-257, "VCRE_PIS", kClsNone},  {-258, "VDEL_PIS", kClsNone}, {-259, "VVCRE_PIS", kClsNone},
    {-260, "VREF_PIS", kClsNone},  {-261, "VWAI_PIS", kClsNone}, {-262, "VPREQ_PIS", kClsNone},
    {-263, "VTWAI_PIS", kClsNone}, {-264, "VSIG_PIS", kClsNone}, {-111, "PCAL_POR", kClsPort},
    {-112, "PACP_POR", kClsPort},  {-145, "CRE_POR", kClsPort},  {-146, "DEL_POR", kClsPort},
    {-148, "REF_POR", kClsPort},   {-149, "CAL_POR", kClsPort},  {-150, "ACP_POR", kClsPort},
    {-152, "FWD_POR", kClsPort},   {-175, "TCAL_POR", kClsPort}, {-176, "TACP_POR", kClsPort},
    {-17, "CRE_TSK", kClsTask},    {-18, "DEL_TSK", kClsTask},   {-20, "REF_TSK", kClsTask},
    {-23, "STA_TSK", kClsTask},    {-25, "TER_TSK", kClsTask},   {-27, "CHG_PRI", kClsTask},
    {-31, "REL_WAI", kClsTask},    {-33, "SUS_TSK", kClsTask},   {-35, "RSM_TSK", kClsTask},
    {-36, "FRSM_TSK", kClsTask},   {-39, "WUP_TSK", kClsTask},   {-40, "CAN_WUP", kClsTask},
    {-70, "RET_WUP", kClsTask},    {-117, "ICHG_PRI", kClsTask}, {-121, "IWUP_TSK", kClsTask},
    {-127, "IREL_WAI", kClsTask},  {-241, "VCRE_TSK", kClsTask}, {-90, "DEF_CYC", kClsCyc},
    {-92, "REF_CYC", kClsCyc},     {-94, "ACT_CYC", kClsCyc},    {-89, "DEF_ALM", kClsAlm},
    {-91, "REF_ALM", kClsAlm},     {-65, "DEF_INT", kClsInt},    {-11, "DEF_EXC", kClsExc},
    {-49, "CRE_SEM", kClsSem},     {-50, "DEL_SEM", kClsSem},    {-52, "REF_SEM", kClsSem},
    {-53, "WAI_SEM", kClsSem},     {-55, "SIG_SEM", kClsSem},    {-107, "PREQ_SEM", kClsSem},
    {-123, "ISIG_SEM", kClsSem},   {-171, "TWAI_SEM", kClsSem},  {-242, "VCRE_SEM", kClsSem},
    {-41, "CRE_FLG", kClsFlg},     {-42, "DEL_FLG", kClsFlg},    {-44, "REF_FLG", kClsFlg},
    {-46, "WAI_FLG", kClsFlg},     {-47, "CLR_FLG", kClsFlg},    {-48, "SET_FLG", kClsFlg},
    {-106, "POL_FLG", kClsFlg},    {-122, "ISET_FLG", kClsFlg},  {-170, "TWAI_FLG", kClsFlg},
    {-243, "VCRE_FLG", kClsFlg},   {-57, "CRE_MBX", kClsMbx},    {-58, "DEL_MBX", kClsMbx},
    {-60, "REF_MBX", kClsMbx},     {-61, "RCV_MSG", kClsMbx},    {-63, "SND_MSG", kClsMbx},
    {-108, "PRCV_MSG", kClsMbx},   {-124, "ISND_MSG", kClsMbx},  {-172, "TRCV_MSG", kClsMbx},
    {-244, "VCRE_MBX", kClsMbx},   {-73, "CRE_MPF", kClsMpf},    {-74, "DEL_MPF", kClsMpf},
    {-76, "REF_MPF", kClsMpf},     {-77, "GET_BLF", kClsMpf},    {-79, "REL_BLF", kClsMpf},
    {-103, "PGET_BLF", kClsMpf},   {-167, "TGET_BLF", kClsMpf},  {-109, "PSND_MBF", kClsMbf},
    {-110, "PRCV_MBF", kClsMbf},   {-153, "CRE_MBF", kClsMbf},   {-154, "DEL_MBF", kClsMbf},
    {-156, "REF_MBF", kClsMbf},    {-157, "SND_MBF", kClsMbf},   {-158, "RCV_MBF", kClsMbf},
    {-173, "TSND_MBF", kClsMbf},   {-174, "TRCV_MBF", kClsMbf},  {-104, "PGET_BLK", kClsMpl},
    {-137, "CRE_MPL", kClsMpl},    {-138, "DEL_MPL", kClsMpl},   {-139, "REF_BLK", kClsMpl},
    {-140, "REF_MPL", kClsMpl},    {-141, "GET_BLK", kClsMpl},   {-143, "REL_BLK", kClsMpl},
    {-168, "TGET_BLK", kClsMpl},
};

// Quor calls the Vorn kernel does not have.
const int kNotInVorn[] = {-71, -72, -76, -77, -104, -140, -141, -143, -245, -246, -247, -248};

const CRTOS::CallRow kI4Calls[] = {
    {208, "RETURN", kClsNone},        {195, "Osmo_VPSYS_LOG", kClsNone}, {193, "Osmo_VSYS_LOG", kClsNone},
    {191, "Osmo_VCLR_LOG", kClsNone}, {189, "Osmo_VSET_LOG", kClsNone},  {124, "Osmo_ISIG_TIM", kClsNone},
    {111, "Osmo_REF_VER", kClsNone},  {110, "Osmo_REF_CFG", kClsNone},   {107, "Osmo_GET_IMS", kClsNone},
    {106, "Osmo_CHG_IMS", kClsNone},  {103, "Osmo_REF_ISR", kClsNone},   {94, "Osmo_ENA_DSP", kClsNone},
    {93, "Osmo_DIS_DSP", kClsNone},   {92, "Osmo_UNL_CPU", kClsNone},    {91, "Osmo_LOC_CPU", kClsNone},
    {90, "Osmo_GET_TID", kClsNone},   {89, "Osmo_ROT_RDQ", kClsNone},    {83, "Osmo_GET_TIM", kClsNone},
    {82, "Osmo_SET_TIM", kClsNone},   {40, "Osmo_ENA_TEX", kClsNone},    {39, "Osmo_DIS_TEX", kClsNone},
    {36, "Osmo_DLY_TSK", kClsNone},   {29, "Osmo_TSLP_TSK", kClsNone},   {28, "Osmo_SLP_TSK", kClsNone},
    {21, "Osmo_EXT_TSK", kClsNone},   {42, "Osmo_REF_TEX", kClsTask},    {38, "Osmo_RAS_TEX", kClsTask},
    {35, "Osmo_FRSM_TSK", kClsTask},  {34, "Osmo_RSM_TSK", kClsTask},    {33, "Osmo_SUS_TSK", kClsTask},
    {32, "Osmo_REL_WAI", kClsTask},   {31, "Osmo_CAN_WUP", kClsTask},    {30, "Osmo_WUP_TSK", kClsTask},
    {27, "Osmo_REF_TST", kClsTask},   {26, "Osmo_REF_TSK", kClsTask},    {25, "Osmo_GET_PRI", kClsTask},
    {24, "Osmo_CHG_PRI", kClsTask},   {23, "Osmo_TER_TSK", kClsTask},    {20, "Osmo_STA_TSK", kClsTask},
    {19, "Osmo_CAN_ACT", kClsTask},   {18, "Osmo_ACT_TSK", kClsTask},    {88, "Osmo_REF_CYC", kClsCyc},
    {87, "Osmo_STP_CYC", kClsCyc},    {86, "Osmo_STA_CYC", kClsCyc},     {85, "Osmo_DEL_CYC", kClsCyc},
    {84, "Osmo_CRE_CYC", kClsCyc},    {163, "Osmo_REF_ALM", kClsAlm},    {162, "Osmo_STP_ALM", kClsAlm},
    {161, "Osmo_STA_ALM", kClsAlm},   {160, "Osmo_DEL_ALM", kClsAlm},    {159, "Osmo_CRE_ALM", kClsAlm},
    {187, "Osmo_VGET_IMR", kClsInt},  {185, "Osmo_VCHG_IMR", kClsInt},   {105, "Osmo_ENA_INT", kClsInt},
    {104, "Osmo_DIS_INT", kClsInt},   {49, "Osmo_REF_SEM", kClsSem},     {48, "Osmo_TWAI_SEM", kClsSem},
    {47, "Osmo_POL_SEM", kClsSem},    {46, "Osmo_WAI_SEM", kClsSem},     {45, "Osmo_SIG_SEM", kClsSem},
    {57, "Osmo_REF_FLG", kClsFlg},    {56, "Osmo_TWAI_FLG", kClsFlg},    {55, "Osmo_POL_FLG", kClsFlg},
    {54, "Osmo_WAI_FLG", kClsFlg},    {53, "Osmo_CLR_FLG", kClsFlg},     {52, "Osmo_SET_FLG", kClsFlg},
    {74, "Osmo_REF_MBX", kClsMbx},    {73, "Osmo_TRCV_MBX", kClsMbx},    {72, "Osmo_PRCV_MBX", kClsMbx},
    {71, "Osmo_RCV_MBX", kClsMbx},    {70, "Osmo_SND_MBX", kClsMbx},     {81, "Osmo_REF_MPF", kClsMpf},
    {80, "Osmo_TGET_MPF", kClsMpf},   {79, "Osmo_PGET_MPF", kClsMpf},    {78, "Osmo_GET_MPF", kClsMpf},
    {77, "Osmo_REL_MPF", kClsMpf},    {140, "Osmo_REF_MBF", kClsMbf},    {139, "Osmo_TRCV_MBF", kClsMbf},
    {138, "Osmo_PRCV_MBF", kClsMbf},  {137, "Osmo_RCV_MBF", kClsMbf},    {136, "Osmo_TSND_MBF", kClsMbf},
    {135, "Osmo_PSND_MBF", kClsMbf},  {134, "Osmo_SND_MBF", kClsMbf},    {158, "Osmo_REF_MPL", kClsMpl},
    {157, "Osmo_TGET_MPL", kClsMpl},  {156, "Osmo_PGET_MPL", kClsMpl},   {155, "Osmo_GET_MPL", kClsMpl},
    {154, "Osmo_REL_MPL", kClsMpl},   {67, "Osmo_REF_DTQ", kClsDtq},     {66, "Osmo_TRCV_DTQ", kClsDtq},
    {65, "Osmo_PRCV_DTQ", kClsDtq},   {64, "Osmo_RCV_DTQ", kClsDtq},     {63, "Osmo_FSND_DTQ", kClsDtq},
    {62, "Osmo_TSND_DTQ", kClsDtq},   {61, "Osmo_PSND_DTQ", kClsDtq},    {60, "Osmo_SND_DTQ", kClsDtq},
};

const CRTOS::ClassRow kBaseClasses[] = {{kClsTask, 0}, {kClsCyc, 2}, {kClsAlm, 3},  {kClsInt, 4}, {kClsSem, 7},
                                        {kClsFlg, 8},  {kClsMbx, 9}, {kClsMpf, 10}, {kClsMbf, 11}};

const CRTOS::CodeRow kQuorErrors[] = {
    {-255, "EV_ILEIT"},  {-254, "EV_STKOVR"}, {-253, "EV_ILTIME"}, {-239, "EV_ENOSPT"}, {-237, "EV_WAIT"},
    {-236, "EV_TNOSPT"}, {-235, "EV_UDFSWI"}, {-234, "EV_UDFINT"}, {-233, "EV_UDFEXC"}, {-86, "E_RLWAI"},
    {-85, "E_TMOUT"},    {-81, "E_DLT"},      {-73, "E_QOVR"},     {-69, "E_CTX"},      {-66, "E_OACV"},
    {-65, "E_MACV"},     {-63, "E_OBJ"},      {-52, "E_NOEXS"},    {-35, "E_ID"},       {-33, "E_PAR"},
    {-24, "E_RSATR"},    {-20, "E_RSFN"},     {-18, "E_INOSPT"},   {-17, "E_NOSPT"},    {-10, "E_NOMEM"},
    {-5, "E_SYS"},       {0, "E_OK"},
};
const CRTOS::CodeRow kI4Errors[] = {
    {-50, "E_TMOUT"}, {-49, "E_RLWAI"}, {-43, "E_QOVR"}, {-41, "E_OBJ"},  {-28, "E_ILUSE"}, {-25, "E_CTX"},
    {-18, "E_ID"},    {-17, "E_PAR"},   {-9, "E_NOSPT"}, {-1, "EV_WAIT"}, {0, "E_OK"},
};
const CRTOS::CodeRow kSystemDowns[] = {
    {1, "Osmo_DWN_INT"}, {2, "Osmo_DWN_EXC"}, {3, "Osmo_DWN_SWI"}, {4, "Osmo_DWN_STK"}, {5, "Osmo_DWN_SYS"},
};

void SortCallsDescending(std::vector<CRTOS::CallRow>& calls) {
  std::sort(calls.begin(), calls.end(),
            [](const CRTOS::CallRow& a, const CRTOS::CallRow& b) { return a.code > b.code; });
}

}  // namespace

void CRTOSQuor::LoadTables() {
  calls_.assign(std::begin(kQuorCalls), std::end(kQuorCalls));
  SortCallsDescending(calls_);
  classes_.assign(std::begin(kBaseClasses), std::end(kBaseClasses));
  classes_.push_back({kClsMpl, 12});
  classes_.push_back({kClsExc, 14});
  errors_.assign(std::begin(kQuorErrors), std::end(kQuorErrors));
  waitFailures_ = {-86, -85, -73, -63};
  std::sort(waitFailures_.begin(), waitFailures_.end());
  others_ = {{1, "Reset"}, {2, "Idle"}, {3, "System Down"}};
  systemDowns_.assign(std::begin(kSystemDowns), std::end(kSystemDowns));
}

void CRTOSQuori4::LoadTables() {
  calls_.assign(std::begin(kI4Calls), std::end(kI4Calls));
  SortCallsDescending(calls_);
  classes_.assign(std::begin(kBaseClasses), std::end(kBaseClasses));
  classes_.push_back({kClsMpl, 12});
  classes_.push_back({kClsExc, 14});
  classes_.push_back({kClsDtq, 15});
  errors_.assign(std::begin(kI4Errors), std::end(kI4Errors));
  waitFailures_ = {-50, -49, -43, -41};
  std::sort(waitFailures_.begin(), waitFailures_.end());
  others_ = {{1, "Reset"}, {2, "Idle"}};
  timeOuts_ = {{-85, "E_TMOUT"}, {0, "E_OK"}};
  systemDowns_.assign(std::begin(kSystemDowns), std::end(kSystemDowns));
}

void CRTOSVorn::LoadTables() {
  for (const CallRow& row : kQuorCalls)
    if (std::find(std::begin(kNotInVorn), std::end(kNotInVorn), row.code) == std::end(kNotInVorn))
      calls_.push_back(row);
  calls_.push_back({-113, "ISUS_TSK", kClsTask});
  calls_.push_back({-115, "IRSM_TSK", kClsTask});
  SortCallsDescending(calls_);
  // No rows for the classes of variable-size pools and exception handlers.
  classes_.assign(std::begin(kBaseClasses), std::end(kBaseClasses));
}

CRTOS* MakeRtos(int rtosKind) {
  CRTOS* rtos = rtosKind == kRtosVorn     ? static_cast<CRTOS*>(new CRTOSVorn)
                : rtosKind == kRtosQuorI4 ? static_cast<CRTOS*>(new CRTOSQuori4)
                                          : static_cast<CRTOS*>(new CRTOSQuor);
  rtos->LoadTables();
  return rtos;
}

// ---------------------------------------------------------------- texts

namespace {

struct BuiltInText {
  unsigned id;
  const char* text;
};
const BuiltInText kTexts[] = {
    {103, "Task"},
    {104, "(Reserved)"},
    {105, "Cyclic Handler"},
    {106, "Alarm Handler"},
    {107, "Interrupt Handler"},
    {108, "Initialization Handler"},
    {109, "Semaphore"},
    {110, "Event Flag"},
    {111, "Mail Box"},
    {112, "Fixed-size MemoryPool"},
    {113, "Message Buffer"},
    {114, "(Unknown)"},
    {115, "Variable-size MemoryPool"},
    {117, "Software Interrupt Handler"},
    {118, "Could not execute %s."},
    {119, "Exception Handler"},
    {120, "TimelineBrowse.exe"},
    {121, "MemoryPool"},
    {122, "(Reserved)"},
    {124, "Dataqueue"},
    {125, "Some time stamps are incorrect."},
};

const unsigned kQuorNameIds[kObjectKinds] = {103, 104, 105, 106, 107, 108, 114, 109,
                                             110, 111, 112, 113, 115, 117, 119, 0};

}  // namespace

std::string LoadTimelineString(unsigned id) {
  CString loaded;
  if (loaded.LoadString(id) && !loaded.IsEmpty()) return std::string(loaded);
  for (const BuiltInText& t : kTexts)
    if (t.id == id) return t.text;
  return std::string();
}

unsigned KindDisplayNameId(int rtosKind, int kind) {
  if (kind < 0 || kind >= kObjectKinds) return 0;
  if (rtosKind == kRtosVorn) {
    if (kind == 5) return 122;
    if (kind == 10) return 121;
    if (kind >= 13) return 0;
  } else if (rtosKind == kRtosQuorI4) {
    if (kind == 13) return 114;
    if (kind == 15) return 124;
  }
  return kQuorNameIds[kind];
}

std::string KindDisplayName(int rtosKind, int kind) {
  unsigned id = KindDisplayNameId(rtosKind, kind);
  return id ? LoadTimelineString(id) : std::string();
}

}  // namespace timeline
