#pragma once
// The class library's exceptions: every error it raises carries a UTF-16 message.
#include <stdexcept>
#include <string>

#include "Modules.h"

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::u16string& Message);
  const std::u16string Message;
};

#define VCL_EXCEPTION(Name, Base)                                     \
  class Name : public Base {                                          \
   public:                                                            \
    explicit Name(const std::u16string& Message) : Base(Message) {}  \
  }

VCL_EXCEPTION(EConvertError, Exception);
VCL_EXCEPTION(EListError, Exception);
VCL_EXCEPTION(EStringListError, EListError);
VCL_EXCEPTION(EComponentError, Exception);
VCL_EXCEPTION(EStreamError, Exception);
VCL_EXCEPTION(EFCreateError, EStreamError);
VCL_EXCEPTION(EFOpenError, EStreamError);
VCL_EXCEPTION(EReadError, EStreamError);
VCL_EXCEPTION(EWriteError, EStreamError);
VCL_EXCEPTION(EFilerError, EStreamError);
VCL_EXCEPTION(EClassNotFound, EFilerError);
VCL_EXCEPTION(EInvalidOperation, Exception);
VCL_EXCEPTION(EOutOfResources, Exception);
VCL_EXCEPTION(EInvalidGraphic, Exception);

#undef VCL_EXCEPTION

// The module that holds the class library: the instance its window classes are registered with, as the
// platform keeps a library's classes apart from those of the program that loaded it.
sys::HMODULE HInstance();
