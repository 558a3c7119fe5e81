// A worker that cannot get memory must not end the program: the failure
// reaches the reading thread, and the batch mode reports it and fails. In
// vantreo_memory_tests, whose operator new can be made to refuse large blocks.

#include "AllocationHooks.h"
#include "PipelineSupport.h"
#include "TestSupport.h"
#include "cli/BatchMode.h"
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace vantreo {
namespace {

using test::ReadWithPipeline;
using test::TPipelineRun;
using test::WriteLongPair;

TEST(PassPipeline, AWorkerOutOfMemoryEndsTheReadingOnTheCallersThread) {
    if (!test::TFailingLargeAllocations::Works())
        GTEST_SKIP() << "the sanitizers keep their own operator new, which a test cannot make fail";
    test::TTempDir Dir;
    std::vector<std::string> Prefixes;
    for (int I = 0; I < 6; ++I) {
        WriteLongPair(Dir, "a/p" + std::to_string(I), 10, I);
        Prefixes.push_back(Dir.Path() + "a/p" + std::to_string(I));
    }
    for (const int Workers : {1, 3}) {
        const test::TFailingLargeAllocations Failing;
        const TPipelineRun Run = ReadWithPipeline(Prefixes, Workers);
        EXPECT_EQ(Run.Error, "not enough memory to read the passes") << Workers;
        EXPECT_EQ(Run.Record->SampleCount, 0) << Workers;
    }
    std::ostringstream Out;
    std::ostringstream Err;
    TCommandLine Line;
    Line.Mode = TRunMode::rmBatch;
    Line.Root = Dir.Path();
    int Status = 0;
    {
        const test::TFailingLargeAllocations Failing;
        Status = RunBatch(BatchSettingsOf(Line), Out, Err);
    }
    EXPECT_EQ(Status, 1);
    EXPECT_EQ(Err.str(), "not enough memory to read the passes\n"
                         "The reload stopped there; files written before it stay.\n");
}

} // namespace
} // namespace vantreo
