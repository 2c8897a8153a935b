// Mesa's GL driver keeps a few allocations for the life of the process, which
// the leak checker of sanitizer builds would report; this program only checks
// our drawing, so it leaves leak checking to the other test programs.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
