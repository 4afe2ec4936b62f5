#pragma once
// Streams of bytes: the abstract TStream with its buffer helpers, a stream in memory and a stream over a file.
// Positions and sizes are 64-bit; a single Read or Write moves at most 2^31 - 1 bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "Classes.h"

enum TSeekOrigin { soFromBeginning, soFromCurrent, soFromEnd };

class TStream : public TObject {
 public:
  // Copies up to Count bytes from the position into Buffer; returns how many moved (0 at or past the end).
  virtual int32_t Read(void* Buffer, int32_t Count) = 0;
  // Writes Count bytes at the position; returns how many were written.
  virtual int32_t Write(const void* Buffer, int32_t Count) = 0;
  // Moves the position to Offset from Origin and returns the new position.
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;
  virtual void SetSize(int64_t NewSize) = 0;
  virtual int64_t Size();

  int64_t Position() { return Seek(0, soFromCurrent); }
  void SetPosition(int64_t Value) { Seek(Value, soFromBeginning); }

  // Read and Write that raise EReadError / EWriteError when fewer than Count bytes move.
  void ReadBuffer(void* Buffer, int32_t Count);
  void WriteBuffer(const void* Buffer, int32_t Count);
  // Copies Count bytes from Source's position; Count 0 copies the whole of Source from its start.
  // Returns the number of bytes copied; raises EReadError when Source ends early.
  int64_t CopyFrom(TStream* Source, int64_t Count);

  const char16_t* ClassName() const override;
};

// Bytes in memory that grow as they are written. Seeking past the end is allowed; a write there fills the
// gap with zeros, a read there returns nothing.
class TMemoryStream : public TStream {
 public:
  int32_t Read(void* Buffer, int32_t Count) override;
  int32_t Write(const void* Buffer, int32_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  // Grows with zeros or cuts; a position past the new end moves to it.
  void SetSize(int64_t NewSize) override;
  int64_t Size() override { return static_cast<int64_t>(Data.size()); }

  // The bytes; valid until the next change of size.
  void* Memory() { return Data.data(); }
  void Clear();
  // Replaces the bytes with the whole of Stream (read from its start) or of the file.
  void LoadFromStream(TStream* Stream);
  void LoadFromFile(const std::u16string& FileName);
  // Writes all the bytes, whatever the position.
  void SaveToStream(TStream* Stream);
  void SaveToFile(const std::u16string& FileName);

  const char16_t* ClassName() const override;

 private:
  std::vector<uint8_t> Data;
  int64_t Pos = 0;
};

// Open modes of TFileStream: fmCreate makes or empties the file and opens it for reading and writing.
enum : uint16_t { fmOpenRead = 0x0000, fmOpenWrite = 0x0001, fmOpenReadWrite = 0x0002, fmCreate = 0xFF00 };

// A stream over a file, opened by the constructor and closed by the destructor. A name that cannot be opened
// raises EFOpenError (EFCreateError for fmCreate) naming the file and the reason.
class TFileStream : public TStream {
 public:
  TFileStream(const std::u16string& FileName, uint16_t Mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int32_t Read(void* Buffer, int32_t Count) override;
  int32_t Write(const void* Buffer, int32_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(int64_t NewSize) override;

  const std::u16string& FileName() const { return Name; }
  const char16_t* ClassName() const override;

 private:
  std::u16string Name;
  int Handle = -1;
};
