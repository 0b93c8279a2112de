#include "app/countdown.h"

#include "alarm/alarm_sound.h"
#include "app/conversions.h"
#include "app/state.h"
#include "platform/message_box.h"
#include "windows/main_window.h"

#include <array>
#include <string_view>

namespace app {

namespace {

// Every step reads the field afresh: a borrow earlier in the same tick, or a value typed while
// the countdown runs, counts at once.
double valueOf(std::string_view field) {
    return textToNumber(windows::mainWindow().text(field));
}

bool readsZero(std::string_view field) {
    return isZero(valueOf(field));
}

bool sumIsZero() {
    return isZero(valueOf("编辑框1") + valueOf("编辑框2") + valueOf("编辑框3"));
}

void write(std::string_view field, std::string_view text) {
    windows::mainWindow().setText(field, text);
}

void decrement(std::string_view field) {
    write(field, numberToText(valueOf(field) - 1));
}

// Seconds, then minutes, then hours; the first field above 59 fails the check.
bool typedTimeIsValid() {
    constexpr std::array<std::string_view, 3> fields = {"编辑框3", "编辑框2", "编辑框1"};
    for (std::string_view field : fields)
        if (isAbove59(valueOf(field)))
            return false;
    return true;
}

void timeUp() {
    // Idle before the box, so that the ticks arriving while it is open do nothing.
    write("按钮6", "开始计时");
    countdownState = stateIdle;
    alarms::startAlarmSound();
    lastAnswer = platform::messageBox("倒计时时间到！", platform::styleOkInformation);
    if (lastAnswer != platform::answerOk)
        return;
    alarms::stopAlarmSound();
    write("编辑框1", "00");
    write("编辑框2", "00");
    write("编辑框3", "00");
}

} // namespace

void countdownStartPauseClicked() {
    if (!typedTimeIsValid()) {
        platform::messageBox("时间填写有误！", platform::styleOk);
        return;
    }
    platform::Window& window = windows::mainWindow();
    if (countdownState == stateIdle) {
        countdownState = stateRunning;
        window.setText("按钮6", "暂停");
        return;
    }
    // Outside idle the caption decides, not the state.
    const std::string caption = window.text("按钮6");
    if (caption == "暂停") {
        window.setText("按钮6", "继续");
        countdownState = statePaused;
    } else if (caption == "继续") {
        window.setText("按钮6", "暂停");
        countdownState = stateRunning;
    }
}

void countdownTick() {
    if (countdownState != stateRunning)
        return;
    // The window is looked up at every write: the time-up box runs the event loop.
    if (readsZero("编辑框3")) {
        if (readsZero("编辑框2")) {
            if (readsZero("编辑框1")) {
                timeUp();
            } else if (!sumIsZero()) {
                decrement("编辑框1");
                write("编辑框2", "60");
                write("编辑框3", "60");
            }
        }
        if (!sumIsZero()) {
            decrement("编辑框2");
            write("编辑框3", "60");
        }
    }
    if (!sumIsZero())
        decrement("编辑框3");
}

void countdownResetClicked() {
    lastAnswer = platform::messageBox("确认重置？", platform::styleOkCancelExclamation);
    if (lastAnswer != platform::answerOk)
        return;
    platform::Window& window = windows::mainWindow();
    window.setText("编辑框1", "00");
    window.setText("编辑框2", "00");
    window.setText("编辑框3", "00");
    countdownState = stateIdle;
    window.setText("按钮6", "开始计时");
}

} // namespace app
