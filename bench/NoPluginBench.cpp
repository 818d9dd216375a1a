// Built without the plug-ins: the summary shows no plug-in column.
#include "BenchRegistry.h"

namespace vantreel::bench
{

bool registerPluginBenchmarks (const std::vector<DotKernels>&, PluginChoices&, std::string&)
{
    return true;
}

} // namespace vantreel::bench
