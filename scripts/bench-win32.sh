#!/usr/bin/env bash
# The Windows build's benchmarks (voice, render, fill, text) under Wine beside the same benchmarks of the
# 32-bit Linux build, its fair pair, in one session; then Wine's start-up: one render of the shipped
# melody by each build's host, timed over 10 runs. Prints the medians; compare within one run only.
set -euo pipefail
cd "$(dirname "$0")/.."
benches=(voice_bench render_bench fillbench textbench)
programs=("${benches[@]}" trovanella-host trovanella_plugin dsp_ippv2 QuickFontCache artwork_fonts)
cmake --preset x86 -B build/x86-bench -DTROVANELLA_BENCH=ON -DTROVANELLA_BENCH_FULL=OFF > /dev/null
cmake --build build/x86-bench --target "${programs[@]}"
cmake --preset win32 > /dev/null
cmake --build --preset win32 --target "${programs[@]}"
# shellcheck source=scripts/wine-session.sh
. scripts/wine-session.sh
wine_session_start build/win32

medians() { grep '_median' | sed 's/_median//'; }
for bench in "${benches[@]}"; do
  for build in x86-bench win32; do
    echo "== $bench, $build"
    runner=() program=build/$build/stage/bin/$bench
    [ "$build" = win32 ] && runner=(wine) program=$program.exe
    "${runner[@]}" "$program" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null | medians
  done
done

# Milliseconds of one run of the command given, the median of 10.
median_run_ms() {
  local times=() _ start
  for _ in $(seq 10); do
    start=$(date +%s%N)
    "$@" > /dev/null
    times+=($((($(date +%s%N) - start) / 1000000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n '5,6p' | awk '{ sum += $1 } END { print sum / 2 }'
}
out=$(mktemp -d)
trap 'rm -rf "$out"; wine_session_stop' EXIT
echo "== one render of examples/melody.mid, median of 10 (ms)"
echo "x86: $(median_run_ms build/x86-bench/stage/bin/trovanella-host render examples/melody.mid -o "$out/linux.mid")"
echo "win32 under Wine: $(median_run_ms wine build/win32/stage/bin/trovanella-host.exe render examples/melody.mid \
  -o "$out/windows.mid")"
