/*
 * Tests BatchSettingsOf, which turns a parsed batch command line into the settings of one run: the
 * root folder, the cache folder or none, the low-noise and watch flags, the export folder and
 * range, and an optional comparison. Described flattens all these settings into one line, so each
 * case's expected string shows every setting at once.
 */
#include "cli/CommandLine.h"
#include "TestSupport.h"
#include "components/Paths.h"

#include <gtest/gtest.h>

namespace vantreo {
namespace {

// All a batch run's settings on one line, so that a case shows every one.
std::string Described(const TBatchSettings& S) {
    const auto Side = [](const TCompareChoice& C) {
        return C.Antenna + " (" + C.Range.Text() + ")";
    };
    // Unset flags add nothing, and a missing cache object prints as "none".
    return "root " + S.RootFolder + "; cache " + (S.Cache ? S.Cache->Folder() : "none") +
           (S.LowNoiseOnly ? "; low noise" : "") + (S.Watch ? "; watch" : "") + "; export '" +
           S.ExportFolder + "' " + S.ExportRange.Text() +
           (S.Compare ? "; compare " + Side(S.CompareA) + " with " + Side(S.CompareB) : "");
}

TEST(BatchSettingsOf, TurnsTheOptionsIntoOneRunsSettings) {
    const test::TTempDir Dir;
    const std::string Tree = Dir.MakeDir("tree");
    Dir.MakeDir("tree/sub");
    // Bare is the tree path without its trailing delimiter. The expected root adds the delimiter
    // back, and "sub/.." resolves to the same root, as shown in the cases below.
    const std::string Bare = Tree.substr(0, Tree.size() - 1);
    // Unless --no-cache is given, the cache defaults to a "vantreo/" folder under the user cache
    // root.
    const std::string Cache = WithTrailingDelim(test::UserCacheRoot()) + "vantreo/";
    const std::string Out = Dir.Path() + "out";
    struct TCase {
        std::vector<std::string> Arguments;
        std::string Expected;
    };
    // With no folder argument the root is the executable's folder. The export folder always gains
    // a trailing "/". In the compare case, --since sets the export range and both sides, while
    // --until-b ends only side B.
    const TCase Cases[] = {
        {{"--batch", Bare}, "root " + Tree + "; cache " + Cache + "; export '' all passes"},
        {{"--batch", Tree + "sub/.."},
         "root " + Tree + "; cache " + Cache + "; export '' all passes"},
        {{"--batch"}, "root " + ExecutableFolder() + "; cache " + Cache + "; export '' all passes"},
        {{"--batch", "--no-cache", "--low-noise", "--watch", Tree},
         "root " + Tree + "; cache none; low noise; watch; export '' all passes"},
        {{"--batch", "--export", Out, "--since", "2026-01-01", Tree},
         "root " + Tree + "; cache " + Cache + "; export '" + Out + "/' from 2026-01-01"},
        {{"--batch", "--export", Out + "/", Tree},
         "root " + Tree + "; cache " + Cache + "; export '" + Out + "/' all passes"},
        {{"--batch", "--compare", "New", "Old", "--since", "2026-01-01", "--until-b", "2026-02-01",
          "--export", Out, Tree},
         "root " + Tree + "; cache " + Cache + "; export '" + Out +
             "/' from 2026-01-01; compare New (from 2026-01-01) with Old (2026-01-01 to "
             "2026-02-01)"},
    };
    for (const TCase& C : Cases) {
        const TParsedCommandLine Parsed = ParseCommandLine(C.Arguments);
        ASSERT_TRUE(Parsed.Line) << Parsed.Error;
        // The last argument identifies the failing case in the message.
        EXPECT_EQ(Described(BatchSettingsOf(*Parsed.Line)), C.Expected) << C.Arguments.back();
    }
}

} // namespace
} // namespace vantreo
