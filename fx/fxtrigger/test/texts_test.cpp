// The display text and image index of breaks, event points and connections.
#include <gtest/gtest.h>

#include "fixture.h"

namespace fxtest {
namespace {

// Checks the strings and image numbers by which breaks, event points and connections are shown.
// Events are put at chosen places of the event object's list, and the token that comes back is
// used to ask for the text or the image. Many checks change a stored event in place and ask again,
// which works because the text is built from the event's current fields. The marker test at the
// end asks by address instead and gets one image for all events there.
class TextTest : public EventObjectFixture {
 protected:
  // Registers trigger 0 as "Break": an item with Trigger 0 shows that name, one with -1 shows no
  // trigger.
  void SetUp() override {
    EventObjectFixture::SetUp();
    ev->AddUserTrigger(0, CComBSTR("Break").m_str);
  }
  std::string Text(ULONG item) {
    CComBSTR text;
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_EQ(ev->GetEventText(item, &text.m_str), S_OK);
    return text.ToAnsi();
  }
  static zc::ComPtr<FakeEventInfo> RangeEvent() {
    auto e = MakeEvent(fxtrigger::kEvent);
    e->d.AddressType = 3;
    e->d.AddressCondition = 5;
    e->d.AddressS = "0x100";
    e->d.AddressE = "0x1FF";
    e->d.Status = "write";
    e->d.Trigger = 0;
    return e;
  }
};

TEST_F(TextTest, Breaks) {
  // Fills places 0 to 2 so that the soft break lands on 3, the number its text starts with.
  for (int i = 0; i < 3; ++i) SeedAt(static_cast<std::size_t>(i), MakeEvent(fxtrigger::kHard).Get());
  auto soft = MakeEvent(fxtrigger::kSoft);
  soft->d.AddressSValue = 0x1000;
  const ULONG s = ev->m_Events.Put(3, soft.Get());
  EXPECT_EQ(Text(s), "(3)[S]0x00001000");

  auto hard = MakeEvent(fxtrigger::kHard);
  // With a source file the text gives name and line instead of the address. The path mixes both
  // separators, and the directory is cut at either.
  hard->d.SourceFile = "C:\\work\\src/main.c";
  hard->d.LineS = 12;
  const ULONG h = ev->m_Events.Put(0, hard.Get());
  EXPECT_EQ(Text(h), "(0)[H]\"main.c\":12");
}

TEST_F(TextTest, EventPoints) {
  ev->m_Events.Put(0, MakeEvent(fxtrigger::kHard).Get());
  auto e = RangeEvent();
  const ULONG item = ev->m_Events.Put(1, e.Get());
  EXPECT_EQ(Text(item), "(1)0x100<=A<=0x1FF{write}{Break}");
  // A data condition puts the address part in parentheses and adds the value, with the mask 255
  // written as [0xff].
  e->d.DataCondition = 1;
  e->d.DataS = "0x55";
  e->d.DataMaskValue = 255;
  EXPECT_EQ(Text(item), "(1)(0x100<=A<=0x1FF)==0x55[0xff]{write}{Break}");
  e->d.StatusValue = 0x40;
  EXPECT_EQ(Text(item), "(1)0x100<=A<=0x1FF{write}{Break}") << "no data part";
  e->d.StatusValue = 0x800000;
  e->d.Status = "";
  e->d.Trigger = -1;
  // A pass count of 1 leaves no trace in the text, while 3 below adds {pass:3}.
  e->d.PassCount = 1;
  EXPECT_EQ(Text(item), "(1)==0x55[0xff]{}") << "no address part, empty status braces";
  e->d.PassCount = 3;
  e->d.PassCountText = "3";
  e->d.Repeat = 16;
  e->d.Name = "N";
  EXPECT_EQ(Text(item), "(1)==0x55[0xff]{N}{pass:3}{}{Repeat:Off}");
}

TEST_F(TextTest, ConnectionsAndUnknownItems) {
  const ULONG sequence = KeepConnection(fxtrigger::kItemSequence, 257);
  dynamic_cast<FakeEventConnectInfo*>(ev->FindConnection(sequence))->trigger = 0;
  EXPECT_EQ(Text(sequence), "Sequence1(Break)");
  // A known item without a text still succeeds, with an empty string and image -1; an unknown
  // token is reported as kEventNoItem.
  const ULONG seqClear = ev->StoreSeqClear(zc::MakeObject<FakeSeqClearInfo>().Get());
  EXPECT_EQ(Text(seqClear), "");
  LONG image = 0;
  EXPECT_EQ(ev->GetEventImageIndex(seqClear, &image), S_OK);
  EXPECT_EQ(image, -1);
  BSTR text = nullptr;
  EXPECT_EQ(ev->GetEventText(0x9999, &text), fxtrigger::kEventNoItem);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(ev->GetEventImageIndex(0x9999, &image), fxtrigger::kEventNoItem);
  EXPECT_EQ(image, -1);
}

TEST_F(TextTest, Images) {
  auto a = MakeEvent(fxtrigger::kEvent);
  auto b = MakeEvent(fxtrigger::kEvent);
  const ULONG set = KeepConnection(fxtrigger::kItemAnd, 0, {a.Get(), b.Get()}, nullptr, 1);
  const ULONG unset = KeepConnection(fxtrigger::kItemAnd, 1, {}, nullptr, 0);
  LONG image = 0;
  ASSERT_EQ(ev->GetEventImageIndex(set, &image), S_OK);
  EXPECT_EQ(image, 23);
  ASSERT_EQ(ev->GetEventImageIndex(unset, &image), S_OK);
  EXPECT_EQ(image, 27);
  // The flag is global and not part of the event object, so it is put back at the end. While it is
  // on, the same connection changes from image 23 to 75.
  fxtrigger::g_EventsDisabled = TRUE;
  ASSERT_EQ(ev->GetEventImageIndex(set, &image), S_OK);
  EXPECT_EQ(image, 75);
  fxtrigger::g_EventsDisabled = FALSE;
}

}  // namespace
}  // namespace fxtest

namespace fxtest {
namespace {

class MarkerTest : public EventFixture {};

TEST_F(MarkerTest, SeveralEventsAtOneAddressKeepTheMarker) {
  for (int i = 0; i < 2; ++i) {
    auto e = MakeEvent(fxtrigger::kSoft);
    e->d.AddressCondition = 1;
    e->d.AddressType = 2;
    e->d.AddressSValue = 0x400;
    Seed(e.Get());
  }
  LONG image = -1;
  ASSERT_EQ(fn->GetAddressMarkerImage(0x400, &image), S_OK);
  EXPECT_EQ(image, 51 * 10 + 2) << "the first event's image, all set";
  // Marks only the second event as unset. The marker keeps its base of 510, but the part added to
  // it goes from 2 to 4.
  fn->unsetItems.push_back(fn->m_Events.TokenAt(1));
  ASSERT_EQ(fn->GetAddressMarkerImage(0x400, &image), S_OK);
  EXPECT_EQ(image, 51 * 10 + 4);
}

}  // namespace
}  // namespace fxtest
