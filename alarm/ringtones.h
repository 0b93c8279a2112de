#pragma once

#include <span>
#include <string_view>

namespace alarms {

// A built-in ringtone: its display name and the complete bytes of its media file, constant data
// inside the executable.
struct Ringtone {
    std::string_view name;
    std::span<const unsigned char> bytes;
};

// The six built-in ringtones in the order the ringtone dialog lists them:
// "布谷鸟", "嘀嘀嘀", "蓝色多瑙河", "中国", "多瑙河之波", "新年钟声".
std::span<const Ringtone> ringtoneCatalogue();

// The entry with exactly this name (byte for byte), or nullptr.
const Ringtone* findRingtone(std::string_view name);

} // namespace alarms
