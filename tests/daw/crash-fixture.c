/* Stands in for the plug-in in the DAW harness's self-test: preloaded into a
   step's process, it crashes there, in its own code, as VANTREEL_FIXTURE_CRASH
   asks ("abort", or "null" for a write through a null pointer). */
#include <stdlib.h>
#include <string.h>

__attribute__((noinline)) static void crash(const char* how)
{
    if (strcmp(how, "abort") == 0)
        abort();
    volatile int* volatile nowhere = NULL;
    *nowhere = 1;
}

__attribute__((constructor)) static void crashWhenAsked(void)
{
    const char* how = getenv("VANTREEL_FIXTURE_CRASH");
    if (how != NULL)
        crash(how);
}
