// Small text helpers for tests that capture a program's output.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace zt {

// Reads a stream from its start to its end and closes it.
std::string ReadAndClose(std::FILE* f);
// Success when piece occurs in text; the failure shows the whole text.
::testing::AssertionResult Contains(const std::string& text, const std::string& piece);
// How often piece occurs in text, without overlaps.
int Count(const std::string& text, const std::string& piece);
// The lines of text without their CR LF or LF.
std::vector<std::string> Lines(const std::string& text);

}  // namespace zt
