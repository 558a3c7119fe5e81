#pragma once

#include "components/Folder.h"
#include "data/AntennaData.h"
#include "data/PassCache.h"
#include "data/PassResult.h"

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vantreo {

// One pass pair to read: its prefix (as ReadPassPair takes it, or the prefix
// of its names in the pipeline's folder) and, when the caller means to store
// the result, the pair's key taken before reading.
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

    // Starts reading Prefixes (as ReadPassPair takes them) on Workers threads.
    explicit TPassPipeline(std::vector<std::string> Prefixes, int Workers = DefaultWorkers());
    // The same for pairs of one open folder, given by the prefixes of their names.
    TPassPipeline(std::shared_ptr<const TFolder> Folder, std::vector<std::string> NamePrefixes,
                  int Workers = DefaultWorkers());
    // Jobs in Folder, or with whole prefixes when Folder is null.
    TPassPipeline(std::shared_ptr<const TFolder> Folder, std::vector<TPairJob> Jobs,
                  int Workers = DefaultWorkers());
    // Stops the workers: pairs not yet started are not read at all.
    ~TPassPipeline();
    TPassPipeline(const TPassPipeline&) = delete;
    TPassPipeline& operator=(const TPassPipeline&) = delete;

    // One worker per core.
    static int DefaultWorkers();

    bool AtEnd() const { return FNextToTake == FJobs.size(); }
    // The next pair's outcome (not at the end), once it is read. Whatever
    // fails on a worker outside a pair (running out of memory included) is
    // raised here, on the caller's thread, never left to end the program.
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

    void Start(int Workers);
    void Work();
    TPairOutcome ReadPair(const TPairJob& Job, TSampleGeometry& Geometry,
                          TPassAccumulator& Accumulator);
    TPairSlot& SlotOf(std::size_t Index) { return FSlots[Index % FSlots.size()]; }

    // Null when the prefixes are whole paths.
    const std::shared_ptr<const TFolder> FFolder;
    const std::vector<TPairJob> FJobs;
    const std::size_t FReadAhead;
    std::vector<TPairSlot> FSlots;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::size_t FNextToRead = 0;
    std::size_t FNextToTake = 0;
    bool FStopping = false;
    // What ended a worker outside any pair; raised by the next Next.
    std::exception_ptr FWorkerError;
    // Last, so that the workers start when everything else is ready.
    std::vector<std::jthread> FWorkers;
};

} // namespace vantreo
