#!/usr/bin/env bash
# Plays the campaign with the three bot strategies from fresh saves and checks what the levels
# promise: the thrifty build plan wins every level in few attempts, the untouched starting
# vehicle wins the first levels and then needs building, and every level pays coins and enemies.
# Usage: campaign_test.sh GRIDRIG WORKDIR
set -u
bin="$1"
work="$2"
rm -rf "$work" && mkdir -p "$work"
pids=()
for s in starter thrifty videos; do
    "$bin" --campaign "$s" --data-dir "$work/$s" >"$work/$s.txt" 2>"$work/$s.log" &
    pids+=($!)
done
status=0
for i in 0 1 2; do
    wait "${pids[$i]}"
    rc=$?
    if [ "$rc" -ne 0 ]; then
        echo "campaign run $i ended with status $rc"
        status=1
    fi
done
for s in starter thrifty videos; do
    echo "== $s"
    cat "$work/$s.txt"
    lines=$(tail -n +2 "$work/$s.txt" | wc -l)
    if [ "$lines" -ne 25 ]; then
        echo "FAIL: $s printed $lines level lines, not 25"
        status=1
    fi
done
# Every won level must have shown its victory card (the bot logs an error when it did not).
for s in starter thrifty videos; do
    if grep -q "victory card did not show" "$work/$s.log"; then
        grep "victory card did not show" "$work/$s.log" | head -3
        status=1
    fi
done
# Columns: level won attempts collected enemies videos spent bought merged time stars blocksLost
awk 'NR > 1 {
        if ($2 != "yes") { print "FAIL: thrifty lost level " $1; bad = 1 }
        if ($3 > 6) { print "FAIL: thrifty needed " $3 " attempts on level " $1; bad = 1 }
        if ($4 < 1) { print "FAIL: level " $1 " paid no coin"; bad = 1 }
        if ($5 < 10) { print "FAIL: level " $1 " paid no enemy"; bad = 1 }
        sum += $3; n++
    }
    END {
        if (n > 0 && sum / n > 3) { print "FAIL: thrifty averaged " sum / n " attempts"; bad = 1 }
        exit bad
    }' "$work/thrifty.txt" || status=1
awk 'NR > 1 {
        if ($1 <= 5 && $2 != "yes") { print "FAIL: the starting vehicle lost level " $1; bad = 1 }
        if ($1 > 5 && $2 == "no") lost++
    }
    END {
        if (lost < 5) { print "FAIL: the starting vehicle lost only " lost + 0 " of levels 6-25"; bad = 1 }
        exit bad
    }' "$work/starter.txt" || status=1
exit $status
