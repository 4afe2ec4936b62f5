/*
 * Implements byte streams on three primitives: Read, Write and Seek. The base class derives size,
 * all-or-nothing transfers and chunked copying from them. The memory stream keeps its bytes in a
 * vector with a position of its own, while the file stream wraps a POSIX descriptor whose position
 * the kernel keeps. Loading and saving a memory stream go through ReadBuffer and WriteBuffer, so a
 * short transfer raises.
 */
#include "Streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Modules.h"
#include "SysUtils.h"
#include "Unicode.h"

// ---- TStream

int64_t TStream::Size() {
  // Measures by seeking to the end, then puts the position back, so the stream must be able to
  // seek.
  const int64_t Here = Seek(0, soFromCurrent);
  const int64_t End = Seek(0, soFromEnd);
  Seek(Here, soFromBeginning);
  return End;
}

void TStream::ReadBuffer(void* Buffer, int32_t Count) {
  // A raise can come after some bytes have moved, so the position may have advanced.
  if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError(u"Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int32_t Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError(u"Stream write error");
}

int64_t TStream::CopyFrom(TStream* Source, int64_t Count) {
  // A negative Count also means the whole of Source.
  if (Count <= 0) {
    Source->SetPosition(0);
    Count = Source->Size();
  }
  constexpr int64_t ChunkSize = 64 * 1024;
  std::vector<uint8_t> Chunk(static_cast<size_t>(std::min(Count, ChunkSize)));
  // Moves full chunks and then the rest: 150000 bytes go as 65536, 65536 and 18928.
  for (int64_t Left = Count; Left > 0;) {
    const auto N = static_cast<int32_t>(std::min(Left, ChunkSize));
    Source->ReadBuffer(Chunk.data(), N);
    WriteBuffer(Chunk.data(), N);
    Left -= N;
  }
  return Count;
}

const char16_t* TStream::ClassName() const { return u"TStream"; }

// ---- TMemoryStream

int32_t TMemoryStream::Read(void* Buffer, int32_t Count) {
  const int64_t Available = Size() - Pos;
  // Available is negative when the position lies past the end; that reads nothing, just as at the
  // end.
  if (Pos < 0 || Count <= 0 || Available <= 0) return 0;
  const auto N = static_cast<int32_t>(std::min<int64_t>(Count, Available));
  std::memcpy(Buffer, Data.data() + Pos, static_cast<size_t>(N));
  Pos += N;
  return N;
}

int32_t TMemoryStream::Write(const void* Buffer, int32_t Count) {
  if (Pos < 0 || Count <= 0) return 0;
  // Growing also zeroes any gap: with size 10, position 15 and Count 5, the size becomes 20 and
  // bytes 10 to 14 are zero.
  if (Pos + Count > Size()) Data.resize(static_cast<size_t>(Pos + Count));
  std::memcpy(Data.data() + Pos, Buffer, static_cast<size_t>(Count));
  Pos += Count;
  return Count;
}

// The result is not clamped. A negative position is kept, and Read and Write then move nothing.
int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  const int64_t Base = Origin == soFromBeginning ? 0 : Origin == soFromCurrent ? Pos : Size();
  Pos = Base + Offset;
  return Pos;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  Data.resize(static_cast<size_t>(std::max<int64_t>(NewSize, 0)));
  Pos = std::min(Pos, Size());
}

void TMemoryStream::Clear() {
  Data.clear();
  Pos = 0;
}

// Sizes the vector before taking its address, since resizing can move the bytes. This stream's own
// position is not rewound, only cut to the new size.
void TMemoryStream::LoadFromStream(TStream* Stream) {
  Stream->SetPosition(0);
  const int64_t Count = Stream->Size();
  SetSize(Count);
  Stream->ReadBuffer(Data.data(), static_cast<int32_t>(Count));
}

void TMemoryStream::LoadFromFile(const std::u16string& FileName) {
  TFileStream File(FileName, fmOpenRead);
  LoadFromStream(&File);
}

void TMemoryStream::SaveToStream(TStream* Stream) { Stream->WriteBuffer(Data.data(), static_cast<int32_t>(Size())); }

void TMemoryStream::SaveToFile(const std::u16string& FileName) {
  TFileStream File(FileName, fmCreate);
  SaveToStream(&File);
}

const char16_t* TMemoryStream::ClassName() const { return u"TMemoryStream"; }

// ---- TFileStream

namespace {

// Reads errno, so it must run before another failing call replaces the value.
std::u16string Reason() { return sys::Utf8ToUtf16(std::strerror(errno)); }

// fmCreate is tested as a whole mask first; otherwise the low two bits choose the access and
// higher bits are ignored. fmOpenWrite neither creates nor empties a file.
int OpenFlags(uint16_t Mode) {
  if ((Mode & fmCreate) == fmCreate) return O_RDWR | O_CREAT | O_TRUNC;
  switch (Mode & 3) {
    case fmOpenWrite: return O_WRONLY;
    case fmOpenReadWrite: return O_RDWR;
    default: return O_RDONLY;
  }
}

}  // namespace

TFileStream::TFileStream(const std::u16string& FileName, uint16_t Mode) : Name(FileName) {
  Handle = sys::OpenFileDescriptor(FileName, OpenFlags(Mode));
  if (Handle >= 0) return;
  const std::u16string Detail = u"file \"" + FileName + u"\". " + Reason();
  if ((Mode & fmCreate) == fmCreate) throw EFCreateError(u"Cannot create " + Detail);
  throw EFOpenError(u"Cannot open " + Detail);
}

// Handle is valid here, since a constructor that throws never leads to this destructor.
TFileStream::~TFileStream() { ::close(Handle); }

int32_t TFileStream::Read(void* Buffer, int32_t Count) {
  const ssize_t N = Count > 0 ? ::read(Handle, Buffer, static_cast<size_t>(Count)) : 0;
  // A failed call counts as 0 bytes moved, which ReadBuffer turns into EReadError.
  return N < 0 ? 0 : static_cast<int32_t>(N);
}

int32_t TFileStream::Write(const void* Buffer, int32_t Count) {
  const ssize_t N = Count > 0 ? ::write(Handle, Buffer, static_cast<size_t>(Count)) : 0;
  return N < 0 ? 0 : static_cast<int32_t>(N);
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  const int Whence = Origin == soFromBeginning ? SEEK_SET : Origin == soFromCurrent ? SEEK_CUR : SEEK_END;
  return ::lseek64(Handle, Offset, Whence);
}

void TFileStream::SetSize(int64_t NewSize) {
  if (::ftruncate64(Handle, NewSize) != 0) throw EStreamError(u"Cannot set the size of \"" + Name + u"\". " + Reason());
  // Cutting a file leaves its offset where it was, so a position past the new end is pulled back,
  // as in the memory stream.
  if (Position() > NewSize) SetPosition(NewSize);
}

const char16_t* TFileStream::ClassName() const { return u"TFileStream"; }
