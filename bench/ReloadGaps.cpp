// Runs one reload of a tree as the window would and reports the longest time
// between two of the reload's checks for a stop: how long closing the window
// or opening another folder waits at most for the reload thread.
//   vantreo_bench_gaps ROOT OUTPUT_FOLDER
#include "engine/ReloadCycle.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using TClock = std::chrono::steady_clock;

class TGapDriver : public vantreo::TReloadDriver {
public:
    void SetStatusText(const std::string&) override {}
    void AntennaKept(int, const vantreo::TAntennaData&, const vantreo::TAntennaReport&) override {}
    bool StopRequested() override {
        Turn();
        return false;
    }
    void Turn() {
        const auto Now = TClock::now();
        Longest = std::max(Longest, Now - FLast);
        FLast = Now;
        ++Turns;
    }
    void Start() { FLast = TClock::now(); }

    TClock::duration Longest{};
    long long Turns = 0;

private:
    TClock::time_point FLast;
};

} // namespace

int main(int Argc, char** Argv) {
    if (Argc != 3) {
        std::fprintf(stderr, "usage: %s ROOT OUTPUT_FOLDER (both ending with /)\n", Argv[0]);
        return 2;
    }
    TGapDriver Driver;
    vantreo::TReloadCycle Cycle(Driver);
    std::unique_ptr<vantreo::TAntennaList> Antennas;
    Driver.Start();
    Cycle.Run({Argv[1], Argv[2], false}, Antennas);
    Driver.Turn();
    std::printf("turns %lld longest_gap_ms %.1f\n", Driver.Turns,
                std::chrono::duration<double, std::milli>(Driver.Longest).count());
    return 0;
}
