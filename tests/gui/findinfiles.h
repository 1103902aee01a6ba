// Edit > Find in Files as a person fills it: the dialog's boxes and a
// box's text replaced by typing.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "harness.h"

namespace gui {

// The dialog's boxes: the text, the file types, the folder, Match case,
// the sub-folders, and the Find button.
constexpr long long kFindWhat = 4201, kFindTypes = 4202, kFindFolder = 4203, kFindMatchCase = 4207,
                    kFindSubFolders = 4211, kFindButton = 4200;

template <class Base>
class FindInFilesSteps : public Base {
 protected:
  // Replaces the text of the dialog's combo box by typing.
  void Fill(const Window& dialog, long long id, const std::string& text) {
    const auto box = this->waitWindow(Match().withId(id).inside(dialog));
    ASSERT_TRUE(box) << id;
    this->click(*box);
    this->key("End");
    this->key("shift+Home");
    this->type(text);
    ASSERT_TRUE(this->waitWindow(Match().withId(id).withText(text).inside(dialog))) << this->tree().describe();
  }
};

}  // namespace gui
