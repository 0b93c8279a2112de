#include "app/count_up.h"

#include "app/conversions.h"
#include "app/state.h"
#include "app/title_toggles.h"
#include "platform/message_box.h"
#include "windows/main_window.h"

namespace app {

namespace {

// Field + 1, read and written back as text.
void addOne(platform::Window& window, std::string_view field) {
    window.setText(field, numberToText(textToNumber(window.text(field)) + 1));
}

} // namespace

void countUpStartPauseClicked() {
    platform::Window& window = windows::mainWindow();
    if (countUpState == stateIdle) {
        window.setText("标签1", "00");
        window.setText("标签5", "00");
        window.setText("标签3", "00");
        countUpState = stateRunning;
        window.setText("按钮1", "暂停");
        return;
    }
    // Outside idle the caption decides, not the state.
    const std::string caption = window.text("按钮1");
    if (caption == "暂停") {
        window.setText("按钮1", "继续");
        countUpState = statePaused;
    } else if (caption == "继续") {
        window.setText("按钮1", "暂停");
        countUpState = stateRunning;
    }
}

void countUpTick() {
    platform::Window& window = windows::mainWindow();
    if (countUpState == stateRunning) {
        addOne(window, "标签5");
        // The carries compare texts, so a calibrated "75" or "0.5" never becomes "60".
        if (window.text("标签5") == "60") {
            addOne(window, "标签3");
            window.setText("标签5", "00");
            if (window.text("标签3") == "60") {
                addOne(window, "标签1");
                window.setText("标签3", "00");
                window.setText("标签5", "00");
            }
        }
    }
    composeTitle();
}

void countUpResetClicked() {
    lastAnswer = platform::messageBox("确认重置？", platform::styleOkCancelExclamation);
    if (lastAnswer != platform::answerOk)
        return;
    platform::Window& window = windows::mainWindow();
    window.setText("标签1", "00");
    window.setText("标签5", "00");
    window.setText("标签3", "00");
    countUpState = stateIdle;
    window.setText("按钮1", "开始计时");
}

} // namespace app
