// A track document made by hand: objects, events with chosen numbers and
// states, the object tree and the relations, for exact chart geometry.
#pragma once

#include <initializer_list>

#include "timeline/trackdoc.h"

namespace timeline::test {

class FakeDoc : public CTrackDoc {
 public:
  FakeDoc() {
    m_bAutoDelete = FALSE;
    m_pTrackFile = new CTRKFileQuor;
    m_pTrackFile->m_pData = new TrackData;
    m_pTrackFile->m_pData->header.nRtosKind = kRtosQuor;
    m_pTrackFile->m_pRtos = MakeRtos(kRtosQuor);
    m_pTrackFile->m_pRunTime = new CTotalRunTimeOfEachTask;
    auto* all = new CTrackObj("All Objects", TRUE);
    auto* favorites = new CTrackObj("Favorites", FALSE);
    m_objectRoots = {all, favorites};
  }
  TrackData* Data() { return GetData(); }
  // The tables of another RTOS kind.
  void UseRtos(int kind) {
    Data()->header.nRtosKind = kind;
    delete m_pTrackFile->m_pRtos;
    m_pTrackFile->m_pRtos = MakeRtos(kind);
  }
  TrackObject* Object(int kind, std::uint32_t id, const char* name) {
    TrackObject* o = FindOrCreateObject(Data(), kind, id);
    o->name = name;
    return o;
  }
  // An event of the object (null: the global list only) at the number.
  TrackEvent* Event(TrackObject* owner, int number, int type, std::initializer_list<std::int32_t> p = {}) {
    TrackEvent* e = Data()->NewEvent();
    e->nType = type;
    e->nNumber = number;
    std::int32_t* fields[] = {&e->p1, &e->p2, &e->p3, &e->p4, &e->p5, &e->p6, &e->p7, &e->p8};
    int i = 0;
    for (std::int32_t v : p) *fields[i++] = v;
    AttachEvent(Data(), owner, e);
    return e;
  }
  TrackEvent* SideEvent(TrackList* list, int number, int type, std::initializer_list<std::int32_t> p = {}) {
    TrackEvent* e = Data()->NewEvent();
    e->nType = type;
    e->nNumber = number;
    std::int32_t* fields[] = {&e->p1, &e->p2, &e->p3, &e->p4};
    int i = 0;
    for (std::int32_t v : p) *fields[i++] = v;
    AppendToList(Data(), list, e);
    return e;
  }
  CTrackObj* All() const { return m_objectRoots[0]; }
  CTrackObj* Favorites() const { return m_objectRoots[1]; }
  // A group (under parent, at its end) and a reference.
  CTrackObj* Group(CTrackObj* parent, const char* name, BOOL fixed = FALSE) {
    auto* g = new CTrackObj(name, fixed);
    parent->InsertChild(parent->GetLastChild(), g);
    return g;
  }
  CTrackObj* Ref(CTrackObj* parent, int kind, int id) {
    auto* r = new CTrackObj(kind, id, FALSE);
    parent->InsertChild(parent->GetLastChild(), r);
    return r;
  }
  // The relations of the events as the document makes them on opening.
  void Relate() {
    m_relations.clear();
    m_relations.resize(std::size_t(GetEventCount()));
    for (TrackEvent* e = Data()->pFirstEvent; e; e = e->pNext) {
      auto& entry = m_relations[std::size_t(e->nNumber)];
      if (!entry) entry = std::make_unique<std::vector<CTrackRelation>>();
      entry->push_back(CTrackRelation{e, {}});
    }
    UpdateRelations();
  }
  // A relation of the event between two nodes, as the document would pair them.
  void Relate(TrackEvent* e, CTrackObj* from, CTrackObj* to) {
    auto& entry = m_relations[std::size_t(e->nNumber)];
    if (!entry) entry = std::make_unique<std::vector<CTrackRelation>>();
    for (CTrackRelation& r : *entry)
      if (r.pEvent == e) {
        r.m_nodes.push_back(from);
        r.m_nodes.push_back(to);
        return;
      }
    entry->push_back(CTrackRelation{e, {from, to}});
  }
};

}  // namespace timeline::test
