// Colour pictures of resource modules: .bmp and .ico files named by a
// source and their compiled PIXELS (loading them: res_icon_test.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "picture.h"
#include "resformat.h"

namespace {

void Put16(std::string& s, std::uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// An info header, palette and rows exactly as given (bottom-up unless the
// height is negative).
std::string Dib(std::int32_t w, std::int32_t h, int bpp, std::uint32_t compression,
                const std::vector<std::uint32_t>& palette, const std::string& rows, const std::string& extra = "") {
  std::string s;
  Put32(s, 40);
  Put32(s, static_cast<std::uint32_t>(w));
  Put32(s, static_cast<std::uint32_t>(h));
  Put16(s, 1);
  Put16(s, static_cast<std::uint32_t>(bpp));
  Put32(s, compression);
  Put32(s, static_cast<std::uint32_t>(rows.size()));
  Put32(s, 0);
  Put32(s, 0);
  Put32(s, static_cast<std::uint32_t>(palette.size()));
  Put32(s, 0);
  s += extra;
  for (std::uint32_t c : palette) Put32(s, c);
  return s + rows;
}

std::string Bmp(const std::string& dib, std::uint32_t bitsAt = 0) {
  std::string s = "BM";
  Put32(s, static_cast<std::uint32_t>(14 + dib.size()));
  Put32(s, 0);
  // The rows follow the header and palette unless told otherwise.
  Put32(s, bitsAt ? bitsAt : static_cast<std::uint32_t>(14 + dib.size()) - 0);
  return s + dib;
}

// A bitmap file whose pixel offset is computed from the header and palette.
std::string BmpOf(std::int32_t w, std::int32_t h, int bpp, std::uint32_t compression,
                  const std::vector<std::uint32_t>& palette, const std::string& rows, const std::string& extra = "") {
  const std::string dib = Dib(w, h, bpp, compression, palette, rows, extra);
  return Bmp(dib, static_cast<std::uint32_t>(14 + dib.size() - rows.size()));
}

std::string Ico(const std::vector<std::pair<int, std::string>>& images) {
  std::string s;
  Put16(s, 0);
  Put16(s, 1);
  Put16(s, static_cast<std::uint32_t>(images.size()));
  std::uint32_t at = 6 + 16 * static_cast<std::uint32_t>(images.size());
  std::string body;
  for (const auto& [size, dib] : images) {
    s += static_cast<char>(size % 256);
    s += static_cast<char>(size % 256);
    s += '\0';
    s += '\0';
    Put16(s, 1);
    Put16(s, dib.size() > 14 ? static_cast<unsigned char>(dib[14]) : 0);
    Put32(s, static_cast<std::uint32_t>(dib.size()));
    Put32(s, at);
    at += static_cast<std::uint32_t>(dib.size());
    body += dib;
  }
  return s + body;
}

// Parses a source whose FILE statements read from files.
bool ParseWith(const std::string& source, const std::map<std::string, std::string>& files, zres::fmt::Module& m,
               std::string& error) {
  zres::fmt::IncludeReader reader = [&](const std::string& name, std::string& text, std::string& why) {
    auto it = files.find(name);
    if (it == files.end()) return why = "cannot open", false;
    text = it->second;
    return true;
  };
  return zres::fmt::Parse(source, m, error, reader);
}

TEST(ResPicture, BitmapFilesOfEveryDepthGiveTheirPixels) {
  // Two pixels a row, two rows; the top row first in the expectation.
  const std::vector<std::uint32_t> want = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  const std::vector<std::uint32_t> pal = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0x00FFFFFFu};
  std::string bitfields;
  Put32(bitfields, 0x0000F800u);
  Put32(bitfields, 0x000007E0u);
  Put32(bitfields, 0x0000001Fu);
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      // 1 bit: indices 0/1 over a two-colour palette (blue, white bottom row).
      {"1 bit", BmpOf(2, 2, 1, 0, {0x000000FFu, 0x00FFFFFFu}, std::string("\x40\0\0\0\x00\0\0\0", 8))},
      {"4 bits", BmpOf(2, 2, 4, 0, pal, std::string("\x23\0\0\0\x01\0\0\0", 8))},
      {"8 bits", BmpOf(2, 2, 8, 0, pal, std::string("\x02\x03\0\0\x00\x01\0\0", 8))},
      {"24 bits", BmpOf(2, 2, 24, 0, {},
                        std::string("\xFF\0\0\xFF\xFF\xFF\0\0"
                                    "\0\0\xFF\0\xFF\0\0\0",
                                    16))},
      {"32 bits", BmpOf(2, 2, 32, 0, {},
                        std::string("\xFF\0\0\0\xFF\xFF\xFF\0"
                                    "\0\0\xFF\0\0\xFF\0\0",
                                    16))},
      {"top-down", BmpOf(2, -2, 24, 0, {},
                         std::string("\0\0\xFF\0\xFF\0\0\0"
                                     "\xFF\0\0\xFF\xFF\xFF\0\0",
                                     16))},
      {"16 bits 5-6-5", BmpOf(2, 2, 16, 3, {}, std::string("\x1F\0\xFF\xFF\0\xF8\xE0\x07", 8), bitfields)},
  };
  for (const Case& c : cases) {
    zres::fmt::Picture p;
    std::string error;
    ASSERT_TRUE(zres::fmt::DecodeBmp(c.file, p, error)) << c.what << ": " << error;
    EXPECT_EQ(p.width, 2) << c.what;
    EXPECT_EQ(p.height, 2) << c.what;
    if (std::string(c.what) == "1 bit") {
      EXPECT_EQ(p.argb, (std::vector<std::uint32_t>{0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFFFFFFFFu})) << c.what;
    } else {
      EXPECT_EQ(p.argb, want) << c.what;
    }
  }
}

TEST(ResPicture, DamagedOrUnsupportedFilesAreRefusedWithAReason) {
  const std::string good = BmpOf(2, 2, 24, 0, {}, std::string(16, '\0'));
  std::string truncated = good.substr(0, good.size() - 1);
  std::string rle = BmpOf(2, 2, 8, 1, {0}, std::string(8, '\0'));
  std::string huge = BmpOf(0x7FFF, 0x7FFF, 24, 0, {}, std::string(16, '\0'));
  std::string depth = BmpOf(2, 2, 7, 0, {}, std::string(16, '\0'));
  std::string badOffset = good;
  badOffset[10] = '\x7F';
  // Bit fields with a header of 42 bytes: the masks would lie past the end.
  std::string shortFields = BmpOf(1, 1, 16, 3, {}, std::string(4, '\0'));
  shortFields[14] = 42;
  struct Case {
    std::string file;
    const char* error;
  } cases[] = {
      {"", "not a bitmap file"},       {"PK" + good.substr(2), "not a bitmap file"},
      {truncated, "truncated pixels"}, {rle, "compressed bitmaps are not supported"},
      {huge, "bad bitmap size"},       {depth, "unsupported bit count 7"},
      {badOffset, "bad pixel offset"}, {shortFields, "truncated bit fields"},
  };
  for (const Case& c : cases) {
    zres::fmt::Picture p;
    std::string error;
    EXPECT_FALSE(zres::fmt::DecodeBmp(c.file, p, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

TEST(ResPicture, IconsTakeTheImageOfTheirSizeAndItsMask) {
  // 2 x 2, 24 bits: red, green / blue, white; the AND mask clears the top right.
  const std::string colour(
      "\xFF\0\0\xFF\xFF\xFF\0\0"
      "\0\0\xFF\0\xFF\0\0\0",
      16);
  const std::string mask(
      "\0\0\0\0"
      "\x40\0\0\0",
      8);
  const std::string small = Dib(2, 4, 24, 0, {}, colour + mask);
  // 32 bits with alpha: the mask is ignored, the alpha kept.
  const std::string alpha = Dib(2, 4, 32, 0, {},
                                std::string("\xFF\0\0\x80\xFF\xFF\xFF\xFF"
                                            "\0\0\xFF\xFF\0\xFF\0\0",
                                            16) +
                                    std::string(8, '\xFF'));
  const std::string four = Dib(4, 8, 24, 0, {}, std::string(4 * 12, '\0') + std::string(16, '\0'));
  const std::string file = Ico({{4, four}, {2, small}, {2, alpha}});
  zres::fmt::Picture p;
  std::string error;
  // Two 2 x 2 images: the deeper (32 bits) wins.
  ASSERT_TRUE(zres::fmt::DecodeIco(file, 2, 2, p, error)) << error;
  EXPECT_EQ(p.argb, (std::vector<std::uint32_t>{0xFFFF0000u, 0x0000FF00u, 0x800000FFu, 0xFFFFFFFFu}));
  ASSERT_TRUE(zres::fmt::DecodeIco(Ico({{2, small}}), 2, 2, p, error)) << error;
  EXPECT_EQ(p.argb, (std::vector<std::uint32_t>{0xFFFF0000u, 0x0000FF00u, 0xFF0000FFu, 0xFFFFFFFFu}));
  ASSERT_TRUE(zres::fmt::DecodeIco(file, 4, 4, p, error)) << error;
  EXPECT_EQ(p.width, 4);

  EXPECT_FALSE(zres::fmt::DecodeIco(file, 16, 16, p, error));
  EXPECT_EQ(error, "no 16 x 16 image in the icon");
  EXPECT_FALSE(
      zres::fmt::DecodeIco(Ico({{2, std::string("\x89PNG\r\n\x1A\n", 8) + std::string(40, '\0')}}), 2, 2, p, error));
  EXPECT_EQ(error, "PNG icon images are not supported");
  EXPECT_FALSE(zres::fmt::DecodeIco(file.substr(0, file.size() - 3), 2, 2, p, error));
  EXPECT_EQ(error, "truncated icon image");
  EXPECT_FALSE(zres::fmt::DecodeIco(BmpOf(2, 2, 24, 0, {}, std::string(16, '\0')), 2, 2, p, error));
  EXPECT_EQ(error, "not an icon file");
}

TEST(ResPicture, SourcesNameFilesAndTheCompiledFormKeepsThePixels) {
  const std::map<std::string, std::string> files = {
      {"two.bmp", BmpOf(2, 1, 24, 0, {}, std::string("\0\0\xFF\xFF\0\0\0\0", 8))},
      {"two.ico", Ico({{2, Dib(2, 4, 24, 0, {}, std::string(16, '\0') + std::string(8, '\0'))}})},
  };
  // The ICON is 2 x 1: the file has no such image.
  zres::fmt::Module m;
  std::string error;
  ASSERT_TRUE(ParseWith("BITMAP 5 2 1 FILE \"two.bmp\"\n", files, m, error)) << error;
  ASSERT_EQ(m.resources.size(), 1u);
  EXPECT_EQ(m.resources[0].pixels, (std::vector<std::uint32_t>{0xFFFF0000u, 0xFF0000FFu}));
  const std::string once = zres::fmt::Write(m);
  EXPECT_NE(once.find("BITMAP 5 2 1 PIXELS FFFF0000FF0000FF\n"), std::string::npos) << once;
  zres::fmt::Module again;
  ASSERT_TRUE(zres::fmt::Parse(once, again, error)) << error;
  EXPECT_EQ(again.resources[0].pixels, m.resources[0].pixels);
  EXPECT_EQ(zres::fmt::Write(again), once);

  struct Case {
    const char* source;
    const char* error;
  } cases[] = {
      {"BITMAP 5 3 1 FILE \"two.bmp\"\n", "line 1: 'two.bmp' is 2 x 1, not 3 x 1"},
      {"ICON 5 2 1 FILE \"two.ico\"\n", "line 1: 'two.ico': no 2 x 1 image in the icon"},
      {"BITMAP 5 2 1 FILE \"none.bmp\"\n", "line 1: cannot read 'none.bmp': cannot open"},
      {"ICON 5 2 1 FILE \"two.bmp\"\n", "line 1: 'two.bmp': not an icon file"},
      {"BITMAP 5 2 1 PIXELS FFFF0000\n", "line 1: PIXELS needs 16 hex digits for 2 x 1, not 8"},
      {"BITMAP 5 1 1 PIXELS FFFF00G0\n", "line 1: bad hex digits in PIXELS"},
      {"CURSOR 5 2 1 FILE \"two.ico\"\n", "line 1: BITMAP|ICON <name> <width> <height>"},
  };
  for (const Case& c : cases) {
    zres::fmt::Module bad;
    EXPECT_FALSE(ParseWith(c.source, files, bad, error)) << c.source;
    EXPECT_EQ(error, c.error);
  }
  // A compiled module read at run time has no files to read.
  EXPECT_FALSE(zres::fmt::Parse("BITMAP 5 2 1 FILE \"two.bmp\"\n", m, error));
  EXPECT_EQ(error, "line 1: FILE \"two.bmp\" needs a source folder");
  zres::fmt::Module icon;
  ASSERT_TRUE(ParseWith("ICON 5 2 2 FILE \"two.ico\"\n", files, icon, error)) << error;
  EXPECT_EQ(icon.resources.at(0).pixels, std::vector<std::uint32_t>(4, 0xFF000000u));
}

}  // namespace
