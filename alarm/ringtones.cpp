#include "alarm/ringtones.h"

namespace alarms {

// ringtoneCatalogue() and the media live in ringtone_media.cpp, generated from alarm/tunes/.

const Ringtone* findRingtone(std::string_view name) {
    for (const Ringtone& ringtone : ringtoneCatalogue())
        if (ringtone.name == name)
            return &ringtone;
    return nullptr;
}

} // namespace alarms
