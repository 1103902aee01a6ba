// The object tree view over a track document: the tree and its texts and
// images, groups made and renamed, the clipboard, dragging within and into
// "Favorites", and finding an object's row.
#include "timeline/trackobjview.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "shell/oledd.h"
#include "ui/menu.h"
#include "ui/zui.h"
#include "win/globalmem.h"
#include "viewfixture.h"

namespace timeline::test {
namespace {

// Puts one object tree in a plain frame, without splitter or chart. OpenTrack has to come first
// because MakeView hands the fixture's document to the view; the tests then act through selection,
// commands and messages and check both the rows and the document's nodes.
class ObjView : public ViewTest {
 protected:
  // Returns null when the frame cannot be created. The height matters to tests that depend on
  // which rows are in view. InitialUpdateFrame makes the new view the active one, which is how it
  // is fetched afterwards.
  CTrackObjView* MakeView(int height = 400) {
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CTrackObjView);
    context.m_pCurrentDoc = doc.get();
    frame = new CFrameWnd;
    if (!frame->Create(nullptr, "Objects", WS_OVERLAPPEDWINDOW, CRect(0, 0, 360, height), nullptr, nullptr, 0,
                       &context))
      return nullptr;
    frame->InitialUpdateFrame(doc.get(), TRUE);
    view = static_cast<CTrackObjView*>(frame->GetActiveView());
    return view;
  }
  // Both accessors depend on the order of the document's roots: "All Objects" first, "Favorites"
  // second.
  CTrackObj* All() const { return doc->GetRoots()[0]; }
  CTrackObj* Favorites() const { return doc->GetRoots()[1]; }
  // Collects the direct children only, in their order in the tree, so comparing two results says
  // nothing about deeper levels.
  static std::vector<std::string> Texts(CTrackObjView* v, TreeNode* parent) {
    std::vector<std::string> out;
    for (TreeNode* i = v->GetChildItem(parent); i; i = v->GetNextSiblingItem(i))
      out.push_back(std::string(v->GetItemText(i)));
    return out;
  }
  // Whether the command is enabled for the view's selection.
  bool Enabled(UINT id) {
    // The flag starts false and only a call of Enable can set it, so a command whose handler is
    // absent or never calls Enable counts as disabled.
    struct Probe : CCmdUI {
      bool on = false;
      void Enable(BOOL b) override { on = b != FALSE; }
    } probe;
    probe.m_nID = id;
    probe.DoUpdate(view, FALSE);
    return probe.on;
  }
  // Sent, not posted, so the command's work is done when this returns and the tests can check its
  // result at once.
  void Command(UINT id) { view->SendMessage(WM_COMMAND, id); }

  CTrackObjView* view = nullptr;
};

TEST_F(ObjView, TheTreeShowsTheDocumentsRootsWithTextsAndImages) {
  ASSERT_NE(OpenTrack(SmallTrack(), SmallObjects()), nullptr);
  ASSERT_NE(MakeView(), nullptr);
  EXPECT_EQ(view->GetRowHeight(), 32);
  EXPECT_EQ(view->GetIndent(), 35);
  TreeNode* all = view->GetRootItem();
  ASSERT_NE(all, nullptr);
  TreeNode* favorites = view->GetNextSiblingItem(all);
  ASSERT_NE(favorites, nullptr);
  const std::string total = doc->GetRunTime()->GetTotalText();
  EXPECT_FALSE(total.empty());
  // The item text is the node's name followed directly by its run-time text. "Favorites" has no
  // such text, so its row is the bare name.
  EXPECT_EQ(std::string(view->GetItemText(all)), "All Objects" + total);
  EXPECT_EQ(std::string(view->GetItemText(favorites)), "Favorites");
  EXPECT_EQ(Texts(view, favorites), std::vector<std::string>{"Group#1"});
  EXPECT_EQ(view->GetCaretItem(), all);  // neither selected nor expanded
  EXPECT_EQ(view->GetSelectedItem(), nullptr);
  EXPECT_EQ(view->GetItemState(all, TVIS_EXPANDED), 0u);
  // Images: fixed group 1, group 0, task 2, semaphore 10 (Quor).
  EXPECT_EQ(all->image, 1);
  EXPECT_EQ(view->GetChildItem(favorites)->image, 0);
  TreeNode* tasks = view->GetChildItem(all);
  TreeNode* main = view->GetChildItem(tasks);
  while (main && view->NodeOf(main)->m_nId != 1) main = view->GetNextSiblingItem(main);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->image, 2);
  EXPECT_EQ(std::string(view->GetItemText(main)), "Main" + doc->GetRunTime()->GetTaskText(1, 0));
  // These nodes are in no tree: the image is chosen from the node's kind alone. Kind 7 gives 10,
  // and kind 16, which has no image, gives -1.
  CTrackObj semaphore(7, 4, FALSE), noKind(16, 1, FALSE), task0(0, 0, FALSE);
  EXPECT_EQ(view->GetObjectImage(&semaphore), 10);
  EXPECT_EQ(view->GetObjectImage(&noKind), -1);
  EXPECT_EQ(std::string(view->GetItemTextFor(&task0)), std::string(doc->GetNodeDisplayName(&task0)));
  // Goes from a document node to its row, the opposite way to NodeOf.
  EXPECT_EQ(view->FindNode(All()->m_pFirstChild), tasks);
  EXPECT_EQ(view->SendMessage(WM_HELPHITTEST), static_cast<LRESULT>(kObjViewHelpContext));
}

TEST_F(ObjView, CopyingAllObjectsIntoFavoritesMakesAnEditableGroup) {
  ASSERT_NE(OpenTrack(SmallTrack(), SmallObjects()), nullptr);
  ASSERT_NE(MakeView(), nullptr);
  // Added after the view is made, so its list holds only the hints that the following commands
  // cause.
  AddHintView();
  TreeNode* all = view->GetRootItem();
  TreeNode* group1 = view->GetChildItem(view->GetNextSiblingItem(all));
  view->SelectItem(all);
  EXPECT_TRUE(Enabled(kCmdCopy));
  // A fixed node can be copied but not deleted, and it takes neither a new group nor a paste.
  EXPECT_FALSE(Enabled(kCmdDelete));  // fixed
  EXPECT_FALSE(Enabled(kCmdNewGroup));
  EXPECT_FALSE(Enabled(kCmdPaste));
  Command(kCmdCopy);
  view->SelectItem(group1);
  EXPECT_TRUE(Enabled(kCmdPaste));
  Command(kCmdPaste);
  // One hint for the whole pasted subtree, and none for the copy to the clipboard or the changes
  // of selection.
  EXPECT_EQ(hintView->hints, std::vector<LPARAM>{kHintAdd});
  TreeNode* copy = view->GetChildItem(group1);
  ASSERT_NE(copy, nullptr);
  CTrackObj* node = view->NodeOf(copy);
  EXPECT_EQ(std::string(node->m_strName), "All Objects");
  // The copy loses the source's fixed flag, which is what allows renaming and deleting it below
  // and gives it the plain group image 0 in place of 1.
  EXPECT_FALSE(node->m_bFixed);
  EXPECT_EQ(node->m_pParent, view->NodeOf(group1));
  EXPECT_EQ(std::string(view->GetItemText(copy)), "All Objects" + doc->GetRunTime()->GetTotalText());
  EXPECT_EQ(Texts(view, copy), Texts(view, all));
  EXPECT_EQ(copy->image, 0);
  view->SelectItem(copy);
  EXPECT_TRUE(Enabled(kCmdRenameGroup));
  EXPECT_TRUE(Enabled(kCmdDelete));
  // Another track opened: the clipboard is no longer this program's.
  ASSERT_NE(OpenTrack(SmallTrack(), SmallObjects(), "a00001.zxk"), nullptr);
  // The group is looked up again from the root, since row pointers taken before the second
  // OpenTrack may no longer be valid.
  view->SelectItem(view->GetChildItem(view->GetNextSiblingItem(view->GetRootItem())));
  EXPECT_FALSE(Enabled(kCmdPaste));
}

TEST_F(ObjView, RenamingKeepsSiblingNamesUniqueAndSkipsNoChange) {
  ASSERT_NE(OpenTrack(SmallTrack(), SmallObjects()), nullptr);
  ASSERT_NE(MakeView(), nullptr);
  TreeNode* favorites = view->GetNextSiblingItem(view->GetRootItem());
  view->SelectItem(favorites);
  Command(kCmdNewGroup);  // Group#2 at the end, not shown
  EXPECT_EQ(Texts(view, favorites), (std::vector<std::string>{"Group#1", "Group#2"}));
  EXPECT_EQ(view->GetItemState(favorites, TVIS_EXPANDED), 0u);
  AddHintView();
  TreeNode* second = view->GetNextSiblingItem(view->GetChildItem(favorites));
  view->SelectItem(second);
  struct Case {
    const char* typed;
    const char* result;
    long hints;
  };
  // The counts are running totals, because the hint list is never cleared. "Group#1" is taken by
  // the sibling and becomes "Group#1#2", the first hint. An empty name and the unchanged name add
  // none, so the total stays 1 until "Fast" makes it 2.
  for (const Case& c : {Case{"Group#1", "Group#1#2", 1}, Case{"", "Group#1#2", 1}, Case{"Group#1#2", "Group#1#2", 1},
                        Case{"Fast", "Fast", 2}}) {
    // "Favorites" is still collapsed, so the row has to be brought into view before its label can
    // be edited.
    view->EnsureVisible(second);
    Command(kCmdRenameGroup);
    CEdit* edit = view->GetEditControl();
    ASSERT_NE(edit, nullptr) << c.typed;
    EXPECT_FALSE(Enabled(kCmdDelete));  // while editing
    edit->SetWindowText(c.typed);
    // Return ends the editing within this call, so the row's text can be checked straight after
    // it.
    edit->SendMessage(WM_CHAR, VK_RETURN);
    EXPECT_EQ(std::string(view->GetItemText(second)), c.result) << c.typed;
    EXPECT_EQ(std::count(hintView->hints.begin(), hintView->hints.end(), kHintRename), c.hints) << c.typed;
  }
  // Neither "All Objects", its folders, "Favorites" nor references are renamed.
  EXPECT_EQ(view->EditLabel(view->GetRootItem()), nullptr);
  EXPECT_EQ(view->EditLabel(favorites), nullptr);
}

TEST_F(ObjView, DragEffectsFollowTheSourceAndTheTarget) {
  ASSERT_NE(OpenTrack(SmallTrack(), SmallObjects()), nullptr);
  ASSERT_NE(MakeView(600), nullptr);
  TreeNode* all = view->GetRootItem();
  TreeNode* favorites = view->GetNextSiblingItem(all);
  TreeNode* group1 = view->GetChildItem(favorites);
  view->SelectItem(group1);
  // The inner group may carry its parent's name, since names need to be unique among siblings
  // only.
  Command(kCmdNewGroup);  // Group#1 > Group#1
  TreeNode* inner = view->GetChildItem(group1);
  TreeNode* tasks = view->GetChildItem(all);
  // The drag point is taken from the target's row rectangle, so the rows used as targets must be
  // expanded and in view; the greater window height helps with that.
  view->EnsureVisible(view->GetChildItem(tasks));
  view->EnsureVisible(inner);
  // Plays one drag-over step without a real drag. The node goes into m_pDragNode because the view
  // has to know the source to refuse its own parent or subtree, and the point is the middle of the
  // target's row. The data object is released before the data source behind it is deleted.
  auto over = [&](TreeNode* source, TreeNode* target, DWORD keys) {
    COleDataSource* data = view->CreateDataSource(view->NodeOf(source));
    COleDataObject object;
    object.Attach(data->GetDataObject(), FALSE);
    doc->m_pDragNode = view->NodeOf(source);
    CRect r;
    view->GetClientItemRect(target, &r, 2);
    const DWORD effect = view->OnDragOver(&object, keys, r.CenterPoint());
    doc->m_pDragNode = nullptr;
    object.Release();
    delete data;
    return effect;
  };
  TreeNode* task = view->GetChildItem(tasks);
  EXPECT_EQ(over(task, group1, 0), static_cast<DWORD>(DROPEFFECT_COPY));  // fixed source: copy only
  EXPECT_EQ(over(task, tasks, 0), static_cast<DWORD>(DROPEFFECT_NONE));   // fixed target
  EXPECT_EQ(over(inner, favorites, 0), static_cast<DWORD>(DROPEFFECT_MOVE));
  EXPECT_EQ(over(inner, favorites, MK_CONTROL), static_cast<DWORD>(DROPEFFECT_COPY));
  // Moving a group beneath itself would cut it off from the tree, while a copy is an independent
  // subtree, so Control turns the refusal into a copy.
  EXPECT_EQ(over(group1, inner, 0), static_cast<DWORD>(DROPEFFECT_NONE));  // into its own subtree
  EXPECT_EQ(over(group1, inner, MK_CONTROL), static_cast<DWORD>(DROPEFFECT_COPY));
  // A move to the present parent would change nothing and is refused; a copy there adds a second
  // node and is allowed.
  EXPECT_EQ(over(inner, group1, 0), static_cast<DWORD>(DROPEFFECT_NONE));  // its own parent
  EXPECT_EQ(over(inner, group1, MK_CONTROL), static_cast<DWORD>(DROPEFFECT_COPY));
  // OnDragOver leaves the target highlighted, and OnDragLeave has to clear it.
  EXPECT_EQ(view->GetDropHilightItem(), group1);
  view->OnDragLeave();
  EXPECT_EQ(view->GetDropHilightItem(), nullptr);
}

TEST_F(ObjView, ADragWithinFavoritesMovesTheGroup) {
  ASSERT_NE(OpenTrack(SmallTrack(), SmallObjects()), nullptr);
  ASSERT_NE(MakeView(600), nullptr);
  TreeNode* favorites = view->GetNextSiblingItem(view->GetRootItem());
  view->SelectItem(favorites);
  Command(kCmdNewGroup);  // Group#2
  view->EnsureVisible(view->GetChildItem(favorites));
  TreeNode* group1 = view->GetChildItem(favorites);
  TreeNode* group2 = view->GetNextSiblingItem(group1);
  CRect to;
  view->GetClientItemRect(group2, &to, 2);
  CPoint screen = to.CenterPoint();
  view->ClientToScreen(&screen);
  // The hook stands in for the system's drag loop. It checks the effects offered for a group that
  // is not fixed, move included, and returns the points that the simulated drag visits.
  zsh::SetDragDropHook([&](IDataObject*, DWORD okEffects) {
    EXPECT_EQ(okEffects, static_cast<DWORD>(DROPEFFECT_SCROLL | DROPEFFECT_COPY | DROPEFFECT_MOVE));
    zsh::DragPlan plan;
    plan.steps = {{view->m_hWnd, screen}, {view->m_hWnd, screen}};  // enter, then over
    return plan;
  });
  CRect from;
  view->GetClientItemRect(group1, &from, 1);
  ::PostMessageA(view->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.left + 30, from.top + 40));
  // The mouse move is posted before this call because the button handler does not return until the
  // drag is over. The queued move lies 26 pixels right and 36 down from the press, far enough to
  // count as a drag and not a click.
  view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.left + 4, from.top + 4));
  zsh::SetDragDropHook(nullptr);
  EXPECT_EQ(Texts(view, favorites), std::vector<std::string>{"Group#2"});
  TreeNode* moved = view->GetChildItem(view->GetChildItem(favorites));
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(std::string(view->GetItemText(moved)), "Group#1");
  EXPECT_EQ(doc->m_pDragNode, nullptr);
  // The tree and the document must agree: the moved row's node is also the first child of Group#2
  // in the document.
  EXPECT_EQ(Favorites()->m_pFirstChild->m_pFirstChild, view->NodeOf(moved));
}

TEST_F(ObjView, ShowObjectPrefersTheRowInViewElseTheLastOccurrence) {
  ASSERT_NE(OpenTrack(SmallTrack(), SmallObjects()), nullptr);
  ASSERT_NE(MakeView(160), nullptr);  // about four rows
  TreeNode* favorites = view->GetNextSiblingItem(view->GetRootItem());
  TreeNode* group1 = view->GetChildItem(favorites);
  // A copy of task 2 in Favorites.
  view->InsertObjectAt(new CTrackObj(0, 2, FALSE), group1);
  // Scrolled to the top so that the copy put into the collapsed group is not in view when the
  // search begins.
  view->ScrollTo(CPoint(0, 0));
  // Task 2 now occurs twice and neither row is in view, so the later one in tree order, the copy
  // under "Favorites", is chosen and its groups are opened.
  TreeNode* shown = view->ShowObject(0, 2);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(view->NodeOf(view->GetParentItem(shown)), view->NodeOf(group1));  // in Favorites
  EXPECT_FALSE(view->IsItemHidden(shown));
  // Now the one in All Objects is made visible and is in view: it wins.
  TreeNode* tasks = view->GetChildItem(view->GetRootItem());
  view->Expand(tasks, TVE_EXPAND);
  view->Expand(view->GetRootItem(), TVE_EXPAND);
  view->ScrollTo(CPoint(0, 0));
  TreeNode* inAll = view->GetChildItem(tasks);
  while (inAll && view->NodeOf(inAll)->m_nId != 2) inAll = view->GetNextSiblingItem(inAll);
  // Brings the row under "All Objects" into view, which reverses the choice although the copy in
  // "Favorites" still comes later in the tree.
  view->EnsureVisible(inAll);
  EXPECT_EQ(view->ShowObject(0, 2), inAll);
  // An object that occurs nowhere gives null.
  EXPECT_EQ(view->ShowObject(9, 99), nullptr);
}

TEST_F(ObjView, DeleteAndCutRemoveTheNodeAndTellTheOtherViews) {
  ASSERT_NE(OpenTrack(SmallTrack(), SmallObjects()), nullptr);
  ASSERT_NE(MakeView(), nullptr);
  AddHintView();
  TreeNode* favorites = view->GetNextSiblingItem(view->GetRootItem());
  view->SelectItem(favorites);
  Command(kCmdNewGroup);
  view->SelectItem(view->GetChildItem(favorites));
  Command(kCmdCut);
  EXPECT_EQ(Texts(view, favorites), std::vector<std::string>{"Group#2"});
  view->SelectItem(view->GetChildItem(favorites));
  Command(kCmdDelete);
  EXPECT_EQ(view->GetChildItem(favorites), nullptr);
  EXPECT_EQ(Favorites()->m_pFirstChild, nullptr);
  // The new group gives the add, the cut and the delete one delete hint each; to the other views a
  // cut looks the same as a delete.
  EXPECT_EQ(hintView->hints, (std::vector<LPARAM>{kHintAdd, kHintDelete, kHintDelete}));
  // Paste of the cut group back into Favorites.
  EXPECT_EQ(view->GetSelectedItem(), favorites);
  Command(kCmdPaste);
  // Deleting Group#2 did not touch the clipboard, so the paste brings back Group#1, which was cut
  // earlier.
  EXPECT_EQ(Texts(view, favorites), std::vector<std::string>{"Group#1"});
}

TEST_F(ObjView, TheContextMenuOpensInTheClientAreaAndItsCommandsReachTheView) {
  ASSERT_NE(OpenTrack(SmallTrack(), SmallObjects()), nullptr);
  ASSERT_NE(MakeView(), nullptr);
  // The menu is expected to be owned by this frame, and its commands go through it to the view.
  // The pointer is cleared at the end, before the frame goes.
  app->m_pMainWnd = frame;
  TreeNode* favorites = view->GetNextSiblingItem(view->GetRootItem());
  view->SelectItem(favorites);
  CRect client;
  view->GetClientRect(&client);
  view->ClientToScreen(&client);
  std::vector<CPoint> at;
  std::vector<UINT> ids;
  // Takes the place of the menu's own loop: it records the position and the item ids and answers
  // New Group both times, so no user is needed.
  zui::SetTrackPopupMenuHook([&](HMENU menu, UINT flags, int x, int y, HWND owner) -> UINT {
    at.emplace_back(x, y);
    EXPECT_TRUE(flags & TPM_RIGHTBUTTON);
    EXPECT_EQ(owner, frame->m_hWnd);
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) ids.push_back(::GetMenuItemID(menu, i));
    return kCmdNewGroup;
  });
  view->SendMessage(WM_CONTEXTMENU, static_cast<WPARAM>(view->m_hWnd.v), MAKELPARAM(client.left + 20, client.top + 30));
  ::SetCursorPos(client.right + 50, client.bottom + 50);
  // Both coordinates are -1, which Windows sends when the menu is opened from the keyboard. The
  // place then has to come from somewhere else, and the cursor was just put outside the client
  // area.
  view->SendMessage(WM_CONTEXTMENU, static_cast<WPARAM>(view->m_hWnd.v), MAKELPARAM(0xFFFF, 0xFFFF));
  zui::SetTrackPopupMenuHook(nullptr);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_EQ(at[0], CPoint(client.left + 20, client.top + 30));
  EXPECT_EQ(at[1], client.TopLeft());  // neither the point nor the cursor in the client area
  // The ids of both openings follow one another in one list, and a separator has the id 0.
  EXPECT_EQ(ids, (std::vector<UINT>{kCmdCut, kCmdCopy, kCmdPaste, kCmdDelete, 0, kCmdNewGroup, kCmdRenameGroup, 0,
                                    kCmdProperty, kCmdCut, kCmdCopy, kCmdPaste, kCmdDelete, 0, kCmdNewGroup,
                                    kCmdRenameGroup, 0, kCmdProperty}));
  zui::PumpUntilIdle();  // the posted commands, through the frame to the view
  // Group#1 was there from the start, and each of the two menus posted one New Group. They appear
  // only after the queue is emptied.
  EXPECT_EQ(Texts(view, favorites), (std::vector<std::string>{"Group#1", "Group#2", "Group#3"}));
  app->m_pMainWnd = nullptr;
}

TEST_F(ObjView, PropertyShowsTheObjectsPage) {
  ASSERT_NE(OpenTrack(SmallTrack(), SmallObjects()), nullptr);
  ASSERT_NE(MakeView(), nullptr);
  std::vector<std::string> shown;
  // Replaces the property page and keeps what it would show: an icon, the name, the kind's name
  // and the id as text.
  ViewHooks().showObjectProperty = [&](CWnd*, HICON icon, const CString& name, const CString& kind, const CString& id) {
    EXPECT_TRUE(icon);
    shown = {std::string(name), std::string(kind), std::string(id)};
  };
  TreeNode* tasks = view->GetChildItem(view->GetRootItem());
  view->SelectItem(tasks);
  EXPECT_FALSE(Enabled(kCmdProperty));  // a group
  TreeNode* worker = view->GetChildItem(tasks);
  while (worker && view->NodeOf(worker)->m_nId != 2) worker = view->GetNextSiblingItem(worker);
  ASSERT_NE(worker, nullptr);
  view->SelectItem(worker);
  EXPECT_TRUE(Enabled(kCmdProperty));
  Command(kCmdProperty);
  EXPECT_EQ(shown, (std::vector<std::string>{"Worker", std::string(doc->GetKindDisplayName(0)), "2"}));
}

TEST_F(ObjView, UnreadableDataIsReportedAndInsertsNothing) {
  ASSERT_NE(OpenTrack(SmallTrack(), SmallObjects()), nullptr);
  ASSERT_NE(MakeView(), nullptr);
  COleDataSource source;
  // The bytes are offered under the tree's own clipboard format, so the view accepts the format
  // and fails only when it reads the contents.
  source.CacheGlobalData(kTrackObjFormat, zw::GlobalFromBytes("junk", 4));
  COleDataObject object;
  object.Attach(source.GetDataObject(), FALSE);
  // The answer has to be queued before the read, which shows a message box and would otherwise
  // have nobody to close it.
  zui::QueueMessageBoxAnswer(IDOK);
  EXPECT_EQ(view->ReadDataObject(&object), nullptr);
  ASSERT_EQ(zui::MessageBoxLog().size(), 1u);
  EXPECT_NE(zui::MessageBoxLog()[0].text.find("DataSource"), std::string::npos) << zui::MessageBoxLog()[0].text;
  object.Release();
  // A missing object, as the failed read returns it, is refused and not inserted.
  EXPECT_FALSE(view->InsertObjectAt(nullptr, view->GetRootItem()));
  EXPECT_FALSE(view->InsertObjectAt(new CTrackObj(0, 1, FALSE), view->GetRootItem()));  // fixed target
}

}  // namespace
}  // namespace timeline::test
