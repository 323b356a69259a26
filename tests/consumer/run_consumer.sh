#!/usr/bin/env bash
# Installs a built tree of the library into a temporary prefix, moves the
# prefix elsewhere (the package must not remember where it was installed),
# then builds and runs the consumer project against it twice: through
# find_package(widgets) and through pkg-config with a plain compiler call.
#
#   run_consumer.sh BUILD_DIR CXX VERSION [CMAKE] [GENERATOR]
set -euo pipefail

build_dir=${1:?build dir}
cxx=${2:?C++ compiler}
version=${3:?expected version}
cmake=${4:-cmake}
generator=${5:-Ninja}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)

tmp=$(mktemp -d "${TMPDIR:-/tmp}/widgets-consumer.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
log=$tmp/log

fail() {
  echo "FAIL: $*"
  if [ -s "$log" ]; then
    echo "--- last command's output:"
    tail -n 60 "$log"
  fi
  exit 1
}
step() { echo "== $*"; }

step "install into a temporary prefix"
"$cmake" --install "$build_dir" --prefix "$tmp/stage" >"$log" 2>&1 || fail "cmake --install"
mv "$tmp/stage" "$tmp/prefix"
prefix=$tmp/prefix

for f in widgets/widget.h widgets/coord.h widgets/keymap.h widgets/version.h \
         widgets/term/term_screen.h widgets/term/memory_screen.h \
         widgets/helpers/borders.h widgets/helpers/format.h; do
  [ -f "$prefix/include/$f" ] || fail "not installed: include/$f"
done
if find "$prefix/include" -name '*.cpp' -o -name '*.in' | grep -q .; then
  fail "sources installed under include/"
fi
config=$(find "$prefix" -name widgetsConfig.cmake)
[ -n "$config" ] || fail "no widgetsConfig.cmake installed"
for f in widgetsConfigVersion.cmake widgetsTargets.cmake; do
  [ -f "$(dirname "$config")/$f" ] || fail "not installed beside the config: $f"
done
pc=$(find "$prefix" -name widgets.pc)
[ -n "$pc" ] || fail "no widgets.pc installed"
find "$prefix" -name 'libwidgets.*' | grep -q . || fail "no libwidgets installed"
# Paths of the build machine would break a package that is moved or copied.
if grep -rlF -e "$tmp/stage" -e "$source_dir" "$(dirname "$config")" "$pc"; then
  fail "the installed package names the stage prefix or the source tree"
fi

step "find_package(widgets) from a fresh project"
consumer_build=$tmp/consumer-build
"$cmake" -S "$here" -B "$consumer_build" -G "$generator" \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$log" 2>&1 || fail "configuring the consumer"
found_dir=$(sed -n 's/^widgets_DIR:PATH=//p' "$consumer_build/CMakeCache.txt")
[ "$found_dir" = "$(dirname "$config")" ] ||
  fail "find_package took the package from '$found_dir', not from the temporary prefix"
"$cmake" --build "$consumer_build" >"$log" 2>&1 || fail "building the consumer"
"$consumer_build/consumer" >"$log" 2>&1 || fail "the consumer (CMake build) reported failures"
cat "$log"
grep -qx "widgets $version" "$log" || fail "the consumer did not report version $version"
grep -qx "consumer: all checks passed" "$log" || fail "the consumer did not finish its checks"

step "a newer minor version than installed is refused"
IFS=. read -r major minor _ <<<"$version"
newer="$major.$((minor + 1))"
if "$cmake" -S "$here" -B "$tmp/newer-build" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_PREFIX_PATH="$prefix" -DWIDGETS_WANT_VERSION="$newer" >"$log" 2>&1; then
  fail "find_package(widgets $newer) accepted version $version"
fi
grep -q "$version" "$log" || fail "the refusal does not name the installed version"
: >"$log"

step "pkg-config --cflags --libs widgets"
export PKG_CONFIG_PATH
PKG_CONFIG_PATH=$(dirname "$pc")
[ "$(pkg-config --modversion widgets)" = "$version" ] || fail "pkg-config reports another version"
flags=$(pkg-config --cflags --libs widgets) || fail "pkg-config --cflags --libs widgets"
echo "flags: $flags"
# shellcheck disable=SC2086 # the flags are meant to split into words
"$cxx" -std=c++20 -Wall -Wextra -Wpedantic -Werror "-DWIDGETS_EXPECTED_VERSION=\"$version\"" \
  "$here/main.cpp" -o "$tmp/consumer-pc" $flags >"$log" 2>&1 || fail "compiling with pkg-config's flags"
"$tmp/consumer-pc" >"$log" 2>&1 || fail "the consumer (pkg-config build) reported failures"
grep -qx "consumer: all checks passed" "$log" || fail "the pkg-config build did not finish its checks"

echo "consumer: the installed package works through CMake and pkg-config"
