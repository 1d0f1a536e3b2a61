#!/usr/bin/env bash
# Draws one H.264 MP4 clip with ffmpeg: a moving test pattern with the running time and the frame
# number burnt in (so a screenshot shows where playback stands) and a soft tone.
#   make-clip.sh OUT WIDTH HEIGHT SECONDS FPS LAYOUT LABEL TONE
# LAYOUT "flat" draws one picture; "stereo" draws two of WIDTH/2 side by side, labelled L and R.
set -euo pipefail
out=$1 w=$2 h=$3 seconds=$4 fps=$5 layout=$6 label=$7 tone=$8
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
[ -f "$font" ] || font=$(fc-match -f '%{file}' 'DejaVu Sans:bold')
mkdir -p "$(dirname "$out")"
tmp="$out.part.mp4"
text() {  # $1 = extra label, $2 = width of the picture it is drawn on
  local size=$(( $2 / 16 ))
  echo "drawtext=fontfile=$font:fontsize=$size:fontcolor=white:box=1:boxcolor=black@0.6:boxborderw=12:x=(w-tw)/2:y=h/2-th:text='$1 %{pts\\:hms}',drawtext=fontfile=$font:fontsize=$(( size / 2 )):fontcolor=yellow:box=1:boxcolor=black@0.6:boxborderw=8:x=(w-tw)/2:y=h/2+th:text='frame %{frame_num}'"
}
if [ "$layout" = stereo ]; then
  half=$(( w / 2 ))
  graph="testsrc2=s=${half}x${h}:r=${fps}:d=${seconds},split[a][b];[a]$(text "$label L" $half)[l];[b]$(text "$label R" $half)[r];[l][r]hstack=inputs=2[v]"
else
  graph="testsrc2=s=${w}x${h}:r=${fps}:d=${seconds},$(text "$label" $w)[v]"
fi
# A keyframe every half second keeps exact seeks cheap.
ffmpeg -y -loglevel error -filter_complex "$graph" \
  -f lavfi -i "sine=frequency=${tone}:duration=${seconds}:sample_rate=44100" \
  -map '[v]' -map 0:a -c:v libx264 -preset veryfast -pix_fmt yuv420p -g $(( fps / 2 )) \
  -c:a aac -b:a 64k -t "$seconds" -movflags +faststart "$tmp"
mv "$tmp" "$out"
