// Binary properties: data a class streams itself, written and read as hexadecimal in the form text.
#include <gtest/gtest.h>

#include "FormReader.h"
#include "FormWriter.h"
#include "Streams.h"
#include "SysUtils.h"
#include "TypeInfo.h"

namespace {

// Holds bytes it streams as a length byte and the bytes; a length past the data is an error.
class TBlob : public TPersistent {
 public:
  // WriteData stores the count in a single byte, so a blob can hold 0 to 255 bytes and still read
  // back whole.
  std::vector<uint8_t> Bytes;
  // Reads into a local vector and moves it into Bytes only once the full count has arrived. A
  // stream that ends early therefore throws with the old contents still in place, which the error
  // test relies on when it expects Bytes to stay empty.
  void ReadData(TStream* Stream) {
    uint8_t Length = 0;
    Stream->ReadBuffer(&Length, 1);
    std::vector<uint8_t> Read(Length);
    if (Stream->Read(Read.data(), Length) != Length) throw EReadError(u"blob too short");
    Bytes = std::move(Read);
  }
  void WriteData(TStream* Stream) const {
    const auto Length = static_cast<uint8_t>(Bytes.size());
    Stream->WriteBuffer(&Length, 1);
    Stream->WriteBuffer(Bytes.data(), Length);
  }
};

class TBlobRoot : public TComponent {
 public:
  using TComponent::TComponent;
  TBlob Glyph;
};

// The property table hands over a const root but needs a mutable object, because the reader fills
// the nested blob in place through this pointer. The cast is valid since the roots in these tests
// are not const objects.
TPersistent* GlyphOf(const TBlobRoot& R) { return &const_cast<TBlobRoot&>(R).Glyph; }

void RegisterBlobs() {
  // SetUp runs before each test, so the initialiser of a static local keeps the registration to
  // one run per process.
  static const bool Done = [] {
    // The three callbacks read, write and report whether there is data. The last one makes the
    // writer leave out Data when Bytes is empty.
    RegisterClass<TBlob, TPersistent>(
        u"TBlob", {BinaryProperty(
                      u"Data", [](TPersistent* P, TStream* S) { static_cast<TBlob*>(P)->ReadData(S); },
                      [](const TPersistent* P, TStream* S) { static_cast<const TBlob*>(P)->WriteData(S); },
                      [](const TPersistent* P) { return !static_cast<const TBlob*>(P)->Bytes.empty(); })});
    RegisterClass<TBlobRoot, TComponent>(u"TBlobRoot", {ClassProperty<TBlobRoot>(u"Glyph", GlyphOf)});
    return true;
  }();
  (void)Done;
}

class BinaryPropertyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterBlobs();
    Root.SetName(u"Form1");
  }
  TBlobRoot Root{nullptr};
};

TEST_F(BinaryPropertyTest, DataIsWrittenAsHexLinesOf32BytesAndReadBack) {
  // Gives 41 streamed bytes with the length byte, hence a line of 32 and a line of 9. Values wrap
  // at 256: the last is 39 * 7 = 273, stored as 17, the 11 that ends the second line.
  for (int I = 0; I < 40; ++I) Root.Glyph.Bytes.push_back(static_cast<uint8_t>(I * 7));
  const std::u16string Text = WriteComponent(&Root);
  const std::u16string FirstLine = u"    28"  // the length byte, then 31 data bytes
                                   u"00070E151C232A31383F464D545B626970777E858C939AA1A8AFB6BDC4CBD2";
  EXPECT_NE(Text.find(u"  Glyph.Data = {\n" + FirstLine + u"\n    D9E0E7EEF5FC030A11}\n"), std::u16string::npos)
      << std::string(Text.begin(), Text.end());

  TBlobRoot Copy(nullptr);
  ReadComponent(Text, &Copy, u"Blob");
  EXPECT_EQ(Copy.Glyph.Bytes, Root.Glyph.Bytes);
}

TEST_F(BinaryPropertyTest, NothingIsWrittenWhenThereIsNoData) {
  EXPECT_EQ(WriteComponent(&Root), u"object Form1: TBlobRoot\nend\n");
}

TEST_F(BinaryPropertyTest, HexDigitsMaySpreadOverLinesInEitherCase) {
  // The first byte, 03, is the blob's own length and the other three are its data, so Bytes ends
  // up without it.
  ReadComponent(u"object F: TBlobRoot\n Glyph.Data = { 03 0a\n Ff\n  7F }\nend", &Root, u"Blob");
  EXPECT_EQ(Root.Glyph.Bytes, (std::vector<uint8_t>{0x0A, 0xFF, 0x7F}));
  // A bare binary value has no length byte, as that belongs to TBlob's own format and not to the
  // form text.
  EXPECT_EQ(FormatValue(TFormValue::OfBinary({0x0A, 0xFF})), u"{0AFF}");
}

TEST_F(BinaryPropertyTest, BadDataIsAnErrorAtItsLine) {
  // The number in each message is the line where reading stopped. "012" fails for its odd digit
  // count, and {05 01} is valid hex that promises five bytes but brings one, so the error raised
  // in ReadData comes back with the property path in front.
  const std::pair<const char16_t*, const char16_t*> Cases[] = {
      {u"object F: TBlobRoot\n Glyph.Data = {\n 0G }\nend", u"Blob(3): binary data expected"},
      {u"object F: TBlobRoot\n Glyph.Data = {\n 012 }\nend", u"Blob(3): binary data expected"},
      {u"object F: TBlobRoot\n Glyph.Data = { 01", u"Blob(2): '}' expected"},
      {u"object F: TBlobRoot\n Glyph.Data = {05 01}\nend", u"Blob(2): property Glyph.Data: blob too short"},
      {u"object F: TBlobRoot\n Glyph.Data = 5\nend", u"Blob(2): invalid value for property Glyph.Data"},
  };
  for (const auto& [Text, Message] : Cases) {
    try {
      ReadComponent(Text, &Root, u"Blob");
      ADD_FAILURE() << "no error for " << std::string(Message, Message + std::char_traits<char16_t>::length(Message));
    } catch (const EFilerError& E) {
      EXPECT_EQ(E.Message, Message);
    }
  }
  // All the cases load into the same Root, so this shows that not one of them left partial data
  // behind.
  EXPECT_TRUE(Root.Glyph.Bytes.empty());
}

}  // namespace
