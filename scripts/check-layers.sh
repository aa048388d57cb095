#!/usr/bin/env bash
# Fails on an include that climbs: a folder of src/ includes only itself and the folders of lower
# floors (README, "Where things are"). The floors below the widgets include no Qt GUI header.
set -euo pipefail
cd "$(dirname "$0")/../src"

declare -A FLOOR=([core]=1 [data]=2 [solver]=2 [widgets]=3 [reports]=4 [tools]=5 [charts]=5
                  [catalogs]=6 [ballistics]=6 [editors]=7 [app]=8)
QT_INCLUDE=$(dirname "$(find /usr/include -path '*qt6/QtWidgets/QWidget' -print -quit 2>/dev/null || true)")
gui_headers=""
if [ -n "$QT_INCLUDE" ] && [ "$QT_INCLUDE" != "." ]; then
  gui_headers=$(ls "$QT_INCLUDE" "$QT_INCLUDE/../QtGui" | grep -E '^Q[A-Za-z]+$' | sort -u)
fi

bad=0
for dir in */; do
  folder=${dir%/}
  floor=${FLOOR[$folder]:-}
  if [ -z "$floor" ]; then
    echo "src/$folder: folder missing from the table of floors"; bad=1; continue
  fi
  while IFS=: read -r file line inc; do
    target=$(sed -E 's/.*"([a-z]+)\/.*/\1/' <<<"$inc")
    tfloor=${FLOOR[$target]:-}
    if [ -z "$tfloor" ]; then
      echo "src/$file:$line: includes unknown folder '$target'"; bad=1
    elif [ "$target" != "$folder" ] && [ "$tfloor" -ge "$floor" ]; then
      echo "src/$file:$line: $folder (floor $floor) may not include $target (floor $tfloor)"; bad=1
    fi
  done < <(grep -nHE '^#include "[a-z]+/' "$folder"/* 2>/dev/null || true)
  if [ "$floor" -le 2 ] && [ -n "$gui_headers" ]; then
    while IFS=: read -r file line inc; do
      name=$(sed -E 's/.*<(Qt[A-Za-z]+\/)?([A-Za-z]+)>.*/\2/' <<<"$inc")
      if grep -qx "$name" <<<"$gui_headers" || grep -qE '<Qt(Gui|Widgets)/' <<<"$inc"; then
        echo "src/$file:$line: $folder stays free of Qt GUI headers ($name)"; bad=1
      fi
    done < <(grep -nHE '^#include <Q' "$folder"/* 2>/dev/null || true)
  fi
done
[ "$bad" -eq 0 ] && echo "layers: every include follows the floors"
exit "$bad"
