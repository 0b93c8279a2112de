#include "platform/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `act` on the real box once it is up, then returns the answer messageBox() gave.
int showAndAct(int style, std::function<void(QMessageBox&)> act) {
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        act(*box);
    });
    return platform::messageBox("确认重置？", style);
}

struct StyleCase {
    int style;
    QMessageBox::Icon icon;
    int buttons;
    int escapeAnswer;
};

class RealMessageBox : public ::testing::TestWithParam<StyleCase> {};

TEST_P(RealMessageBox, HasTheButtonsIconAndTitleOfItsStyle) {
    const StyleCase c = GetParam();
    showAndAct(c.style, [&](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), "信息：");
        EXPECT_EQ(box.text(), "确认重置？");
        EXPECT_EQ(box.icon(), c.icon);
        EXPECT_EQ(int(box.buttons().size()), c.buttons);
        EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(box.parentWidget(), nullptr);
        box.button(QMessageBox::Ok)->click();
    });
}

TEST_P(RealMessageBox, AnswersOkToOkAndCancelOrOkToEscape) {
    const StyleCase c = GetParam();
    EXPECT_EQ(showAndAct(c.style, [](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); }), 0);
    EXPECT_EQ(showAndAct(c.style, [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }),
              c.escapeAnswer);
    EXPECT_EQ(showAndAct(c.style, [](QMessageBox& box) { box.close(); }), c.escapeAnswer) << "the close box";
    if (c.buttons == 2) {
        EXPECT_EQ(showAndAct(c.style, [](QMessageBox& box) { box.button(QMessageBox::Cancel)->click(); }), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, RealMessageBox,
                         ::testing::Values(StyleCase{0, QMessageBox::NoIcon, 1, 0},
                                           StyleCase{49, QMessageBox::Warning, 2, 1},
                                           StyleCase{64, QMessageBox::Information, 1, 0}),
                         [](const auto& info) { return "Style" + std::to_string(info.param.style); });

TEST(RealMessageBoxText, ShowsLineBreaksOfCrLfTexts) {
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    platform::messageBox("系统当前时间为：\r\n\r\n2024年3月5日", 64);
    EXPECT_EQ(shown, "系统当前时间为：\n\n2024年3月5日");
}

TEST(MessageBoxTimers, KeepTickingWhileABoxIsOpen) {
    // The timer itself answers the box after its third tick inside it; a watchdog answers it in
    // any case, so a loop that stopped ticking fails the test instead of hanging it.
    int ticksInsideTheBox = 0;
    auto answer = [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Ok)->click();
    };
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) && ++ticksInsideTheBox == 3)
            answer();
    });
    timer.start();
    QTimer::singleShot(10000, answer);
    platform::messageBox("倒计时时间到！", 64);
    EXPECT_EQ(ticksInsideTheBox, 3);
}

} // namespace
