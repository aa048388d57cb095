#!/usr/bin/env bash
# scripts/check-layers.sh on a planted tree: a clean tree passes, and each way of writing an
# include that climbs, or a Qt header a floor may not use, is refused on its own.
set -uo pipefail
CHECK="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers.sh"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

clean_tree() {
  local t=$1
  for f in core data solver widgets reports tools charts catalogs ballistics editors app; do mkdir -p "$t/$f"; done
  printf '%s\n' '#pragma once' '#include <QString>' '#include <QtCore/QDate>' '#include <vector>' \
    '#include <qlocale.h>' > "$t/core/base.h"
  printf '%s\n' '#include "core/base.h"' '#include "base.h"' '#include <cmath>' > "$t/core/base.cpp"
  printf '%s\n' '#include "core/base.h"' '#include <sqlite3.h>' '#include <QSaveFile>' '#include <queue>' \
    > "$t/data/store.cpp"
  printf '%s\n' '#include "core/base.h"' '  #include <optional>' > "$t/solver/solver.cpp"
  printf '%s\n' '#include "data/store.h"' '#include "solver/solver.h"' '#include <QWidget>' \
    '#include <QtGui/QPainter>' > "$t/widgets/grid.cpp"
  printf '%s\n' '#include "widgets/grid.h"' '#include <QPdfWriter>' > "$t/reports/pdf.cpp"
  printf '%s\n' '#include "reports/pdf.h"' '#include <QDialog>' > "$t/tools/calc.cpp"
  printf '%s\n' '#include "reports/pdf.h"' '#include <QChart>' '#include <QtCharts/QLineSeries>' \
    '#  include <qvalueaxis.h> // indented, with a comment' > "$t/charts/chart.cpp"
  printf '%s\n' '#include "tools/calc.h"' '#include "charts/chart.h"' > "$t/catalogs/list.cpp"
  printf '%s\n' '#include "tools/calc.h"' '#include <QChartView>' > "$t/ballistics/curve.cpp"
  printf '%s\n' '#include "catalogs/list.h"' '#include "ballistics/curve.h"' > "$t/editors/edit.cpp"
  printf '%s\n' '#include "editors/edit.h"' '#include "core/base.h"' '#include <QtCharts>' > "$t/app/main.cpp"
}

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

clean_tree "$WORK/clean"
if out=$(bash "$CHECK" "$WORK/clean" 2>&1); then
  echo "ok: a clean tree passes"
else
  fail "a clean tree is refused:"; echo "$out"
fi

# folder | planted file | its text (\n for a new line)
cases=(
  'core|planted.h|#include "../app/mainform.h"'
  'data|planted.cpp|  #include "app/mainform.h"'
  'solver|planted.cpp|# include "app/mainform.h"'
  'widgets|planted.cpp|#include <app/mainform.h>'
  'core|planted.cpp|\t#\tinclude "editors/formarm.h"'
  'data|planted.cpp|%:include "app/mainform.h"'
  'data|planted.cpp|#/* hidden */include "app/mainform.h"'
  'data|planted.cpp|/* before */ #include "app/mainform.h"'
  'reports|planted.cpp|#include \\\n  "app/mainform.h"'
  'reports|planted.cpp|#include_next "app/mainform.h"'
  'reports|planted.cpp|#import "app/mainform.h"'
  'tools|planted.cpp|#include "./app/mainform.h"'
  'tools|planted.cpp|#include "tools/../app/mainform.h"'
  'tools|planted.cpp|#include "/usr/src/tavelrix/src/app/mainform.h"'
  'tools|planted.cpp|#define HEADER "app/mainform.h"\n#include HEADER'
  'editors|planted.cpp|#include "mainform.h"'
  'charts|planted.cpp|#include "catalogs/formcatalogue.h"'
  'catalogs|planted.cpp|#include "ballistics/formbalistique.h"'
  'tools|planted.cpp|#include "charts/formgraphiques.h"'
  'core|planted.cpp|#include <QWidget>'
  'core|planted.cpp|#include <QtWidgets>'
  'data|planted.cpp|#include <QtGui/QImage>'
  'solver|planted.cpp|#include <qpainter.h>'
  'data|planted.cpp|#include <QSqlQuery>'
  'core|planted.cpp|#include <QLineSeries>'
  'widgets|planted.cpp|#include <QtCharts/QChart>'
  'widgets|planted.cpp|#include <QChartView>'
  'reports|planted.cpp|#include <QChart>'
  'reports|planted.cpp|  #  include <qchart.h>'
  'tools|planted.cpp|#include <QValueAxis>'
  'tools|planted.cpp|#include <QtCharts>'
  'newfolder|planted.cpp|#include "core/base.h"'
)
n=0
for c in "${cases[@]}"; do
  n=$((n + 1))
  IFS='|' read -r folder file text <<<"$c"
  tree="$WORK/case$n"
  clean_tree "$tree"
  mkdir -p "$tree/$folder"
  printf '%b\n' "$text" > "$tree/$folder/$file"
  if out=$(bash "$CHECK" "$tree" 2>&1); then
    fail "$folder/$file: not refused: $text"
  elif ! grep -q "src/$folder" <<<"$out"; then
    fail "$folder/$file: refused without naming it: $text"; echo "$out"
  elif [ "$(grep -c . <<<"$out")" -ne 1 ]; then
    fail "$folder/$file: one planted line, several refusals: $text"; echo "$out"
  else
    echo "ok: refused $folder/$file: $text -> $out"
  fi
done

[ "$failures" -eq 0 ] && echo "layers_selftest: all $((n + 1)) cases as expected"
exit $((failures > 0))
