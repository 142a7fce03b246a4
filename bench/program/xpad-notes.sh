#!/usr/bin/env bash
# Writes COUNT notes for xpad under HOME, in the files xpad itself writes (one "info-" file with the
# window's place, size and colours and one "content-" file with the text per note, and the
# "default-style" xpad writes at its first start), placed in the same grid as the generated
# installations of Orvella put their desktop windows.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: xpad-notes.sh HOME COUNT" >&2; exit 2; }
dir=$1/.config/xpad
count=$2
rm -rf "$dir"
mkdir -p "$dir"
chmod 700 "$dir"
cat >"$dir/default-style" <<'STYLE'
decorations 0
height 300
width 300
confirm_destroy 1
edit_lock 0
sticky_on_start 0
tray_enabled 1
tray_click_configuration 1
back rgb(255,238,153)
use_back 1
text rgb(0,0,0)
use_text 1
fontname Sans 9
toolbar 1
auto_hide_toolbar 1
scrollbar 1
buttons New, Delete, Separator, Cut, Copy, Paste, Separator, Undo, Redo, Separator, Find
autostart_wait_systray 1
autostart_delay 0
autostart_new_pad 0
autostart_display_pads 2
hide_from_taskbar 0
hide_from_task_switcher 0
line_numbering 0
STYLE
awk -v count="$count" -v dir="$dir" 'BEGIN {
    split("Buy milk,Call the bank,Quarterly report,Dentist,Plan the trip,Water the plants,Team meeting,Read the book,Fix the bike,Birthday present,Tax return,Garden fence,Order printer ink,Renew passport,Book tickets,Review slides", words, ",")
    nwords = length(words)
    for (i = 1; i <= count; i++) {
        name = sprintf("N%05d", i)
        col = (i - 1) % 5; row = int((i - 1) / 5) % 3
        x = 40 + col * 230 + int((i - 1) / 15) % 20 * 6
        y = 60 + row * 220 + int((i - 1) / 15) % 20 * 6
        info = dir "/info-" name
        printf "width 200\nheight 150\nx %d\ny %d\nfollow_font 1\nfollow_color 1\nsticky 0\nhidden 0\nback rgb(238,238,236)\ntext rgb(0,0,0)\nfontname Sans 9\ncontent content-%s\n", x, y, name > info
        close(info)
        content = dir "/content-" name
        printf "%s %04d\nNote %d of %d.\nA second line of text.", words[(i * 7) % nwords + 1], i, i, count > content
        close(content)
    }
}'
