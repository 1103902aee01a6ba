// The hex-conversion dialog on its own: rows as opened and composed back,
// a row entered through the fields, the template's mask and format, the
// checks of OK, row moves and deletion, its looks, and the converter's
// reading of what it writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dialogfixture.h"
#include "hexfiledlg.h"
#include "kitbag/program.h"
#include "qrhex/qrhex.h"
#include "goldenlook.h"
#include "ui/controls.h"

namespace {

class HexDialog : public settingstest::DialogTest {
 protected:
  void TearDown() override {
    KbgSetProgramPath("");
    settingstest::DialogTest::TearDown();
  }
  // Runs the dialog on `ranges`; its result text is in `result`.
  INT_PTR Open(const char* ranges, const std::function<void(HWND)>& drive, bool suffix = false,
               settings::COneProject* project = nullptr) {
    zmfc::ResourceHandleScope resources(settingstest::KavelModule());
    settings::CHexFileDlg dialog;
    dialog.m_rangeText = ranges;
    dialog.m_suffixNotation = suffix;
    dialog.m_project = project;
    zt::ModalHookScope hook([&](HWND window) {
      shown = &dialog;
      drive(window);
    });
    const INT_PTR answer = dialog.DoModal();
    result = dialog.m_result.str();
    shown = nullptr;
    return answer;
  }
  // A field's text as typed, with the notice the field posts.
  static void SetHex(HWND dialog, int id, const char* text) {
    ::SetDlgItemTextA(dialog, id, text);
    ::SendMessageA(dialog, WM_USER + 1, static_cast<WPARAM>(id), 0);
  }
  static std::string Field(HWND dialog, int id) {
    char text[64] = {};
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
  }
  std::vector<std::string> Row(int row) const {
    std::vector<std::string> cells;
    for (int column = 0; column < 6; ++column) cells.push_back(shown->List().GetItemText(row, column).str());
    return cells;
  }
  // The row of the examples: 0x1000, size 0x100, output +0x8000, fill 0xFF.
  static void EnterExampleRow(HWND d, const char* file) {
    SetHex(d, 7511, "0x00001000");
    SetHex(d, 7513, "0x100");
    zui::ClickButton(::GetDlgItem(d, 7504));
    zui::ClickButton(::GetDlgItem(d, 7510));
    SetHex(d, 7516, "0x8000");
    zui::ClickButton(::GetDlgItem(d, 7520));
    SetHex(d, 7523, "0xFF");
    zui::ClickButton(::GetDlgItem(d, 7517));
    zui::SimulateUserType(::GetDlgItem(d, 7519), file);
  }
  void WriteTemplate(const char* body) {
    KbgSetProgramPath("C:\\root\\bin\\zelt.exe");
    sandbox().writeFile("root/Config/Builder/Template/Kavel/Kavel.INI", body);
    store.projectKeys["PROJECT|CPUFAMILY"] = "Kavel";
    project = std::make_unique<settings::COneProject>("app.abs", HTREEITEM());
    project->ReadValues(store);
  }

  settings::CHexFileDlg* shown = nullptr;
  std::string result;
  std::unique_ptr<settings::COneProject> project;
};

const char kExample[] = " -ra 0x00001000,0x00000100,+0x00008000,out.hex -P 0x00009000,0x00000100,0xFF,out.hex";

TEST_F(HexDialog, RowsAsOpenedAndComposedBack) {
  struct Case {
    const char* ranges;
    bool suffix;
    const char* composed;
  } cases[] = {
      {"-ra 0x1000,0x100,+0x8000,out.hex -P 0x9000,0x100,0xFF,out.hex", false, kExample},
      {"-ra 4096,256", false, " -ra 0x00001000,0x00000100,,"},
      // Numbers are read as the converter reads them: C notation...
      {"-ra 1000,100", false, " -ra 0x000003E8,0x00000064,,"},
      // ... or suffix notation under -H, and written back that way.
      {"-ra 1000H,100H,0FFFF0000H", true, " -ra 00001000H,00000100H,0FFFF0000H,"},
      {"-ra 0x1000,0x10,-0x800,\"a b.hex\" -P 0x800,0x10,1,\"a b.hex\"", false,
       " -ra 0x00001000,0x00000010,-0x00000800,\"a b.hex\" -P 0x00000800,0x00000010,0x01,\"a b.hex\""},
      {"-ra 0x1000,0x10,0x4000 -P 0x4000,0x10,2", false,
       " -ra 0x00001000,0x00000010,0x00004000, -P 0x00004000,0x00000010,0x02,"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Open(
                  c.ranges, [](HWND d) { zui::PressDialogButton(d, IDOK); }, c.suffix),
              IDOK)
        << c.ranges;
    EXPECT_EQ(result, c.composed) << c.ranges;
  }
  Open("-Fh16 -ra 4096,256 -x", [&](HWND d) {
    EXPECT_EQ(Row(0), (std::vector<std::string>{"0x00001000", "0x000010FF", "0x00000100", "", "", ""}));
    zui::PressDialogButton(d, IDCANCEL);
  });
  EXPECT_EQ(result, "-Fh16 -x");
}

TEST_F(HexDialog, ARowEnteredThroughTheFields) {
  EXPECT_EQ(Open("",
                 [&](HWND d) {
                   EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(d, IDOK)));
                   EnterExampleRow(d, "out.hex");
                   EXPECT_EQ(Field(d, 7512), "0x000010FF");
                   EXPECT_EQ(shown->List().GetItemCount(), 2);
                   EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(d, IDOK)));
                   zui::PressDialogButton(d, IDOK);
                 }),
            IDOK);
  EXPECT_EQ(result, kExample);
  // A name with a blank is quoted once, also when typed with quotes.
  for (const char* file : {"a b.hex", "\"a b.hex\""}) {
    Open("", [&](HWND d) {
      EnterExampleRow(d, file);
      zui::PressDialogButton(d, IDOK);
    });
    EXPECT_EQ(result, " -ra 0x00001000,0x00000100,+0x00008000,\"a b.hex\" -P 0x00009000,0x00000100,0xFF,\"a b.hex\"");
  }
}

TEST_F(HexDialog, EndAndSizeFollowEachOther) {
  Open("", [&](HWND d) {
    SetHex(d, 7511, "0xFFFFFF00");
    SetHex(d, 7513, "0x100");
    EXPECT_EQ(Field(d, 7512), "0xFFFFFFFF");
    SetHex(d, 7513, "0x101");
    EXPECT_EQ(Field(d, 7512), "0x");
    SetHex(d, 7511, "0x0");
    SetHex(d, 7512, "0xFFFFFFFF");
    EXPECT_EQ(Field(d, 7513), "0x100000000");
    SetHex(d, 7513, "0x0");
    EXPECT_EQ(Field(d, 7512), "0x");
    zui::PressDialogButton(d, IDCANCEL);
  });
}

TEST_F(HexDialog, TheTemplatesMaskAndACheckedFormat) {
  WriteTemplate("[SYSTEM]\r\nHexMask=0x&&&&\r\nHexFormat=%s%s%n\r\n");
  Open(
      "",
      [&](HWND d) {
        EXPECT_EQ(Field(d, 7515), "0x00000000");  // the refused format gives the default
        SetHex(d, 7511, "0xFF00");
        SetHex(d, 7513, "0x100");
        EXPECT_EQ(Field(d, 7512), "0x0000FFFF");
        SetHex(d, 7513, "0x200");
        EXPECT_EQ(Field(d, 7512), "0x");
        zui::PressDialogButton(d, IDCANCEL);
      },
      false, project.get());
  WriteTemplate("[SYSTEM]\r\nHexFormat=0x%04X\r\n");
  Open(
      "-ra 0x10,0x20",
      [&](HWND) {
        EXPECT_EQ(Row(0)[0], "0x0010");
        zui::PressDialogButton(shown->GetSafeHwnd(), IDCANCEL);
      },
      false, project.get());
}

TEST_F(HexDialog, OkRefusesRowsTheConverterWouldRefuse) {
  struct Case {
    const char* ranges;
    std::function<void(HWND)> edit;
    LONG message;
  } cases[] = {
      {"-ra 0x2000,0x10", [](HWND d) { SetHex(d, 7512, "0x1000"); }, 7542},
      {"-ra 0x80,0x10,-0x100", [](HWND) {}, 7543},
      {"-ra 0xFFFFFF00,0x10,+0x100", [](HWND) {}, 7543},
      // The converter takes 1 to 0xFFFFFFFF bytes.
      {"-ra 0,0x10", [](HWND d) { SetHex(d, 7512, "0xFFFFFFFF"); }, 7545},
      {"-ra 0x10,0x10,0x100", [](HWND d) { SetHex(d, 7515, "0x"); }, 7546},
      {"-ra 0x10,0x10,,x", [](HWND d) { zui::SimulateUserType(::GetDlgItem(d, 7519), ""); }, 7548},
      {"-ra 0x10,0x10 -P 0x10,0x10,1", [](HWND d) { SetHex(d, 7523, "0x"); }, 7549},
  };
  for (const Case& c : cases) {
    help->boxes.clear();
    Open(c.ranges, [&](HWND d) {
      c.edit(d);
      zui::PressDialogButton(d, IDOK);
      EXPECT_TRUE(::IsWindow(d)) << c.ranges;
      ASSERT_EQ(help->boxes.size(), 1u) << c.ranges;
      EXPECT_EQ(help->boxes[0].helpId, c.message) << c.ranges;
      EXPECT_EQ(help->boxes[0].style, 0x30);
      EXPECT_EQ(help->boxes[0].caption, settingstest::KavelText(7536));
      EXPECT_EQ(help->boxes[0].text, settingstest::KavelText(static_cast<UINT>(c.message)));
      zui::PressDialogButton(d, IDCANCEL);
    });
  }
  Open("-ra 0,0x10", [&](HWND d) {
    SetHex(d, 7512, "0xFFFFFFFF");
    zui::PressDialogButton(d, IDOK);
    EXPECT_EQ(Field(d, 7512), "0x");  // the end field is reset
    zui::PressDialogButton(d, IDCANCEL);
  });
}

TEST_F(HexDialog, RowMovesAndDeletion) {
  auto key = [](HWND d, WORD vk, UINT flags = 0) {
    NMLVKEYDOWN notice{};
    notice.hdr.hwndFrom = ::GetDlgItem(d, 7537);
    notice.hdr.idFrom = 7537;
    notice.hdr.code = LVN_KEYDOWN;
    notice.wVKey = vk;
    notice.flags = flags;
    ::SendMessageA(d, WM_NOTIFY, 7537, reinterpret_cast<LPARAM>(&notice));
  };
  Open("-ra 0x10,0x10 -ra 0x20,0x10", [&](HWND d) {
    EXPECT_EQ(shown->List().GetItemCount(), 3);
    key(d, VK_DOWN, 0x2000);
    EXPECT_EQ(shown->m_current, 1);
    EXPECT_EQ(Field(d, 7511), "0x00000020");
    // A row that fails its check keeps the focus.
    SetHex(d, 7512, "0x1");
    help->boxes.clear();
    key(d, VK_UP);
    EXPECT_EQ(shown->m_current, 1);
    EXPECT_EQ(help->boxes.size(), 1u);
    key(d, VK_DELETE);
    EXPECT_EQ(shown->List().GetItemCount(), 2);
    EXPECT_EQ(shown->m_current, 0);
    zui::SimulateListClick(::GetDlgItem(d, 7537), 1);  // the new row
    EXPECT_EQ(shown->m_current, 1);
    key(d, VK_DELETE);  // beeps, deletes nothing
    EXPECT_EQ(shown->List().GetItemCount(), 2);
    key(d, VK_UP);
    key(d, VK_DELETE);
    EXPECT_EQ(shown->List().GetItemCount(), 1);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(d, IDOK)));
    zui::PressDialogButton(d, IDCANCEL);
  });
}

TEST_F(HexDialog, LooksWithTwoRows) {
  Open("-ra 0x1000,0x100,+0x8000,out.hex -P 0x9000,0x100,0xFF,out.hex -ra 0x2000,0x80", [&](HWND d) {
    EXPECT_TRUE(settingstest::LooksLikeGolden(d, "hexranges_two_rows.png", sandbox()));
    zui::PressDialogButton(d, IDCANCEL);
  });
}

TEST_F(HexDialog, TheConverterReadsWhatOkWrites) {
  if (std::system("command -v srec_cat >/dev/null 2>&1 && command -v srec_info >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "srecord is not installed";
  Open("", [&](HWND d) {
    EnterExampleRow(d, "out.hex");
    zui::PressDialogButton(d, IDOK);
  });
  ASSERT_EQ(result, kExample);
  std::ifstream in(SETTINGS_ABS_MODULE, std::ios::binary);
  std::ostringstream module;
  module << in.rdbuf();
  // As the makefile's conversion rule passes the converter string.
  std::vector<std::string> options = {"-$", "-Fh16"};
  std::istringstream words(result);
  for (std::string word; words >> word;) options.push_back(word);
  std::vector<qrhex::ConvertedFile> files;
  std::string messages;
  ASSERT_EQ(qrhex::ConvertInMemory(module.str(), options, files, messages), 0) << messages;
  EXPECT_EQ(messages, "");
  ASSERT_EQ(files.size(), 1u);
  const std::string work = sandbox().native("");
  {
    std::ofstream out(work + "/out.hex", std::ios::binary);
    out << files[0].bytes;
  }
  // The whole module for comparison.
  files.clear();
  ASSERT_EQ(qrhex::ConvertInMemory(module.str(), {"-$", "-Fh16"}, files, messages), 0) << messages;
  ASSERT_EQ(files.size(), 1u);
  {
    std::ofstream out(work + "/all.hex", std::ios::binary);
    out << files[0].bytes;
  }
  const std::string info = "srec_info '" + work + "/out.hex' -intel > '" + work + "/info.txt' 2>&1";
  ASSERT_EQ(std::system(info.c_str()), 0);
  std::ifstream infoFile(work + "/info.txt");
  std::ostringstream infoText;
  infoText << infoFile.rdbuf();
  EXPECT_NE(infoText.str().find("9000 - 90FF"), std::string::npos) << infoText.str();
  const std::string cut = "srec_cat '" + work + "/out.hex' -intel -offset -0x9000 -o '" + work +
                          "/out.bin' -binary && srec_cat '" + work +
                          "/all.hex' -intel -crop 0x1000 0x1100 -offset -0x1000 -o '" + work + "/all.bin' -binary";
  ASSERT_EQ(std::system(cut.c_str()), 0);
  auto bytes = [](const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  };
  const std::string converted = bytes(work + "/out.bin"), original = bytes(work + "/all.bin");
  ASSERT_EQ(converted.size(), 0x100u);
  ASSERT_FALSE(original.empty());
  ASSERT_LT(original.size(), 0x100u);
  EXPECT_EQ(converted.substr(0, original.size()), original);
  EXPECT_EQ(converted.substr(original.size()), std::string(0x100 - original.size(), '\xFF'));
}

TEST_F(HexDialog, TheVornAddInsNumbers) {
  static HINSTANCE vorn = LoadLibraryA(OPTDECK_RES_DIR "/OptDeckRES.DLL");
  settings::SetCurrentVariant(settings::kVornVariant);
  settings::SetResourceModule(vorn);
  zmfc::ResourceHandleScope resources(vorn);
  settings::CHexFileDlg dialog;
  dialog.m_rangeText = "-ra 0x1000,0x100";
  zt::ModalHookScope hook([&](HWND d) {
    char title[64] = {};
    ::GetWindowTextA(d, title, sizeof title);
    EXPECT_STREQ(title, "Hex Conversion Ranges");
    ::SetDlgItemTextA(d, 7013, "0x20");
    ::SendMessageA(d, WM_USER + 1, 7013, 0);
    EXPECT_EQ(Field(d, 7012), "0x0000101F");
    zui::PressDialogButton(d, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_result.str(), " -ra 0x00001000,0x00000020,,");
  settings::SetCurrentVariant(settings::kKavelVariant);
}

}  // namespace
