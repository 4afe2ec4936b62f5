/*
 * Brings the platform's timer queue calls and the codes they take into sys. A macro is undefined
 * first, or the preprocessor would replace the name in its own declaration.
 */
#pragma once
// Timer queues: the platform's own, whose callbacks run on its thread pool.
#include "SysTypes.h"

namespace sys {

using ::BOOLEAN;
using ::HANDLE;
#undef INVALID_HANDLE_VALUE
// Not constexpr, because a cast from integer to pointer is no constant expression.
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

#undef ERROR_IO_PENDING
constexpr LONG ERROR_IO_PENDING = 997;

#undef WT_EXECUTEDEFAULT
constexpr ULONG WT_EXECUTEDEFAULT = 0x00000000;
#undef WT_EXECUTEINTIMERTHREAD
constexpr ULONG WT_EXECUTEINTIMERTHREAD = 0x00000020;
#undef WT_EXECUTELONGFUNCTION
constexpr ULONG WT_EXECUTELONGFUNCTION = 0x00000010;
#undef WT_EXECUTEONLYONCE
constexpr ULONG WT_EXECUTEONLYONCE = 0x00000008;

using ::WAITORTIMERCALLBACK;

using ::CreateTimerQueue;
using ::DeleteTimerQueueEx;
using ::CreateTimerQueueTimer;
using ::ChangeTimerQueueTimer;
using ::DeleteTimerQueueTimer;

}  // namespace sys
