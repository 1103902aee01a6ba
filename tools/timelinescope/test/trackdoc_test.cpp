/*
 * Runs the document over real files in a sandbox, from opening a track to its object tree, titles,
 * relations, saved favorites and event texts. Opening reads the track data and the object list it
 * names, then builds two roots: "All Objects", grouped by kind, and the user's favorites. Edits to
 * the favorites go through the document, which marks itself modified and keeps the relations in
 * step with the tree. The fixture sets up the sandbox, then the application, then the document,
 * and takes them down in reverse. Global hooks and prompts changed by a test are put back at its
 * end.
 */
#include "timeline/trackdoc.h"

#include <gtest/gtest.h>

#include "mfc/app.h"
#include "testkit/dialogs.h"
#include "trackfiles.h"
#include "win/registry.h"

namespace timeline {

namespace {

// The call throws a framework exception of that class, which is deleted.
template <class E, class F>
bool ThrowsAndIsFreed(F call) {
  // E is caught before its base class CException, or the base would take it first. Another
  // framework exception is deleted too but gives false, as does a call that throws nothing. Other
  // exceptions pass through.
  try {
    call();
  } catch (E* e) {
    e->Delete();
    return true;
  } catch (CException* e) {
    e->Delete();
  }
  return false;
}

using test::kQuor;
using test::kQuorI4;
using test::kVorn;
using test::ObjectList;
using test::Track;

// Gives each test a fresh sandbox and application, and holds the document that Open made last.
class TrackDocument : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    // The application comes after the sandbox, since its profile settings live in the registry the
    // sandbox provides.
    app_ = std::make_unique<CWinApp>("TimelineScope");
    app_->SetRegistryKey("Vantori\\Dararezidiziz\\TimelineSuite");
    // Box logs are counted exactly by the tests, so boxes left from an earlier test must go.
    zui::ClearMessageBoxes();
  }
  void TearDown() override {
    // The document goes while the application still exists, and both go before the sandbox they
    // read from.
    doc_.reset();
    app_.reset();
    zt::SandboxTest::TearDown();
  }
  // Writes the track and its list, then opens the track in a new document. The reference returned
  // is good until the next Open, which destroys that document; tests that open twice go through
  // doc_ afterwards.
  CTrackDoc& Open(const std::string& track, const std::string& list = ObjectList({}), bool expectOk = true) {
    sandbox().writeFile("d/a00000.zxk", track);
    sandbox().writeFile("d/a.zxl", list);
    doc_ = std::make_unique<CTrackDoc>();
    BOOL ok = doc_->OnOpenDocument("C:\\d\\a00000.zxk");
    EXPECT_EQ(ok, expectOk ? TRUE : FALSE);
    // OnOpenDocument does not set the path, so this is done here as the framework would. FALSE
    // keeps the file out of the recent files list.
    if (ok) doc_->SetPathName("C:\\d\\a00000.zxk", FALSE);
    return *doc_;
  }
  // Lists the direct children in order, a group by its name and an object as kind:id, so that
  // "0:9" is task 9.
  static std::vector<std::string> Children(const CTrackObj* node) {
    std::vector<std::string> out;
    for (CTrackObj* c = node->m_pFirstChild; c; c = c->NextSibling())
      out.push_back(c->IsGroup() ? std::string(c->m_strName)
                                 : std::to_string(c->m_nKind) + ":" + std::to_string(c->m_nId));
    return out;
  }
  std::unique_ptr<CWinApp> app_;
  std::unique_ptr<CTrackDoc> doc_;
};

TEST_F(TrackDocument, TheListBesideTheDataFileNamesTheObjectsAndTheTreeGroupsThem) {
  // TaskList names the list without a folder: it is found beside the data file.
  CTrackDoc& doc = Open(Track(kQuor, {"6 0 1 0 0", "1 1 -49 4 0"}), ObjectList({"0 1 0 Main", "0 9 0 Idle9"}));
  EXPECT_EQ(doc.GetRtosKind(), kRtosQuor);
  EXPECT_EQ(doc.GetObjectName(0, 1), CString("Main"));
  EXPECT_EQ(doc.GetObjectName(7, 4), CString("Sem(4)"));
  ASSERT_EQ(doc.GetRoots().size(), 2u);
  EXPECT_EQ(doc.GetRoots()[0]->m_strName, CString("All Objects"));
  EXPECT_EQ(Children(doc.GetRoots()[0]), (std::vector<std::string>{"Task", "Semaphore"}));
  // Task 9 is named by the list only and still appears.
  EXPECT_EQ(Children(doc.FindKindGroup(0)), (std::vector<std::string>{"0:0", "0:1", "0:9"}));
  EXPECT_EQ(Children(doc.GetRoots()[1]), std::vector<std::string>{"Group#1"});
  // Building the tree while opening must not count as an edit.
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.GetEventCount(), 2);
}

// Collects the texts given to reportError. It is global so that the hook can reach it without
// capturing anything.
std::vector<std::string> g_reports;

TEST_F(TrackDocument, AFailedLoadIsReportedWithItsReasonAndKeepsTheOpenDocument) {
  // The prompts belong to the whole process, so the old ones are kept here and put back at the
  // end.
  const zmfc::DocumentPrompts saved = zmfc::GetDocumentPrompts();
  zmfc::DocumentPrompts prompts = saved;
  prompts.reportError = [](const CString& text) { g_reports.emplace_back(text); };
  zmfc::SetDocumentPrompts(prompts);
  g_reports.clear();
  // The track itself can be read, but the list it names does not exist, and that fails the whole
  // load. The document is left empty.
  CTrackDoc& doc = Open(Track(kQuor, {"6 0 1 0 0"}, "missing.zxl"), ObjectList({}), false);
  EXPECT_EQ(doc.GetData(), nullptr);
  EXPECT_TRUE(doc.GetRoots().empty());
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_NE(g_reports[0].find("missing.zxl"), std::string::npos) << g_reports[0];

  // The event line has four numbers where five are needed. The document from before is gone by
  // now, so the checks use doc_.
  Open(Track(kQuor, {"6 0 1 0"}), ObjectList({}), false);
  EXPECT_EQ(doc_->GetData(), nullptr);
  ASSERT_EQ(g_reports.size(), 2u);
  EXPECT_EQ(g_reports[1], "Failed to open document C:\\d\\a00000.zxk: its events cannot be read.");

  // A file that fails leaves the open document as it was, and says why.
  CTrackDoc& open = Open(Track(kQuor, {"6 0 1 0 0"}), ObjectList({"0 1 0 Main"}));
  ASSERT_NE(open.GetData(), nullptr);
  const struct {
    const char *name, *bytes, *told;
  } bad[] = {
      {"empty.zxk", "", "Failed to open document C:\\d\\empty.zxk: the file is empty."},
      {"garbage.zxk", "\177ELF garbage\n", "Failed to open document C:\\d\\garbage.zxk: it is not a track data file."},
  };
  // Each file is opened in the document that already holds good data. The new data must be
  // complete before it replaces the old, or the name "Main" and the two roots would be lost.
  for (const auto& b : bad) {
    sandbox().writeFile(std::string("d/") + b.name, b.bytes);
    EXPECT_FALSE(open.OnOpenDocument((std::string("C:\\d\\") + b.name).c_str()));
    EXPECT_EQ(g_reports.back(), b.told);
    ASSERT_NE(open.GetData(), nullptr) << b.name;
    EXPECT_EQ(open.GetObjectName(0, 1), CString("Main")) << b.name;
    EXPECT_EQ(open.GetRoots().size(), 2u) << b.name;
  }
  zmfc::SetDocumentPrompts(saved);
}

TEST_F(TrackDocument, TimeStampsOutOfOrderWarnWithHelpAndStillLoad) {
  std::string topic;
  // The hook captures a local variable by reference, so it is cleared right after opening, before
  // that variable goes out of scope.
  DocHooks().setHelpTopic = [&](const char* t) { topic = t; };
  // The answer is queued before opening, because the warning box comes up inside OnOpenDocument.
  zt::AnswerMessageBoxes({IDOK});
  CTrackDoc& doc = Open(Track(kQuor, {"6 0 1 0 0 200", "6 1 2 0 0 100"}));
  DocHooks().setHelpTopic = nullptr;
  ASSERT_NE(doc.GetData(), nullptr);
  auto log = zui::MessageBoxLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, "Some time stamps are incorrect.");
  // The help button is part of the warning, and the topic set for it is checked next.
  EXPECT_NE(log[0].type & MB_HELP, 0u);
  EXPECT_EQ(topic, "FAQ");
}

TEST_F(TrackDocument, VornFilesHaveNoGroupsForTheLastKinds) {
  // Kinds 13 and 14 have an empty display name for Vorn and so get no group, even though the list
  // has entries for them. Kind 10 gets one although the track never mentions the pool.
  CTrackDoc& doc = Open(Track(kVorn, {"6 0 1 0 0"}), ObjectList({"0 3 13 Swi", "0 4 14 Exc", "0 2 10 Pool"}));
  EXPECT_EQ(Children(doc.GetRoots()[0]), (std::vector<std::string>{"Task", "MemoryPool"}));
  EXPECT_EQ(doc.FindKindGroup(13), nullptr);
}

TEST_F(TrackDocument, GroupNamesAndTitles) {
  CTrackObj parent("P", FALSE);
  // A null name asks for a default one. The number makes it unique among the parent's children, so
  // an empty parent gives 1.
  EXPECT_EQ(CTrackDoc::MakeUniqueGroupName(nullptr, &parent, nullptr), CString("Group#1"));
  parent.InsertChild(nullptr, new CTrackObj("Group#1", FALSE));
  // InsertChild puts the node after the one given first, and null puts it at the front. Passing
  // the last child therefore appends.
  parent.InsertChild(parent.GetLastChild(), new CTrackObj("Group#2", FALSE));
  parent.InsertChild(parent.GetLastChild(), new CTrackObj("Tasks", FALSE));
  EXPECT_EQ(CTrackDoc::MakeUniqueGroupName(nullptr, &parent, nullptr), CString("Group#3"));
  // A name already taken gets a number from 2 on, the plain name being the first.
  EXPECT_EQ(CTrackDoc::MakeUniqueGroupName("Tasks", &parent, nullptr), CString("Tasks#2"));
  // The last argument is the node being named. It is left out of the comparison, so a group can
  // keep its own name.
  EXPECT_EQ(CTrackDoc::MakeUniqueGroupName("Tasks", &parent, parent.GetLastChild()), CString("Tasks"));

  std::string track = Track(kQuor, {"6 0 1 0 0"});
  // The placeholder is 16 characters long, 8 for "Comment=" and 8 stars, and is replaced whole.
  track.replace(track.find("Comment=********"), 16, "Comment=abcdefghijklmnopqrstuvwxyz0");
  sandbox().writeFile("d/abcdefghi.zxk", track);
  sandbox().writeFile("d/a.zxl", ObjectList({}));
  CTrackDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument("C:\\d\\abcdefghi.zxk"));
  doc.SetPathName("C:\\d\\abcdefghi.zxk", FALSE);
  // The name takes 9 characters, the opening " - [" 4 and the closing bracket 1. That leaves 6 of
  // the 20, three for the comment and three for the dots.
  EXPECT_EQ(doc.GetTitleText(20), CString("abcdefghi - [abc...]"));
  // 14 leaves no room for even the brackets and dots, so the comment is left out altogether.
  EXPECT_EQ(doc.GetTitleText(14), CString("abcdefghi"));
  EXPECT_EQ(doc.GetTitleText(260), CString("abcdefghi - [abcdefghijklmnopqrstuvwxyz0]"));
  EXPECT_EQ(doc.GetTitle(), doc.GetTitleText(260));
}

TEST_F(TrackDocument, RelationsPairEveryNodeOfBothObjectsWithinEachRoot) {
  CTrackDoc& doc = Open(Track(kQuor, {"6 0 1 0 0", "6 1 2 0 0"}));
  CTrackObj* favorites = doc.GetRoots()[1];
  CTrackObj* group = favorites->m_pFirstChild;
  // Two nodes for task 1 and one for task 2 go into the same favorites group. An object may appear
  // in the tree more than once.
  doc.InsertNode(new CTrackObj(0, 1, FALSE), group, group->GetLastChild());
  doc.InsertNode(new CTrackObj(0, 1, FALSE), group, group->GetLastChild());
  doc.InsertNode(new CTrackObj(0, 2, FALSE), group, group->GetLastChild());
  EXPECT_TRUE(doc.IsModified());
  // The scheduling 1 -> 2 is the non-derived event of line 1.
  const CTrackRelation* scheduling = nullptr;
  for (int i = 0; i < doc.GetRelationCount(1); ++i)
    if (doc.GetRelation(1, i)->pEvent->nType == kEvScheduling) scheduling = doc.GetRelation(1, i);
  ASSERT_NE(scheduling, nullptr);
  // The nodes lie in a flat list, two for each pair. "All Objects" gives 1 x 1 pair and the
  // favorites 2 x 1, so three pairs and six nodes. Pairing across the roots would give 3 x 2 pairs
  // and twelve nodes.
  EXPECT_EQ(scheduling->m_nodes.size(), 6u);  // three pairs
  // Even indexes are the first nodes of the pairs, with the pair of the first root ahead of those
  // of the favorites.
  EXPECT_EQ(scheduling->m_nodes[0]->m_pParent, doc.FindKindGroup(0));
  EXPECT_EQ(scheduling->m_nodes[2]->m_pParent, group);
  EXPECT_EQ(scheduling->m_nodes[4]->m_pParent, group);
  for (int i = 0; i < doc.GetRelationCount(1); ++i) {
    // Derived events have no nodes to connect, yet they still take a place in the relation list of
    // their number.
    if (doc.GetRelation(1, i)->pEvent->bDerived) {
      EXPECT_TRUE(doc.GetRelation(1, i)->m_nodes.empty());
    }
  }
  // A bad index within a known event number throws, while an unknown number simply counts 0
  // relations.
  EXPECT_TRUE(ThrowsAndIsFreed<CInvalidArgException>([&] { doc.GetRelation(1, 99); }));
  EXPECT_EQ(doc.GetRelationCount(99), 0);
  doc.DeleteNode(group);
  // Deleting the group takes its nodes out of the relations too, leaving the one pair in "All
  // Objects". Otherwise the relation would point to freed nodes.
  EXPECT_EQ(scheduling->m_nodes.size(), 2u);
}

TEST_F(TrackDocument, FavoritesLiveInTheRegistryAndAreWrittenAnew) {
  DocHooks().isShared = [] { return true; };
  CTrackDoc& doc = Open(Track(kQuor, {"6 0 1 0 0", "6 1 2 0 0"}));
  CTrackObj* favorites = doc.GetRoots()[1];
  CTrackObj* group = favorites->m_pFirstChild;
  // Object 2 goes first and the group after it, so that both kinds of entry are saved at one
  // level.
  doc.InsertNode(new CTrackObj(0, 2, FALSE), group, nullptr);
  CTrackObj* inner = doc.NewGroup("Inner", group, group->GetLastChild());
  doc.InsertNode(new CTrackObj(0, 1, FALSE), inner, nullptr);
  doc.InsertNode(new CTrackObj(0, 77, FALSE), inner, inner->GetLastChild());  // not in "All Objects"
  // Saving the modified document writes the favorites to the registry and clears the modified
  // mark, with no file written by the test.
  EXPECT_TRUE(doc.SaveModified());
  EXPECT_FALSE(doc.IsModified());
  HKEY h{};
  // Reads the key by its full path, to show that the profile functions below work under the
  // registry key and application name set for the app.
  ASSERT_EQ(
      RegOpenKeyExA(HKEY_CURRENT_USER,
                    "Software\\Vantori\\Dararezidiziz\\TimelineSuite\\TimelineScope\\GroupSettings-Default\\Group0", 0,
                    KEY_READ, &h),
      ERROR_SUCCESS);
  RegCloseKey(h);
  const char* key = "GroupSettings-Default\\Group0";
  EXPECT_EQ(app_->GetProfileString(CString(key) + "\\Group0", "GroupName"), CString("Group#1"));
  // An object is stored as its kind and id. Inner is the second child, after Object0, and is found
  // under Group1.
  EXPECT_EQ(app_->GetProfileString(CString(key) + "\\Group0", "Object0"), CString("0 2"));
  EXPECT_EQ(app_->GetProfileString(CString(key) + "\\Group0\\Group1", "GroupName"), CString("Inner"));

  // Saved twice: the same tree (the old one is deleted first).
  doc.DeleteNode(inner);
  doc.SaveFavorites();
  // The default comes back, so the deleted group's key is gone. Writing over the old tree without
  // deleting it would leave Inner to return at the next opening.
  EXPECT_EQ(app_->GetProfileString(CString(key) + "\\Group0\\Group1", "GroupName"), CString(""));

  // A new document reads the favorites back, and the group appears with its one remaining object.
  Open(Track(kQuor, {"6 0 1 0 0", "6 1 2 0 0"}));
  EXPECT_EQ(Children(doc_->GetRoots()[1]), std::vector<std::string>{"Group#1"});
  EXPECT_EQ(Children(doc_->GetRoots()[1]->m_pFirstChild), std::vector<std::string>{"0:2"});
  DocHooks().isShared = nullptr;
}

TEST_F(TrackDocument, NodesTravelThroughTheArchiveAndBadOnesAreRefused) {
  CTrackObj group("G", TRUE);
  group.InsertChild(nullptr, new CTrackObj(0, 5, TRUE));
  auto* sub = new CTrackObj("Sub", TRUE);
  group.InsertChild(group.GetLastChild(), sub);
  sub->InsertChild(nullptr, new CTrackObj(7, 2, TRUE));
  CMemFile mem;
  {
    CArchive ar(&mem, CArchive::store);
    ar << &group;
  }
  mem.SeekToBegin();
  CArchive in(&mem, CArchive::load);
  CObject* read = in.ReadObject(RUNTIME_CLASS(CTrackObj));
  // ReadObject makes a new object that the caller must free, hence the unique_ptr.
  std::unique_ptr<CTrackObj> copy(static_cast<CTrackObj*>(read));
  EXPECT_EQ(copy->m_strName, CString("G"));
  // The group was made with TRUE, but the loaded copy is not fixed: a node that came through an
  // archive can be edited.
  EXPECT_EQ(copy->m_bFixed, 0);
  EXPECT_EQ(Children(copy.get()), (std::vector<std::string>{"0:5", "Sub"}));
  EXPECT_EQ(Children(copy->GetLastChild()), std::vector<std::string>{"7:2"});
  EXPECT_TRUE(ThrowsAndIsFreed<CArchiveException>([&] { copy->Serialize(in); })) << "reading past the end";

  // One node has a kind of -1 and the other an id of -1. Storing them goes through, and it is
  // loading that refuses them.
  for (CTrackObj* bad : {new CTrackObj(-1, 3, FALSE), new CTrackObj(2, -1, FALSE)}) {
    std::unique_ptr<CTrackObj> owned(bad);
    CMemFile m;
    {
      CArchive ar(&m, CArchive::store);
      ar << owned.get();
    }
    m.SeekToBegin();
    CArchive ar(&m, CArchive::load);
    try {
      ar.ReadObject(RUNTIME_CLASS(CTrackObj));
      ADD_FAILURE() << "accepted";
    } catch (CArchiveException* e) {
      EXPECT_EQ(e->m_cause, CArchiveException::badClass);
      // Framework exceptions are caught by pointer and must be freed with Delete.
      e->Delete();
    }
  }
  // The file is empty, so loading may run past its end. Either outcome is accepted here, provided
  // that an exception, if thrown, is a framework one and is freed.
  CMemFile m;
  CArchive loading(&m, CArchive::load);
  try {
    group.Serialize(loading);
  } catch (CException* e) {
    e->Delete();
  }
  try {
    loading << &group;
    ADD_FAILURE() << "stored into a loading archive";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::readOnly);
    e->Delete();
  }
}

TEST_F(TrackDocument, SummariesAndPages) {
  CTrackDoc& doc = Open(
      Track(kQuor, {"6 0 2 0 0", "1 2 -49 4 0 1200", "6 2 3 0 0", "7 3 2 0 0", "6 3 1 0 0", "11 2 0 0 0 \"idle\""}));
  const TrackEvent* call = nullptr;
  const TrackEvent* hdrend = nullptr;
  const TrackEvent* other = doc.GetOtherList();
  for (const TrackEvent* e = doc.GetData()->pFirstEvent; e; e = e->pNext) {
    if (e->nType == kEvSystemCall) call = e;
    if (e->nType == kEvWarning && e->text == "Missing HDREND") hdrend = e;
  }
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(doc.GetEventSummary(call), CString("Systemcall CRE_SEM (Sem(4)) by Task(2) [1200 usec]"));
  ASSERT_NE(hdrend, nullptr);
  EXPECT_EQ(doc.GetEventSummary(hdrend), CString("Warning: Missing HDREND (CycHdr(3))"));
  // The caller owns the page.
  std::unique_ptr<CTrackPropertyPage> page(doc.CreateEventPropertyPage(hdrend));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->m_strTitle, CString("Warning"));
  ASSERT_EQ(page->m_rows.size(), 3u);
  EXPECT_EQ(page->m_rows[1].second, CString("CycHdr(3)"));
  EXPECT_EQ(page->m_rows[2], std::make_pair(CString("Object Type:"), CString("Cyclic Handler")));

  ASSERT_NE(other, nullptr);
  page.reset(doc.CreateEventPropertyPage(other));
  // An other event shows its parameters first and its text last as the option. The first parameter
  // is given by name with the number behind it.
  ASSERT_EQ(page->m_rows.size(), 5u);
  EXPECT_EQ(page->m_rows[0], std::make_pair(CString("Parameter[0]"), CString("Idle (2)")));
  EXPECT_EQ(page->m_rows[4], std::make_pair(CString("Option:"), CString("idle")));

  // A derived task status has no text and no page.
  const TrackEvent* derived = doc.GetData()->pFirstEvent;
  while (derived && !derived->bDerived) derived = derived->pNext;
  ASSERT_NE(derived, nullptr);
  EXPECT_EQ(doc.GetEventSummary(derived), CString());
  EXPECT_EQ(doc.CreateEventPropertyPage(derived), nullptr);
  // The first non-empty summary of a number; none for a number only derived
  // events carry.
  const TrackObject* task2 = doc.GetObject(0, 2);
  // The search starts in task 2's own list at the given event and passes over events of that
  // number whose summary is empty.
  EXPECT_EQ(doc.GetEventSummaryAt(task2->pFirstEvent, 1), doc.GetEventSummary(call));
  const TrackObject* task3 = doc.GetObject(0, 3);
  EXPECT_EQ(doc.GetEventSummaryAt(task3->pFirstEvent, 2), CString());
}

TEST_F(TrackDocument, I4ServiceCallsShowTheirErrorCode) {
  // In the I4 edition the fifth number of a call line, here 7, is the call's error code.
  CTrackDoc& doc = Open(Track(kQuorI4, {"6 0 1 0 0", "1 1 46 4 7"}));
  const TrackEvent* call = doc.GetObject(0, 1)->pLastEvent;
  ASSERT_EQ(call->nType, kEvSystemCall);
  // 7 is not in the error table, so the summary can say only UNKNOWN. The page adds the number, so
  // the value is not lost.
  EXPECT_EQ(doc.GetEventSummary(call), CString("Servicecall Osmo_WAI_SEM (UNKNOWN) (Sem(4)) by Task(1)"));
  std::unique_ptr<CTrackPropertyPage> page(doc.CreateEventPropertyPage(call));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->m_strTitle, CString("ServiceCall"));
  ASSERT_EQ(page->m_rows.size(), 4u);
  EXPECT_EQ(page->m_rows[3], std::make_pair(CString("Error Code:"), CString("UNKNOWN(7)")));
}

}  // namespace
}  // namespace timeline
