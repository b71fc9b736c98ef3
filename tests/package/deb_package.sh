#!/bin/sh
# Builds the Debian package from the build folder, as the README says, and checks what it
# holds: the files where Debian keeps them, the declared dependencies, lintian's verdict (no
# error, no warning, pedantic tags included), the hardening of the program in an optimised
# build, and a tavix that finds its constants file when unpacked under another prefix and run
# from elsewhere.
# usage: deb_package.sh <build folder> <scratch folder> <libedit linked: 1 or 0> <cpack>
#                       <hardened build: 1 or 0>
set -u
build=$1
scratch=$2
with_libedit=$3
cpack=$4
hardened=$5

fail() {
    echo "$*"
    exit 1
}

rm -rf "$scratch" && mkdir -p "$scratch" || exit 2
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" > "$scratch/cpack.log" 2>&1 \
    || { cat "$scratch/cpack.log"; fail "cpack -G DEB failed"; }
deb=$(ls "$scratch"/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no .deb made"

dpkg-deb -c "$deb" | awk '{ print $6 }' > "$scratch/files.txt"
echo "files in $deb:"
cat "$scratch/files.txt"
for f in ./usr/bin/tavix ./usr/share/tavix/renopnum.cn2 ./usr/share/man/man1/tavix.1.gz \
         ./usr/share/doc/tavix/copyright ./usr/share/doc/tavix/changelog.gz; do
    grep -qx "$f" "$scratch/files.txt" || fail "missing from the package: $f"
done

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
echo "$depends" | grep -q 'libc6' || fail "libc6 is not declared"
if [ "$with_libedit" = 1 ]; then
    echo "$depends" | grep -q 'libedit2' || fail "libedit2 is not declared"
fi
[ "$(dpkg-deb -f "$deb" Package)" = tavix ] || fail "the package is not named tavix"

command -v lintian >/dev/null || fail "lintian is needed (apt-get install lintian)"
lintian --pedantic "$deb" > "$scratch/lintian.txt" 2>&1
cat "$scratch/lintian.txt"
if grep -q '^[EW]: ' "$scratch/lintian.txt"; then fail "lintian reports an error or a warning"; fi
echo "lintian: no error, no warning"

# Unpacked under another prefix, run from another folder: pi comes from the constants file.
dpkg-deb -x "$deb" "$scratch/root" || fail "dpkg-deb -x failed"
mkdir -p "$scratch/elsewhere"
shown=$(cd "$scratch/elsewhere" && printf 'pai\n' | LC_ALL=C.UTF-8 "$scratch/root/usr/bin/tavix" -q)
echo "$shown" | grep -q '+3.1415926535897932384626433832795028841971693993751058209749445923' \
    || fail "the unpacked tavix did not find its constants file: $shown"
# The hardening of an optimised build: position-independent, read-only relocations bound
# at start, a stack protector and the fortified calls of the C library.
if [ "$hardened" = 1 ]; then
    program="$scratch/root/usr/bin/tavix"
    readelf -hW "$program" | grep -q 'Type: *DYN' || fail "tavix is not position-independent"
    readelf -lW "$program" | grep -q 'GNU_RELRO' || fail "tavix has no RELRO segment"
    readelf -dW "$program" | grep -q 'BIND_NOW\|Flags:.* NOW' || fail "tavix is not bound now"
    symbols=$(readelf --dyn-syms -W "$program")
    echo "$symbols" | grep -q '__stack_chk_fail' || fail "tavix has no stack protector"
    echo "$symbols" | grep -q '__[a-z]*_chk@' || fail "tavix calls no fortified function"
    echo "hardening: PIE, RELRO, BIND_NOW, stack protector, fortified calls"
fi

gzip -dc "$scratch/root/usr/share/man/man1/tavix.1.gz" | grep -q '^\.TH TAVIX 1' \
    || fail "the manual page is not a compressed tavix(1)"
echo "package ok"
