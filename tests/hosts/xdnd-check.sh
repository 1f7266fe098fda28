#!/bin/sh
# Drags a file out of a window of our drag-and-drop classes into a GTK 3 window and another
# file from the GTK window back in, with the real X pointer moved by xdotool.
# Usage: xdnd-check.sh <CorvaneTests binary>
set -u

# A display of its own: the real pointer must meet no window of another test.
if [ -z "${CORVANE_XDND_DISPLAY:-}" ]; then
    CORVANE_XDND_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

tests="$1"
here=$(dirname "$0")
work=$(mktemp -d)
peer_pid=""
juce_pid=""
trap 'kill $peer_pid $juce_pid 2>/dev/null; rm -rf "$work"' EXIT

out="$work/from plugin.wav"
in="$work/from peer.wav"
: > "$out"
: > "$in"

# Waits up to $2 tenths of a second for the text $1 in file $3.
wait_for() {
    n=0
    while ! grep -q "$1" "$3" 2>/dev/null; do
        n=$((n + 1))
        [ "$n" -gt "$2" ] && return 1
        sleep 0.1
    done
}

/usr/bin/python3 "$here/xdnd-peer.py" "$in" 450 0 > "$work/peer.log" 2>&1 &
peer_pid=$!
CORVANE_XDND_OUT="$out" CORVANE_XDND_IN="$in" "$tests" --gtest_filter='XdndPeer.*' > "$work/juce.log" 2>&1 &
juce_pid=$!

wait_for "^ready" 150 "$work/peer.log" || { echo "the GTK peer did not start"; cat "$work/peer.log"; exit 1; }
wait_for "juce ready" 300 "$work/juce.log" || { echo "the JUCE window did not open"; cat "$work/juce.log"; exit 1; }

# Out: press on the source, drag across the window's edge and drop on the peer's lower half.
xdotool mousemove 100 50 mousedown 1
for x in 110 130 200 300 390 420 440; do xdotool mousemove "$x" 60 sleep 0.1; done
sleep 1
for p in "460 100" "500 150" "550 200" "560 210"; do xdotool mousemove $p sleep 0.15; done
xdotool mouseup 1

wait_for "^received" 100 "$work/peer.log" || { echo "the peer received nothing"; cat "$work/peer.log" "$work/juce.log"; exit 1; }

# In: press on the peer's upper half, drag into the window's drop target and drop.
xdotool mousemove 550 50 mousedown 1
for p in "560 55" "580 60" "600 70" "430 150" "300 200" "200 200" "190 205"; do xdotool mousemove $p sleep 0.15; done
xdotool mouseup 1

n=0
while kill -0 "$juce_pid" 2>/dev/null; do
    n=$((n + 1))
    [ "$n" -gt 1000 ] && { echo "the JUCE window received nothing"; cat "$work/juce.log"; exit 1; }
    sleep 0.1
done
wait "$juce_pid"
status=$?

cat "$work/peer.log" "$work/juce.log"

if [ "$status" -eq 0 ] && grep -qF "received $out" "$work/peer.log" && grep -qF "juce received $in" "$work/juce.log"; then
    echo "files crossed the window's edge both ways"
    exit 0
fi

exit 1
