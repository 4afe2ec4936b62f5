// A tiny library for the library search tests to find and load.
extern "C" __attribute__((visibility("default"))) int CvLibProbe() { return 4711; }
