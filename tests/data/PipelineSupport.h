/*
 * Runs a TPassPipeline over a list of pass-pair prefixes and sums its results into one shared
 * record; WriteLongPair makes synthetic pairs long enough for that pipeline.
 */
#pragma once

// What the read-ahead pipeline's tests share.

#include "TestSupport.h"
#include "components/Errors.h"
#include "data/PassPipeline.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vantreo::test {

struct TPipelineRun {
    std::unique_ptr<TAntennaData> Record = std::make_unique<TAntennaData>();
    int Present = 0;
    std::string Error;
};

inline TPipelineRun ReadWithPipeline(const std::vector<std::string>& Prefixes, int Workers) {
    TPipelineRun Run;
    TPassPipeline Pipeline(Prefixes, Workers);
    try {
        // AtEnd must be asked before each ReadNext, and Present counts only the calls that
        // returned true.
        while (!Pipeline.AtEnd())
            Run.Present += Pipeline.ReadNext(*Run.Record) ? 1 : 0;
    } catch (const EVantreoError& E) {
        // The first error ends the loop, so Present and Record keep what was read before it.
        Run.Error = E.what();
    }
    return Run;
}

// Long passes travel in several chunks, and more pairs than are read ahead.
inline void WriteLongPair(const TTempDir& Dir, const std::string& Prefix, int Samples, int Seed) {
    std::vector<std::pair<double, double>> Lines;
    Lines.reserve(static_cast<std::size_t>(Samples));
    for (int I = 0; I < Samples; ++I)
        Lines.emplace_back((I * 7 + Seed * 13) % 3600 / 10.0, 0.5 + (I * 11 + Seed) % 900 / 10.0);
    WritePassPair(Dir, Prefix, Lines, 20 + (Seed * 997) % 16000);
}

} // namespace vantreo::test
