// Fuzz target: the start-up animation reader over arbitrary bytes; what it
// accepts is played to its end. Must never crash, read out of bounds or
// leak.
#include "core/files/flc_animation.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    quillon::Expected<quillon::FlcAnimation> animation =
        quillon::ReadFlcAnimation(std::vector<std::uint8_t>(data, data + size), "fuzz.flc");
    if (!animation.ok()) {
        (void)animation.error().Describe();
        return 0;
    }
    quillon::FlcPlayer player(*animation);
    for (int tick = 0; tick < 10000 && !player.Stopped(); ++tick) (void)player.Tick();
    return 0;
}
