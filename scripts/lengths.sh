#!/usr/bin/env bash
# Lists the functions and files that have grown past what one holds in one's head.
# Usage: scripts/lengths.sh [-f FUNCTION_LINES] [-l FILE_LINES] [DIR...]
#   Functions of FUNCTION_LINES lines or more (default 120) and files of FILE_LINES lines or more
#   (default 800) under the given folders (default src/), longest first. A function's length runs
#   from its first line to its closing brace, lambdas inside it included.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
fmin=120
lmin=800
while getopts "f:l:" opt; do
  case "$opt" in
    f) fmin="$OPTARG" ;;
    l) lmin="$OPTARG" ;;
    *) echo "usage: scripts/lengths.sh [-f FUNCTION_LINES] [-l FILE_LINES] [DIR...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if ! command -v ctags >/dev/null 2>&1; then
  echo "lengths.sh: ctags is missing (the universal-ctags package; scripts/setup.sh installs it)" >&2
  exit 2
fi
cd "$root"
dirs=("${@:-src}")
echo "functions of $fmin lines or more:"
ctags -R --languages=C++ --c++-kinds=f --fields=+ne -o - "${dirs[@]}" |
  awk -F'\t' -v min="$fmin" '{
      line = 0; end = 0; scope = "";
      for (i = 4; i <= NF; i++) {
        if ($i ~ /^line:/) line = substr($i, 6);
        else if ($i ~ /^end:/) end = substr($i, 5);
        else if ($i ~ /^(class|struct|namespace):/) { scope = $i; sub(/^[a-z]+:/, "", scope); }
      }
      n = end - line + 1;
      if (end > 0 && n >= min) {
        name = scope == "" ? $1 : scope "::" $1;
        gsub(/__anon[0-9a-f]+::/, "", name);
        printf "%6d  %s:%d  %s\n", n, $2, line, name;
      }
    }' | sort -rn
echo "files of $lmin lines or more:"
find "${dirs[@]}" \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 wc -l | grep -v ' total$' |
  awk -v min="$lmin" '$1 >= min { printf "%6d  %s\n", $1, $2 }' | sort -rn
