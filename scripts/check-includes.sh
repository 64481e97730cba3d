#!/usr/bin/env bash
# Checks that dependencies point one way: scripts/check-includes.sh [SOURCE_DIR]
#
#   engine (engine/, scramble/rules/)  <-  common  <-  {cli, app/editor <- app/ui}
#       <-  commands  <-  the scramble dialog (scramble/)  <-  app (Form1)
#
# with the editor's buffer (app/editor/buffer/) below the editor widget and beside the engine;
# app/ui stands on the editor widget because the surface it gives the dialogs hands it out.
# A file may include headers of its own part and of the parts it is allowed to use, nothing
# above or beside it; engine/detail/ is included by the engine's own sources only, never by one
# of its public headers; the engine and the buffer include no Qt header. Tests, benchmarks and
# fuzz targets sit on top and are not checked. Prints each offending line; fails if there is one.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# The part a file belongs to, from its folder.
part_of() {
    case $1 in
    engine/detail/*) echo detail ;;
    engine/*) echo engine ;;
    scramble/rules/*) echo engine ;;
    scramble/*) echo scramble ;;
    common/*) echo common ;;
    cli/*) echo cli ;;
    app/editor/buffer/*) echo buffer ;;
    app/editor/*) echo editor ;;
    app/ui/*) echo ui ;;
    app/*) echo app ;;
    commands/*) echo commands ;;
    *) echo other ;;
    esac
}

# The parts each part may include (its own first).
declare -A allowed=(
    [detail]="detail engine"
    [engine]="engine"
    [buffer]="buffer"
    [common]="common engine"
    [cli]="cli common engine"
    [editor]="editor buffer common engine"
    [ui]="ui editor buffer common engine"
    [commands]="commands ui editor buffer common engine"
    [scramble]="scramble commands ui editor buffer common engine"
    [app]="app scramble commands ui editor buffer common engine"
)
qt_free=" detail engine buffer "

mapfile -t sources < <(find engine common cli app commands scramble -type f \
    \( -name '*.h' -o -name '*.cpp' \) | sort)

# Every header of the parts by its file name; names are unique across the tree.
declare -A header_at=()
for f in "${sources[@]}"; do
    [[ $f == *.h ]] || continue
    name=${f##*/}
    if [[ -n ${header_at[$name]:-} ]]; then
        echo "check-includes: two headers named $name: ${header_at[$name]} and $f" >&2
        exit 1
    fi
    header_at[$name]=$f
done

status=0
for f in "${sources[@]}"; do
    part=$(part_of "$f")
    # The engine's own sources (in engine/ or scramble/rules/) may use its detail headers; its
    # public headers may not.
    own="${allowed[$part]}"
    if [[ $part == engine && $f == *.cpp ]]; then
        own="$own detail"
    fi
    while IFS= read -r line; do
        lineno=${line%%:*}
        text=${line#*:}
        if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
            name=${BASH_REMATCH[1]##*/}
            target=${header_at[$name]:-}
            [[ -n $target ]] || continue # generated (moc) or not a header of the parts
            used=$(part_of "$target")
            if [[ " $own " != *" $used "* ]]; then
                echo "$f:$lineno: $part includes $target ($used)"
                status=1
            fi
        elif [[ $qt_free == *" $part "* && $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<Q ]]; then
            echo "$f:$lineno: $part is Qt-free but includes a Qt header"
            status=1
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$f" || true)
done
[ $status -eq 0 ] && echo "check-includes: ${#sources[@]} files, every include points down"
exit $status
