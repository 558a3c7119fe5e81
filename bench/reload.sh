#!/usr/bin/env bash
# Whole-process benchmark: batch reloads of a large archive, warm page cache,
# side by side with cat and wc -l over the same files (the hardware's floor):
# reading everything (--no-cache), the first reload that fills the cache of
# pass results, a reload with nothing changed, one after NEW new passes per
# antenna, and a change of the signal range in the window (a probe).
# Prints a table and appends it to bench/results.txt (not committed).
#
#   bench/reload.sh                   # 10 antennas x 300 passes, about 1 GB
#   PASSES=1500 LONG_LINE=0 bench/reload.sh   # about 5 GB
# Settings by environment: BUILD (default build/release), VANTREO_BENCH_DIR
# (default /tmp/vantreo-bench), ANTENNAS, PASSES, SAMPLES (per pass),
# LONG_LINE (bytes of the pathological line, 0 to skip), MANY_ANTENNAS (folders
# of one sample each whose peak memory is measured, 0 to skip), RUNS (best of),
# NEW (new passes per antenna). The cache of pass results lives in
# $VANTREO_BENCH_DIR/cache-home, never in the user's.
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=${BUILD:-$HERE/../build/release}
WORK=${VANTREO_BENCH_DIR:-/tmp/vantreo-bench}
ANTENNAS=${ANTENNAS:-10}
PASSES=${PASSES:-300}
SAMPLES=${SAMPLES:-7000}
LONG_LINE=${LONG_LINE:-1073741824}
MANY_ANTENNAS=${MANY_ANTENNAS:-1000}
RUNS=${RUNS:-3}
RESULTS=${RESULTS:-$HERE/results.txt}

VANTREO=$BUILD/src/cli/vantreo
MAKE_ARCHIVE=$BUILD/bench/vantreo_bench_archive
GAPS=$BUILD/bench/vantreo_bench_gaps
WINDOW=$BUILD/bench/vantreo_bench_window
NEW=${NEW:-10}
for Tool in "$VANTREO" "$MAKE_ARCHIVE" "$GAPS"; do
    [[ -x $Tool ]] || { echo "missing $Tool: build the release preset first" >&2; exit 1; }
done

# Writes a tree once and keeps it for later runs.
make_tree() { # FOLDER ANTENNAS PASSES SAMPLES [LONG_LINE]
    local Folder=$1
    shift
    if [[ ! -e $Folder/.complete ]]; then
        rm -rf "$Folder"
        echo "writing $Folder ..." >&2
        "$MAKE_ARCHIVE" "$Folder" "$@"
        touch "$Folder/.complete"
    fi
}

ARCHIVE=$WORK/archive-${ANTENNAS}x${PASSES}x${SAMPLES}
make_tree "$ARCHIVE" "$ANTENNAS" "$PASSES" "$SAMPLES"
mapfile -d '' FILES < <(find "$ARCHIVE" -type f \( -name '*pass.dat' -o -name '*telem.dat' \) -print0 | sort -z)
# The list of files in a file: archives of many passes have more names than
# one command line takes, so cat and wc -l get them through xargs.
LIST=$(mktemp)
printf '%s\0' "${FILES[@]}" >"$LIST"
BYTES=$(xargs -0 -a "$LIST" cat | wc -c)
# Warm the page cache.
xargs -0 -a "$LIST" cat >/dev/null
xargs -0 -a "$LIST" cat >/dev/null

TIMES=$(mktemp)
OUT=$(mktemp)
CACHE_HOME=$WORK/cache-home
CACHE=$CACHE_HOME/vantreo
export XDG_CACHE_HOME=$CACHE_HOME
# The window probe's choices go to a settings folder of its own.
export XDG_CONFIG_HOME=$WORK/config-home
NEWONLY=$WORK/new-passes
cleanup() {
    rm -f "$TIMES" "$OUT"
    rm -rf "$CACHE_HOME" "$CACHE_HOME.full" "$NEWONLY"
    find "$ARCHIVE" -name 'NEW-*' -delete 2>/dev/null || true
}
trap 'cleanup; rm -f "$LIST"' EXIT
cleanup

# One timed run of a command, its output into OUTPUT; keeps in WALL_<KEY>,
# CPU_<KEY> (user + system) and RSS_<KEY> (MB) the run with the shortest wall
# time so far.
measure_once() { # KEY OUTPUT COMMAND...
    local Key=$1 Output=$2
    shift 2
    /usr/bin/time -f '%e %U %S %M' -o "$TIMES" "$@" >"$Output"
    read -r W U S M <"$TIMES"
    local Best="WALL_$Key"
    if [[ -z ${!Best:-} ]] || awk -v a="$W" -v b="${!Best}" 'BEGIN { exit !(a < b) }'; then
        printf -v "WALL_$Key" '%s' "$W"
        printf -v "CPU_$Key" '%s' "$(awk -v u="$U" -v s="$S" 'BEGIN { printf "%.2f", u + s }')"
        printf -v "RSS_$Key" '%s' "$(awk -v m="$M" 'BEGIN { printf "%.1f", m / 1024 }')"
    fi
}

# Best of RUNS each; the three take turns, so that a busy moment of the
# machine does not fall on one of them only and skew the ratios.
for ((Run = 0; Run < RUNS; ++Run)); do
    # cat writes to /dev/null, so that it times the reading alone.
    measure_once CAT /dev/null xargs -0 -a "$LIST" cat
    measure_once WC "$OUT" xargs -0 -a "$LIST" wc -l
    measure_once V "$OUT" "$VANTREO" --batch --no-cache "$ARCHIVE"
    rm -rf "$CACHE_HOME"
    measure_once FIRST /dev/null "$VANTREO" --batch "$ARCHIVE"
    measure_once WARM /dev/null "$VANTREO" --batch "$ARCHIVE"
done
CAT_WALL=$WALL_CAT CAT_CPU=$CPU_CAT CAT_RSS=$RSS_CAT
WC_WALL=$WALL_WC WC_CPU=$CPU_WC WC_RSS=$RSS_WC
V_WALL=$WALL_V V_CPU=$CPU_V V_RSS=$RSS_V
SAMPLES_READ=$(sed -n 's/.* pass pairs, \([0-9]*\) samples; files in .*/\1/p' "$OUT" | tail -1)
GAP=$("$GAPS" "$ARCHIVE/" "$ARCHIVE/")
CACHE_BYTES=$(du -sb "$CACHE" | cut -f1)
SIGNAL=-
if [[ -x $WINDOW ]]; then
    SIGNAL=$(QT_QPA_PLATFORM=offscreen "$WINDOW" "$ARCHIVE/" 10 2>/dev/null | sed -n 's/^signal_range_ms //p')
fi

# NEW new passes per antenna (copies of old ones under new names, as settled
# as the archive), beside a tree that holds only them: reading them alone is
# the least a reload after them can cost. Every run starts from the cache as
# it was before they came.
cp -a "$CACHE_HOME" "$CACHE_HOME.full"
for Folder in "$ARCHIVE"/*/; do
    Name=$(basename "$Folder")
    mkdir -p "$NEWONLY/$Name"
    mapfile -t Passes < <(find "$Folder" -maxdepth 1 -name '*pass.dat' | sort | head -n "$NEW")
    for Pass in "${Passes[@]}"; do
        Prefix=$(basename "$Pass" pass.dat)
        for Kind in pass telem; do
            cp "$Folder$Prefix$Kind.dat" "${Folder}NEW-$Prefix$Kind.dat"
            cp "$Folder$Prefix$Kind.dat" "$NEWONLY/$Name/NEW-$Prefix$Kind.dat"
        done
    done
done
find "$ARCHIVE" "$NEWONLY" -name 'NEW-*' -exec touch -d '-1 hour' {} +
cat "$ARCHIVE"/*/NEW-* "$NEWONLY"/*/* >/dev/null
for ((Run = 0; Run < RUNS; ++Run)); do
    rm -rf "$CACHE_HOME"
    cp -a "$CACHE_HOME.full" "$CACHE_HOME"
    measure_once NEW /dev/null "$VANTREO" --batch "$ARCHIVE"
    measure_once NEWONLY /dev/null "$VANTREO" --batch --no-cache "$NEWONLY"
done

LONG_RSS=- NORMAL_RSS=- LONG_WALL=-
if ((LONG_LINE > 0)); then
    make_tree "$WORK/longline-0" 0 0 0 0
    make_tree "$WORK/longline-$LONG_LINE" 0 0 0 "$LONG_LINE"
    cat "$WORK/longline-$LONG_LINE/Long line/"* >/dev/null
    for ((Run = 0; Run < RUNS; ++Run)); do
        measure_once NORMAL "$OUT" "$VANTREO" --batch "$WORK/longline-0"
    done
    measure_once LONG "$OUT" "$VANTREO" --batch "$WORK/longline-$LONG_LINE"
    NORMAL_RSS=$RSS_NORMAL LONG_RSS=$RSS_LONG LONG_WALL=$WALL_LONG
fi

# Memory must not grow with the number of antennas: many folders of one
# sample each, read without and with the exports.
MANY_RSS=- MANY_EXPORT_RSS=- MANY_WALL=-
if ((MANY_ANTENNAS > 0)); then
    MANY_TREE=$WORK/antennas-$MANY_ANTENNAS
    if [[ ! -e $MANY_TREE/.complete ]]; then
        rm -rf "$MANY_TREE"
        echo "writing $MANY_TREE ..." >&2
        for ((A = 0; A < MANY_ANTENNAS; ++A)); do
            mkdir -p "$MANY_TREE/a$A"
            printf '10:00:00 10 20\n' >"$MANY_TREE/a$A/Apass.dat"
            printf '9000 f 12000 350\n' >"$MANY_TREE/a$A/Atelem.dat"
        done
        touch "$MANY_TREE/.complete"
    fi
    MANY_EXPORT=$(mktemp -d)
    for ((Run = 0; Run < RUNS; ++Run)); do
        measure_once MANY "$OUT" "$VANTREO" --batch "$MANY_TREE"
        measure_once MANY_EXPORT "$OUT" "$VANTREO" --batch --export "$MANY_EXPORT" "$MANY_TREE"
    done
    rm -rf "$MANY_EXPORT"
    MANY_RSS=$RSS_MANY MANY_WALL=$WALL_MANY MANY_EXPORT_RSS=$RSS_MANY_EXPORT
fi

MB=$(awk -v b="$BYTES" 'BEGIN { printf "%.1f", b / 1e6 }')
row() { # NAME WALL CPU RSS
    awk -v n="$1" -v w="$2" -v c="$3" -v r="$4" -v mb="$MB" -v s="${5:-}" -v cw="$CAT_WALL" -v ww="$WC_WALL" 'BEGIN {
        rate = w > 0 ? mb / w : 0
        samples = s == "" ? "-" : sprintf("%.2f", s / w / 1e6)
        printf "%-18s %8.2f %8.2f %9.0f %11s %10.1f %8.2f %8.2f\n", n, w, c, rate, samples, r, w / cw, w / ww
    }'
}

{
    echo "== $(date -u '+%Y-%m-%d %H:%M:%S UTC')  commit $(git -C "$HERE" rev-parse --short HEAD 2>/dev/null || echo '?')"
    echo "machine: $(nproc) cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1), $(free -g | awk '/^Mem:/ { print $2 " GB" }'), $(uname -sr)"
    echo "archive: $ANTENNAS antennas x $PASSES passes x $SAMPLES samples, ${#FILES[@]} files, $MB MB, warm cache, best of $RUNS"
    printf "%-18s %8s %8s %9s %11s %10s %8s %8s\n" "" "wall s" "cpu s" "MB/s" "Msamples/s" "peak MB" "x cat" "x wc -l"
    row "cat" "$CAT_WALL" "$CAT_CPU" "$CAT_RSS"
    row "wc -l" "$WC_WALL" "$WC_CPU" "$WC_RSS"
    row "--no-cache" "$V_WALL" "$V_CPU" "$V_RSS" "$SAMPLES_READ"
    row "first, empty cache" "$WALL_FIRST" "$CPU_FIRST" "$RSS_FIRST"
    row "nothing changed" "$WALL_WARM" "$CPU_WARM" "$RSS_WARM"
    row "$NEW new per antenna" "$WALL_NEW" "$CPU_NEW" "$RSS_NEW"
    row "those passes alone" "$WALL_NEWONLY" "$CPU_NEWONLY" "$RSS_NEWONLY"
    awk -v f="$WALL_FIRST" -v w="$WALL_WARM" -v n="$WALL_NEW" -v o="$WALL_NEWONLY" -v v="$V_WALL" \
        -v cf="$CPU_FIRST" -v cw="$CPU_WARM" -v cv="$CPU_V" -v c="$CACHE_BYTES" -v b="$BYTES" 'BEGIN {
        printf "first reload: %+.1f %% wall (%+.1f %% cpu) against --no-cache (target at most +10 %%)\n", (f / v - 1) * 100, (cf / cv - 1) * 100
        printf "nothing changed: %.1f %% of the --no-cache wall time, %.1f %% of its cpu (target under 5 %%)\n", w / v * 100, cw / cv * 100
        printf "after new passes: %.2f s against %.2f s allowed (5 %% of --no-cache + reading them alone)\n", n, 0.05 * v + o
        printf "cache: %.1f MB, %.2f %% of the archive (target under 5 %%)\n", c / 1e6, c / b * 100
    }'
    echo "signal range in the window, nothing changed (ms): ${SIGNAL:--} (target under 100)"
    echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "samples read: $SAMPLES_READ; longest wait for a stop (closing the window) during the reload: $GAP"
    if ((MANY_ANTENNAS > 0)); then
        echo "$MANY_ANTENNAS antennas of one sample each: peak $MANY_RSS MB in $MANY_WALL s; with --export: peak $MANY_EXPORT_RSS MB"
    fi
    if ((LONG_LINE > 0)); then
        echo "one line of $LONG_LINE bytes: peak $LONG_RSS MB in $LONG_WALL s; the same pair without it: peak $NORMAL_RSS MB"
    fi
    echo
} | tee -a "$RESULTS"
