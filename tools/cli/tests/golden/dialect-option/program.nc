%
; rim finish, LinuxCNC style
G21 G90 G17 (metric, absolute)
G0 X10 Y-5 Z5 ; approach
g1 z-1 f300
X+40 Y-5.
g2 x50 y5 i0 j10
G1 X10 ; back to start
m2
%
