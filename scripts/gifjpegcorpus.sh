#!/usr/bin/env bash
# Makes an ordinary corpus of about a hundred small GIF and JPEG files of
# many kinds (sizes, palettes, interlacing, transparency, animations with
# offset frames, JPEG qualities, sampling, progressive, restart intervals,
# arithmetic coding, grey and CMYK, orientations), with ImageMagick,
# gifsicle and libjpeg's tools, into the folder given:
#   scripts/gifjpegcorpus.sh <folder>
# Read it with two builds and compare:
#   build/bench/sweep_truncated hash <folder>/* > new.txt
set -euo pipefail
out=${1:?usage: gifjpegcorpus.sh <folder>}
im=/usr/bin/convert # the real one, whatever else is on the path
for tool in "$im" gifsicle cjpeg djpeg jpegtran; do
    command -v "$tool" >/dev/null || { echo "needs $tool (apt-get install imagemagick gifsicle libjpeg-turbo-progs)"; exit 2; }
done
mkdir -p "$out"
cd "$out"
n=0
make() { # name, then convert's arguments
    local name=$1
    shift
    "$im" "$@" "$name"
    n=$((n + 1))
}

# Sources: photo-like, flat, gradients, text and line art.
"$im" -size 320x240 plasma:fractal -seed 7 src-photo.ppm
"$im" rose: src-rose.ppm
"$im" logo: -resize 50% src-logo.ppm
"$im" -size 200x150 gradient:red-blue src-gradient.ppm
"$im" -size 64x64 xc:white -fill black -draw "line 0,0 63,63" -draw "circle 32,32 32,10" src-lines.ppm
"$im" -size 1x1 xc:gray src-dot.ppm

# GIF: sizes, colour counts, interlacing, transparency, dithering.
for src in photo rose logo gradient lines dot; do
    make gif-$src.gif src-$src.ppm
    make gif-$src-16.gif src-$src.ppm -colors 16
    make gif-$src-2.gif src-$src.ppm -colors 2
    make gif-$src-interlaced.gif src-$src.ppm -interlace GIF
done
make gif-photo-nodither.gif src-photo.ppm +dither -colors 64
make gif-transparent.gif src-logo.ppm -fuzz 5% -transparent white
make gif-transparent-interlaced.gif src-logo.ppm -fuzz 5% -transparent white -interlace GIF
make gif87-rose.gif src-rose.ppm -set format GIF87
"$im" src-rose.ppm gif87:gif87-rose2.gif; n=$((n + 1))
make gif-odd-37x23.gif src-photo.ppm -resize 37x23!
make gif-wide-1000x3.gif src-gradient.ppm -resize 1000x3!
make gif-tall-3x1000.gif src-gradient.ppm -resize 3x1000!
make gif-16x16.gif -size 16x16 xc:navy
make gif-1x1-transparent.gif -size 1x1 xc:none
make gif-large-2400x1800.gif src-photo.ppm -resize 2400x1800!
make gif-comment.gif src-rose.ppm -set comment "a comment block"

# Animations: full frames, offset frames on a larger screen, disposal
# methods, optimised by layers and by gifsicle, a looping extension.
make anim-full.gif -delay 10 -loop 0 src-rose.ppm \( src-rose.ppm -negate \) \( src-rose.ppm -flop \)
make anim-offsets.gif -dispose none -delay 20 -size 100x80 xc:white \
    \( -size 20x20 xc:red -repage +10+10 \) \( -size 30x10 xc:blue -repage +50+60 \) -loop 0
make anim-background.gif -dispose background -delay 20 -size 100x80 xc:none \
    \( -size 20x20 xc:red -repage +10+10 \) \( -size 30x10 xc:blue -repage +50+60 \) -loop 0
make anim-previous.gif -dispose previous -delay 20 -size 100x80 xc:yellow \
    \( -size 20x20 xc:red -repage +10+10 \) \( -size 30x10 xc:blue -repage +50+60 \)
make anim-optimised.gif -delay 5 src-rose.ppm \( src-rose.ppm -fill red -draw "rectangle 10,10 20,20" \) -layers optimize
make anim-first-offset.gif -delay 10 \( -size 10x10 xc:green -repage 50x50+20+20 \) \( -size 50x50 xc:orange -repage +0+0 \)
gifsicle -O3 --colors 32 anim-full.gif -o anim-gifsicle-O3.gif; n=$((n + 1))
gifsicle --crop 10,10+40x30 gif-photo.gif -o gif-gifsicle-crop.gif; n=$((n + 1))
gifsicle --logical-screen 400x300 gif-rose.gif -o gif-gifsicle-screen.gif; n=$((n + 1))
gifsicle --interlace --no-comments gif-photo-16.gif -o gif-gifsicle-interlace.gif; n=$((n + 1))
gifsicle --use-colormap web gif-photo.gif -o gif-gifsicle-web.gif; n=$((n + 1))
gifsicle --change-color 0 "#00ff00" --local-colormap gif-rose.gif -o gif-gifsicle-local.gif 2>/dev/null \
    || gifsicle --no-warnings gif-rose.gif -o gif-gifsicle-local.gif
n=$((n + 1))

# JPEG: qualities, sampling, progressive, optimised tables, restarts,
# arithmetic coding, grey, CMYK, orientations, odd and larger sizes.
for src in photo rose logo gradient lines dot; do
    for q in 10 50 95; do
        make jpeg-$src-q$q.jpg src-$src.ppm -quality $q
    done
    make jpeg-$src-progressive.jpg src-$src.ppm -interlace JPEG
done
for s in 1x1 2x1 2x2 4x1; do
    make jpeg-photo-sampling-$s.jpg src-photo.ppm -sampling-factor $s -quality 85
done
make jpeg-grey.jpg src-photo.ppm -colorspace Gray
make jpeg-grey-progressive.jpg src-photo.ppm -colorspace Gray -interlace JPEG
make jpeg-cmyk.jpg src-photo.ppm -colorspace CMYK
for o in TopLeft TopRight BottomRight BottomLeft LeftTop RightTop RightBottom LeftBottom; do
    make jpeg-orient-$o.jpg src-rose.ppm -orient $o
done
make jpeg-odd-37x23.jpg src-photo.ppm -resize 37x23!
make jpeg-odd-1001x7.jpg src-gradient.ppm -resize 1001x7!
make jpeg-large-2400x1800.jpg src-photo.ppm -resize 2400x1800!
make jpeg-large-progressive-2400x1800.jpg src-photo.ppm -resize 2400x1800! -interlace JPEG
make jpeg-large-grey-2600x1600.jpg src-photo.ppm -resize 2600x1600! -colorspace Gray
make jpeg-comment.jpg src-rose.ppm -set comment "a comment segment"
make jpeg-profile.jpg src-rose.ppm -strip -define jpeg:optimize-coding=true
cjpeg -quality 80 -restart 1 src-photo.ppm >jpeg-cjpeg-restart1.jpg; n=$((n + 1))
cjpeg -quality 80 -restart 3B src-photo.ppm >jpeg-cjpeg-restart3blocks.jpg; n=$((n + 1))
cjpeg -arithmetic src-photo.ppm >jpeg-cjpeg-arithmetic.jpg; n=$((n + 1))
cjpeg -arithmetic -progressive src-photo.ppm >jpeg-cjpeg-arithmetic-progressive.jpg; n=$((n + 1))
cjpeg -baseline -quality 5 src-photo.ppm >jpeg-cjpeg-q5.jpg; n=$((n + 1))
cjpeg -optimize -quality 100 src-photo.ppm >jpeg-cjpeg-q100-optimised.jpg; n=$((n + 1))
cjpeg -grayscale -progressive src-photo.ppm >jpeg-cjpeg-grey-progressive.jpg; n=$((n + 1))
cjpeg -sample 2x2,1x1,1x1 -progressive src-lines.ppm >jpeg-cjpeg-lines-420-progressive.jpg; n=$((n + 1))
cjpeg -rgb src-rose.ppm >jpeg-cjpeg-rgb.jpg; n=$((n + 1))
cjpeg -dct float -smooth 20 src-photo.ppm >jpeg-cjpeg-smooth.jpg; n=$((n + 1))
jpegtran -rotate 90 -copy all jpeg-photo-q50.jpg >jpeg-jpegtran-rotated.jpg; n=$((n + 1))
jpegtran -progressive jpeg-photo-sampling-2x2.jpg >jpeg-jpegtran-progressive.jpg; n=$((n + 1))
jpegtran -optimize -copy none jpeg-rose-q95.jpg >jpeg-jpegtran-optimised.jpg; n=$((n + 1))
# A scan script whose first scan is the luma's DC alone (non-interleaved).
printf '0: 0 0 0 0;\n1 2: 0 0 0 0;\n0: 1 63 0 0;\n1: 1 63 0 0;\n2: 1 63 0 0;\n' >scans.txt
cjpeg -scans scans.txt -sample 2x2,1x1,1x1 src-photo.ppm >jpeg-cjpeg-luma-dc-first.jpg; n=$((n + 1))
"$im" -size 2008x2008 xc:gray50 ppm:- | cjpeg -scans scans.txt -sample 2x2,1x1,1x1 >jpeg-cjpeg-flat-luma-dc-first-2008.jpg
n=$((n + 1))
rm -f src-*.ppm scans.txt
echo "$n files in $out"
