#include "data/PassPipeline.h"

#include "components/Errors.h"
#include "components/Paths.h"
#include "data/PassPair.h"
#include "data/PassReader.h"

#include <algorithm>
#include <new>

namespace vantreo {

namespace {
// A memory failure as the user should read it: what was being read and why it
// stopped. Naming it needs memory too; failing that, the bare failure goes.
template <typename TPathOf>
std::exception_ptr NamedMemoryFailure(TPathOf PathOf, std::string_view Suffix) {
    try {
        const std::string Path = PathOf();
        return std::make_exception_ptr(
            EVantreoError(Path.empty() ? Path : Path + std::string(Suffix), 0,
                          "not enough memory to read the passes"));
    } catch (...) {
        return std::current_exception();
    }
}

std::vector<TPairJob> JobsOf(std::vector<std::string> Prefixes) {
    std::vector<TPairJob> Jobs;
    Jobs.reserve(Prefixes.size());
    for (std::string& Prefix : Prefixes)
        Jobs.push_back({std::move(Prefix), std::nullopt});
    return Jobs;
}
} // namespace

TPassPipeline::TPassPipeline(std::vector<std::string> Prefixes, int Workers)
    : TPassPipeline(nullptr, JobsOf(std::move(Prefixes)), Workers) {}

TPassPipeline::TPassPipeline(std::shared_ptr<const TFolder> Folder,
                             std::vector<std::string> NamePrefixes, int Workers)
    : TPassPipeline(std::move(Folder), JobsOf(std::move(NamePrefixes)), Workers) {}

TPassPipeline::TPassPipeline(std::shared_ptr<const TFolder> Folder, std::vector<TPairJob> Jobs,
                             int Workers)
    : FFolder(std::move(Folder)), FJobs(std::move(Jobs)),
      FReadAhead(PairsPerWorker * static_cast<std::size_t>(std::max(Workers, 1))),
      FSlots(FReadAhead) {
    Start(Workers);
}

void TPassPipeline::Start(int Workers) {
    const std::size_t Count =
        std::min(static_cast<std::size_t>(std::max(Workers, 1)), FJobs.size());
    try {
        for (std::size_t I = 0; I < Count; ++I)
            FWorkers.emplace_back([this] { Work(); });
    } catch (...) {
        // Fewer threads than asked for still read every pair; none at all is
        // a failure of this reload, and the ones started must not wait for ever.
        if (!FWorkers.empty())
            return;
        throw;
    }
}

TPassPipeline::~TPassPipeline() {
    {
        const std::lock_guard Guard(FLock);
        FStopping = true;
    }
    FChanged.notify_all();
}

int TPassPipeline::DefaultWorkers() {
    return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

TPairOutcome TPassPipeline::Next() {
    TPairSlot& Slot = SlotOf(FNextToTake);
    std::unique_lock Guard(FLock);
    FChanged.wait(Guard, [&] { return Slot.Finished || FWorkerError; });
    if (!Slot.Finished)
        std::rethrow_exception(FWorkerError);
    TPairOutcome Outcome = std::move(Slot.Outcome);
    Slot.Outcome = {};
    Slot.Finished = false;
    ++FNextToTake;
    Guard.unlock();
    FChanged.notify_all();
    return Outcome;
}

bool TPassPipeline::ReadNext(TAntennaData& Antenna) {
    const TPairOutcome Outcome = Next();
    MergePassResult(Outcome.Result, Antenna);
    if (Outcome.Error)
        std::rethrow_exception(Outcome.Error);
    return Outcome.Present;
}

void TPassPipeline::Work() {
    try {
        TSampleGeometry Geometry;
        TPassAccumulator Accumulator;
        for (;;) {
            std::size_t Index = 0;
            {
                std::unique_lock Guard(FLock);
                FChanged.wait(Guard, [&] {
                    return FStopping || FNextToRead == FJobs.size() ||
                           FNextToRead < FNextToTake + FReadAhead;
                });
                if (FStopping || FNextToRead == FJobs.size())
                    return;
                Index = FNextToRead++;
            }
            TPairOutcome Outcome = ReadPair(FJobs[Index], Geometry, Accumulator);
            {
                const std::lock_guard Guard(FLock);
                TPairSlot& Slot = SlotOf(Index);
                Slot.Outcome = std::move(Outcome);
                Slot.Finished = true;
            }
            FChanged.notify_all();
        }
    } catch (...) {
        // An exception must not leave a thread's function: it would end the
        // program. The pairs this worker would have read are not read, so
        // the reading ends here, with the cause, on the caller's thread.
        std::exception_ptr Error = std::current_exception();
        try {
            throw;
        } catch (const std::bad_alloc&) {
            Error = NamedMemoryFailure([] { return std::string(); }, "");
        } catch (...) {
        }
        {
            const std::lock_guard Guard(FLock);
            if (!FWorkerError)
                FWorkerError = Error;
            FStopping = true;
        }
        FChanged.notify_all();
    }
}

TPairOutcome TPassPipeline::ReadPair(const TPairJob& Job, TSampleGeometry& Geometry,
                                     TPassAccumulator& Accumulator) {
    TPairOutcome Outcome;
    TPassPairReader Reader;
    try {
        Outcome.Present = FFolder ? Reader.Open(FFolder, Job.Prefix) : Reader.Open(Job.Prefix);
        double Azimuth = 0;
        double Elevation = 0;
        std::int32_t Noise = 0;
        while (Outcome.Present && Reader.Next(Azimuth, Elevation, Noise))
            Accumulator.Add(Geometry.Effect(Azimuth, Elevation, Noise));
    } catch (const std::bad_alloc&) {
        Outcome.Present = false;
        Outcome.Error = NamedMemoryFailure(
            [&] { return (FFolder ? FFolder->Path() : std::string()) + Job.Prefix; },
            PassFileEnding);
    } catch (...) {
        // ReadPassPair would have counted no pair, only kept what it had added.
        Outcome.Present = false;
        Outcome.Error = std::current_exception();
    }
    // What was read before a failure counts, as it does pair by pair.
    Outcome.Result = Accumulator.Take();
    // The key holds for the result only if the reader opened the very files
    // it names and they are still the same.
    if (Job.Key && Outcome.Present && !Outcome.Error && Reader.PassName() == Job.Key->PassName &&
        Reader.TelemName() == Job.Key->TelemName)
        Outcome.KeyAfter = FFolder ? PairKeyOf(*FFolder, Job.Prefix) : PairKeyOf(Job.Prefix);
    return Outcome;
}

} // namespace vantreo
