#!/usr/bin/env bash
# Fails on an include that climbs: a folder of src/ includes only itself and the folders of lower
# floors (README, "Where things are"). Floors 1 and 2 include no Qt header but Qt Core's; Qt Charts
# headers appear only in src/charts/ and the floors above it.
#
# Usage: check-layers.sh [SRC_DIR]   (default: the repository's src/; the self-test passes a planted
# tree). QT_INCLUDE_DIR overrides where Qt's headers are looked for.
#
# Every way the compiler accepts an include is read the same: indented, "# include", "%:include",
# include_next/import, <folder/...> as well as "folder/...", split over lines with a backslash,
# with comments inside the directive. A relative ("../", "./") or absolute path, a macro, or a file
# name without its folder that is not in the same folder is refused outright: it would hide which
# floor it reaches.
set -euo pipefail
SRC=${1:-"$(dirname "$0")/../src"}
cd "$SRC"

declare -A FLOOR=([core]=1 [data]=2 [solver]=2 [widgets]=3 [reports]=4 [tools]=5 [charts]=5
                  [catalogs]=6 [ballistics]=6 [editors]=7 [app]=8)
CHARTS_FLOOR=5 # src/charts/ and the floors above may use Qt Charts; tools/, on the same floor, may not

QT_INCLUDE=${QT_INCLUDE_DIR:-$(dirname "$(find /usr/include /usr/local/include -path '*qt6/QtCore/QString' -print -quit 2>/dev/null || true)")/..}
if [ ! -d "$QT_INCLUDE/QtCore" ] || [ ! -d "$QT_INCLUDE/QtCharts" ]; then
  echo "layers: Qt 6 headers (QtCore, QtCharts) not found; set QT_INCLUDE_DIR"; exit 2
fi
# Header names of the Qt modules other than Qt Core (less those Qt Core also has), and of Qt Charts.
declare -A CORE_NAME=() OTHER_NAME=() CHARTS_NAME=()
mapfile -t qt_headers < <(cd "$QT_INCLUDE" && ls -1d Qt*/*)
for h in "${qt_headers[@]}"; do [[ "$h" == QtCore/* ]] && CORE_NAME[${h#*/}]=1; done
for h in "${qt_headers[@]}"; do
  n=${h#*/}
  [[ "$h" == QtCharts/* ]] && CHARTS_NAME[$n]=1
  [ -n "${CORE_NAME[$n]:-}" ] || OTHER_NAME[$n]=1
done

# One line per directive: "file:line:path", where path keeps its quotes or angle brackets; a
# directive that names no header in quotes or brackets (a macro) comes out as is.
directives() {
  awk '
    FNR == 1 { text = "" }
    {
      if (text != "") { text = text $0 } else { text = $0; start = FNR }
      if (sub(/\\$/, "", text)) next          # continued on the next line
      t = text; text = ""
      while ((i = index(t, "/*")) > 0) {      # comments inside the directive
        j = index(substr(t, i + 2), "*/")
        t = substr(t, 1, i - 1) " " (j > 0 ? substr(t, i + j + 3) : "")
      }
      if (t !~ /^[ \t]*(#|%:)[ \t]*(include_next|include|import)([^A-Za-z0-9_]|$)/) next
      sub(/^[ \t]*(#|%:)[ \t]*(include_next|include|import)[ \t]*/, "", t)
      if (match(t, /^"[^"]*"/) || match(t, /^<[^>]*>/)) t = substr(t, 1, RLENGTH)
      else sub(/[ \t]*(\/\/.*)?$/, "", t)
      print FILENAME ":" start ":" t
    }' "$@"
}

bad=0
refuse() { echo "$1"; bad=1; }

for dir in */; do
  folder=${dir%/}
  floor=${FLOOR[$folder]:-}
  if [ -z "$floor" ]; then
    refuse "src/$folder: folder missing from the table of floors"; continue
  fi
  mapfile -t files < <(find "$folder" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \
                                                 -o -name '*.inc' -o -name '*.ipp' \) | sort)
  [ ${#files[@]} -eq 0 ] && continue
  while IFS= read -r entry; do
    file=${entry%%:*}; rest=${entry#*:}; line=${rest%%:*}; inc=${rest#*:}
    where="src/$file:$line:"
    case "$inc" in
      \"*\") path=${inc:1:-1}; quoted=1 ;;
      \<*\>) path=${inc:1:-1}; quoted=0 ;;
      *) refuse "$where an include must name its header in quotes or angle brackets ($inc)"; continue ;;
    esac
    if [[ "$path" == /* ]] || [[ "/$path/" == */../* ]] || [[ "/$path/" == */./* ]]; then
      refuse "$where includes by a relative or absolute path ($path): name the folder from src/"; continue
    fi
    while [[ "$path" == *//* ]]; do path=${path//\/\//\/}; done
    first=${path%%/*}
    if [[ "$path" == */* ]] && [ -n "${FLOOR[$first]:-}" ]; then
      tfloor=${FLOOR[$first]}
      if [ "$first" != "$folder" ] && [ "$tfloor" -ge "$floor" ]; then
        refuse "$where $folder (floor $floor) may not include $first (floor $tfloor)"
      fi
      continue
    fi
    if [ "$quoted" -eq 1 ] && [[ "$path" != */* ]]; then
      [ -f "$(dirname "$file")/$path" ] ||
        refuse "$where \"$path\" is not in $folder/: name the folder of a header from another floor"
      continue
    fi
    # A Qt header: its module folder when written, else its name.
    module=""; name=${path##*/}
    [[ "$path" == Qt*/* ]] && module=$first
    if [ "$floor" -le 2 ]; then
      if { [ -n "$module" ] && [ "$module" != QtCore ]; } || { [ -z "$module" ] && [ -n "${OTHER_NAME[$name]:-}" ]; }; then
        refuse "$where $folder (floor $floor) includes only Qt Core's headers ($path)"; continue
      fi
    fi
    if [ "$folder" != charts ] && [ "$floor" -le "$CHARTS_FLOOR" ]; then
      if [ "$module" = QtCharts ] || { [ -z "$module" ] && [ -n "${CHARTS_NAME[$name]:-}" ]; }; then
        refuse "$where Qt Charts belongs to charts/ and the floors above ($path)"
      fi
    fi
  done < <(directives "${files[@]}")
done
[ "$bad" -eq 0 ] && echo "layers: every include follows the floors"
exit "$bad"
