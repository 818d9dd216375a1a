#!/usr/bin/env bash
# Compares engine builds on a shared machine. Give it copies of
# build/bench/engine_bench, the first being the reference: it runs them in
# turn, round after round, on one core, and prints per case each build's
# median ratio of the engine's blocks (on one kernel set) to the floor and its paired difference
# from the reference (mean and standard error over the rounds). A change of a
# percent or two is only real when its difference is several standard errors
# from zero; single runs on this kind of machine swing by more than that.
#
# usage: tools/bench-compare.sh [-r rounds] [-c core] [-f case-regex] [-k set] reference other...
#   -r  rounds (default 10)
#   -c  core to pin to (default the last one)
#   -f  cases, as in the benchmark names (default all, e.g. 'stereo/44k1/eco')
#   -k  kernel set of the blocks: portable, sse2, avx or avx512 (default sse2)
set -euo pipefail

rounds=10
core=$(( $(nproc) - 1 ))
cases='.*'
kernels=sse2

while getopts "r:c:f:k:" option; do
    case $option in
        r) rounds=$OPTARG ;;
        c) core=$OPTARG ;;
        f) cases=$OPTARG ;;
        k) kernels=$OPTARG ;;
        *) sed -n '2,15p' "$0"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))

if [ $# -lt 2 ]; then
    sed -n '2,15p' "$0"
    exit 2
fi

# The set's column in the summary's table of ratios per kernel set.
case $kernels in
    portable) column=2 ;; sse2) column=3 ;; avx) column=4 ;; avx512) column=5 ;;
    *) echo "no kernel set '$kernels'" >&2; exit 2 ;;
esac

for binary in "$@"; do
    [ -x "$binary" ] || { echo "not an executable: $binary" >&2; exit 2; }
done

results=$(mktemp)
trap 'rm -f "$results"' EXIT

for round in $(seq "$rounds"); do
    for binary in "$@"; do
        # The summary's table per kernel set: case, then the blocks' ratio to
        # the floor for portable, sse2, avx and avx512 ("-" where not run).
        VANTREEL_BENCH_KERNELS=$kernels taskset -c "$core" "$binary" \
                --benchmark_filter="(blocks/$kernels|floor)/($cases)\$" \
                --benchmark_repetitions=8 --benchmark_enable_random_interleaving=true \
                --benchmark_min_time=0.05 2>/dev/null \
            | awk -v round="$round" -v build="$binary" -v column="$column" '
                  /^ratio to the floor/ { perSet = 1 }
                  perSet && /^(stereo|mono)\// && $column > 0 { print round, build, $1, $column }' \
            >> "$results"
    done
    echo "round $round of $rounds" >&2
done

awk -v reference="$1" '
    { ratio[$3, $2, $1] = $4; cases[$3] = 1; if (! ($2 in seen)) { seen[$2] = 1; builds[++numBuilds] = $2 } rounds[$1] = 1 }

    function median(values, n,    i, j, t) {
        for (i = 2; i <= n; ++i)
            for (j = i; j > 1 && values[j - 1] > values[j]; --j) { t = values[j]; values[j] = values[j - 1]; values[j - 1] = t }
        return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
    }

    END {
        for (c in cases) {
            printf "%s\n", c
            for (b = 1; b <= numBuilds; ++b) {
                n = 0; sum = 0; sumSquares = 0; delete values
                for (r in rounds) {
                    if (! ((c, builds[b], r) in ratio) || ! ((c, reference, r) in ratio)) continue
                    values[++n] = ratio[c, builds[b], r]
                    d = ratio[c, builds[b], r] - ratio[c, reference, r]
                    sum += d; sumSquares += d * d
                }
                if (n == 0) continue
                mean = sum / n
                se = n > 1 ? sqrt ((sumSquares - n * mean * mean) / (n - 1) / n) : 0
                printf "  %-40s median %.3f   difference %+.3f (se %.3f)\n", builds[b], median(values, n), mean, se
            }
        }
    }' "$results"
