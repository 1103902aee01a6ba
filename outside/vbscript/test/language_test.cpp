// The language's core: expressions, control flow, procedures, built-ins.
#include <gtest/gtest.h>

#include "engine_support.h"
#include "testkit/dialogs.h"
#include "ui/dialog.h"
#include "ui/dlgids.h"
#include "ui/msgbox.h"
#include "ui/window.h"
#include "vbscript/vbscript.h"

using namespace vbstest;

namespace {

// Runs a script whose "Out" calls are collected as text.
std::vector<std::string> Outputs(const std::string& script, std::string* error = nullptr) {
  auto log = std::make_shared<CallLog>();
  auto x = MakeScriptedObject("X", log);
  std::string description;
  HRESULT hr = vbs::RunText(Wide(script), {u"X"}, x.Get(), 100000, nullptr, &description);
  if (error)
    *error = FAILED(hr) ? description : "";
  else
    EXPECT_EQ(hr, S_OK) << script << ": " << description;
  std::vector<std::string> out;
  for (auto& c : log->Calls()) {
    if (c.member != "Out") continue;
    std::string line;
    for (size_t i = 0; i < c.values.size(); ++i) {
      CComVariant text;
      if (i) line += "|";
      if (c.values[i].vt == VT_DISPATCH)
        line += "<object>";
      else if (SUCCEEDED(VariantChangeType(&text, &c.values[i], VARIANT_ALPHABOOL, VT_BSTR)))
        line += zo::AnsiFromBstr(text.bstrVal, 65001);
      else
        line += "<" + std::to_string(c.values[i].vt) + ">";
    }
    out.push_back(line);
  }
  return out;
}

}  // namespace

TEST(VBScriptLanguage, Expressions) {
  struct Case {
    const char* expr;
    const char* value;
  } cases[] = {
      {"1 + 2 * 3", "7"},
      {"(1 + 2) * 3", "9"},
      {"2 ^ 3 ^ 2", "64"},
      {"-2 ^ 2", "-4"},
      {"7 \\ 2", "3"},
      {"7 Mod 3", "1"},
      {"7 / 2", "3.5"},
      {"\"a\" & 1 & True", "a1True"},
      {"\"a\" + \"b\"", "ab"},
      {"1 < 2", "True"},
      {"\"b\" > \"a\"", "True"},
      {"1 = 1 And 2 <> 2", "False"},
      {"Not True Or True", "True"},
      {"True Xor True", "False"},
      {"3 And 5", "1"},
      {"32767 + 1", "32768"},
      {"1 + 2 = 3", "True"},
      {"&H10 + 1", "17"},
      {"CStr(12) & \"\"", "12"},
      {"CInt(\"42\") + 1", "43"},
      {"CLng(3.5)", "4"},
      {"CDbl(\"1.25\")", "1.25"},
      {"CBool(1)", "True"},
      {"Hex(255)", "FF"},
      {"Len(\"abc\")", "3"},
      {"Left(\"abcdef\", 2)", "ab"},
      {"Right(\"abcdef\", 2)", "ef"},
      {"Mid(\"abcdef\", 2, 3)", "bcd"},
      {"Mid(\"abc\", 2)", "bc"},
      {"InStr(\"abcabc\", \"ca\")", "3"},
      {"InStr(4, \"abcabc\", \"b\")", "5"},
      {"UCase(\"aB\") & LCase(\"aB\")", "ABab"},
      {"Trim(\"  a b  \")", "a b"},
      {"Replace(\"a.b.c\", \".\", \"::\")", "a::b::c"},
      {"Join(Split(\"a,b,c\", \",\"), \"-\")", "a-b-c"},
      {"UBound(Split(\"a b c\"))", "2"},
      {"LBound(Split(\"a\"))", "0"},
      {"IsEmpty(never)", "True"},
      {"IsNumeric(\"12\") And Not IsNumeric(\"x\")", "True"},
      {"IsObject(X)", "True"},
      {"Chr(65) & Asc(\"a\")", "A97"},
      {"Nothing Is Nothing", "True"},
      {"X Is X", "True"},
  };
  for (auto& c : cases) {
    auto out = Outputs(std::string("X.Out ") + c.expr + "\n");
    ASSERT_EQ(out.size(), 1u) << c.expr;
    EXPECT_EQ(out[0], c.value) << c.expr;
  }
}

TEST(VBScriptLanguage, ControlFlow) {
  struct Case {
    const char* script;
    std::vector<std::string> out;
  } cases[] = {
      {"If 1 > 2 Then\nX.Out 1\nElseIf 2 > 1 Then\nX.Out 2\nElse\nX.Out 3\nEnd If\n", {"2"}},
      {"If False Then X.Out 1 Else X.Out 2\nIf True Then X.Out 3\n", {"2", "3"}},
      {"For i = 1 To 3\nX.Out i\nNext\n", {"1", "2", "3"}},
      {"For i = 10 To 1 Step -4\nX.Out i\nNext i\n", {"10", "6", "2"}},
      {"For i = 1 To 5\nIf i = 3 Then Exit For\nX.Out i\nNext\n", {"1", "2"}},
      {"Dim a(2)\na(0) = \"x\"\na(2) = 5\nFor Each v In a\nX.Out v\nNext\n", {"x", "", "5"}},
      {"i = 0\nDo While i < 2\ni = i + 1\nX.Out i\nLoop\n", {"1", "2"}},
      {"i = 0\nDo\ni = i + 1\nLoop Until i >= 3\nX.Out i\n", {"3"}},
      {"i = 0\nDo\ni = i + 1\nIf i = 4 Then Exit Do\nLoop\nX.Out i\n", {"4"}},
      {"i = 3\nWhile i > 0\ni = i - 1\nWend\nX.Out i\n", {"0"}},
      {"Select Case \"b\"\nCase \"a\"\nX.Out 1\nCase \"c\", \"b\"\nX.Out 2\nCase Else\nX.Out 3\nEnd Select\n", {"2"}},
      {"Select Case 9\nCase 1\nX.Out 1\nCase Else\nX.Out 3\nEnd Select\n", {"3"}},
      {"Function Twice(n)\nTwice = n * 2\nEnd Function\nX.Out Twice(21)\n", {"42"}},
      {"Sub Bump(ByRef a, ByVal b)\na = a + 1\nb = b + 1\nEnd Sub\nx1 = 1\ny1 = 1\nBump x1, y1\nX.Out x1, y1\n",
       {"2|1"}},
      {"Sub S(n)\nIf n > 1 Then Exit Sub\nX.Out n\nEnd Sub\nCall S(1)\nS 2\n", {"1"}},
      {"Const K = 5, S = \"s\"\nX.Out K, S\n", {"5|s"}},
      {"Dim a()\nReDim a(1)\na(1) = 7\nReDim Preserve a(3)\nX.Out a(1), UBound(a)\n", {"7|3"}},
      {"On Error Resume Next\nv = 1 / 0\nX.Out Err.Number <> 0\nErr.Clear\nX.Out Err.Number\nOn Error GoTo 0\n",
       {"True", "0"}},
      {"x1 = 1 : x1 = x1 + 1 : X.Out x1\n", {"2"}},
      {"X.Out 1, _\n  2\n", {"1|2"}},
      {"rem a comment\nX.Out 1 ' another\n", {"1"}},
  };
  for (auto& c : cases) EXPECT_EQ(Outputs(c.script), c.out) << c.script;
}

TEST(VBScriptLanguage, LimitsHoldAgainstHostileScripts) {
  std::string error;
  Outputs("Do\nLoop\n", &error);
  EXPECT_NE(error.find("interrupted"), std::string::npos) << error;
  Outputs("s = \"ab\"\nDo\ns = s & s\nLoop\n", &error);
  EXPECT_NE(error.find("string space"), std::string::npos) << error;
  Outputs("Dim a(1000000), b(1000000)\n" + std::string("Dim c(1000000), d(1000000)\n") +
              "Dim e(1000000), f(1000000), g(1000000), h(1000000), i(1000000), j(1000000)\n" +
              "Dim k(1000000), l(1000000), m(1000000), n(1000000), o(1000000), p(1000000)\n" +
              "Dim q(1000000), r(1000000), s(1000000), t(1000000), u(1000000), v(1000000)\n" +
              "Dim w(1000000), x1(1000000), y(1000000), z(1000000)\n",
          &error);
  EXPECT_NE(error.find("too much data"), std::string::npos) << error;
  Outputs(
      "s = \"ab\"\nFor i = 1 To 22\ns = s & s\nNext\n"
      "a1 = s\na2 = s\na3 = s\na4 = s\na5 = s\na6 = s\na7 = s\na8 = s\na9 = s\n",
      &error);
  EXPECT_NE(error.find("too much data"), std::string::npos) << error;
  Outputs("Sub Fill\nDim big(1000000)\nEnd Sub\nFor i = 1 To 30\nFill\nNext\nX.Out \"done\"\n", &error);
  EXPECT_EQ(error, "") << "a procedure's locals leave the budget with it";
  Outputs("Dim a(1000, 1000)\n", &error);
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
  Outputs("X.Out " + std::string(100000, '(') + "\n", &error);
  EXPECT_NE(error.find("too deep"), std::string::npos) << error;
  std::string longLine = "X.Out \"" + std::string(1 << 20, 'a') + "\"\n";
  EXPECT_EQ(Outputs(longLine).at(0).size(), size_t(1) << 20);
}

TEST(VBScriptLanguage, MsgBoxShowsTheLayersMessageBox) {
  zui::ClearMessageBoxes();
  zui::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Outputs("X.Out MsgBox(\"Go on?\", 4, \"Cue\")\n"), std::vector<std::string>{"7"});
  auto boxes = zui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Go on?");
  EXPECT_EQ(boxes[0].caption, "Cue");
  EXPECT_EQ(boxes[0].type, UINT(MB_YESNO));
  zui::ClearMessageBoxes();
}

TEST(VBScriptLanguage, ReDimPreserveKeepsElementsAndChangesOnlyTheLastDimension) {
  EXPECT_EQ(Outputs("ReDim a(1, 2)\na(1, 2) = 5\na(0, 1) = 3\nReDim Preserve a(1, 4)\n"
                    "X.Out a(1, 2), a(0, 1), UBound(a, 1), UBound(a, 2), IsEmpty(a(1, 4))\n"),
            std::vector<std::string>{"5|3|1|4|True"});
  EXPECT_EQ(Outputs("ReDim a(2, 1, 2)\na(2, 1, 1) = 8\na(2, 1, 2) = 9\nReDim Preserve a(2, 1, 1)\n"
                    "X.Out a(2, 1, 1), UBound(a, 3)\n"),
            std::vector<std::string>{"8|1"});
  struct Bad {
    const char* script;
  } bad[] = {
      {"ReDim a(1, 2)\na(0, 0) = 1\nReDim Preserve a(2, 2)\nX.Out 1\n"},  // a leading bound changes
      {"ReDim a(1)\nReDim Preserve a(1, 1)\nX.Out 1\n"},                  // the number of dimensions changes
  };
  for (auto& b : bad) {
    std::string error;
    EXPECT_TRUE(Outputs(b.script, &error).empty()) << b.script;
    EXPECT_NE(error.find("Subscript out of range"), std::string::npos) << b.script << ": " << error;
  }
}

TEST(VBScriptLanguage, InputBoxAsksThroughAModalDialog) {
  std::vector<std::string> seen;
  std::string typed = "0x2000";
  zt::ModalHookScope hook([&](HWND dialog) {
    char caption[64] = {}, prompt[64] = {}, edit[64] = {};
    GetWindowTextA(dialog, caption, sizeof caption);
    GetDlgItemTextA(dialog, 100, prompt, sizeof prompt);
    GetDlgItemTextA(dialog, 101, edit, sizeof edit);
    seen.push_back(std::string(caption) + "|" + prompt + "|" + edit);
    if (typed.empty()) {
      zui::PressDialogButton(dialog, IDCANCEL);
      return;
    }
    SetDlgItemTextA(dialog, 101, typed.c_str());
    zui::PressDialogButton(dialog, IDOK);
  });
  EXPECT_EQ(Outputs("X.Out InputBox(\"Address?\", \"Cue\", \"0x1000\")\n"), std::vector<std::string>{"0x2000"});
  typed.clear();
  EXPECT_EQ(Outputs("v = InputBox(\"Name?\", , \"abc\")\nX.Out Len(v), IsEmpty(v)\n"),
            std::vector<std::string>{"0|False"});
  EXPECT_EQ(seen, (std::vector<std::string>{"Cue|Address?|0x1000", "VBScript|Name?|abc"}));
  std::string error;
  Outputs("X.Out InputBox(, \"t\")\n", &error);
  EXPECT_NE(error.find("Argument not optional"), std::string::npos) << error;
}
