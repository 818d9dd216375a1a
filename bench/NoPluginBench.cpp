// Built without the plug-ins: the summary shows no plug-in column.
#include "BenchRegistry.h"

namespace vantreel::bench
{

void registerPluginBenchmarks() {}

} // namespace vantreel::bench
