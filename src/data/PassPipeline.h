#pragma once

#include "components/Folder.h"
#include "data/AntennaData.h"

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vantreo {

// Reads the pass file pairs of one antenna folder on worker threads, ahead of
// their turn, and hands their samples to the record in pass order on the
// calling thread. The workers do the reading, parsing and trigonometry and
// pass on each sample's effect; applying effects in order is cheap integer
// work, so the record ends exactly as with ReadPassPair called pair after pair.
// Memory stays bounded: only a few pairs are read ahead, and a pair's effects
// travel in chunks of fixed size, however long the pass.
class TPassPipeline {
public:
    static constexpr std::size_t ChunkSamples = 4096;
    // Chunks waiting per pair before its worker waits too.
    static constexpr std::size_t ChunksPerPair = 2;
    // Pairs read ahead of the one being applied, per worker.
    static constexpr std::size_t PairsPerWorker = 2;

    // Starts reading Prefixes (as ReadPassPair takes them) on Workers threads.
    explicit TPassPipeline(std::vector<std::string> Prefixes, int Workers = DefaultWorkers());
    // The same for pairs of one open folder, given by the prefixes of their names.
    TPassPipeline(std::shared_ptr<const TFolder> Folder, std::vector<std::string> NamePrefixes,
                  int Workers = DefaultWorkers());
    // Stops the workers: pairs not yet started are not read at all.
    ~TPassPipeline();
    TPassPipeline(const TPassPipeline&) = delete;
    TPassPipeline& operator=(const TPassPipeline&) = delete;

    // One worker per core.
    static int DefaultWorkers();

    bool AtEnd() const { return FNextToApply == FPrefixes.size(); }
    // Adds the next pair's samples (not at the end) to Antenna. As ReadPassPair: tells whether
    // the pair was there to be read, and a pair that fails raises its error
    // after what was read before the failure has been added. Whatever fails
    // on a worker (running out of memory included) is raised here, on the
    // caller's thread, never left to end the program.
    bool ReadNext(TAntennaData& Antenna);

private:
    using TChunk = std::vector<TSampleEffect>;
    // A pair being read or waiting to be applied; slots are reused round-robin.
    struct TPairSlot {
        std::vector<TChunk> Ready;
        bool Finished = false;
        bool Present = false;
        std::exception_ptr Error;
    };

    void Start(int Workers);
    void Work();
    void ReadPair(std::size_t Index, TSampleGeometry& Geometry);
    // Hands a full chunk to the pair's slot; false when the pipeline stops.
    bool Deliver(TPairSlot& Slot, TChunk& Chunk);
    TChunk TakeSpare();
    TPairSlot& SlotOf(std::size_t Index) { return FSlots[Index % FSlots.size()]; }

    // Null when the prefixes are whole paths.
    const std::shared_ptr<const TFolder> FFolder;
    const std::vector<std::string> FPrefixes;
    const std::size_t FReadAhead;
    std::vector<TPairSlot> FSlots;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::size_t FNextToRead = 0;
    std::size_t FNextToApply = 0;
    bool FStopping = false;
    std::vector<TChunk> FSpare;
    // What ended a worker outside any pair; raised by the next ReadNext.
    std::exception_ptr FWorkerError;
    // Last, so that the workers start when everything else is ready.
    std::vector<std::jthread> FWorkers;
};

} // namespace vantreo
