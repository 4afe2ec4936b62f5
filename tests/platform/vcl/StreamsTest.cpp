// Streams: positions and sizes of memory streams, the buffer helpers, copying, and streams over files.
#include "Streams.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "SysUtils.h"
#include "Unicode.h"

namespace {

// Takes the whole stream whatever its position, with an explicit length so that zero bytes inside
// it survive.
std::string Contents(TMemoryStream& Stream) {
  return std::string(static_cast<const char*>(Stream.Memory()), static_cast<size_t>(Stream.Size()));
}

// Writes at the current position and moves it on, so calls in a row append.
void WriteText(TStream& Stream, const std::string& Text) {
  Stream.WriteBuffer(Text.data(), static_cast<int32_t>(Text.size()));
}

// Count is an upper limit: the text is cut to what Read returned. Asking for 2 at position 9 of 10
// bytes gives one character.
std::string ReadText(TStream& Stream, int32_t Count) {
  std::string Text(static_cast<size_t>(Count), '\0');
  Text.resize(static_cast<size_t>(Stream.Read(Text.data(), Count)));
  return Text;
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class StreamsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name keep apart the folders of tests that run at the same time.
    const std::string Name = "vcl-streams-" + std::to_string(::getpid()) + "-" + Info->name();
    Folder = std::filesystem::temp_directory_path() / Name;
    std::filesystem::create_directories(Folder);
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }
  std::u16string File(const std::string& Name) const { return sys::Utf8ToUtf16((Folder / Name).string()); }

  std::filesystem::path Folder;
};

}  // namespace

TEST(StreamsTest, SeekMovesFromEachOriginAndReturnsThePosition) {
  const struct {
    int64_t Offset;
    TSeekOrigin Origin;
    int64_t Position;
    std::string Next;
  } Cases[] = {
      {0, soFromBeginning, 0, "01"}, {3, soFromBeginning, 3, "34"}, {2, soFromCurrent, 6, "67"},
      {-1, soFromEnd, 9, "9"},       {0, soFromEnd, 10, ""},        {5, soFromEnd, 15, ""},
  };
  TMemoryStream Stream;
  WriteText(Stream, "0123456789");
  for (const auto& Case : Cases) {
    // Each case starts from 4, so 2 from the current position gives 6.
    Stream.SetPosition(4);
    EXPECT_EQ(Stream.Seek(Case.Offset, Case.Origin), Case.Position);
    EXPECT_EQ(Stream.Position(), Case.Position);
    EXPECT_EQ(ReadText(Stream, 2), Case.Next);
  }
  // Seeking to 15 and reading there did not grow the stream; only a write would.
  EXPECT_EQ(Stream.Size(), 10);
}

TEST(StreamsTest, WritingPastTheEndFillsTheGapWithZeros) {
  TMemoryStream Stream;
  WriteText(Stream, "ab");
  // Two bytes plus 3 puts the position at 5. The next write fills 5 and 6, leaving zeros at 2 to 4
  // and a size of 7.
  Stream.Seek(3, soFromEnd);
  WriteText(Stream, "cd");
  // The explicit length is needed because a string built from the bare literal would end at its
  // first zero.
  EXPECT_EQ(Contents(Stream), std::string("ab\0\0\0cd", 7));
  EXPECT_EQ(Stream.Position(), 7);
  Stream.SetPosition(1);
  WriteText(Stream, "XYZ");  // overwrites without growing
  EXPECT_EQ(Contents(Stream), std::string("aXYZ\0cd", 7));
}

TEST(StreamsTest, SetSizeGrowsWithZerosAndCutsBackThePosition) {
  TMemoryStream Stream;
  WriteText(Stream, "abcdef");
  // The position was 6, past the new end, and is pulled back to 3. Growing again leaves it there
  // and brings zeros, not the old "de".
  Stream.SetSize(3);
  EXPECT_EQ(Stream.Position(), 3);
  Stream.SetSize(5);
  EXPECT_EQ(Contents(Stream), std::string("abc\0\0", 5));
  EXPECT_EQ(Stream.Position(), 3);
  Stream.Clear();
  EXPECT_EQ(Stream.Size(), 0);
  EXPECT_EQ(Stream.Position(), 0);
}

TEST(StreamsTest, ReadBufferRaisesWhenTheStreamEndsEarly) {
  TMemoryStream Stream;
  WriteText(Stream, "abc");
  Stream.SetPosition(0);
  // One byte more than is read, so the zero left at the end terminates the text.
  char Buffer[4] = {};
  Stream.ReadBuffer(Buffer, 3);
  EXPECT_STREQ(Buffer, "abc");
  // Two bytes are left and three are wanted, which ReadBuffer treats as an error. Read, in
  // contrast, returns 0 past the end without raising.
  Stream.SetPosition(1);
  try {
    Stream.ReadBuffer(Buffer, 3);
    FAIL() << "no error";
  } catch (const EReadError& Error) {
    EXPECT_EQ(Error.Message, u"Stream read error");
  }
  Stream.SetPosition(10);
  EXPECT_EQ(Stream.Read(Buffer, 1), 0);
}

TEST(StreamsTest, CopyFromTakesCountBytesOrTheWholeSource) {
  const struct {
    int64_t Start, Count;
    std::string Copied;
  } Cases[] = {{2, 3, "cde"}, {5, 0, "abcdefg"}, {0, 7, "abcdefg"}, {6, 1, "g"}};
  // A count of 0 means the whole source from its start: the case that starts at 5 still copies all
  // seven letters. Any other count starts at the source's position. The ">" shows that the copy
  // goes in at the target's position.
  for (const auto& Case : Cases) {
    TMemoryStream Source, Dest;
    WriteText(Source, "abcdefg");
    WriteText(Dest, ">");
    Source.SetPosition(Case.Start);
    EXPECT_EQ(Dest.CopyFrom(&Source, Case.Count), int64_t(Case.Copied.size()));
    EXPECT_EQ(Contents(Dest), ">" + Case.Copied);
  }
  TMemoryStream Source, Dest;
  WriteText(Source, "abc");
  Source.SetPosition(1);
  EXPECT_THROW(Dest.CopyFrom(&Source, 3), EReadError);
}

TEST(StreamsTest, MemoryStreamsLoadAndSaveWholeStreams) {
  TMemoryStream Source;
  WriteText(Source, "payload");
  // The positions set here and on Copy below must not matter: loading and saving both take the
  // whole memory stream.
  Source.SetPosition(3);
  TMemoryStream Copy;
  Copy.LoadFromStream(&Source);
  EXPECT_EQ(Contents(Copy), "payload");
  TMemoryStream Out;
  WriteText(Out, "<");
  Copy.SetPosition(5);
  Copy.SaveToStream(&Out);
  EXPECT_EQ(Contents(Out), "<payload");
}

TEST_F(StreamsFileTest, FilesKeepWhatWasWrittenUnderEachOpenMode) {
  const std::u16string Name = File("data.bin");
  {
    // The inner blocks close each stream before the file is opened again in another mode.
    TFileStream Created(Name, fmCreate);
    WriteText(Created, "0123456789");
    EXPECT_EQ(Created.Size(), 10);
    EXPECT_EQ(Created.FileName(), Name);
  }
  {
    TFileStream Writer(Name, fmOpenWrite);  // opens without emptying
    Writer.Seek(-2, soFromEnd);
    WriteText(Writer, "AB");
    // Position 12 of a 10-byte file, so the Z lands behind two zero bytes and the size becomes 13.
    Writer.Seek(2, soFromEnd);
    WriteText(Writer, "Z");
    char Byte = 0;
    Writer.SetPosition(0);
    EXPECT_EQ(Writer.Read(&Byte, 1), 0);  // not opened for reading
  }
  {
    TFileStream Both(Name, fmOpenReadWrite);
    WriteText(Both, "x");
    // Cuts off the Z but keeps the two zeros before it. The position, 1 after writing the x, does
    // not move.
    Both.SetSize(12);
    EXPECT_EQ(Both.Position(), 1);
  }
  TFileStream Reader(Name, fmOpenRead);
  EXPECT_EQ(ReadText(Reader, 20), std::string("x1234567AB\0\0", 12));
  try {
    WriteText(Reader, "no");
    FAIL() << "no error";
  } catch (const EWriteError& Error) {
    EXPECT_EQ(Error.Message, u"Stream write error");
  }
}

TEST_F(StreamsFileTest, CreatingEmptiesAnExistingFile) {
  const std::u16string Name = File("data.bin");
  TMemoryStream Stream;
  WriteText(Stream, "first version");
  Stream.SaveToFile(Name);
  Stream.Clear();
  // Shorter than the first text, so a file that was not emptied would still show the tail of it.
  WriteText(Stream, "second");
  Stream.SaveToFile(Name);
  TMemoryStream Loaded;
  Loaded.LoadFromFile(Name);
  EXPECT_EQ(Contents(Loaded), "second");
}

TEST_F(StreamsFileTest, OpenFailuresNameTheFileAndTheReason) {
  const std::u16string Missing = File("missing.bin"), NoFolder = File("none/new.bin");
  // Taken from the system at run time, because the wording differs between platforms.
  const std::u16string Reason = sys::Utf8ToUtf16(std::strerror(ENOENT));
  for (const uint16_t Mode : {fmOpenRead, fmOpenWrite, fmOpenReadWrite}) {
    try {
      TFileStream Stream(Missing, Mode);
      // Notes the failure and goes on, so the remaining modes are still tried.
      ADD_FAILURE() << "no error in mode " << Mode;
    } catch (const EFOpenError& Error) {
      EXPECT_EQ(Error.Message, u"Cannot open file \"" + Missing + u"\". " + Reason);
    }
  }
  try {
    TFileStream Stream(NoFolder, fmCreate);
    FAIL() << "no error";
  } catch (const EFCreateError& Error) {
    EXPECT_EQ(Error.Message, u"Cannot create file \"" + NoFolder + u"\". " + Reason);
  }
  TMemoryStream Stream;
  EXPECT_THROW(Stream.LoadFromFile(Missing), EFOpenError);
  EXPECT_THROW(Stream.SaveToFile(NoFolder), EFCreateError);
}
