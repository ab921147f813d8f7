#!/usr/bin/env bash
# Every picture format, whole and cut at every sixteenth of its length, read
# twice under different heap perturbations: the two readings must agree, or a
# decoder handed out memory it never wrote. Files given after the options are
# read so too, and also damaged and as data URIs of another format's label
# (see bench/sweep_truncated.cpp). With --valgrind, also once under valgrind,
# which must report no error. Run by hand after building:
#   scripts/sweep_truncated.sh [--valgrind] [file...]
set -euo pipefail
tool=$(cd "$(dirname "$0")/.." && pwd)/build/bench/sweep_truncated
valgrind=
if [ "${1:-}" = "--valgrind" ]; then
    valgrind=yes
    shift
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=offscreen
read_all() {
    "$@" "$tool" sweep
    [ ${#files[@]} -eq 0 ] || "$@" "$tool" damage "${files[@]}"
}
files=("$@")
MALLOC_PERTURB_=85 read_all >"$out/85.txt" 2>/dev/null
MALLOC_PERTURB_=170 read_all >"$out/170.txt" 2>/dev/null
echo "$(wc -l <"$out/85.txt") readings: $(grep -c ' file taken' "$out/85.txt") files and" \
     "$(grep -c ' uri taken' "$out/85.txt") data URIs taken"
if ! diff "$out/85.txt" "$out/170.txt"; then
    echo "the readings differ between MALLOC_PERTURB_=85 and 170"
    exit 1
fi
echo "identical under MALLOC_PERTURB_=85 and 170"
if [ -n "$valgrind" ]; then
    read_all valgrind -q --error-exitcode=9 >"$out/valgrind.txt" 2>"$out/valgrind.log" || {
        grep '^==' "$out/valgrind.log" | head -40
        exit 1
    }
    diff "$out/85.txt" "$out/valgrind.txt" && echo "clean under valgrind, the same readings"
fi
