#!/bin/sh
# `./suite run` builds in the checkout and starts the program in the
# directory the user is in, where its data files belong. A stand-in for cmake
# "builds" a program that tells where it was started; the suite script is
# copied into a checkout of its own, so nothing of the real one is touched.
#   suite_run_test.sh SUITE_SCRIPT
set -eu
script=$1
# Without the build tools the script would install them first.
for tool in g++ make; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool missing"; exit 77; }
done
[ -f /usr/include/Random123/threefry.h ] || { echo "skipped: Random123 missing"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/check out" "$work/user dir" "$work/tools"
cp "$script" "$work/check out/suite"
cat > "$work/tools/cmake" <<'TOOL'
#!/bin/sh
# cmake --build DIR ... --target NAME leaves DIR/NAME/NAME, which prints
# where it runs and what it was given.
[ "$1" = --build ] || exit 0
dir=$2
while [ $# -gt 1 ]; do
  [ "$1" = --target ] && target=$2
  shift
done
mkdir -p "$dir/$target"
printf '#!/bin/sh\npwd\necho "$@"\n' > "$dir/$target/$target"
chmod +x "$dir/$target/$target"
TOOL
chmod +x "$work/tools/cmake"
for run in "ruvb --seed 7" "ruvdat sets RUV.DAT"; do
  program=${run%% *}
  shown=$(cd "$work/user dir" && PATH="$work/tools:$PATH" "$work/check out/suite" run $run)
  expected="$work/user dir
${run#* }"
  [ "$shown" = "$expected" ] || { echo "ran as '$shown', not as '$expected'"; exit 1; }
  [ -x "$work/check out/build/release/$program/$program" ] || { echo "$program not built in the checkout"; exit 1; }
done
echo "ran in the user's directory"
