# The note frame's pictures: our own SVG set, built into the GUI library under :/notes.
set(ORVELLA_NOTE_ICONS
    alarm-big.svg
    alarm-frame-0.svg alarm-frame-1.svg alarm-frame-2.svg alarm-frame-3.svg
    alarm-frame-4.svg alarm-frame-5.svg alarm-frame-6.svg alarm-frame-7.svg
    alarm-small.svg highlight-small.svg
    highlight-on.svg highlight-off.svg desktop-on.svg desktop-off.svg
    priority-0.svg priority-1.svg priority-2.svg priority-3.svg
    done-on.svg done-off.svg delete.svg switch.svg
    small-topmost-on.svg small-topmost-off.svg small-scrollout-on.svg small-scrollout-off.svg
    sort-ascending.svg sort-descending.svg
)
list(TRANSFORM ORVELLA_NOTE_ICONS PREPEND "${CMAKE_CURRENT_LIST_DIR}/")
