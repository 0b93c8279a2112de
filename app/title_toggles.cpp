#include "app/title_toggles.h"

#include "app/state.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "windows/main_window.h"

#include <string>

namespace app {

namespace {

constexpr std::string_view titleSuffix = "-Tockmere";

constexpr std::string_view aboutText = "时分秒-Tockmerev1.0\r\n"
                                       "\r\n"
                                       "         制作：Tockmere 开发组        \r\n"
                                       "\r\n"
                                       "    Tockmere 小工具系列\r\n"
                                       "\r\n"
                                       "作者邮箱：tockmere@example.org";

// The date, then the time of day cut after its last field that is not zero.
std::string dateTimeText(const platform::LocalDateTime& t) {
    using std::to_string;
    std::string text = to_string(t.year) + "年" + to_string(t.month) + "月" + to_string(t.day) + "日";
    if (t.second != 0)
        text += to_string(t.hour) + "时" + to_string(t.minute) + "分" + to_string(t.second) + "秒";
    else if (t.minute != 0)
        text += to_string(t.hour) + "时" + to_string(t.minute) + "分";
    else if (t.hour != 0)
        text += to_string(t.hour) + "时";
    return text;
}

} // namespace

void composeTitle() {
    platform::Window& window = windows::mainWindow();
    // The unit labels are read, not built in, so the title shows what the window shows.
    std::string title;
    if (titleMode == 0)
        title = window.text("标签1") + window.text("标签2") + window.text("标签3") + window.text("标签4") +
                window.text("标签5") + window.text("标签6");
    else
        title = window.text("编辑框1") + window.text("标签9") + window.text("编辑框2") +
                window.text("标签10") + window.text("编辑框3") + window.text("标签11");
    title += titleSuffix;
    window.setTitle(title);
}

void titleModeClicked() {
    platform::Window& window = windows::mainWindow();
    if (titleMode == 0) {
        titleMode = 1;
        window.setText("按钮2", "标题显示正计时");
    } else {
        titleMode = 0;
        window.setText("按钮2", "标题显示倒计时");
    }
}

void widthToggleClicked() {
    platform::Window& window = windows::mainWindow();
    window.setWidth(window.width() == 343 ? 212 : 343);
}

// The designed height is 162, so once shrunk the window alternates between 95 and 160.
void heightToggleClicked() {
    platform::Window& window = windows::mainWindow();
    window.setHeight(window.height() == 95 ? 160 : 95);
}

void systemTimeClicked() {
    const std::string text = "系统当前时间为：\r\n\r\n" + dateTimeText(platform::now());
    platform::messageBox(text, platform::styleOkInformation);
}

void aboutClicked() {
    platform::messageBox(aboutText, platform::styleOkInformation);
}

} // namespace app
