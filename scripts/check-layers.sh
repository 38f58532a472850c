#!/usr/bin/env bash
# The program's folders form layers, each using only those below it:
#
#   app -> frame -> board -> dialogs -> terminal -> net -> settings -> res -> platform
#
# and inside terminal/ the screen buffer library (kestrel2_buffer) and the search library
# (kestrel2_search, over the buffer) use nothing of the view. Prints every #include that
# crosses a layer upward and fails when there is one.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

layers=(app frame board dialogs terminal net settings res platform)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

status=0
report() {
  echo "$1: includes $2 ($3)"
  status=1
}

# The project's own includes of a file, one path a line.
includes() { sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$1"; }

# Between folders.
while IFS= read -r file; do
  from=${file%%/*}
  while IFS= read -r target; do
    to=${target%%/*}
    [ -n "${rank[$to]:-}" ] || continue
    if [ "${rank[$to]}" -lt "${rank[$from]}" ]; then report "$file" "$target" "$to is above $from"; fi
  done < <(includes "$file")
done < <(find "${layers[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

# The sources of a library of terminal/CMakeLists.txt, as terminal/NAME.
library_sources() {
  awk -v lib="$1" '
    $0 ~ "add_library\\(" lib "( |$)" { on = 1 }
    on { for (i = 1; i <= NF; ++i) if ($i ~ /\.cpp\)?$/) { f = $i; sub(/\)$/, "", f); print "terminal/" f } }
    on && /\)/ { on = 0 }' terminal/CMakeLists.txt
}

# Every file a library's sources reach through includes inside terminal/, with the header
# of each source.
reach() {
  local -A seen=()
  local queue=() file target
  for file in $(library_sources "$1"); do queue+=("$file" "${file%.cpp}.h"); done
  while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    [ -f "$file" ] && [ -z "${seen[$file]:-}" ] || continue
    seen[$file]=1
    echo "$file"
    while IFS= read -r target; do
      case $target in terminal/*) queue+=("$target") ;; esac
    done < <(includes "$file")
  done
}

# The view's own files: the sources terminal/ adds to kestrel2_core, and their headers.
view_files=$(awk '/target_sources\(kestrel2_core/ { on = 1 } on { for (i = 1; i <= NF; ++i) if ($i ~ /\.cpp\)?$/) { f = $i; sub(/\)$/, "", f); print "terminal/" f } } on && /\)/ { on = 0 }' terminal/CMakeLists.txt)
buffer_files=$(reach kestrel2_buffer)
search_files=$(reach kestrel2_search)

check_library() {
  local name=$1 files=$2 forbidden=$3 file target
  for file in $files; do
    while IFS= read -r target; do
      case $target in
        platform/*) ;;
        terminal/*)
          if grep -qxF -- "${target%.h}.cpp" <<<"$forbidden" || grep -qxF -- "$target" <<<"$forbidden"; then
            report "$file" "$target" "the $name library uses nothing above it"
          fi ;;
        *) report "$file" "$target" "the $name library uses only the platform" ;;
      esac
    done < <(includes "$file")
  done
}
check_library buffer "$buffer_files" "$view_files"$'\n'"$(library_sources kestrel2_search)"
check_library search "$search_files" "$view_files"

[ $status -eq 0 ] && echo "Layers hold: ${layers[*]}"
exit $status
