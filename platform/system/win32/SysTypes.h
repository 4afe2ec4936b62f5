#pragma once
// The vocabulary of the system layer on the home platform: the platform's own types and handles,
// brought into namespace sys. Every platform header the layer serves is included here, once, so that
// the macros below are gone for good: the platform spells its constants and many of its functions as
// macros, which would turn sys::WM_PAINT or sys::PostMessage into nonsense.
#include <windows.h>
#include <dwmapi.h>
#include <mmsystem.h>
#include <shellapi.h>
#include <shellscalingapi.h>

#include <cstdint>

#undef TRUE
#undef FALSE
#undef ERROR
#undef RGB
#undef LOWORD
#undef HIWORD
#undef MAKELPARAM
#undef S_OK
#undef S_FALSE
#undef E_NOINTERFACE
#undef E_FAIL
#undef E_INVALIDARG
#undef STG_E_READFAULT
#undef STG_E_WRITEFAULT
#undef ERROR_SUCCESS
#undef ERROR_FILE_NOT_FOUND
#undef ERROR_PATH_NOT_FOUND
#undef ERROR_ACCESS_DENIED
#undef ERROR_INVALID_HANDLE
#undef ERROR_MOD_NOT_FOUND
#undef ERROR_PROC_NOT_FOUND
#undef ERROR_BAD_EXE_FORMAT
#undef ERROR_INSUFFICIENT_BUFFER
#undef ERROR_INVALID_PARAMETER
#undef ERROR_MORE_DATA
#undef ERROR_NO_MORE_ITEMS

// The platform's functions that have a narrow and a wide form are macros naming one of them; ours
// choose the wide form themselves, so the macros go, as do those that take names the code above uses
// for its own things.
#undef CallWindowProc
#undef CreateWindowEx
#undef DefWindowProc
#undef DispatchMessage
#undef DragQueryFile
#undef DrawText
#undef FindResource
#undef GetClassInfoEx
#undef GetClassLongPtr
#undef GetClassName
#undef GetDllDirectory
#undef GetMessage
#undef GetModuleFileName
#undef GetMonitorInfo
#undef GetObject
#undef GetWindowLongPtr
#undef GetWindowText
#undef LoadCursor
#undef LoadLibrary
#undef MessageBox
#undef OutputDebugString
#undef PeekMessage
#undef PostMessage
#undef PostThreadMessage
#undef RegCreateKeyEx
#undef RegEnumValue
#undef RegOpenKeyEx
#undef RegQueryValueEx
#undef RegSetValueEx
#undef RegisterClass
#undef RegisterClassEx
#undef RegisterClipboardFormat
#undef SendMessage
#undef SetDllDirectory
#undef SetWindowLongPtr
#undef SetWindowText
#undef SetWindowsHookEx
#undef SystemParametersInfo
#undef UnregisterClass
#undef ANSI_CHARSET
#undef DEFAULT_CHARSET
#undef SYMBOL_CHARSET
#undef GetRValue
#undef GetGValue
#undef GetBValue
#undef BI_RLE4
#undef BI_RLE8
#undef CF_DIB
#undef TEXT
#undef IN
#undef OUT
#undef near
#undef far
#undef COLOR_3DDKSHADOW
#undef COLOR_3DLIGHT
#undef COLOR_ACTIVEBORDER
#undef COLOR_ACTIVECAPTION
#undef COLOR_APPWORKSPACE
#undef COLOR_BACKGROUND
#undef COLOR_BTNFACE
#undef COLOR_BTNHIGHLIGHT
#undef COLOR_BTNSHADOW
#undef COLOR_BTNTEXT
#undef COLOR_CAPTIONTEXT
#undef COLOR_GRADIENTACTIVECAPTION
#undef COLOR_GRADIENTINACTIVECAPTION
#undef COLOR_GRAYTEXT
#undef COLOR_HIGHLIGHT
#undef COLOR_HIGHLIGHTTEXT
#undef COLOR_HOTLIGHT
#undef COLOR_INACTIVEBORDER
#undef COLOR_INACTIVECAPTION
#undef COLOR_INACTIVECAPTIONTEXT
#undef COLOR_INFOBK
#undef COLOR_INFOTEXT
#undef COLOR_MENU
#undef COLOR_MENUBAR
#undef COLOR_MENUHILIGHT
#undef COLOR_MENUTEXT
#undef COLOR_SCROLLBAR
#undef COLOR_WINDOW
#undef COLOR_WINDOWFRAME
#undef COLOR_WINDOWTEXT

#define STDCALL __attribute__((stdcall))

// Our own functions live in trovanella-system.dll, so that the state they keep is one per process.
#if defined(TROVANELLA_SYSTEM_BUILD)
#define SYS_EXPORT __declspec(dllexport)
#else
#define SYS_EXPORT __declspec(dllimport)
#endif

namespace sys {

using ::BOOL;
using ::BYTE;
using ::DWORD;
using ::HRESULT;
using ::LONG;
using ::LPARAM;
using ::LRESULT;
using ::UINT;
using ::ULONG;
using ::WORD;
using ::WPARAM;

using ::FARPROC;
using ::GUID;
using ::HKEY;
using ::HMODULE;
using ::HWND;

using ::HBITMAP;
using ::HCURSOR;
using ::HDC;
using ::HGDIOBJ;
using ::HICON;
using ::HRGN;

// The platform's wide strings are 16-bit code units, as our char16_t texts are.
inline const wchar_t* Wide(const char16_t* Text) { return reinterpret_cast<const wchar_t*>(Text); }
inline wchar_t* Wide(char16_t* Text) { return reinterpret_cast<wchar_t*>(Text); }
static_assert(sizeof(wchar_t) == sizeof(char16_t));

}  // namespace sys

#include "ResultCodes.h"
