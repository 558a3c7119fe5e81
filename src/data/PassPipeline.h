#pragma once

#include "data/AntennaData.h"
#include "data/PassCache.h"
#include "data/PassResult.h"

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vantreo {

// One pass pair to read: its prefix (as ReadPassPair takes it) and, when the
// caller means to store the result, the pair's key taken before reading.
struct TPairJob {
    std::string Prefix;
    std::optional<TPairKey> Key;
};

// What reading one pair gave.
struct TPairOutcome {
    // The pair was there to be read (as ReadPassPair's result).
    bool Present = false;
    // What the pair adds to its record; on a failure, what came before it.
    TPassResult Result;
    std::exception_ptr Error;
    // The job's key, when the pair's files were still those after reading.
    std::optional<TPairKey> KeyAfter;
};

// Reads the pass file pairs of one antenna folder on worker threads, ahead of
// their turn, and hands their results over in pass order. The workers do the
// reading, parsing, trigonometry and accumulation into a sparse result per
// pair; merging results into a record is cheap, and gives exactly the record
// that ReadPassPair called pair after pair gives. Memory stays bounded: only
// a few pairs are read ahead, and a pair's result is as small as the cells it
// touched, however long the pass.
class TPassPipeline {
public:
    // Pairs read ahead of the one being handed over, per worker.
    static constexpr std::size_t PairsPerWorker = 2;

    // Starts reading the jobs on Workers threads.
    explicit TPassPipeline(std::vector<TPairJob> Jobs, int Workers = DefaultWorkers());
    explicit TPassPipeline(const std::vector<std::string>& Prefixes,
                           int Workers = DefaultWorkers());
    // Stops the workers: pairs not yet started are not read at all.
    ~TPassPipeline();
    TPassPipeline(const TPassPipeline&) = delete;
    TPassPipeline& operator=(const TPassPipeline&) = delete;

    // One worker per core.
    static int DefaultWorkers();

    bool AtEnd() const { return FNextToTake == FJobs.size(); }
    // The next pair's outcome (not at the end), once it is read.
    TPairOutcome Next();
    // Merges the next pair's result into Antenna. As ReadPassPair: tells
    // whether the pair was there to be read, and a pair that fails raises its
    // error after what was read before the failure has been added.
    bool ReadNext(TAntennaData& Antenna);

private:
    struct TPairSlot {
        bool Finished = false;
        TPairOutcome Outcome;
    };

    void Work();
    TPairOutcome ReadPair(const TPairJob& Job, TSampleGeometry& Geometry,
                          TPassAccumulator& Accumulator);
    TPairSlot& SlotOf(std::size_t Index) { return FSlots[Index % FSlots.size()]; }

    const std::vector<TPairJob> FJobs;
    const std::size_t FReadAhead;
    std::vector<TPairSlot> FSlots;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::size_t FNextToRead = 0;
    std::size_t FNextToTake = 0;
    bool FStopping = false;
    // Last, so that the workers start when everything else is ready.
    std::vector<std::jthread> FWorkers;
};

} // namespace vantreo
