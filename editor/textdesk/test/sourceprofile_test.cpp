// The source profile's tables and look-ups.
#include "textdesk/sourceprofile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "scribeconf/scribeconf.h"
#include "scripted_object.h"
#include "textdesk/dbglink.h"
#include "textdesk_support.h"

namespace textdesk_test {
namespace {

// Feeds profile texts to SourceProFile and checks the tables and look-ups it builds from them.
// UseProfile has to come before a profile is constructed, because the constructor reads the tag
// and menu tables. The disabled extensions are read separately by ReadDisabledExtensions, which
// also depends on the CPU name, so UseFileView goes before that call. TearDown empties the shared
// partner table so that no test sees another's file view.
class SourceProfileTest : public TextDeskTest {
 protected:
  void TearDown() override {
    textdesk::Partners().Clear();
    TextDeskTest::TearDown();
  }
  // A file view service that knows the given project files (by any
  // spelling of their name) and excludes the listed ones from the build.
  void UseFileView(const char* cpu, std::map<std::string, std::string> known, std::set<std::string> excluded) {
    // The lambdas below run after this method has returned, so they hold copies of the name, the
    // map and the set.
    view_ = NewScripted();
    const std::string cpuName = cpu;
    view_->members["GetCPUName"] = [cpuName](ScriptArgs& a) {
      ScriptedObject::PutText(*a[0], cpuName.c_str());
      return S_OK;
    };
    // An unknown file is answered with S_OK and an empty text, so a caller has to test the text
    // and not the result code. The look-up is exact, including case.
    view_->members["GetFileData"] = [known](ScriptArgs& a) {
      const auto it = known.find(ScriptedObject::Text(*a[1]));
      ScriptedObject::PutText(*a[2], it == known.end() ? "" : it->second.c_str());
      return S_OK;
    };
    view_->members["IsFileExcluded"] = [excluded](ScriptArgs& a) {
      *a[3]->pboolVal = excluded.count(ScriptedObject::Text(*a[2])) ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    };
    textdesk::Partners().fileView = view_.Get();
  }

  zc::ComPtr<ScriptedObject> view_;
};

TEST_F(SourceProfileTest, TagsAndMenuEntries) {
  // Row 01 has just its number and menu row 01 has no keys at all, so both show the defaults. The
  // row number is the two digits that end each key.
  UseProfile(
      "[SourceService]\nTagCount=2\nTagNumber______00=222\nTagBitmapIndex_00=3\nTagBitmapcolumn00=1\n"
      "TagBitmapLayer_00=7\nTagInvertLine__00=20\nTagUnderline___00=1\nTagToolHint____00=Break\n"
      "TagNumber______01=401\n"
      "PopupMenuCount=2\nPopupMenuStyle__00=0\nPopupMenuString_00=Go\nPopupMenuCommand00=39114\n"
      "PopupMenuAddin__00=TextDesk\nPopupMenuEnable_00=0\nPopupMenuSubNum_00=2\n");
  SourceProFile profile;
  // The count has to be asserted, since the checks below index rows 0 and 1 of arrays sized by it.
  ASSERT_EQ(profile.m_nTagCount, 2);
  EXPECT_EQ(profile.m_aTagNumber[0], 222u);
  EXPECT_EQ(profile.m_aTagBitmapIndex[0], 3u);
  EXPECT_EQ(profile.m_aTagBitmapColumn[0], 1u);
  EXPECT_EQ(profile.m_aTagBitmapLayer[0], 7u);
  EXPECT_EQ(profile.m_aTagInvertLine[0], 20u);
  EXPECT_EQ(profile.m_aTagUnderline[0], 1u);
  EXPECT_EQ(profile.m_aTagToolHint[0], "Break");
  // A row with only its number: everything else at its default.
  EXPECT_EQ(profile.m_aTagNumber[1], 401u);
  // A missing number reads as -1, which is 0xFFFFFFFF in the unsigned arrays.
  EXPECT_EQ(profile.m_aTagBitmapIndex[1], 0xFFFFFFFFu);
  EXPECT_EQ(profile.m_aTagInvertLine[1], 0xFFFFFFFFu);
  EXPECT_EQ(profile.m_aTagToolHint[1], "");
  ASSERT_EQ(profile.m_nPopupMenuCount, 2);
  EXPECT_EQ(profile.m_aPopupString[0], "Go");
  EXPECT_EQ(profile.m_aPopupCommand[0], 39114u);
  EXPECT_EQ(profile.m_aPopupAddin[0], "TextDesk");
  // A written 0 is kept apart from a missing key, which gives 255 for the second entry.
  EXPECT_EQ(profile.m_aPopupEnable[0], 0u);
  EXPECT_EQ(profile.m_aPopupSubNum[0], 2u);
  // An entry without its hide flags is hidden.
  EXPECT_EQ(profile.m_aPopupEnable[1], 255u);
  EXPECT_EQ(profile.m_aPopupCommand[1], 0xFFFFFFFFu);
  EXPECT_EQ(profile.m_aPopupSubNum[1], 0u);

  UseProfile("[SourceService]\nTagCount=0\nTagNumber______00=222\n");
  // The count rules, not the keys present: row 00 exists in the text but is not read. The missing
  // PopupMenuCount gives 0.
  SourceProFile empty;
  EXPECT_EQ(empty.m_nTagCount, 0);
  EXPECT_EQ(empty.m_aTagNumber.GetSize(), 0);
  EXPECT_EQ(empty.m_nPopupMenuCount, 0);

  // Counts past any sensible list stop at 1024 entries; a negative one is
  // none.
  UseProfile("[SourceService]\nTagCount=2147483647\nPopupMenuCount=99999\n");
  // Both counts are cut before the arrays are sized, so the count and the array length stay equal
  // at 1024.
  SourceProFile huge;
  EXPECT_EQ(huge.m_nTagCount, 1024);
  EXPECT_EQ(huge.m_aTagNumber.GetSize(), 1024);
  EXPECT_EQ(huge.m_nPopupMenuCount, 1024);
  UseProfile("[SourceService]\nTagCount=-3\n");
  EXPECT_EQ(SourceProFile().m_nTagCount, 0);
}

TEST_F(SourceProfileTest, CpuSectionHidesThePlainOne) {
  UseProfile(
      "[DisableDebuggerCommandFileExtention]\nlst=c\n"
      "[DisableDebuggerCommandFileExtention.Vorn]\nasm=c\nmap\n");
  UseFileView("Vorn", {}, {});
  SourceProFile profile;
  // Construction leaves this list empty; it is filled by the explicit read that follows.
  EXPECT_EQ(profile.m_aDisabledExtension.GetSize(), 0);
  profile.ReadDisabledExtensions();
  ASSERT_EQ(profile.m_aDisabledExtension.GetSize(), 2);
  EXPECT_EQ(profile.m_aDisabledExtension[0], "asm");
  EXPECT_EQ(profile.m_aPartnerExtension[0], "c");
  EXPECT_EQ(profile.m_aDisabledExtension[1], "map");
  // A line without "=" gets a single space as its partner, not an empty string.
  EXPECT_EQ(profile.m_aPartnerExtension[1], " ");
  // The extension is compared without regard to case. The lst entry stands in the plain section,
  // which Vorn's own section replaces as a whole, and a name without a dot has no extension to
  // match.
  EXPECT_TRUE(profile.IsDisabledExtension("C:\\w\\a.ASM"));
  EXPECT_FALSE(profile.IsDisabledExtension("C:\\w\\a.lst"));
  EXPECT_FALSE(profile.IsDisabledExtension("C:\\w\\asm"));

  UseFileView("Kavel", {}, {});
  // Reading again replaces the list: one entry is left, not three. Kavel has no section of its
  // own, so the plain one applies.
  profile.ReadDisabledExtensions();
  ASSERT_EQ(profile.m_aDisabledExtension.GetSize(), 1);
  EXPECT_EQ(profile.m_aDisabledExtension[0], "lst");
}

TEST_F(SourceProfileTest, GeneratedFilesAndCounterparts) {
  // The key is the disabled extension and the value its partner: with asm=c, a.c is looked up as
  // a.asm. The entry src=src makes an extension its own partner.
  UseProfile("[DisableDebuggerCommandFileExtention]\nasm=c\nsrc=src\nmap\n");
  sandbox().writeFile("w/a.c", "");
  sandbox().writeFile("w/Out/b.c", "");
  // The empty CPU name leads to the plain section. The map goes from the name asked for to the
  // path the project lists, which may lie in another folder or be relative.
  UseFileView("",
              {{"C:\\w\\a.asm", "C:\\w\\a.asm"},
               {"C:\\w\\b.asm", "C:\\w\\Out\\b.asm"},
               {"C:\\w\\d.asm", "C:\\w\\Gen\\d.asm"},
               {"C:\\w\\k.c", "C:\\w\\Src\\k.c"},
               // listed relative to the project's folder
               {"C:\\w\\m.c", "m.c"},
               {"C:\\w\\n.c", "Src\\n.c"}},
              {"C:\\w\\a.asm"});
  // Relative entries such as "Src\n.c" are completed with this folder.
  app_->workspacePath = "C:\\w";
  SourceProFile profile;
  profile.ReadDisabledExtensions();
  // a.c is generated into a.asm, which the project excludes from the build.
  EXPECT_TRUE(profile.IsGeneratedFromProjectFile("C:\\w\\a.c"));
  // The project knows b.asm but does not exclude it from the build, so b.c does not count as its
  // origin.
  EXPECT_FALSE(profile.IsGeneratedFromProjectFile("C:\\w\\b.c"));
  // True through src=src alone; the file view neither lists nor excludes x.src.
  EXPECT_TRUE(profile.IsGeneratedFromProjectFile("C:\\w\\x.src"));
  EXPECT_FALSE(profile.IsGeneratedFromProjectFile("C:\\w\\x.h"));
  EXPECT_FALSE(profile.IsGeneratedFromProjectFile("C:\\w\\makefile"));  // "map" has no partner

  struct Case {
    const char *path, *found;
  };
  // k.c, m.c and n.c are not on disk, so a path the project itself lists is taken without a check.
  // A path derived from the partner has to exist: b.asm is listed in Out, where b.c was written,
  // while d.asm leads to Gen, which has no d.c.
  const Case cases[] = {{"C:\\w\\k.c", "C:\\w\\Src\\k.c"},  // the project knows it
                        {"C:\\w\\m.c", "C:\\w\\m.c"},       // made full in the project's folder
                        {"C:\\w\\n.c", "C:\\w\\Src\\n.c"},
                        {"C:\\w\\a.c", "C:\\w\\a.c"},
                        {"C:\\w\\b.c", "C:\\w\\Out\\b.c"},  // beside the project's b.asm
                        {"C:\\w\\d.c", ""},                 // Gen holds no d.c
                        {"C:\\w\\e.c", ""}};
  for (const Case& c : cases) {
    // The old value shows that a failed look-up empties the result.
    CString found = "stale";
    EXPECT_EQ(profile.FindCounterpart(c.path, found), c.found[0] != 0) << c.path;
    EXPECT_EQ(found, c.found) << c.path;
  }
}

TEST_F(SourceProfileTest, EventTexts) {
  UseProfile("[EventTrigger]\n-1=Any\n3=Write\n[EventDisable]\n0=(off)\n1=(no target)\n2=(unassigned)\n3=(both)\n");
  SourceProFile profile;
  CString text;
  // The key in the text is -1, which is 65535 read as a signed 16-bit number.
  profile.GetEventTriggerText(65535, text);
  EXPECT_EQ(text, "Any");
  profile.GetEventTriggerText(3, text);
  EXPECT_EQ(text, "Write");
  // A trigger without an entry clears the text left by the call before.
  profile.GetEventTriggerText(4, text);
  EXPECT_EQ(text, "");
  // The key is noConnection plus twice unassigned: unassigned alone gives key 2, "(unassigned)",
  // and both give key 3.
  const char* expected[2][2] = {{"(off)", "(no target)"}, {"(unassigned)", "(both)"}};
  for (int unassigned = 0; unassigned < 2; ++unassigned)
    for (int noConnection = 0; noConnection < 2; ++noConnection) {
      profile.GetEventStateText(noConnection, unassigned, text);
      EXPECT_EQ(text, expected[unassigned][noConnection]);
    }
}

// The delivered profile styles every tag number, in a column the gutter
// draws, and its event texts.
TEST_F(SourceProfileTest, DeliveredProfile) {
  std::FILE* f = std::fopen(TEXTDESK_DIST_PROFILE, "rb");
  ASSERT_NE(f, nullptr);
  std::string text;
  char buffer[4096];
  // fread returns 0 at the end of the file; each round appends just the n bytes it got, as the
  // last block is usually short.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  std::fclose(f);
  UseProfile(text);
  SourceProFile profile;
  // The set answers whether a number has a row at all, however many rows name it.
  std::set<LONG> numbers;
  for (int i = 0; i < profile.m_nTagCount; ++i) numbers.insert(static_cast<LONG>(profile.m_aTagNumber[i]));
  for (LONG n :
       {101, 102, 103, 104, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219,
        221, 222, 223, 224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 301, 302, 401, 501, 502, 601})
    EXPECT_EQ(numbers.count(n), 1u) << n;
  // The source view's gutter has two columns (frames and bookmarks, events):
  // a tag in any other column would never be drawn or give a tip.
  for (int i = 0; i < profile.m_nTagCount; ++i) EXPECT_LE(profile.m_aTagBitmapColumn[i], 1u) << profile.m_aTagNumber[i];
  // Tag 207 is computed with an index, and "%d" is where the tag's text shows it, so this hint
  // must keep the placeholder.
  for (int i = 0; i < profile.m_nTagCount; ++i) {
    if (profile.m_aTagNumber[i] == 207) {
      EXPECT_NE(std::string(profile.m_aTagToolHint[i]).find("Ext. %d"), std::string::npos);
    }
  }
  CString any;
  profile.GetEventTriggerText(65535, any);
  EXPECT_FALSE(any.IsEmpty());
  // With an empty fallback, a key that has no message in the profile comes back empty and fails
  // here.
  for (const char* key :
       {"0x10060002", "0x10060003", "0x10060009", "0x40000001", "0x40000002", "0x40000003", "0x20000001"})
    EXPECT_FALSE(ScribeConf_GetProfileMessage(key, "").IsEmpty()) << key;
}

}  // namespace
}  // namespace textdesk_test
