#!/usr/bin/env bash
# The real program drives the starting vehicle through the test track headless: it must end on
# its own (no signal), win, and report every track object in its after state.
# usage: all_objects_binary.sh path/to/gridrig
set -u
bin="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
out="$dir/out.jsonl"
printf '%s\n' '{"cmd":"frames","n":5}' '{"cmd":"state"}' '{"cmd":"start"}' '{"cmd":"drive","hold":true}' \
    '{"cmd":"frames","n":1600}' '{"cmd":"state"}' '{"cmd":"quit"}' |
    SDL_VIDEODRIVER=offscreen "$bin" --automation --headless --data-dir "$dir/data" --level 5 \
        --level-template testlevels/AllObjects >"$out" 2>"$dir/err"
rc=$?
fail() { echo "FAIL: $*"; tail -5 "$dir/err"; exit 1; }
[ "$rc" -eq 0 ] || fail "exit status $rc"
before="$(sed -n 2p "$out")"
after="$(tail -n 2 "$out" | head -n 1)"
for s in '"state":"alive"' '"state":"whole"' '"state":"hanging"' '"state":"present"' '"earnedCoins":0'; do
    grep -q "$s" <<<"$before" || fail "before the drive: no $s"
done
for s in '"isVictory":true' '"state":"dead"' '"state":"falling"' '"earnedCoins":15'; do
    grep -q "$s" <<<"$after" || fail "after the drive: no $s"
done
for s in '"state":"alive"' '"state":"whole"' '"state":"hanging"' '"kind":"coin"'; do
    grep -q "$s" <<<"$after" && fail "after the drive: still $s"
done
[ "$(grep -o '"state":"broken"' <<<"$after" | wc -l)" -eq 3 ] || fail "not every prop broke"
echo "ok"
