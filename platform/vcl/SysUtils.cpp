/*
 * Gives each exception a UTF-8 what() text and caches the class library's module handle.
 */
#include "SysUtils.h"

#include "Unicode.h"

Exception::Exception(const std::u16string& Message) : std::runtime_error(sys::Utf16ToUtf8(Message)), Message(Message) {}

sys::HMODULE HInstance() {
  static const sys::HMODULE Module = sys::ModuleFromAddress(reinterpret_cast<const void*>(&HInstance));
  return Module;
}
