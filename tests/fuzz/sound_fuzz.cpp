// libFuzzer target over what a chosen sound file goes through: detection, decoding (SDL's WAV
// loader, FluidSynth's MIDI parser) and a short render with the embedded bank.

#include "platform/sound.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One mixer for the whole run: its synth and bank load once, and every play replaces the last.
    static platform::SoundMixer mixer(22050, {});
    const std::span<const unsigned char> bytes(data, size);
    platform::detectSoundKind(bytes);
    if (mixer.play(bytes, true)) {
        float block[2 * 512];
        for (int i = 0; i < 8; ++i)
            mixer.render(block, 512);
        mixer.stop();
    }
    return 0;
}
