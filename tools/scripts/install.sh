#!/usr/bin/env bash
# Installs what is missing, builds every target, installs the plug-ins into the user's plug-in
# folders, puts the Init preset and the noise loops in place (never replacing the user's files)
# and renders a short demo through the installed VST3 with its default settings, into the build
# folder unless a path is given, so the checkout stays as it was.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="$root/build"
demo="${1:-$build/klangmor-demo.wav}"

"$root/tools/scripts/install-deps.sh"

echo "== Building"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > "$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j"$(nproc)"

echo "== Installing the plug-ins"
artefacts="$build/plugin/Klangmor_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.vst" "$HOME/.lxvst" "$HOME/.clap"
rm -rf "$HOME/.vst3/Klangmor.vst3"
cp -R "$artefacts/VST3/Klangmor.vst3" "$HOME/.vst3/"
cp "$artefacts/VST/libKlangmor.so" "$HOME/.vst/Klangmor.so"
# Several Linux hosts look in ~/.lxvst first, others in ~/.vst: one file, found from both.
ln -sfn "$HOME/.vst/Klangmor.so" "$HOME/.lxvst/Klangmor.so"
cp "$artefacts/CLAP/Klangmor.clap" "$HOME/.clap/Klangmor.clap"
echo "   $HOME/.vst3/Klangmor.vst3"
echo "   $HOME/.vst/Klangmor.so (and a link in $HOME/.lxvst)"
echo "   $HOME/.clap/Klangmor.clap"

# The noise loops come first: the Init preset names the "Noise Type" it is written with, and only
# with the loops in place is that the first sample, as the parameter's default index 0 says.
echo "== Installing the noise loops and the Init preset"
presetgen="$build/tools/presetgen/klangmor_presetgen"
samples=$("$presetgen" --samples-folder)
mkdir -p "$samples/User"
"$build/tools/noisegen/klangmor_noisegen" "$samples"
"$presetgen" --init

echo "== Rendering the demo through the installed VST3"
"$build/tools/render/klangmor-render" --plugin "$HOME/.vst3/Klangmor.vst3" \
    --signal sweep --freq 40 --to 16000 --level -12 --seconds 4 --tail 1 --rate 48000 --block 512 \
    --output "$demo"
echo "Demo written to $demo"
