/*
 * Tests the memory image from the bottom up: pages of 256 bytes, areas made of pages, the manager
 * that holds areas, and the table that hands out images by handle. Data goes in through WriteData
 * or AddData. The manager tests then push it out with WriteImageToTarget into a RecordingTarget,
 * whose recorded writes and reports are compared with worked-out addresses and sizes.
 */
#include "symbols/memimage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace memimage_test {

struct Write {
  DWORD address;
  std::vector<BYTE> bytes;
  int width;
};

struct Report {
  DWORD group, number;
  CString text2;
  int flags;
};

// Stands in for the device behind an image. Tests set maxAddress or failWith before the write and
// read writes and reports afterwards.
class RecordingTarget : public ImageTarget {
 public:
  DWORD TargetWrite(DWORD address, int length, const BYTE* bytes, int width) override {
    // A refused write returns before it is recorded, so writes holds accepted blocks only.
    if (failWith) return failWith;
    // The bytes are copied, so the record doesn't depend on the caller's buffer after the call.
    writes.push_back({address, std::vector<BYTE>(bytes, bytes + length), width});
    return 0;
  }
  DWORD GetTargetMaxAddress() override { return maxAddress; }
  int ReportMessage(DWORD group, DWORD number, LPCSTR, LPCSTR text2, int flags) override {
    // A null text is stored as an empty string, which lets tests compare text2 directly.
    reports.push_back({group, number, CString(text2 ? text2 : ""), flags});
    return 1;
  }
  std::vector<Write> writes;
  std::vector<Report> reports;
  DWORD maxAddress = 0xFFFFFFFF;
  DWORD failWith = 0;
};

// Makes n rising byte values from first; the cast wraps them, so after 0xFF comes 0x00.
std::vector<BYTE> Bytes(int n, int first) {
  std::vector<BYTE> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<BYTE>(first + i);
  return v;
}

TEST(SymMemImage, PageKeepsOnlyBytesUpToTheTopOfTheAddressSpace) {
  CSymStorePage page;
  const auto data = Bytes(256, 0);
  int written = -1;
  // From 0xFFFFFF80 to 0xFFFFFFFF there is room for 0x80 = 128 bytes, so half of the 256 offered
  // are kept and the call still answers 1.
  ASSERT_EQ(1, page.WriteData(0xFFFFFF80, 256, data.data(), written));
  EXPECT_EQ(128, written);
  EXPECT_EQ(128, page.m_used);
  EXPECT_TRUE(page.Contains(0xFFFFFFFF));
  EXPECT_FALSE(page.Contains(0));
  EXPECT_FALSE(page.IsNext(0));  // no wrap to address 0

  CSymStoreArea area;
  // The same cut at area level: 0xFFFFFF00 leaves room for 256 of the 600 bytes.
  ASSERT_EQ(1, area.WriteData(0xFFFFFF00, 600, Bytes(600, 0).data()));
  EXPECT_EQ(256, area.m_total);
  EXPECT_TRUE(area.Contains(0xFFFFFFFF));
  EXPECT_FALSE(area.IsNext(0));
}

TEST(SymMemImage, PageAndAreaRefuseWritesThatDoNotContinueOrOverlap) {
  CSymStorePage page;
  int written = 0;
  const auto data = Bytes(300, 1);
  EXPECT_EQ(0, page.WriteData(0x10, 0, data.data(), written));
  // A page takes what fits and tells the caller through written how far it got: 256 of 300 here.
  ASSERT_EQ(1, page.WriteData(0x10, 300, data.data(), written));
  EXPECT_EQ(256, written);
  EXPECT_EQ(0, page.WriteData(0x110, 4, data.data(), written));  // page full: beyond its window

  CSymStoreArea area;
  // 300 bytes take two pages, one full with 256 and one with 44.
  ASSERT_EQ(1, area.WriteData(0x1000, 300, data.data()));
  EXPECT_EQ(300, area.m_total);
  EXPECT_EQ(2, area.m_pages.GetSize());
  EXPECT_EQ(0, area.WriteData(0x1010, 4, data.data()));    // overlaps held bytes
  EXPECT_EQ(0, area.WriteData(0x2000, 4, data.data()));    // not the next address
  // 0x1000 + 300 is 0x112C, the next free address. The second page takes 212 bytes to reach 256,
  // and the remaining 88 go to a third.
  ASSERT_EQ(1, area.WriteData(0x112C, 300, data.data()));  // fills the last page first
  EXPECT_EQ(600, area.m_total);
  EXPECT_EQ(3, area.m_pages.GetSize());
  EXPECT_EQ(256, area.m_pages.GetAt(1)->m_used);

  // The range 0x0FF0 to 0x100F begins 0x10 bytes before the area, so Clip moves the start up and
  // shortens the length by the same amount.
  DWORD a = 0x0FF0, n = 0x20;
  ASSERT_TRUE(area.Clip(a, n));
  EXPECT_EQ(0x1000u, a);
  EXPECT_EQ(0x10u, n);
}

TEST(SymMemImage, ManagerSplitsAreasAndFindsBytes) {
  CSymStoreAreaManager image;
  const auto data = Bytes(16, 0x40);
  image.AddData(0x100, 8, data.data());
  // 0x108 continues the first run, so both writes share an area; the jump to 0x200 opens the
  // second one.
  image.AddData(0x108, 8, data.data() + 8);
  image.AddData(0x200, 4, data.data());
  image.EndArea();
  ASSERT_EQ(2, image.m_areas.GetSize());
  EXPECT_EQ(20, image.TotalSize());
  BYTE b = 0;
  // 0x10F is the last byte of the first area, offset 15, hence 0x40 + 15 = 0x4F. The addresses on
  // either side of that area answer 0.
  ASSERT_EQ(1, image.ReadByte(0x10F, b));
  EXPECT_EQ(0x4F, b);
  EXPECT_EQ(0, image.ReadByte(0x110, b));
  EXPECT_EQ(0, image.ReadByte(0xFF, b));
  EXPECT_EQ(image.m_areas.GetAt(1), image.FindArea(0x203));

  CSymStoreAreaManager copy;
  copy.CopyAreas(image.m_areas);
  ASSERT_EQ(2, copy.m_areas.GetSize());
  EXPECT_EQ(0x200u, copy.m_areas.GetAt(1)->m_start);
  EXPECT_EQ(20, copy.TotalSize());
}

// The runs 0x1002 to 0x1009 and 0x100A to 0x100D touch but stay separate areas. Padded alone to a
// multiple of four, the first would end at 0x100B and put fill over the second run's first two
// bytes. The expected result is one 16-byte write from 0x1000 with fill only at its two ends.
TEST(SymMemImage, WidthFourPadsRunsAndDoesNotRewriteFillBytes) {
  CSymStoreAreaManager image;
  RecordingTarget target;
  image.SetTarget(&target);
  image.SetWriteOptions(0, 0xFFFFFFFF, 0, 4);
  const auto a = Bytes(8, 0xA0);
  const auto b = Bytes(4, 0xB0);
  image.BeginArea();
  image.AddData(0x1002, 8, a.data());
  image.EndArea();
  image.BeginArea();
  image.AddData(0x100A, 4, b.data());
  image.EndArea();
  ASSERT_EQ(2, image.m_areas.GetSize());

  ASSERT_EQ(1, image.WriteImageToTarget());
  ASSERT_EQ(1u, target.writes.size());
  EXPECT_EQ(0x1000u, target.writes[0].address);
  EXPECT_EQ(4, target.writes[0].width);
  std::vector<BYTE> expected{0xFF, 0xFF};
  expected.insert(expected.end(), a.begin(), a.end());
  expected.insert(expected.end(), b.begin(), b.end());
  expected.push_back(0xFF);
  expected.push_back(0xFF);
  EXPECT_EQ(expected, target.writes[0].bytes);
  EXPECT_TRUE(target.reports.empty());
  EXPECT_EQ(1, image.m_writtenFlag);
}

TEST(SymMemImage, WritesGatherIntoBlocksOf2048WithOffset) {
  CSymStoreAreaManager image;
  RecordingTarget target;
  image.SetTarget(&target);
  // The third option is added to each target address, so the image's 0x4000 is written at 0x4010.
  image.SetWriteOptions(0, 0xFFFFFFFF, 0x10, 1);
  const auto data = Bytes(5000, 0);
  image.AddData(0x4000, 5000, data.data());
  image.EndArea();
  ASSERT_EQ(1, image.WriteImageToTarget());
  ASSERT_EQ(3u, target.writes.size());
  EXPECT_EQ(2048u, target.writes[0].bytes.size());
  EXPECT_EQ(2048u, target.writes[1].bytes.size());
  // 5000 - 2 * 2048 leaves 904 bytes for the last block.
  EXPECT_EQ(904u, target.writes[2].bytes.size());
  EXPECT_EQ(0x4010u, target.writes[0].address);
  EXPECT_EQ(0x4010u + 4096u, target.writes[2].address);
  EXPECT_EQ(5000, image.m_consumed);
}

TEST(SymMemImage, BoundsLimitsAndFailuresAreReported) {
  const auto data = Bytes(16, 0);
  {  // lower bound above the whole image: nothing written, answer 1, report 0x1300
    CSymStoreAreaManager image;
    RecordingTarget target;
    image.SetTarget(&target);
    image.AddData(0x100, 16, data.data());
    image.EndArea();
    image.SetWriteOptions(0x9000, 0x8000, 0, 1);
    EXPECT_EQ(1, image.WriteImageToTarget());
    EXPECT_TRUE(target.writes.empty());
    ASSERT_EQ(1u, target.reports.size());
    EXPECT_EQ(0x1300u, target.reports[0].group);
    EXPECT_EQ(0u, target.reports[0].number);
    EXPECT_EQ(9, target.reports[0].flags);
  }
  {  // bounds clip a run
    CSymStoreAreaManager image;
    RecordingTarget target;
    image.SetTarget(&target);
    image.AddData(0x100, 16, data.data());
    image.EndArea();
    // Both bounds are inclusive: 0x104 to 0x107 is 4 bytes.
    image.SetWriteOptions(0x104, 0x107, 0, 1);
    EXPECT_EQ(1, image.WriteImageToTarget());
    ASSERT_EQ(1u, target.writes.size());
    EXPECT_EQ(0x104u, target.writes[0].address);
    EXPECT_EQ(4u, target.writes[0].bytes.size());
  }
  {  // beyond the target's maximum address
    CSymStoreAreaManager image;
    RecordingTarget target;
    // The image runs to 0x10F, 8 bytes past this maximum. The call fails and the report names the
    // image's full range.
    target.maxAddress = 0x107;
    image.SetTarget(&target);
    image.AddData(0x100, 16, data.data());
    image.EndArea();
    EXPECT_EQ(0, image.WriteImageToTarget());
    ASSERT_EQ(1u, target.reports.size());
    EXPECT_EQ(0x6B00u, target.reports[0].group);
    EXPECT_EQ(0x61u, target.reports[0].number);
    EXPECT_STREQ("0x100 - 0x10f", target.reports[0].text2);
    EXPECT_EQ(11, target.reports[0].flags);
  }
  {  // the target refuses the write: the buffer is kept
    CSymStoreAreaManager image;
    RecordingTarget target;
    // The target's own error code comes back as the report number.
    target.failWith = 0x42;
    image.SetTarget(&target);
    image.AddData(0x100, 16, data.data());
    image.EndArea();
    EXPECT_EQ(0, image.WriteImageToTarget());
    ASSERT_EQ(2u, target.reports.size());  // the failed flush, then "nothing written"
    EXPECT_EQ(0x6B00u, target.reports[0].group);
    EXPECT_EQ(0x42u, target.reports[0].number);
    EXPECT_EQ(0x1300u, target.reports[1].group);
    EXPECT_STREQ("0x00000100 - 0x0000010f", target.reports[0].text2);
    EXPECT_EQ(16, image.m_bufferFill);
  }
  {  // an empty image
    CSymStoreAreaManager image;
    RecordingTarget target;
    image.SetTarget(&target);
    EXPECT_EQ(1, image.WriteImageToTarget());
    ASSERT_EQ(1u, target.reports.size());
    EXPECT_EQ(0x1300u, target.reports[0].group);
  }
}

TEST(SymMemImage, CancelStopsAfterThePage) {
  CSymStoreAreaManager image;
  RecordingTarget target;
  image.SetTarget(&target);
  const auto data = Bytes(600, 0);
  image.AddData(0, 600, data.data());
  image.EndArea();
  // The flag is set before the write begins, yet one page is still processed: 256 of the 600 bytes
  // count as consumed and the call answers 0.
  image.m_abort = 1;
  EXPECT_EQ(0, image.WriteImageToTarget());
  EXPECT_EQ(256, image.m_consumed);
}

TEST(SymMemImage, RelocateMovesPagesAndAreasInTheWindow) {
  CSymStoreArea area;
  area.WriteData(0x1000, 300, Bytes(300, 0).data());
  // The window starting at 0x2000 doesn't hold the area, so nothing moves.
  area.Relocate(0x2000, 0x100, 0x10);
  EXPECT_EQ(0x1000u, area.m_start);
  // The arguments are window start, window size and distance. Both pages start inside 0x1000 to
  // 0x11FF, so each moves up by 0x100 along with the area.
  area.Relocate(0x1000, 0x200, 0x100);
  EXPECT_EQ(0x1100u, area.m_start);
  EXPECT_EQ(0x1100u, area.m_pages.GetAt(0)->m_start);
  EXPECT_EQ(0x1200u, area.m_pages.GetAt(1)->m_start);
}

TEST(SymMemImage, WriteRangeAlignment) {
  // The two addresses are inclusive ends and may come in either order. 0x1000 to 0x1003 is one
  // whole unit of width 4, while 0x1002 to 0x1005 straddles two. An offset of 1 moves an even
  // start to an odd one and breaks width 2.
  struct Case {
    DWORD first, second;
    int width;
    std::int32_t offset;
    BOOL ok;
  } cases[] = {
      {3, 7, 1, 0, TRUE},
      {0x1000, 0x1003, 4, 0, TRUE},
      {0x1003, 0x1000, 4, 0, TRUE},
      {0x1002, 0x1005, 4, 0, FALSE},
      {0x1000, 0x1001, 2, 0, TRUE},
      {0x1000, 0x1001, 2, 1, FALSE},
      {0x1000, 0x1003, 3, 0, FALSE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.ok, IsWriteRangeAligned(c.first, c.second, c.width, c.offset)) << c.first << " " << c.width;
}

TEST(SymMemImage, ImageTableHandles) {
  // The table outlives a single test, so it is reset here and again at the end to keep images from
  // leaking between tests.
  ResetImageTable();
  CSymStoreAreaManager* main = GetImage(0);
  ASSERT_NE(nullptr, main);
  EXPECT_EQ(main, GetImage(0));
  DWORD h1 = 0, h2 = 0;
  ASSERT_EQ(1, CreateNamedImage("a.hex", &h1));
  ASSERT_EQ(1, CreateNamedImage("a.hex", &h2));  // the name stays empty: every call makes a new image
  EXPECT_NE(h1, h2);
  EXPECT_NE(nullptr, GetImage(h1));
  EXPECT_NE(GetImage(h1), GetImage(h2));
  // A handle that was not given out must yield null, not some other image.
  EXPECT_EQ(nullptr, GetImage(h1 ^ 0x5A5A));
  DeleteImage(h1);
  EXPECT_EQ(nullptr, GetImage(h1));
  DWORD h3 = 0;
  ASSERT_EQ(1, CreateNamedImage("b", &h3));  // takes the emptied slot
  EXPECT_NE(nullptr, GetImage(h3));
  DeleteAllImages();
  EXPECT_EQ(nullptr, GetImage(h2));
  ResetImageTable();
}

}  // namespace memimage_test
