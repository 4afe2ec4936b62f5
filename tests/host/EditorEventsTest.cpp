// The editor command's output: one line for each hint and each parameter edit the plugin sends.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "EditorEvents.h"
#include "WrittenText.h"

namespace {

using Written = testing_support::WrittenText;

TEST(EditorEventsTest, HintsAndParameterEditsBecomeOneLineEach) {
  Written Out;
  host::EditorEvents Events(Out.File());
  Events.ParamEdited(1, 3, 2);
  Events.HintText(1, "^bBase key^a: the key that maps to key 0");
  Events.ParamEdited(1, 2, -12);
  Events.HintText(1, "two\nlines\r\n");
  Events.HintText(1, "");
  EXPECT_EQ(Out.Text(),
            "param 3 = 2\n"
            "hint: ^bBase key^a: the key that maps to key 0\n"
            "param 2 = -12\n"
            "hint: two lines  \n"
            "hint: \n");
}

}  // namespace
