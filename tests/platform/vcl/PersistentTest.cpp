// Assign falls back to the source's AssignTo and refuses what neither side knows.
#include <gtest/gtest.h>

#include "Classes.h"
#include "SysUtils.h"

namespace {

class TValue : public TPersistent {
 public:
  int Value = 0;
  const char16_t* ClassName() const override { return u"TValue"; }
  void Assign(const TPersistent* Source) override {
    if (const auto* Other = dynamic_cast<const TValue*>(Source))
      Value = Other->Value;
    else
      TPersistent::Assign(Source);
  }
};

// Knows how to copy itself into a TValue, which does not know this class.
class TExporter : public TPersistent {
 public:
  const char16_t* ClassName() const override { return u"TExporter"; }

 protected:
  void AssignTo(TPersistent* Dest) const override {
    if (auto* V = dynamic_cast<TValue*>(Dest))
      V->Value = 42;
    else
      TPersistent::AssignTo(Dest);
  }
};

}  // namespace

TEST(PersistentTest, AssignCopiesOrAsksTheSourceOrRefuses) {
  TValue A, B;
  B.Value = 7;
  A.Assign(&B);
  EXPECT_EQ(A.Value, 7);
  TExporter E;
  A.Assign(&E);
  EXPECT_EQ(A.Value, 42);
  TPersistent Plain;
  try {
    A.Assign(&Plain);
    FAIL() << "no error";
  } catch (const EConvertError& Error) {
    EXPECT_EQ(Error.Message, u"Cannot assign a TPersistent to a TValue");
  }
  EXPECT_THROW(A.Assign(nullptr), EConvertError);
}
