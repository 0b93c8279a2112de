#include "windows/calibration_dialog.h"

#include "platform/window.h"
#include "windows/main_window.h"

#include <array>

namespace windows {

namespace {

using platform::Event;
using platform::Kind;
using platform::Look;

void calibrationDialogCreated();
void confirmClicked();
void cancelClicked();

constexpr std::array components = {
    platform::ComponentDef{"按钮2", Kind::Button, "", 96, 40, 56, 20, "取消", Look::PushButton},
    platform::ComponentDef{"按钮1", Kind::Button, "", 24, 40, 56, 20, "确定", Look::PushButton},
    platform::ComponentDef{"标签3", Kind::Label, "", 160, 8, 24, 24, "秒", Look::PlainLabel},
    platform::ComponentDef{"标签2", Kind::Label, "", 104, 8, 16, 24, "分", Look::PlainLabel},
    platform::ComponentDef{"标签1", Kind::Label, "", 48, 8, 16, 24, "时", Look::PlainLabel},
    platform::ComponentDef{"编辑框3", Kind::EditBox, "", 120, 8, 32, 24, "", Look::EditBox, {}, "正计时秒"},
    platform::ComponentDef{"编辑框2", Kind::EditBox, "", 64, 8, 32, 24, "", Look::EditBox, {}, "正计时分钟"},
    platform::ComponentDef{"编辑框1", Kind::EditBox, "", 8, 8, 32, 24, "", Look::EditBox, {}, "正计时小时"},
};

constexpr std::array<std::string_view, 5> tabOrder = {"编辑框1", "编辑框2", "编辑框3", "按钮1", "按钮2"};

constexpr std::array bindings = {
    platform::Binding{"按钮1", Event::Click, confirmClicked},
    platform::Binding{"按钮2", Event::Click, cancelClicked},
};

const platform::WindowDef definition{
    .settings = {.title = "正计时校准对话框",
                 .outerWidth = 186,
                 .outerHeight = 90,
                 .minimizeBox = false,
                 .taskbarEntry = false,
                 .escCloses = true},
    .components = components,
    .tabOrder = tabOrder,
    .bindings = bindings,
    .onCreated = calibrationDialogCreated,
};

platform::Window& dialog() {
    return platform::liveWindow(definition);
}

// Texts are copied as they stand in both directions: no conversion, no check.
void calibrationDialogCreated() {
    platform::Window& main = mainWindow();
    dialog().setText("编辑框1", main.text("标签1"));
    dialog().setText("编辑框2", main.text("标签3"));
    dialog().setText("编辑框3", main.text("标签5"));
}

void confirmClicked() {
    platform::Window& main = mainWindow();
    main.setText("标签1", dialog().text("编辑框1"));
    main.setText("标签3", dialog().text("编辑框2"));
    main.setText("标签5", dialog().text("编辑框3"));
    dialog().close();
}

void cancelClicked() {
    dialog().close();
}

} // namespace

const platform::WindowDef& calibrationDialogDefinition() {
    return definition;
}

void openCalibrationDialog() {
    platform::openModal(definition);
}

} // namespace windows
