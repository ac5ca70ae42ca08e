#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the layout a run
# needs: the program folder with the program, its libraries resolved inside
# that folder, Trimbal and its plug-ins, the Commands folder; the launcher
# links; the desktop entry and the icon. Every problem is listed before the
# script fails.
#
#   check-install.sh <cmake> <build dir> <program folder> <bin folder>
# (both folders relative to the prefix)
set -uo pipefail

cmake=$1 build=$2 program_rel=$3 bin_rel=$4
prefix=$(mktemp -d "${TMPDIR:-/tmp}/ORinstallXXXXXX")
trap 'rm -rf "$prefix"' EXIT

problems=0
fail() {
    echo "FAIL: $*"
    problems=$((problems + 1))
}

if ! "$cmake" --install "$build" --prefix "$prefix" > "$prefix/install.log" 2>&1; then
    cat "$prefix/install.log"
    echo "FAIL: cmake --install"
    exit 1
fi

dir=$prefix/$program_rel
for f in orvane orvane-cli Trimbal/Trimbal; do
    [ -f "$dir/$f" ] && [ -x "$dir/$f" ] || fail "no executable $program_rel/$f"
done
for f in libfendal.so libkorvex.so Trimbal/plugins/io_plain.so Trimbal/plugins/io_stl.so; do
    [ -f "$dir/$f" ] || fail "no $program_rel/$f"
done
[ -d "$dir/Commands" ] || fail "no folder $program_rel/Commands"
# The standard commands, their pictures and the list naming them.
for f in ORCommands.txt Commands/BaseJpeg.jpg Commands/tool.so Commands/tool.jpg Commands/trace.so; do
    [ -f "$dir/$f" ] || fail "no $program_rel/$f"
done
if [ -f "$dir/Commands/tool.so" ]; then
    runpath=$(readelf -d "$dir/Commands/tool.so" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
    [ "$runpath" = '$ORIGIN/..' ] || fail "Commands/tool.so has the run path '$runpath', not \$ORIGIN/.."
fi

# The launchers lead to the programs in the program folder.
if [ "$program_rel" != "$bin_rel" ]; then
    for f in orvane orvane-cli; do
        [ "$(readlink -f "$prefix/$bin_rel/$f")" = "$(readlink -f "$dir/$f")" ] ||
            fail "$bin_rel/$f does not lead to $program_rel/$f"
    done
fi

# The libraries are found through $ORIGIN and nothing points back into the
# build tree.
for f in orvane orvane-cli libfendal.so; do
    [ -f "$dir/$f" ] || continue
    runpath=$(readelf -d "$dir/$f" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
    [ "$runpath" = '$ORIGIN' ] || fail "$f has the run path '$runpath', not \$ORIGIN"
done
real_dir=$(readlink -f "$dir")
if [ -f "$dir/orvane" ]; then
    libs=$(ldd "$dir/orvane")
    for lib in libfendal.so libkorvex.so; do
        where=$(awk -v lib="$lib" '$1 == lib { print $3 }' <<< "$libs")
        [ -n "$where" ] && [ "$(readlink -f "$where")" = "$real_dir/$lib" ] ||
            fail "orvane takes $lib from '${where:-nowhere}', not from the program folder"
    done
    grep -q "not found" <<< "$libs" && fail "orvane misses libraries: $(grep 'not found' <<< "$libs")"
fi

# The installed program starts through its launcher (its libraries load)
# and answers --help before it opens a window.
if [ -e "$prefix/$bin_rel/orvane" ]; then
    home=$prefix/home
    mkdir -p "$home"
    HOME=$home XDG_CONFIG_HOME=$home/config XDG_STATE_HOME=$home/state XDG_RUNTIME_DIR=$home \
        QT_QPA_PLATFORM=offscreen timeout 60 "$prefix/$bin_rel/orvane" --help > "$prefix/help.txt" 2>&1 ||
        fail "orvane --help through the launcher: $(head -5 "$prefix/help.txt")"
fi

desktop=$prefix/share/applications/orvane.desktop
if [ -f "$desktop" ]; then
    grep -q '^Exec=orvane %F$' "$desktop" || fail "the desktop entry does not pass files to orvane"
    if command -v desktop-file-validate > /dev/null; then
        desktop-file-validate "$desktop" || fail "desktop-file-validate"
    else
        echo "desktop-file-validate not installed: the entry is not validated"
    fi
else
    fail "no share/applications/orvane.desktop"
fi
[ -f "$prefix/share/icons/hicolor/scalable/apps/orvane.svg" ] || fail "no icon"

if [ "$problems" -ne 0 ]; then
    echo "--- installed files:"
    (cd "$prefix" && find . -path ./home -prune -o -print | sort)
    echo "$problems problem(s)"
    exit 1
fi
echo "install layout: all checks passed"
