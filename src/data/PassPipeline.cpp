#include "data/PassPipeline.h"

#include "components/Errors.h"
#include "data/PassReader.h"

#include <algorithm>
#include <new>

namespace vantreo {

namespace {
// A memory failure as the user should read it: what was being read and why it
// stopped. Naming it needs memory too; failing that, the bare failure goes.
template <typename TPathOf>
std::exception_ptr NamedMemoryFailure(TPathOf PathOf, const char* Suffix) {
    try {
        const std::string Path = PathOf();
        return std::make_exception_ptr(EVantreoError(Path.empty() ? Path : Path + Suffix, 0,
                                                     "not enough memory to read the passes"));
    } catch (...) {
        return std::current_exception();
    }
}
} // namespace

TPassPipeline::TPassPipeline(std::vector<std::string> Prefixes, int Workers)
    : TPassPipeline(nullptr, std::move(Prefixes), Workers) {}

TPassPipeline::TPassPipeline(std::shared_ptr<const TFolder> Folder,
                             std::vector<std::string> NamePrefixes, int Workers)
    : FFolder(std::move(Folder)), FPrefixes(std::move(NamePrefixes)),
      FReadAhead(PairsPerWorker * static_cast<std::size_t>(std::max(Workers, 1))),
      FSlots(FReadAhead) {
    for (TPairSlot& Slot : FSlots)
        Slot.Ready.reserve(ChunksPerPair + 1);
    Start(Workers);
}

void TPassPipeline::Start(int Workers) {
    const std::size_t Count =
        std::min(static_cast<std::size_t>(std::max(Workers, 1)), FPrefixes.size());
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

bool TPassPipeline::ReadNext(TAntennaData& Antenna) {
    TPairSlot& Slot = SlotOf(FNextToApply);
    std::unique_lock Guard(FLock);
    for (;;) {
        FChanged.wait(Guard, [&] { return !Slot.Ready.empty() || Slot.Finished || FWorkerError; });
        if (Slot.Ready.empty() && !Slot.Finished)
            std::rethrow_exception(FWorkerError);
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
    Slot.Error = nullptr;
    Slot.Ready.clear();
    Slot.Finished = false;
    Slot.Present = false;
    Guard.unlock();
    FChanged.notify_all();
    if (Error)
        std::rethrow_exception(Error);
    return Present;
}

void TPassPipeline::Work() {
    try {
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

void TPassPipeline::ReadPair(std::size_t Index, TSampleGeometry& Geometry) {
    TPairSlot& Slot = SlotOf(Index);
    TChunk Chunk;
    bool Present = false;
    std::exception_ptr Error;
    try {
        Chunk = TakeSpare();
        TPassPairReader Reader;
        Present = FFolder ? Reader.Open(FFolder, FPrefixes[Index]) : Reader.Open(FPrefixes[Index]);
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
    } catch (const std::bad_alloc&) {
        Present = false;
        Error = NamedMemoryFailure(
            [&] { return (FFolder ? FFolder->Path() : std::string()) + FPrefixes[Index]; },
            "pass.dat");
    } catch (...) {
        // ReadPassPair would have counted no pair, only kept what it had added.
        Present = false;
        Error = std::current_exception();
    }
    {
        const std::lock_guard Guard(FLock);
        if (!Chunk.empty()) {
            // Room for ChunksPerPair chunks was reserved when the slot was
            // made, so this cannot fail for want of memory.
            Slot.Ready.push_back(std::move(Chunk));
        }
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
