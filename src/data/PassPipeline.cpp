#include "data/PassPipeline.h"

#include "data/PassReader.h"

#include <algorithm>

namespace vantreo {

TPassPipeline::TPassPipeline(std::vector<std::string> Prefixes, int Workers)
    : FPrefixes(std::move(Prefixes)),
      FReadAhead(PairsPerWorker * static_cast<std::size_t>(std::max(Workers, 1))),
      FSlots(FReadAhead) {
    const std::size_t Count =
        std::min(static_cast<std::size_t>(std::max(Workers, 1)), FPrefixes.size());
    for (std::size_t I = 0; I < Count; ++I)
        FWorkers.emplace_back([this] { Work(); });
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

bool TPassPipeline::ReadNext(TAntennaData& Antenna) {
    TPairSlot& Slot = SlotOf(FNextToApply);
    std::unique_lock Guard(FLock);
    for (;;) {
        FChanged.wait(Guard, [&] { return !Slot.Ready.empty() || Slot.Finished; });
        if (Slot.Ready.empty())
            break;
        TChunk Chunk = std::move(Slot.Ready.front());
        Slot.Ready.erase(Slot.Ready.begin());
        Guard.unlock();
        FChanged.notify_all();
        for (const TSampleEffect& Effect : Chunk)
            Antenna.ApplyEffect(Effect);
        Chunk.clear();
        Guard.lock();
        FSpare.push_back(std::move(Chunk));
    }
    ++FNextToApply;
    const bool Present = Slot.Present;
    const std::exception_ptr Error = std::move(Slot.Error);
    Slot = {};
    Guard.unlock();
    FChanged.notify_all();
    if (Error)
        std::rethrow_exception(Error);
    return Present;
}

void TPassPipeline::Work() {
    TSampleGeometry Geometry;
    for (;;) {
        std::size_t Index = 0;
        {
            std::unique_lock Guard(FLock);
            FChanged.wait(Guard, [&] {
                return FStopping || FNextToRead == FPrefixes.size() ||
                       FNextToRead < FNextToApply + FReadAhead;
            });
            if (FStopping || FNextToRead == FPrefixes.size())
                return;
            Index = FNextToRead++;
        }
        ReadPair(Index, Geometry);
    }
}

void TPassPipeline::ReadPair(std::size_t Index, TSampleGeometry& Geometry) {
    TPairSlot& Slot = SlotOf(Index);
    TChunk Chunk = TakeSpare();
    bool Present = false;
    std::exception_ptr Error;
    try {
        TPassPairReader Reader;
        Present = Reader.Open(FPrefixes[Index]);
        double Azimuth = 0;
        double Elevation = 0;
        std::int32_t Noise = 0;
        while (Present && Reader.Next(Azimuth, Elevation, Noise)) {
            Chunk.push_back(Geometry.Effect(Azimuth, Elevation, Noise));
            if (Chunk.size() == ChunkSamples) {
                if (!Deliver(Slot, Chunk))
                    return;
                Chunk = TakeSpare();
            }
        }
    } catch (...) {
        // ReadPassPair would have counted no pair, only kept what it had added.
        Present = false;
        Error = std::current_exception();
    }
    {
        const std::lock_guard Guard(FLock);
        if (!Chunk.empty())
            Slot.Ready.push_back(std::move(Chunk));
        Slot.Present = Present;
        Slot.Error = Error;
        Slot.Finished = true;
    }
    FChanged.notify_all();
}

bool TPassPipeline::Deliver(TPairSlot& Slot, TChunk& Chunk) {
    std::unique_lock Guard(FLock);
    FChanged.wait(Guard, [&] { return FStopping || Slot.Ready.size() < ChunksPerPair; });
    if (FStopping)
        return false;
    Slot.Ready.push_back(std::move(Chunk));
    Guard.unlock();
    FChanged.notify_all();
    return true;
}

TPassPipeline::TChunk TPassPipeline::TakeSpare() {
    TChunk Chunk;
    {
        const std::lock_guard Guard(FLock);
        if (!FSpare.empty()) {
            Chunk = std::move(FSpare.back());
            FSpare.pop_back();
        }
    }
    Chunk.reserve(ChunkSamples);
    return Chunk;
}

} // namespace vantreo
