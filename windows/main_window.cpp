#include "windows/main_window.h"

#include "alarm/ringtone_dialog.h"
#include "app/count_up.h"
#include "app/countdown.h"
#include "app/startup.h"
#include "app/title_toggles.h"
#include "windows/calibration_dialog.h"

#include <array>

namespace windows {

namespace {

using platform::Event;
using platform::Kind;
using platform::Look;

// Rows in stacking order, the first on top within its container.
constexpr std::array components = {
    platform::ComponentDef{"时钟3", Kind::Timer, "", 0, 0, 0, 0, "", Look::None},
    platform::ComponentDef{"按钮14", Kind::Button, "", 208, 112, 128, 22, "关闭", Look::PushButton},
    platform::ComponentDef{"按钮13", Kind::Button, "", 208, 90, 128, 23, "关于本软件", Look::PushButton},
    platform::ComponentDef{"按钮12", Kind::Button, "", 208, 68, 128, 23, "提示铃声设置", Look::PushButton},
    platform::ComponentDef{"按钮11", Kind::Button, "", 208, 45, 128, 24, "系统当前时间", Look::PushButton},
    platform::ComponentDef{"按钮10", Kind::Button, "", 208, 23, 128, 23, "正计时校准", Look::PushButton},
    platform::ComponentDef{"按钮2", Kind::Button, "", 208, 0, 128, 24, "标题显示倒计时", Look::PushButton},
    platform::ComponentDef{"编辑框3", Kind::EditBox, "", 144, 80, 32, 24, "", Look::EditBox, {}, "倒计时秒"},
    platform::ComponentDef{"编辑框2", Kind::EditBox, "", 96, 80, 32, 24, "", Look::EditBox, {}, "倒计时分钟"},
    platform::ComponentDef{
        "编辑框1", Kind::EditBox, "分组框2", 48, 16, 32, 24, "", Look::EditBox, {}, "倒计时小时"},
    platform::ComponentDef{"标签11", Kind::Label, "", 176, 80, 16, 24, "秒", Look::UnitLabel},
    platform::ComponentDef{"标签10", Kind::Label, "", 128, 80, 24, 24, "分", Look::UnitLabel},
    platform::ComponentDef{"标签9", Kind::Label, "分组框2", 80, 16, 16, 24, "时", Look::UnitLabel},
    platform::ComponentDef{
        "按钮7", Kind::Button, "", 120, 112, 80, 21, "重置", Look::PushButton, {}, {}, 0, "倒计时"},
    platform::ComponentDef{
        "按钮6", Kind::Button, "分组框2", 32, 48, 88, 21, "开始计时", Look::PushButton, {}, {}, 0, "倒计时"},
    platform::ComponentDef{"标签8", Kind::Label, "分组框4", 10, 18, 16, 40, "倒计时", Look::VerticalCaption},
    platform::ComponentDef{"标签7", Kind::Label, "分组框3", 10, 18, 16, 40, "正计时",
                           Look::SmallVerticalCaption},
    platform::ComponentDef{
        "按钮5", Kind::Button, "分组框2", -8, 0, 216, 8, "", Look::Strip, {}, "切换窗口高度"},
    platform::ComponentDef{"按钮4", Kind::Button, "", 200, -8, 8, 176, "", Look::Strip, {}, "切换窗口宽度"},
    platform::ComponentDef{"时钟2", Kind::Timer, "", 0, 0, 0, 0, "", Look::None},
    platform::ComponentDef{
        "按钮3", Kind::Button, "", 120, 42, 80, 21, "重置", Look::PushButton, {}, {}, 0, "正计时"},
    platform::ComponentDef{"时钟1", Kind::Timer, "", 0, 0, 0, 0, "", Look::None},
    platform::ComponentDef{"标签6", Kind::Label, "", 176, 8, 16, 24, "秒", Look::UnitLabel},
    platform::ComponentDef{"标签5", Kind::Label, "", 152, 8, 24, 24, "", Look::ValueLabel, {}, "正计时秒"},
    platform::ComponentDef{"标签4", Kind::Label, "", 128, 8, 24, 24, "分", Look::UnitLabel},
    platform::ComponentDef{"标签3", Kind::Label, "", 104, 8, 16, 24, "", Look::ValueLabel, {}, "正计时分钟"},
    platform::ComponentDef{"标签2", Kind::Label, "", 80, 8, 16, 24, "时", Look::UnitLabel},
    platform::ComponentDef{"标签1", Kind::Label, "", 56, 8, 16, 24, "", Look::ValueLabel, {}, "正计时小时"},
    platform::ComponentDef{
        "按钮1", Kind::Button, "", 32, 42, 88, 21, "开始计时", Look::PushButton, {}, {}, 0, "正计时"},
    platform::ComponentDef{"分组框1", Kind::GroupBox, "", 0, -4, 200, 68, "", Look::GroupBox},
    platform::ComponentDef{"分组框2", Kind::GroupBox, "", 0, 64, 200, 70, "", Look::GroupBox},
    platform::ComponentDef{"分组框3", Kind::GroupBox, "分组框1", 0, 0, 32, 68, "", Look::GroupBox},
    platform::ComponentDef{"分组框4", Kind::GroupBox, "分组框2", 0, 1, 32, 68, "", Look::GroupBox},
};

constexpr std::array<std::string_view, 15> tabOrder = {
    "按钮1",   "按钮3", "按钮4",  "按钮5",  "按钮6",  "按钮7",  "编辑框1", "编辑框2",
    "编辑框3", "按钮2", "按钮10", "按钮11", "按钮12", "按钮13", "按钮14",
};

// 时钟2 keeps its place in the window but nothing is bound to it: its tick has no visible effect.
constexpr std::array bindings = {
    platform::Binding{"时钟1", Event::Tick, app::countUpTick},
    platform::Binding{"时钟3", Event::Tick, app::countdownTick},
    platform::Binding{"按钮1", Event::Click, app::countUpStartPauseClicked},
    platform::Binding{"按钮3", Event::Click, app::countUpResetClicked},
    platform::Binding{"按钮6", Event::Click, app::countdownStartPauseClicked},
    platform::Binding{"按钮7", Event::Click, app::countdownResetClicked},
    platform::Binding{"按钮2", Event::Click, app::titleModeClicked},
    platform::Binding{"按钮4", Event::Click, app::widthToggleClicked},
    platform::Binding{"按钮5", Event::Click, app::heightToggleClicked},
    platform::Binding{"按钮11", Event::Click, app::systemTimeClicked},
    platform::Binding{"按钮13", Event::Click, app::aboutClicked},
    platform::Binding{"按钮10", Event::Click, openCalibrationDialog},
    platform::Binding{"按钮12", Event::Click, alarms::openRingtoneDialog},
    platform::Binding{"按钮14", Event::Click, app::closeClicked},
};

const platform::WindowDef definition{
    .settings = {.title = "时分秒-Tockmere",
                 .outerWidth = 343,
                 .outerHeight = 162,
                 .minimizeBox = true,
                 .taskbarEntry = true,
                 .escCloses = true},
    .components = components,
    .tabOrder = tabOrder,
    .bindings = bindings,
    .onCreated = app::mainWindowCreated,
};

} // namespace

const platform::WindowDef& mainWindowDefinition() {
    return definition;
}

platform::Window& mainWindow() {
    return platform::liveWindow(definition);
}

} // namespace windows
