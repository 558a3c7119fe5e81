#include "data/PassPipeline.h"

#include "data/PassReader.h"

#include "components/Paths.h"

#include <algorithm>

namespace vantreo {

namespace {
std::vector<TPairJob> JobsOf(const std::vector<std::string>& Prefixes) {
    std::vector<TPairJob> Jobs;
    Jobs.reserve(Prefixes.size());
    for (const std::string& Prefix : Prefixes)
        Jobs.push_back({Prefix, std::nullopt});
    return Jobs;
}
} // namespace

TPassPipeline::TPassPipeline(std::vector<TPairJob> Jobs, int Workers)
    : FJobs(std::move(Jobs)),
      FReadAhead(PairsPerWorker * static_cast<std::size_t>(std::max(Workers, 1))),
      FSlots(FReadAhead) {
    const std::size_t Count =
        std::min(static_cast<std::size_t>(std::max(Workers, 1)), FJobs.size());
    for (std::size_t I = 0; I < Count; ++I)
        FWorkers.emplace_back([this] { Work(); });
}

TPassPipeline::TPassPipeline(const std::vector<std::string>& Prefixes, int Workers)
    : TPassPipeline(JobsOf(Prefixes), Workers) {}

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
    FChanged.wait(Guard, [&] { return Slot.Finished; });
    TPairOutcome Outcome = std::move(Slot.Outcome);
    Slot = {};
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
}

TPairOutcome TPassPipeline::ReadPair(const TPairJob& Job, TSampleGeometry& Geometry,
                                     TPassAccumulator& Accumulator) {
    TPairOutcome Outcome;
    TPassPairReader Reader;
    try {
        Outcome.Present = Reader.Open(Job.Prefix);
        double Azimuth = 0;
        double Elevation = 0;
        std::int32_t Noise = 0;
        while (Outcome.Present && Reader.Next(Azimuth, Elevation, Noise))
            Accumulator.Add(Geometry.Effect(Azimuth, Elevation, Noise));
    } catch (...) {
        // ReadPassPair would have counted no pair, only kept what it had added.
        Outcome.Present = false;
        Outcome.Error = std::current_exception();
    }
    Outcome.Result = Accumulator.Take();
    // The key holds for the result only if the reader opened the very files
    // it names and they are still the same.
    if (Job.Key && Outcome.Present && !Outcome.Error &&
        ExtractFileName(Reader.PassName()) == Job.Key->PassName &&
        ExtractFileName(Reader.TelemName()) == Job.Key->TelemName)
        Outcome.KeyAfter = PairKeyOf(Job.Prefix);
    return Outcome;
}

} // namespace vantreo
