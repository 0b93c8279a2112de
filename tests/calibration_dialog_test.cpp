#include "support/main_window_fixture.h"

#include "windows/calibration_dialog.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <array>
#include <functional>

namespace {

using Fields = std::array<std::string, 3>;

const platform::WindowDef& def() {
    return windows::calibrationDialogDefinition();
}
platform::Window& dialog() {
    return platform::liveWindow(def());
}

class Calibration : public MainWindowTest {
  protected:
    static Fields labels() { return {text("标签1"), text("标签3"), text("标签5")}; }
    static Fields boxesOfDialog() {
        return {dialog().text("编辑框1"), dialog().text("编辑框2"), dialog().text("编辑框3")};
    }

    // Clicks 按钮10 and runs actions inside the open dialog; returns once the dialog is gone.
    static void whileOpen(const std::function<void()>& actions) {
        QObject scope; // drops the queued actions should the dialog never open
        bool ran = false;
        QTimer::singleShot(0, &scope, [&] {
            ran = true;
            ASSERT_TRUE(platform::isLive(def()));
            actions();
        });
        QTimer watchdog; // a dialog left open would hang the test
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            ADD_FAILURE() << "the dialog stayed open";
            if (QWidget* widget = dialog().widget())
                widget->close();
        });
        watchdog.start(5000);
        window().click("按钮10");
        EXPECT_TRUE(ran);
        EXPECT_FALSE(platform::isLive(def())) << "the click returns only after the dialog is gone";
    }
};

TEST_F(Calibration, IsACentredModalDialogAsDesigned) {
    whileOpen([] {
        QWidget* top = dialog().widget();
        EXPECT_EQ(dialog().title(), "正计时校准对话框");
        EXPECT_EQ(dialog().width(), 186);
        EXPECT_EQ(dialog().height(), 90);
        EXPECT_EQ(top->size(), QSize(186 - platform::frameWidth, 90 - platform::frameHeight));
        EXPECT_EQ(top->minimumSize(), top->maximumSize()) << "the user must not resize it";
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        EXPECT_EQ(top->pos(),
                  screen.topLeft() + QPoint((screen.width() - 186) / 2, (screen.height() - 90) / 2));
        EXPECT_EQ(top->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(QApplication::activeModalWidget(), top);
        EXPECT_EQ(top->windowType(), Qt::Dialog) << "no task-bar entry of its own";
        EXPECT_FALSE(top->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(top->windowFlags() & Qt::WindowCloseButtonHint);

        for (const platform::ComponentDef& row : def().components) {
            SCOPED_TRACE(std::string(row.name));
            QWidget* widget = dialog().component(row.name);
            ASSERT_NE(widget, nullptr);
            EXPECT_EQ(widget->parentWidget(), top);
            EXPECT_EQ(widget->geometry(), QRect(row.x, row.y, row.width, row.height));
            if (auto* button = qobject_cast<QPushButton*>(widget)) {
                EXPECT_FALSE(button->isDefault() || button->autoDefault());
            }
        }
        EXPECT_EQ(dialog().text("按钮1"), "确定");
        EXPECT_EQ(dialog().text("按钮2"), "取消");
        EXPECT_EQ(dialog().text("标签1") + dialog().text("标签2") + dialog().text("标签3"), "时分秒");
        EXPECT_EQ(dialog().component("编辑框1")->accessibleName(), "正计时小时");
        EXPECT_EQ(dialog().component("编辑框2")->accessibleName(), "正计时分钟");
        EXPECT_EQ(dialog().component("编辑框3")->accessibleName(), "正计时秒");

        const std::array<std::string_view, 5> order = {"编辑框1", "编辑框2", "编辑框3", "按钮1", "按钮2"};
        for (std::size_t i = 0; i < order.size(); ++i) {
            QWidget* next = dialog().component(order[i])->nextInFocusChain();
            while (!(next->focusPolicy() & Qt::TabFocus))
                next = next->nextInFocusChain();
            EXPECT_EQ(next, dialog().component(order[(i + 1) % order.size()])) << order[i];
        }

        // The main window takes no clicks meanwhile, so the dialog cannot open twice.
        window().click("按钮1");
        window().click("按钮10");
        EXPECT_EQ(app::countUpState, app::stateIdle);
        dialog().click("按钮2");
    });
}

TEST_F(Calibration, FillsInTheLabelsAsTheyStand) {
    whileOpen([] {
        EXPECT_EQ(boxesOfDialog(), (Fields{"00", "00", "00"}));
        dialog().click("按钮2");
    });
    window().click("按钮1");
    tick("时钟1", 3750);
    window().click("按钮1");
    whileOpen([] {
        EXPECT_EQ(boxesOfDialog(), (Fields{"1", "2", "30"}));
        dialog().click("按钮2");
    });
}

TEST_F(Calibration, ConfirmCopiesTheTextsAsTyped) {
    whileOpen([] {
        auto* hours = qobject_cast<QLineEdit*>(dialog().component("编辑框1"));
        hours->clear();
        QTest::keyClicks(hours, "-0.5");
        dialog().setText("编辑框2", "75");
        dialog().setText("编辑框3", "");
        dialog().click("按钮1");
    });
    EXPECT_EQ(labels(), (Fields{"-0.5", "75", ""}));
    EXPECT_EQ(app::countUpState, app::stateIdle);
    EXPECT_EQ(text("按钮1"), "开始计时");
    EXPECT_EQ(text("编辑框1") + text("编辑框2") + text("编辑框3"), "000000")
        << "the countdown is not touched";
}

struct DismissCase {
    const char* what;
    std::function<void()> dismiss;
    friend void PrintTo(const DismissCase& c, std::ostream* os) { *os << c.what; }
};

class Dismiss : public Calibration, public ::testing::WithParamInterface<DismissCase> {};

TEST_P(Dismiss, LeavesTheLabelsAndForgetsWhatWasTyped) {
    window().setText("标签5", "9");
    whileOpen([] {
        dialog().setText("编辑框1", "4");
        dialog().setText("编辑框3", "44");
        GetParam().dismiss();
    });
    EXPECT_EQ(labels(), (Fields{"00", "00", "9"}));
    whileOpen([] {
        EXPECT_EQ(boxesOfDialog(), (Fields{"00", "00", "9"}));
        dialog().click("按钮2");
    });
}

INSTANTIATE_TEST_SUITE_P(Ways, Dismiss,
                         ::testing::Values(DismissCase{"Cancel", [] { dialog().click("按钮2"); }},
                                           DismissCase{"CloseBox", [] { dialog().widget()->close(); }},
                                           DismissCase{"Escape",
                                                       [] {
                                                           QWidget* top = dialog().widget();
                                                           top->activateWindow();
                                                           ASSERT_TRUE(QTest::qWaitForWindowActive(top));
                                                           QTest::keyClick(dialog().component("编辑框2"),
                                                                           Qt::Key_Escape);
                                                       }}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(Calibration, RunningCountGoesOnWhileOpenAndIsThenOverwritten) {
    window().click("按钮1");
    tick("时钟1", 5);
    whileOpen([] {
        tick("时钟1", 10);
        EXPECT_EQ(text("标签5"), "15");
        EXPECT_EQ(window().title(), "00时00分15秒-Tockmere");
        EXPECT_EQ(boxesOfDialog(), (Fields{"00", "00", "5"})) << "the boxes do not follow the count";
        dialog().click("按钮1");
    });
    EXPECT_EQ(labels(), (Fields{"00", "00", "5"}));
    EXPECT_EQ(app::countUpState, app::stateRunning);
    tick("时钟1");
    EXPECT_EQ(labels(), (Fields{"00", "00", "6"}));
}

} // namespace
