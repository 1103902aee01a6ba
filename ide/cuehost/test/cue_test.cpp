// The Cue object's members called directly: saving the output, refused
// script files, objects and programs.
#include "fixture.h"
#include "oleaut/bstr.h"
#include "ui/msgbox.h"
#include "win/filesys.h"

using namespace cuehosttest;

class CueTest : public CueHostTest {
 protected:
  HRESULT Call(HRESULT (cuehost::CCue::*member)(BSTR), const std::string& text) {
    BSTR b = zo::BstrFromAnsi(text);
    const HRESULT hr = (cue_.Get()->*member)(b);
    SysFreeString(b);
    return hr;
  }
  HRESULT Exec(const std::string& folder, const std::string& command, LONG wait) {
    BSTR f = zo::BstrFromAnsi(folder), c = zo::BstrFromAnsi(command);
    const HRESULT hr = cue_->Exec(f, c, 1, wait);
    SysFreeString(f);
    SysFreeString(c);
    return hr;
  }
};

TEST_F(CueTest, SaveLogWritesALogFileOfTheProjectOrRaises) {
  sandbox().writeFile("p/.keep", "");
  host_->SetProjectPath("C:\\p");
  EXPECT_EQ(Call(&cuehost::CCue::SaveLog, "run"), S_OK);
  ASSERT_EQ(output_.saved.size(), 1u);
  EXPECT_EQ(output_.saved[0].second, "C:\\p\\run.txt");
  EXPECT_EQ(Call(&cuehost::CCue::SaveLog, "run.log"), E_FAIL);
  EXPECT_EQ(output_.saved.size(), 1u);
  output_.saveAnswer = E_FAIL;
  EXPECT_EQ(Call(&cuehost::CCue::SaveLog, "run"), E_FAIL);
  // Shown only while a script runs; the error information is set always.
  cuehost::Context().state = cuehost::kScriptRunning;
  EXPECT_EQ(Call(&cuehost::CCue::SaveLog, "bad.log"), E_FAIL);
  EXPECT_EQ(Call(&cuehost::CCue::SaveLog, "run"), E_FAIL);
  cuehost::Context().state = 0;
  const auto texts = output_.Texts();
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[texts.size() - 2], "E-100-A001:" + Text(13713) + "\r\n");
  EXPECT_EQ(texts.back(), "E-100-A022:" + Text(13720) + "\r\n");
}

TEST_F(CueTest, ScriptFileRefusals) {
  EXPECT_EQ(Call(&cuehost::CCue::ScriptFile, "C:\\w\\missing"), E_FAIL);
  EXPECT_TRUE(output_.lines.empty()) << "a missing file fails without a message";
  cuehost::Context().state = cuehost::kScriptRunning;
  EXPECT_EQ(Call(&cuehost::CCue::ScriptFile, "C:\\w\\a.txt"), E_FAIL);
  cuehost::Context().state = 0;
  EXPECT_EQ(output_.Texts(), std::vector<std::string>{"E-100-A001:" + Text(13713) + "\r\n"});
}

TEST_F(CueTest, CreateObjectOfAnUnknownClassLeavesNoObject) {
  IDispatch* object = reinterpret_cast<IDispatch*>(0x1);
  BSTR name = zo::BstrFromAnsi("No.SuchClass");
  EXPECT_TRUE(FAILED(cue_->CreateObject(name, &object)));
  SysFreeString(name);
  EXPECT_EQ(object, reinterpret_cast<IDispatch*>(0x1));
}

TEST_F(CueTest, ExecStartsInTheFolderGivenWithoutMovingOurs) {
  sandbox().writeFile("w/keep", "");
  char before[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, before);
  EXPECT_EQ(Exec("C:\\w", "sh -c \"pwd > where.txt\"", 1), S_OK);
  EXPECT_TRUE(sandbox().exists("w/where.txt"));
  char after[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, after);
  EXPECT_STREQ(before, after);
  // No folder: ours.
  EXPECT_EQ(Exec("", "sh -c \"echo x > here.txt\"", 1), S_OK);
  std::string here = std::string(after) + "\\here.txt";
  EXPECT_NE(GetFileAttributesA(here.c_str()), INVALID_FILE_ATTRIBUTES);
  DeleteFileA(here.c_str());
  EXPECT_TRUE(zui::MessageBoxLog().empty());
}

TEST_F(CueTest, ExecOfAMissingProgramSaysSo) {
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(Exec("C:\\w", "no_such_program_cue", 0), E_FAIL);
  ASSERT_EQ(zui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zui::MessageBoxLog()[0].text,
            "Create Process making failed!!\npcszCmd = no_such_program_cue\n pcszDir = C:\\w\n");
}
