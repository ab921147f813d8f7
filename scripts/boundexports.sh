#!/usr/bin/env bash
# Drives the real program on an X display that has a window manager and
# checks that a Save carries what was set when it was confirmed, on each of
# the six tabs: a key pressed in Resize right after Return in the Save
# dialog; two Saves confirmed while the first one's text is still being
# made, with a third value set after them; a picture dropped right after a
# Save; and a Copy (text tabs) followed at once by a key. Each line names the
# tab, the case, each export's picture size and the size it must have.
# Run by hand after building, for example:
#   Xvfb :41 -screen 0 1280x1024x24 & DISPLAY=:41 openbox &
#   build/bench/photo_file 6000x4000 1 /tmp/a.jpg; build/bench/photo_file 1600x1200 1 /tmp/b.jpg
#   DISPLAY=:41 scripts/boundexports.sh build /tmp/a.jpg 6000x4000 /tmp/b.jpg
# TABS and CASES narrow the run; SETTLE (seconds) lengthens the waits.
# The coordinates assume the window's layout once a picture is shown.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
first=$2
size=$3
second=$4
tabs=${TABS:-"PREVIEW HTML CSS XML XHTML BASE64"}
cases=${CASES:-"key two drop copy"}
settle=${SETTLE:-5}
work=$(mktemp -d)
pid=
dragpid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "$dragpid" ] && kill "$dragpid" 2>/dev/null; rm -rf "$work"' EXIT
. scripts/xdrop.sh
start_program "$build" "$work"
start_dragsource "$work"
sleep 2

at() { xdotool mousemove --window "$window" "$1" "$2"; }
tab_x() {
    case $1 in
    PREVIEW) echo 315 ;; HTML) echo 370 ;; CSS) echo 425 ;;
    XML) echo 480 ;; XHTML) echo 535 ;; BASE64) echo 590 ;;
    esac
}
await() { for _ in $(seq 1200); do [ -s "$1" ] && return 0; sleep 0.05; done; return 1; }
# Sets Resize by typing into its number box.
resize_to() { at 235 467; xdotool click 1; xdotool key ctrl+a; xdotool type --delay 5 "$1"; }
save_as() {
    if [ "$1" = PREVIEW ]; then at 344 536; xdotool click 1; else xdotool key alt+s; fi
    xdotool search --sync --onlyvisible --pid "$pid" --name '^Save As' >/dev/null
    sleep 0.2
    xdotool type --delay 2 "$2"
    xdotool key Return
    # The dialog is gone before anything else is typed.
    for _ in $(seq 100); do
        xdotool search --onlyvisible --pid "$pid" --name '^Save As' >/dev/null || return 0
        sleep 0.02
    done
}
# The size of the picture a saved file or text carries: a PNG's header, or
# the PNG behind the first base64 payload.
picture_size() {
    python3 - "$1" <<'EOF'
import base64, re, struct, sys
data = open(sys.argv[1], 'rb').read()
if not data.startswith(b'\x89PNG'):
    m = re.search(rb'base64,([A-Za-z0-9+/=]+)', data) or re.match(rb'([A-Za-z0-9+/=]+)', data)
    data = base64.b64decode(m.group(1)[:64]) if m else b''
print('%dx%d' % struct.unpack('>II', data[16:24]) if data[12:16] == b'IHDR' else 'none')
EOF
}
scaled() {
    python3 -c "import sys; w,h=map(int,'$1'.split('x')); p=$2/100; print('%dx%d'%(round(w*p),round(h*p)))"
}
verdict() {
    local got want
    got=none; [ -s "$2" ] && got=$(picture_size "$2"); want=$(scaled "$size" "$3")
    [ "$got" = "$want" ] && printf ' %s ok (%s)' "$1" "$got" || printf ' %s WRONG (%s, expected %s)' "$1" "$got" "$want"
}

drop_on "$window" "$first"
sleep "$settle"
for tab in $tabs; do
    at "$(tab_x "$tab")" 93; xdotool click 1
    for case in $cases; do
        [ "$case" = copy ] && [ "$tab" = PREVIEW ] && continue
        resize_to 100; sleep "$settle"
        rm -f "$work"/a.* "$work"/b.*
        ext=html; [ "$tab" = PREVIEW ] && ext=png
        printf '%-8s %-5s' "$tab" "$case"
        case $case in
        key)
            resize_to 68; save_as "$tab" "$work/a.$ext"
            at 235 467; xdotool click 1; xdotool key Down
            await "$work/a.$ext" || true; sleep 0.5; verdict A "$work/a.$ext" 68 ;;
        two)
            resize_to 68; save_as "$tab" "$work/a.$ext"
            resize_to 66; save_as "$tab" "$work/b.$ext"
            resize_to 64
            await "$work/a.$ext" || true; await "$work/b.$ext" || true; sleep 0.5
            verdict A "$work/a.$ext" 68; verdict B "$work/b.$ext" 66 ;;
        drop)
            resize_to 68; save_as "$tab" "$work/a.$ext"
            drop_on "$window" "$second"
            await "$work/a.$ext" || true; sleep 0.5; verdict A "$work/a.$ext" 68
            sleep "$settle"; drop_on "$window" "$first"; sleep "$settle" ;;
        copy)
            printf 'MARK' | xclip -selection clipboard -i
            resize_to 68; xdotool key alt+c
            at 235 467; xdotool click 1; xdotool key Down
            for _ in $(seq 600); do
                xclip -selection clipboard -o >"$work/a.txt" 2>/dev/null || true
                [ "$(head -c 4 "$work/a.txt")" != MARK ] && [ -s "$work/a.txt" ] && break
                sleep 0.05
            done
            verdict Copy "$work/a.txt" 68 ;;
        esac
        echo
    done
done
