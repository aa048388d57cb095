#!/usr/bin/env bash
# Lists the C++ files that differ from the repository's .clang-format and fails when one does.
# Usage: check-format.sh [FILE_OR_FOLDER...]   (default: src/ tests/ bench/ buildtools/)
# Debian's clang-format 14 (deps.sh installs it): another version formats some lines otherwise.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
CLANG_FORMAT=${CLANG_FORMAT:-clang-format}
version=$("$CLANG_FORMAT" --version 2>/dev/null || true)
if ! grep -qE 'clang-format version 14\.' <<<"$version"; then
  echo "check-format: clang-format 14 is needed (found: ${version:-none})"; exit 2
fi
[ $# -gt 0 ] || { cd "$ROOT"; set -- src tests bench buildtools; }
mapfile -t files < <(find "$@" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
[ ${#files[@]} -gt 0 ] || { echo "check-format: no C++ file in $*"; exit 2; }

# One error per file is enough to name it.
differ=$("$CLANG_FORMAT" --style="file:$ROOT/.clang-format" --dry-run --ferror-limit=1 "${files[@]}" 2>&1 \
         | sed -nE 's/^(.+):[0-9]+:[0-9]+: (warning|error): .*/\1/p' | sort -u)
if [ -n "$differ" ]; then
  n=$(grep -c . <<<"$differ")
  echo "check-format: $n of ${#files[@]} files differ from .clang-format (mend with clang-format -i FILE):"
  sed 's/^/  /' <<<"$differ"
  exit 1
fi
[ ${#files[@]} -eq 1 ] && echo "check-format: the file follows .clang-format" ||
  echo "check-format: the ${#files[@]} files follow .clang-format"
