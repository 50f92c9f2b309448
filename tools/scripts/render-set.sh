#!/usr/bin/env bash
# Renders a fixed set of files through a built VST3 (every drive type, both convolution chains with
# their EQ, echo, pitch and phase, every filter type, the compressor, the noise module, mono input
# and odd block sizes), so two builds can be compared file for file:
#
#   tools/scripts/render-set.sh BUILD_DIR OUT_DIR      render the set with BUILD_DIR's harness and VST3
#   tools/scripts/render-set.sh --compare DIR_A DIR_B  list the files that differ (exit 1 if any)
#
# Drops, Interference, Warble, GSM and Clicks seed their randomness from the clock, so their files
# differ from run to run even for one build; render the set twice with the reference build to see
# which files can be compared at all. Offline renders load impulse responses inline, so the rest
# is repeatable to the bit.
set -euo pipefail

if [ "${1:-}" = "--compare" ]; then
    a=$2 b=$3 differ=0
    for f in "$a"/*.wav; do
        name=$(basename "$f")
        if ! cmp -s "$f" "$b/$name"; then
            echo "differs: $name"
            differ=1
        fi
    done
    [ $differ -eq 0 ] && echo "all $(ls "$a"/*.wav | wc -l) files identical"
    exit $differ
fi

build=$(cd "$1" && pwd)
out=$2
mkdir -p "$out"
render="$build/tools/render/klangmor-render"
plugin="$build/plugin/Klangmor_artefacts/Release/VST3/Klangmor.vst3"

# A data folder of its own, with the generated noise loops and no Init preset, so every render
# starts from the parameters' own defaults.
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export XDG_DATA_HOME="$data"
samples=$(XDG_DATA_HOME="$data" "$build/tools/presetgen/klangmor_presetgen" --samples-folder)
mkdir -p "$samples"
"$build/tools/noisegen/klangmor_noisegen" "$samples" > /dev/null

signal=(--signal sweep --freq 40 --to 16000 --level -6 --seconds 1.5 --tail 0.5 --rate 48000)

run() {
    local name=$1; shift
    "$render" --plugin "$plugin" "${signal[@]}" "$@" --output "$out/$name.wav" > /dev/null
}

drives=("Carbon Mic" "Classic" "Diode Clipper" "Foldover" "Soft Drive" "Tape" "Valve" "Bit Crusher"
        "Clicks" "Drops" "GSM" "Interference" "Quantization" "Radio Gate" "Robotization" "Telecom"
        "VoIP" "Warble")
for d in "${drives[@]}"; do
    run "drive-${d// /_}" --text "DriveType=$d" --set DriveParameter1=0.7 --set DriveParameter2=0.35
done

run chains-default
run speaker-models --set SpeakerType=0.35 --set MicType=0.8 --set SpeakerIRPitch=0.75 --set MicIRPitch=0.3
run speaker-eq --set SpeakerEQBand1Gain=0.8 --set SpeakerEQBand2Gain=0.2 --set SpeakerEQHighPassFreq=0.3 \
    --set SpeakerEQLowPassFreq=0.7 --set SpeakerEQBand3Q=0.6
run mic-eq --set MicEQBand1Gain=0.1 --set MicEQBand3Gain=0.9 --set MicEQLowPassFreq=0.6 --set MicEQHighPassQ=0.5
run chains-echo --set SpeakerEchoTime=0.3 --set SpeakerEchoFeedback=0.6 --set MicEchoTime=0.1 --set MicEchoFeedback=0.3
run chains-shape --set SpeakerBalance=0.2 --set MicBalance=0.9 --set SpeakerPhaseInvert=1 --set SpeakerMix=0.6 \
    --set MicMix=0.4 --set SpeakerOutput=0.7 --set MicOutput=0.3
run chains-off --set SpeakerEnable=0 --set MicEQEnable=0 --set SpeakerEQEnable=0
for k in 0 1 2 3 4 5 6 7; do
    run "filter-$k" --set "FilterType=$(awk "BEGIN { print $k / 7 }")" --set FilterCutoff=0.6 --set FilterResonance=0.8
done
run compressor --set CompressorAmount=0.9 --set CompressorEnvelope=0.2
run noise-duck --set NoiseEnable=1 --set NoiseLevel=0.7 --set NoisePitch=0.7 --set NoiseBalance=0.3
run noise-follow --set NoiseEnable=1 --text "NoiseEnvelope=+" --set NoiseEnvelopeAttack=0.3
run output --set Wet=0.7 --set Dry=0.2 --set Input=0.7 --set SoftClip=1
run mono-block-100 --block 100 --signal sweep --channels 1
