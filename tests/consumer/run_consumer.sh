#!/usr/bin/env bash
# Builds and runs the consumer project (tests/consumer) against the library
# the way users get it, in one of four ways:
#   static        installs BUILD_DIR (a static build) into a temporary prefix,
#                 moves the prefix elsewhere (the package must not remember
#                 where it was installed), then builds the consumer through
#                 find_package(widgets) and through pkg-config --static;
#   shared        the same with a shared build of the source made here (its
#                 examples linked against it too);
#   subdirectory  the consumer takes the source tree with add_subdirectory;
#   fetchcontent  the consumer takes it with FetchContent (a local SOURCE_DIR).
# In every way the users' compiles must not get ncursesw's -D flags.
#
#   run_consumer.sh MODE BUILD_DIR CXX VERSION [CMAKE] [GENERATOR]
set -euo pipefail

mode=${1:?mode: static, shared, subdirectory or fetchcontent}
build_dir=${2:?build dir}
cxx=${3:?C++ compiler}
version=${4:?expected version}
cmake=${5:-cmake}
generator=${6:-Ninja}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)

tmp=$(mktemp -d "${TMPDIR:-/tmp}/widgets-consumer-$mode.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
log=$tmp/log

fail() {
  echo "FAIL ($mode): $*"
  if [ -s "$log" ]; then
    echo "--- last command's output:"
    tail -n 60 "$log"
  fi
  exit 1
}
step() { echo "== $*"; }

# Ncursesw's feature macros belong to the library's own compiles only.
check_no_private_flags() { # what where
  if grep -qE -- '-D_XOPEN_SOURCE|-D_DEFAULT_SOURCE|-DUTF8PROC' <<<"$1"; then
    fail "$2 carries a private dependency's compile flags: $1"
  fi
}

# The consumer's own compile command, from its build's compile_commands.json.
consumer_compile_command() { # build dir
  python3 - "$1/compile_commands.json" <<'PY'
import json, sys
for entry in json.load(open(sys.argv[1])):
    if entry["file"].endswith("consumer/main.cpp"):
        print(entry.get("command") or " ".join(entry["arguments"]))
PY
}

configure_consumer() { # build dir, extra cmake arguments...
  local dir=$1
  shift
  "$cmake" -S "$here" -B "$dir" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF "$@" >"$log" 2>&1
}

build_and_run_consumer() { # build dir
  "$cmake" --build "$1" >"$log" 2>&1 || fail "building the consumer"
  check_no_private_flags "$(consumer_compile_command "$1")" "the consumer's compile command"
  "$1/consumer" >"$log" 2>&1 || fail "the consumer (CMake build) reported failures"
  cat "$log"
  grep -qx "widgets $version" "$log" || fail "the consumer did not report version $version"
  grep -qx "consumer: all checks passed" "$log" || fail "the consumer did not finish its checks"
}

# Installs build dir $1 into $tmp/prefix and checks what it holds.
install_package() {
  step "install into a temporary prefix"
  "$cmake" --install "$1" --prefix "$tmp/stage" >"$log" 2>&1 || fail "cmake --install"
  mv "$tmp/stage" "$tmp/prefix"
  prefix=$tmp/prefix

  for f in widgets/widget.h widgets/coord.h widgets/keymap.h widgets/version.h widgets/export.h \
           widgets/term/term_screen.h widgets/term/memory_screen.h \
           widgets/helpers/borders.h widgets/helpers/format.h; do
    [ -f "$prefix/include/$f" ] || fail "not installed: include/$f"
  done
  if find "$prefix/include" -name '*.cpp' -o -name '*.in' | grep -q .; then
    fail "sources installed under include/"
  fi
  if find "$prefix/include" -name detail | grep .; then
    fail "the library's detail/ headers are installed"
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
}

use_find_package() {
  step "find_package(widgets) from a fresh project"
  configure_consumer "$tmp/consumer-build" -DCMAKE_PREFIX_PATH="$prefix" ||
    fail "configuring the consumer"
  found_dir=$(sed -n 's/^widgets_DIR:PATH=//p' "$tmp/consumer-build/CMakeCache.txt")
  [ "$found_dir" = "$(dirname "$config")" ] ||
    fail "find_package took the package from '$found_dir', not from the temporary prefix"
  build_and_run_consumer "$tmp/consumer-build"
}

refuse_newer_minor() {
  step "a newer minor version than installed is refused"
  IFS=. read -r major minor _ <<<"$version"
  newer="$major.$((minor + 1))"
  if configure_consumer "$tmp/newer-build" -DCMAKE_PREFIX_PATH="$prefix" \
    -DWIDGETS_WANT_VERSION="$newer"; then
    fail "find_package(widgets $newer) accepted version $version"
  fi
  grep -q "$version" "$log" || fail "the refusal does not name the installed version"
  : >"$log"
}

use_pkg_config() { # extra pkg-config option (--static) or none
  step "pkg-config $* --cflags --libs widgets"
  export PKG_CONFIG_PATH
  PKG_CONFIG_PATH=$(dirname "$pc")
  [ "$(pkg-config --modversion widgets)" = "$version" ] || fail "pkg-config reports another version"
  cflags=$(pkg-config "$@" --cflags widgets) || fail "pkg-config --cflags widgets"
  check_no_private_flags "$cflags" "pkg-config $* --cflags widgets"
  flags=$(pkg-config "$@" --cflags --libs widgets) || fail "pkg-config --cflags --libs widgets"
  echo "flags: $flags"
  # Every installed header compiles on its own flags (none includes one left
  # out), warning-free under the project's own warning flags.
  find "$prefix/include" -name '*.h' | sed "s|^$prefix/include/|#include <|; s|$|>|" >"$tmp/all_headers.cpp"
  # shellcheck disable=SC2086 # the flags are meant to split into words
  "$cxx" -std=c++20 -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror -fsyntax-only $cflags \
    "$tmp/all_headers.cpp" >"$log" 2>&1 || fail "the installed headers, all included together, do not compile"
  # shellcheck disable=SC2086
  "$cxx" -std=c++20 -Wall -Wextra -Wpedantic -Werror "-DWIDGETS_EXPECTED_VERSION=\"$version\"" \
    "$here/main.cpp" -o "$tmp/consumer-pc" $flags >"$log" 2>&1 || fail "compiling with pkg-config's flags"
  LD_LIBRARY_PATH=$prefix/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} "$tmp/consumer-pc" >"$log" 2>&1 ||
    fail "the consumer (pkg-config build) reported failures"
  grep -qx "consumer: all checks passed" "$log" || fail "the pkg-config build did not finish its checks"
}

# A shared build of the source: the library, and the example programs, whose
# links check that what they use of the library is exported.
build_shared() {
  step "a shared build of the library and the examples"
  "$cmake" -S "$source_dir" -B "$tmp/shared-build" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
    -DBUILD_SHARED_LIBS=ON -DWIDGETS_BUILD_TESTS=OFF -DWIDGETS_BUILD_EXAMPLE=ON \
    -DWIDGETS_BUILD_BENCH=OFF -DWIDGETS_BUILD_DOCS=OFF >"$log" 2>&1 || fail "configuring the shared build"
  "$cmake" --build "$tmp/shared-build" >"$log" 2>&1 ||
    fail "building the shared library and the examples against it"
}

check_shared_library() {
  step "the shared library: SONAME and exports"
  IFS=. read -r major minor _ <<<"$version"
  lib=$prefix/lib/libwidgets.so.$version
  [ -f "$lib" ] || fail "no $lib installed"
  soname=$(objdump -p "$lib" | awk '$1 == "SONAME" { print $2 }')
  [ "$soname" = "libwidgets.so.$major.$minor" ] || fail "SONAME is '$soname', not libwidgets.so.$major.$minor"
  # Only the public API: nothing of the library's detail namespaces.
  if nm -DC --defined-only "$lib" | grep -E ' [TDBVWR] ' | grep -E 'widgets::(.*::)?detail::'; then
    fail "the shared library exports its internals"
  fi
  exported=$(nm -DC --defined-only "$lib" | grep -c ' T widgets::' || true)
  echo "exported functions: $exported"
  [ "$exported" -gt 0 ] || fail "the shared library exports no function of the library"
  objdump -p "$tmp/consumer-build/consumer" | grep -q "NEEDED *libwidgets.so.$major.$minor" ||
    fail "the consumer is not linked against libwidgets.so.$major.$minor"
}

# The library built inside the consumer's own build: $1 is subdirectory or fetchcontent.
use_source_tree() {
  step "the source tree, through $1"
  # GoogleTest and Google Benchmark must not be needed: the tests and
  # benchmarks are not built here, and asking for them would fail.
  configure_consumer "$tmp/consumer-build" -DWIDGETS_USE="$1" -DWIDGETS_SOURCE_DIR="$source_dir" \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON ||
    fail "configuring the consumer with the library through $1"
  if "$cmake" --build "$tmp/consumer-build" --target help | grep -E '_test|_bench|_fuzz|surface_probe'; then
    fail "the library, used from another project, builds its tests, benchmarks or tools"
  fi
  build_and_run_consumer "$tmp/consumer-build"
}

case $mode in
  static)
    install_package "$build_dir"
    use_find_package
    refuse_newer_minor
    use_pkg_config --static
    echo "consumer: the installed static library works through CMake and pkg-config"
    ;;
  shared)
    build_shared
    install_package "$tmp/shared-build"
    use_find_package
    check_shared_library
    use_pkg_config
    echo "consumer: the installed shared library works through CMake and pkg-config"
    ;;
  subdirectory | fetchcontent)
    use_source_tree "$mode"
    echo "consumer: the library works inside another project through $mode"
    ;;
  *) fail "unknown mode" ;;
esac
