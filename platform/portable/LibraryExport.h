#pragma once
// The mark of a function that one of our own libraries (the plugin, the companions) exports. The
// system layer's mark cannot serve: on Windows it imports from the system library.
#if defined(_WIN32)
#define LIB_EXPORT __declspec(dllexport)
#else
#define LIB_EXPORT __attribute__((visibility("default")))
#endif
