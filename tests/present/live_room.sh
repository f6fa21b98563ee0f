#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The live presenter as a room sees it. Two monitors, 1024x768 and 1280x720 side by side, are
# made by a nested X server with Xinerama over a virtual one. The show goes on monitor 2 when
# asked for it and by default when the pointer is on monitor 1 (and on monitor 1 when the
# pointer is on 2), or away from the monitor of the point --away-from gives; screenshots show the picture there and monitor 1's background untouched. A
# remote's keys and a two-second pause are typed as a person types them.
# Usage: live_room.sh PRESENT DEMO_FOLDER [SCREENSHOT]   (SCREENSHOT: where to keep the shot of
# the show on monitor 2)
set -u
present="$1"
demo="$2"
keep="${3:-}"
work="$(mktemp -d)"
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# A display number nobody uses, from a range away from the usual ones.
free_display() {
    local number
    for _ in $(seq 50); do
        number=$((300 + RANDOM % 600))
        if [ ! -e "/tmp/.X$number-lock" ] && [ ! -e "/tmp/.X11-unix/X$number" ]; then
            echo "$number"
            return 0
        fi
    done
    return 1
}
# start_server NUMBER COMMAND...: waits until the server answers.
start_server() {
    local number="$1"
    shift
    "$@" >"$work/server-$number.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        DISPLAY=":$number" xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "the X server :$number did not start: $*" >&2
    cat "$work/server-$number.log" >&2
    exit 1
}
outer="$(free_display)" || exit 1
start_server "$outer" Xvfb ":$outer" -screen 0 2400x900x24 -nolisten tcp -noreset
inner="$(free_display)" || exit 1
# The old root weave gives both monitors a pattern that a window over them would cover.
start_server "$inner" env DISPLAY=":$outer" Xephyr ":$inner" -retro +xinerama -noreset \
    -screen 1024x768 -screen 1280x720 -nolisten tcp
export DISPLAY=":$inner"
unset SDL_VIDEODRIVER WAYLAND_DISPLAY MARQUELLE_MONITOR
export SDL_AUDIODRIVER=dummy
cp -r "$demo/." "$work/show"
cd "$work/show" || exit 1

monitors="$("$present" --list-monitors)"
[ "$(printf '%s\n' "$monitors" | wc -l)" = 2 ] || fail "two monitors, not: $monitors"
printf '%s\n' "$monitors" | grep -q '^2: .* 1280x720+1024+0$' || fail "monitor 2: $monitors"
"$present" --monitor 3 demo.PRS 2>"$work/err"
status=$?
[ $status = 2 ] || fail "--monitor 3: exit status $status"
grep -q 'no monitor 3; the monitors are 1 (.*) and 2 (.*)' "$work/err" || fail "$(cat "$work/err")"

# The colours of a part of the screen: how many, and the first.
colours() {
    convert "$1" -crop "$2" +repage -unique-colors -format '%k %[hex:p{0,0}]' info:
}
# The pixels of a part of the screen, as a checksum.
pixels() {
    convert "$1" -crop "$2" +repage rgb:- | md5sum
}
import -window root "$work/before.png"

# wait_for TRACE TEXT [COUNT]: until the show's trace holds TEXT (COUNT times). The program
# starts its sound output first, which may take seconds on a busy machine.
wait_for() {
    local times
    for _ in $(seq 300); do
        times="$(grep -c "$2" "$1" 2>/dev/null)"
        [ "${times:-0}" -ge "${3:-1}" ] && return 0
        sleep 0.05
    done
    fail "waited in vain for $2 in $1"
    return 1
}

# show_on EXPECTED_MONITOR SHOT [present arguments...]: once the first slide is drawn the shot is
# taken, then the show is ended.
show_on() {
    local expected="$1" shot="$2"
    shift 2
    rm -f "$work/shot.trace"
    "$present" --trace "$work/shot.trace" --press-after 200 "$@" demo.PRS >"$work/log" 2>&1 &
    local show=$!
    wait_for "$work/shot.trace" '"event":"draw","slide":1'
    sleep 0.3
    import -window root "$shot"
    kill "$show" 2>/dev/null
    wait "$show" 2>/dev/null
    local on off count first
    if [ "$expected" = 2 ]; then
        on=1280x720+1024+0 off=1024x768+0+0
    else
        on=1024x768+0+0 off=1280x720+1024+0
    fi
    [ "$(pixels "$shot" "$off")" = "$(pixels "$work/before.png" "$off")" ] ||
        fail "monitor $((3 - expected)) touched ($*): $(cat "$work/log")"
    read -r count first <<<"$(colours "$shot" "$on")"
    [ "$count" -gt 100 ] || fail "no picture on monitor $expected: $count colours ($*)"
}
show_on 2 "$work/asked.png" --monitor 2
[ -z "$keep" ] || cp "$work/asked.png" "$keep"
MARQUELLE_MONITOR=1 show_on 1 "$work/environment.png"
xdotool mousemove 200 200
show_on 2 "$work/default-from-1.png"
xdotool mousemove 1500 300
show_on 1 "$work/default-from-2.png"
# A show started from the keyboard with the pointer elsewhere: the point given (the editor's
# window) decides, not the pointer.
show_on 2 "$work/away-from-1.png" --away-from 500,400
xdotool mousemove 200 200
show_on 1 "$work/away-from-2.png" --away-from 1600,300

# start TRACE: Space, once the show waits for it.
start() {
    wait_for "$1" '"event":"pass_start"'
    sleep 0.5
    xdotool key space
}

# The show's trace on the real clock: "MS EVENT SLIDE" of the lines naming the event.
events() {
    sed -n 's/^{"t_ms":\([0-9]*\),"event":"\([a-z_]*\)"\(,"slide":\([0-9]*\)\)\{0,1\}.*/\1 \2 \4/p' \
        "$1"
}

# Slide 1, timed 3 s, made silent so that nothing but its time and the pause decides its length:
# a pause of two seconds holds it two seconds longer.
sed -i '4s/^0 0 0 0 0 1 0 0/0 0 0 0 0 0 0 0/' demo.PRS
"$present" --monitor 2 --trace "$work/pause.trace" demo.PRS >"$work/log" 2>&1 &
show=$!
start "$work/pause.trace"
wait_for "$work/pause.trace" '"event":"draw","slide":1'
sleep 0.8
xdotool key p
sleep 2
xdotool key p
wait_for "$work/pause.trace" '"event":"advance","slide":1'
kill "$show" 2>/dev/null
wait "$show" 2>/dev/null
events "$work/pause.trace" >"$work/pause.events"
drawn="$(awk '$2 == "draw" && $3 == 1 { print $1; exit }' "$work/pause.events")"
paused="$(awk '$2 == "pause" { print $1; exit }' "$work/pause.events")"
resumed="$(awk '$2 == "resume" { print $1; exit }' "$work/pause.events")"
advanced="$(awk '$2 == "advance" && $3 == 1 { print $1; exit }' "$work/pause.events")"
if [ -n "$drawn" ] && [ -n "$paused" ] && [ -n "$resumed" ] && [ -n "$advanced" ]; then
    held=$((resumed - paused))
    shown=$((advanced - drawn - held))
    [ $held -ge 1900 ] || fail "held only $held ms"
    [ $shown -ge 2980 ] && [ $shown -le 3020 ] || fail "slide 1 ran $shown ms besides its pause"
else
    fail "pause trace: $(tr '\n' ';' <"$work/pause.events")"
fi

# A remote: Page Down moves slide 2 (armed for Space) on, Page Up brings it back, the arrows
# do the same; B covers the screen black and Page Down lets it go on without advancing.
# Slide 3 waits for the left button, which the remote's keys press as well.
"$present" --monitor 2 --trace "$work/remote.trace" demo.PRS >"$work/log" 2>&1 &
show=$!
start "$work/remote.trace"
# press KEY TEXT COUNT: the key, then a wait for what it does.
press() {
    xdotool key "$1"
    wait_for "$work/remote.trace" "$2" "$3"
}
draw2='"event":"draw","slide":2'
draw3='"event":"draw","slide":3'
wait_for "$work/remote.trace" "$draw2" 1
press Next "$draw3" 1
press Prior "$draw2" 2
press Right "$draw3" 2
press Left "$draw2" 3
press b '"event":"pause"' 1
sleep 0.2
import -window root "$work/black.png"
read -r count first <<<"$(colours "$work/black.png" 1280x720+1024+0)"
[ "$count" = 1 ] && [ "$first" = 000000 ] || fail "B: monitor 2 shows $count colours, $first"
press Next '"event":"resume"' 1
sleep 0.2
import -window root "$work/after-black.png"
read -r count first <<<"$(colours "$work/after-black.png" 1280x720+1024+0)"
[ "$count" -gt 100 ] || fail "the picture did not come back after B: $count colours"
xdotool key Escape
sleep 0.3
kill "$show" 2>/dev/null
wait "$show" 2>/dev/null
got="$(events "$work/remote.trace" | awk '$2 ~ /^(draw|back|pause|resume)$/ { print $2, $3 }' |
    tr '\n' ';')"
want="draw 1;draw 2;draw 3;back 3;draw 2;draw 3;back 3;draw 2;pause 2;resume 2;"
[ "$got" = "$want" ] || fail "remote: $got, not $want"

[ $failures = 0 ] && echo "all room checks passed"
exit $((failures > 0))
