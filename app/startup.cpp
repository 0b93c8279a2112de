#include "app/startup.h"

#include "app/state.h"
#include "platform/application.h"
#include "platform/message_box.h"
#include "windows/main_window.h"

namespace app {

int runTockmere(int argc, char** argv) {
    return platform::run(argc, argv, windows::mainWindowDefinition(), exitCleanup);
}

void mainWindowCreated() {
    platform::Window& window = windows::mainWindow();
    countUpState = stateIdle;
    countdownState = stateIdle;
    titleMode = 0;
    window.setText("编辑框1", "00");
    window.setText("编辑框2", "00");
    window.setText("编辑框3", "00");
    window.setText("标签1", "00");
    window.setText("标签5", "00");
    window.setText("标签3", "00");
}

void closeClicked() {
    lastAnswer = platform::messageBox("确认关闭？", platform::styleOkCancelExclamation);
    if (lastAnswer == platform::answerOk)
        windows::mainWindow().close();
}

void exitCleanup() {
    ringtoneFilePath = std::string();
    ringtoneName = std::string();
}

} // namespace app
