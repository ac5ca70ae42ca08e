(rim, grbl style)
g21 g90
g0 x0 y0 z5
g1 z-1.5 f200 ; plunge
g1 x20
g3 x40 y0 r10 ; half circle
G1 X40 Y-20
g0 z5
m30
