#include "alarm/ringtone_dialog.h"

#include "app/state.h"
#include "platform/message_box.h"
#include "platform/window.h"

#include <array>
#include <string>

namespace alarms {

namespace {

using platform::Event;
using platform::Kind;
using platform::Look;

void browseClicked();
void okClicked();
void cancelClicked();

// The built-in names in catalogue order; the list shows them as they are, not sorted.
constexpr std::array<std::string_view, 6> ringtoneNames = {
    "布谷鸟", "嘀嘀嘀", "蓝色多瑙河", "中国", "多瑙河之波", "新年钟声",
};

// Rows in stacking order, the first on top.
constexpr std::array components = {
    platform::ComponentDef{"按钮3", Kind::Button, "", 184, 24, 48, 20, "浏览", Look::PushButton},
    platform::ComponentDef{"按钮2", Kind::Button, "", 144, 56, 56, 20, "取消", Look::PushButton},
    platform::ComponentDef{"按钮1", Kind::Button, "", 40, 56, 56, 20, "确定", Look::PushButton},
    platform::ComponentDef{"标签1", Kind::Label, "", 16, 0, 96, 24, "内置铃声：", Look::PlainLabel},
    platform::ComponentDef{
        "组合框1", Kind::ComboBox, "", 16, 24, 160, 20, "", Look::ComboBox, ringtoneNames, {}, 160},
    platform::ComponentDef{"通用对话框1", Kind::FileDialog, "", 8, 56, 32, 24, "", Look::None},
};

constexpr std::array<std::string_view, 4> tabOrder = {"组合框1", "按钮1", "按钮2", "按钮3"};

constexpr std::array bindings = {
    platform::Binding{"按钮3", Event::Click, browseClicked},
    platform::Binding{"按钮1", Event::Click, okClicked},
    platform::Binding{"按钮2", Event::Click, cancelClicked},
};

const platform::WindowDef definition{
    .settings = {.title = "提示铃声设置对话框",
                 .outerWidth = 247,
                 .outerHeight = 111,
                 .minimizeBox = false,
                 .taskbarEntry = false,
                 .escCloses = true},
    .components = components,
    .tabOrder = tabOrder,
    .bindings = bindings,
};

platform::Window& dialog() {
    return platform::liveWindow(definition);
}

void browseClicked() {
    if (!dialog().openFileDialog("通用对话框1"))
        return;
    // The path counts from here on, even if the dialog is then cancelled.
    app::ringtoneFilePath = dialog().fileName("通用对话框1");
    dialog().setText("组合框1", app::ringtoneFilePath);
}

void okClicked() {
    const int index = dialog().selectedIndex("组合框1");
    app::ringtoneName = dialog().itemText("组合框1", index);
    const std::string shown = dialog().text("组合框1");
    platform::messageBox("设置 " + shown + " 为铃声成功！", platform::styleOk);
    dialog().close();
}

void cancelClicked() {
    dialog().close();
}

} // namespace

const platform::WindowDef& ringtoneDialogDefinition() {
    return definition;
}

void openRingtoneDialog() {
    platform::openModal(definition);
}

} // namespace alarms
