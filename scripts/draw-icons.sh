#!/usr/bin/env bash
# Renders src/images/svg/*.svg to src/images/*.png with Qt's SVG renderer.
# The renderer is built here on demand (in build-icons/); the project's own
# build only compiles the committed PNGs into its resource file.
#   scripts/draw-icons.sh           render every icon and the splash picture
#   scripts/draw-icons.sh --sheet   also write build-icons/sheet.png to look at
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S scripts/iconrender -B build-icons -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-icons >/dev/null
export QT_QPA_PLATFORM=offscreen
build-icons/iconrender src/images src/images/svg/*.svg
if [[ "${1:-}" == "--sheet" ]]; then
  icons=()
  for f in src/images/svg/*.svg; do
    [[ "$(basename "$f")" == QVN_Loading.svg ]] || icons+=("$f")
  done
  build-icons/iconrender --sheet build-icons/sheet.png "${icons[@]}"
  echo "contact sheet: build-icons/sheet.png"
fi
