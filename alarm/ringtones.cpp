#include "alarm/ringtones.h"

namespace alarms {

// Stand-in until the generated media land.
std::span<const Ringtone> ringtoneCatalogue() {
    return {};
}

const Ringtone* findRingtone(std::string_view name) {
    for (const Ringtone& ringtone : ringtoneCatalogue())
        if (ringtone.name == name)
            return &ringtone;
    return nullptr;
}

} // namespace alarms
