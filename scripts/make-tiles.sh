#!/bin/sh
# Draws the placeholder terrain tiles (64 x 64 PNG) into data/tiles/ with ImageMagick.
# The pictures are our own simple art; rerun after changing a colour or a shape.
# Usage: scripts/make-tiles.sh [output folder]
set -eu

OUT=${1:-"$(dirname "$0")/../data/tiles"}
mkdir -p "$OUT"
S=64

# A textured square: base colour softly mixed with grey noise (fixed seed, so reruns match).
texture() { # colour seed attenuate out
    convert -size ${S}x${S} xc:"$1" \
        \( -size ${S}x${S} xc:gray50 -seed "$2" -attenuate "$3" +noise Gaussian -colorspace gray -blur 0x0.7 \) \
        -compose softlight -composite "$4"
}

# Land and ground
texture '#78b04a' 11 1.2 "$OUT/floor.png"
convert "$OUT/floor.png" -fill '#6a9f40' -draw 'rectangle 0,0 63,1' -draw 'rectangle 0,0 1,63' "$OUT/floor.png"

texture '#3f8f35' 12 1.6 "$OUT/grass0.png"
convert "$OUT/grass0.png" -stroke '#2c6b25' -strokewidth 2 \
    -draw 'line 8,20 11,10' -draw 'line 12,20 12,8' -draw 'line 16,20 19,11' \
    -draw 'line 38,34 41,24' -draw 'line 42,34 42,22' -draw 'line 46,34 49,25' \
    -draw 'line 14,54 17,44' -draw 'line 18,54 18,42' -draw 'line 22,54 25,45' \
    -draw 'line 46,58 49,48' -draw 'line 50,58 50,46' -stroke '#5cb04c' -strokewidth 1 \
    -draw 'line 28,14 30,6' -draw 'line 54,18 56,10' -draw 'line 32,50 34,42' "$OUT/grass0.png"

texture '#b08a55' 13 1.4 "$OUT/dirtRoad.png"
convert "$OUT/dirtRoad.png" -fill '#8e6b3c' -draw 'circle 14,18 16,19' -draw 'circle 44,40 46,41' \
    -draw 'circle 30,54 31,55' -fill '#c8a470' -draw 'circle 50,12 51,13' -draw 'circle 20,42 21,43' "$OUT/dirtRoad.png"

texture '#e2c88a' 14 1.3 "$OUT/desert.png"
convert "$OUT/desert.png" -fill none -stroke '#c9a964' -strokewidth 2 \
    -draw 'bezier 0,22 20,14 40,30 63,20' -draw 'bezier 0,48 22,40 42,56 63,46' "$OUT/desert.png"

texture '#5d6b3a' 15 1.5 "$OUT/swamp.png"
convert "$OUT/swamp.png" -fill '#3f5a5a' -draw 'ellipse 18,20 12,6 0,360' -draw 'ellipse 44,44 14,7 0,360' \
    -draw 'ellipse 14,52 6,3 0,360' -stroke '#7f8f4a' -strokewidth 2 \
    -draw 'line 34,16 34,6' -draw 'line 38,18 40,8' -draw 'line 56,30 56,20' "$OUT/swamp.png"

texture '#8a8a8a' 16 1.2 "$OUT/floor_building.png"
convert "$OUT/floor_building.png" -stroke '#6a6a6a' -strokewidth 2 \
    -draw 'line 0,21 63,21' -draw 'line 0,42 63,42' -draw 'line 21,0 21,21' -draw 'line 42,21 42,42' \
    -draw 'line 21,42 21,63' -fill none -stroke '#5a5a5a' -draw 'rectangle 1,1 62,62' "$OUT/floor_building.png"

texture '#2f4a2a' 17 0.8 "$OUT/base.png"

# Water
texture '#2f6fb8' 21 1.2 "$OUT/water.png"
convert "$OUT/water.png" -fill none -stroke '#6fa6e0' -strokewidth 2 \
    -draw 'bezier 6,16 12,12 18,20 24,16' -draw 'bezier 36,34 42,30 48,38 54,34' \
    -draw 'bezier 10,50 16,46 22,54 28,50' "$OUT/water.png"

convert -size ${S}x${S} xc:none -fill none -stroke '#d8ecff' -strokewidth 2 \
    -draw 'bezier 30,12 36,8 42,16 48,12' -draw 'bezier 4,36 10,32 16,40 22,36' \
    -draw 'bezier 38,54 44,50 50,58 56,54' "$OUT/water_wave.png"

# Shallows, where units wade: light water over a sandy bottom that shows through in soft
# patches, so they read apart from the deep water beside them.
shallows() { # seed out
    texture '#56aec4' "$1" 1.0 "$2"
    convert "$2" \( -size ${S}x${S} xc:none -fill '#e0cb92' \
        -draw 'ellipse 14,14 14,9 20,360' -draw 'ellipse 50,24 12,10 0,360' -draw 'ellipse 26,46 18,11 -15,360' \
        -draw 'ellipse 56,56 9,7 0,360' -draw 'ellipse 4,40 6,8 0,360' -blur 0x3 -channel A -evaluate multiply 0.7 +channel \) \
        -compose over -composite \
        -fill none -stroke '#bfe8f2' -strokewidth 1 \
        -draw 'bezier 34,8 38,5 42,10 46,7' -draw 'bezier 6,28 10,25 14,30 18,27' -draw 'bezier 40,40 44,37 48,42 52,39' "$2"
}

# Waterweeds: reeds and floating leaves in the shallows.
shallows 22 "$OUT/water_shuicao.png"
convert "$OUT/water_shuicao.png" -fill none -stroke '#2f7a34' -strokewidth 2 \
    -draw 'line 12,30 9,16' -draw 'line 15,30 15,13' -draw 'line 18,30 22,17' \
    -draw 'line 44,60 41,46' -draw 'line 47,60 47,43' -draw 'line 50,60 54,47' \
    -stroke '#5fae4a' -strokewidth 1 -draw 'line 15,13 15,9' -draw 'line 47,43 47,39' \
    -fill '#4f9e45' -stroke '#2f7a34' -strokewidth 1 \
    -draw 'ellipse 42,18 7,4 -20,360' -draw 'ellipse 54,30 5,3 15,360' -draw 'ellipse 24,50 6,3 10,360' \
    -stroke '#2f7a34' -draw 'line 42,18 48,16' -draw 'line 24,50 29,49' "$OUT/water_shuicao.png"

# Reef: stones breaking the surface of the shallows, wet at the waterline, ringed with foam.
shallows 23 "$OUT/water_shitou.png"
convert "$OUT/water_shitou.png" \( -size ${S}x${S} xc:none -fill none -stroke '#e8f6fa' -strokewidth 3 \
    -draw 'ellipse 20,24 13,10 0,360' -draw 'ellipse 44,44 15,11 0,360' -draw 'ellipse 48,14 8,6 0,360' \
    -blur 0x1 -channel A -evaluate multiply 0.75 +channel \) -compose over -composite \
    -fill '#948f82' -stroke '#5a564c' -strokewidth 2 \
    -draw 'ellipse 20,23 10,7 0,360' -draw 'ellipse 44,43 12,8 0,360' -draw 'ellipse 48,13 5,4 0,360' \
    -fill '#6f6a5e' -stroke none -draw 'ellipse 20,27 9,3 0,180' -draw 'ellipse 44,48 11,3 0,180' \
    -fill '#c8c4b6' -draw 'ellipse 16,20 4,2 0,360' -draw 'ellipse 39,39 5,2 0,360' -draw 'ellipse 46,11 2,1 0,360' \
    -fill '#7d786c' -draw 'circle 10,50 12,51' -draw 'circle 56,28 57,29' -draw 'circle 30,56 31,57' "$OUT/water_shitou.png"

# A wooden bridge crossing from left to right
convert -size ${S}x${S} xc:none -fill '#a0703c' -draw 'rectangle 0,12 63,51' \
    -stroke '#6b4622' -strokewidth 2 \
    -draw 'line 10,12 10,51' -draw 'line 22,12 22,51' -draw 'line 34,12 34,51' -draw 'line 46,12 46,51' -draw 'line 58,12 58,51' \
    -stroke '#4e3318' -strokewidth 4 -draw 'line 0,12 63,12' -draw 'line 0,51 63,51' "$OUT/way.png"

# Heights
convert -size ${S}x${S} xc:none -fill '#6f6a5e' -stroke '#4a463e' -strokewidth 2 \
    -draw 'polygon 4,58 26,10 46,58' -fill '#857f70' -draw 'polygon 24,58 42,22 62,58' \
    -fill '#f4f4f4' -stroke none -draw 'polygon 20,23 26,10 32,23 28,20 24,24' \
    -draw 'polygon 38,30 42,22 47,31 44,29 41,32' "$OUT/Hills.png"

convert -size ${S}x${S} xc:none -fill '#b0783e' -stroke '#7c5226' -strokewidth 2 \
    -draw 'polygon 4,58 26,12 46,58' -fill '#c48a4c' -draw 'polygon 24,58 42,24 62,58' "$OUT/desertHills.png"

texture '#6e6660' 31 1.8 "$OUT/Cliff.png"
convert "$OUT/Cliff.png" -fill none -stroke '#3e3834' -strokewidth 2 \
    -draw 'line 8,0 14,22' -draw 'line 14,22 10,40' -draw 'line 10,40 18,63' \
    -draw 'line 40,0 34,18' -draw 'line 34,18 44,36' -draw 'line 44,36 38,63' -draw 'line 54,10 62,26' \
    -stroke '#9a928a' -strokewidth 1 -draw 'line 24,6 28,30' -draw 'line 50,40 56,60' "$OUT/Cliff.png"

# Trees
convert -size ${S}x${S} xc:none -fill '#6b4a2a' -draw 'rectangle 29,40 35,58' \
    -fill '#2e7030' -stroke '#1f5222' -strokewidth 2 -draw 'circle 32,28 32,8' \
    -fill '#3f8f3f' -stroke none -draw 'circle 26,22 26,14' "$OUT/Shu.png"

convert -size ${S}x${S} xc:none -fill '#4fa84a' -draw 'circle 24,18 24,14' -draw 'circle 36,24 36,21' "$OUT/treeTop.png"

# No time stamps in the files, so a rerun gives the same bytes.
for f in "$OUT"/*.png; do
    convert "$f" -strip -define png:exclude-chunk=date,time,tIME "$f"
done
echo "tiles written to $OUT"
