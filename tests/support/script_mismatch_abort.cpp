// Outside Qt Test (fuzz targets, benchmarks) nothing can record a failure and go on: a dialog the
// script did not expect is a finding, so it stops the run where a debugger or libFuzzer sees it.
#include "scripted_toolkit.h"

#include <cstdio>
#include <cstdlib>

namespace kuru::test {

void reportScriptMismatch(const QString& message)
{
    std::fprintf(stderr, "scripted toolkit: %s\n", qPrintable(message));
    std::abort();
}

} // namespace kuru::test
