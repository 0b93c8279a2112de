#include "support/main_window_fixture.h"

#include "app/startup.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

using platform::Kind;

const char* qtClassFor(Kind kind) {
    switch (kind) {
    case Kind::Label:
        return "QLabel";
    case Kind::Button:
        return "QPushButton";
    case Kind::EditBox:
        return "QLineEdit";
    case Kind::GroupBox:
        return "QGroupBox";
    case Kind::ComboBox:
        return "QComboBox";
    case Kind::FileDialog:
        return "QObject";
    case Kind::Timer:
        return "QTimer";
    }
    return "";
}

class MainWindow : public MainWindowTest {};

TEST_F(MainWindow, IsBuiltAsItsDefinitionSays) {
    const platform::WindowDef& def = windows::mainWindowDefinition();
    ASSERT_EQ(def.components.size(), 33u);
    QWidget* top = window().widget();
    for (const platform::ComponentDef& row : def.components) {
        SCOPED_TRACE(std::string(row.name));
        QObject* object = top->findChild<QObject*>(QString::fromUtf8(row.name.data(), row.name.size()));
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->inherits(qtClassFor(row.kind)));
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget)
            continue;
        QWidget* expectedParent = row.container.empty() ? top : window().component(row.container);
        EXPECT_EQ(widget->parentWidget(), expectedParent);
        EXPECT_EQ(widget->geometry(), QRect(row.x, row.y, row.width, row.height));
        EXPECT_TRUE(widget->isVisible());
        const bool timeField = row.name == "标签1" || row.name == "标签3" || row.name == "标签5" ||
                               row.name.starts_with("编辑框");
        if (row.kind != Kind::GroupBox) {
            EXPECT_EQ(text(row.name), timeField ? "00" : std::string(row.text));
        }
    }
}

TEST_F(MainWindow, HasTheDesignedFrameTitleAndClientArea) {
    EXPECT_EQ(window().title(), "时分秒-Tockmere");
    EXPECT_EQ(window().width(), 343);
    EXPECT_EQ(window().height(), 162);
    QWidget* top = window().widget();
    EXPECT_EQ(top->size(), QSize(343 - platform::frameWidth, 162 - platform::frameHeight));
    EXPECT_EQ(top->minimumSize(), top->maximumSize()) << "the user must not resize it";
    EXPECT_TRUE(top->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(top->windowFlags() & Qt::WindowMaximizeButtonHint);
    // The command column ends at x 336 and the last row at y 134, both inside the client area.
    EXPECT_EQ(top->width(), 337);
    EXPECT_EQ(top->height(), 134);
}

TEST_F(MainWindow, StartsIdleWithEveryTimeFieldAtZero) {
    EXPECT_EQ(app::countUpState, 0);
    EXPECT_EQ(app::countdownState, 0);
    EXPECT_EQ(app::titleMode, 0);
    for (std::string_view field : {"标签1", "标签3", "标签5", "编辑框1", "编辑框2", "编辑框3"})
        EXPECT_EQ(text(field), "00") << field;
    EXPECT_EQ(text("按钮1"), "开始计时");
    EXPECT_EQ(text("按钮6"), "开始计时");
    EXPECT_EQ(text("按钮2"), "标题显示倒计时");
}

TEST_F(MainWindow, LooksAsDesigned) {
    auto colourOf = [&](std::string_view name) {
        return window().component(name)->palette().color(QPalette::WindowText);
    };
    for (std::string_view value : {"标签1", "标签3", "标签5"})
        EXPECT_EQ(colourOf(value), QColor(0, 0, 255)) << value;
    for (std::string_view unit : {"标签2", "标签4", "标签6", "标签9", "标签10", "标签11", "标签7", "标签8"})
        EXPECT_EQ(colourOf(unit), QColor(Qt::black)) << unit;
    EXPECT_EQ(window().component("标签1")->font().pixelSize(), 16);
    EXPECT_EQ(window().component("标签1")->font().families().front(), "宋体");
    for (std::string_view name : {"按钮1", "按钮3", "按钮6", "按钮7", "按钮14"}) {
        auto* button = qobject_cast<QPushButton*>(window().component(name));
        EXPECT_FALSE(button->isDefault() || button->autoDefault()) << name;
    }
    QWidget* top = window().widget();
    EXPECT_EQ(top->palette().color(QPalette::Window), top->palette().color(QPalette::Button));
}

TEST_F(MainWindow, TabVisitsTheControlsInTheDesignedOrder) {
    const auto& order = windows::mainWindowDefinition().tabOrder;
    auto nextTabStop = [](QWidget* widget) {
        do
            widget = widget->nextInFocusChain();
        while (!(widget->focusPolicy() & Qt::TabFocus));
        return widget;
    };
    for (std::size_t i = 0; i < order.size(); ++i) {
        QWidget* next = window().component(order[(i + 1) % order.size()]);
        EXPECT_EQ(nextTabStop(window().component(order[i])), next) << order[i];
    }
}

struct CloseCase {
    const char* what;
    int answer;
    bool closes;
};

class ConfirmedClose : public MainWindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ConfirmedClose, AsksAndClosesOnlyOnOk) {
    boxes.answer(GetParam().answer);
    window().click("按钮14");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "确认关闭？");
    EXPECT_EQ(boxes.shown[0].style, 49);
    EXPECT_EQ(app::lastAnswer, GetParam().answer);
    EXPECT_TRUE(platform::isLive(windows::mainWindowDefinition())) << "the close waits for the handler";
    QTest::qWait(20);
    EXPECT_EQ(platform::isLive(windows::mainWindowDefinition()), !GetParam().closes);
}

INSTANTIATE_TEST_SUITE_P(Answers, ConfirmedClose,
                         ::testing::Values(CloseCase{"Ok", platform::answerOk, true},
                                           CloseCase{"Cancel", platform::answerCancel, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(MainWindow, EscOnTheRealCloseBoxKeepsTheProgramRunning) {
    platform::setMessageBoxPresenter({});
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "确认关闭？");
        QTest::keyClick(box, Qt::Key_Escape);
    });
    window().click("按钮14");
    QTest::qWait(20);
    EXPECT_EQ(app::lastAnswer, platform::answerCancel);
    EXPECT_TRUE(platform::isLive(windows::mainWindowDefinition()));
}

TEST_F(MainWindow, TakesNoClicksWhileABoxIsOpen) {
    platform::setMessageBoxPresenter({});
    auto* button = qobject_cast<QPushButton*>(window().component("按钮2"));
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    auto clickThroughTheWindowSystem = [&] {
        const QPoint centre = button->mapTo(window().widget(), button->rect().center());
        QTest::mouseClick(window().widget()->windowHandle(), Qt::LeftButton, {}, centre);
    };
    QTimer::singleShot(0, [&] {
        clickThroughTheWindowSystem();
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Cancel)->click();
    });
    window().click("按钮14");
    EXPECT_EQ(clicks, 0);
    clickThroughTheWindowSystem();
    EXPECT_EQ(clicks, 1) << "the same click reaches the window once the box is gone";
}

TEST_F(MainWindow, EnterPressesNoButton) {
    window().widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window().widget()));
    // Should a button take the key after all, its dialog must not hold the test up.
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    watchdog.start(100);
    int clicks = 0;
    for (QPushButton* button : window().widget()->findChildren<QPushButton*>())
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    for (std::string_view name : windows::mainWindowDefinition().tabOrder) {
        QWidget* focus = window().component(name);
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Return);
        QTest::keyClick(focus, Qt::Key_Enter);
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(MainWindow, EscapeClosesAtOnceWithoutAsking) {
    QWidget* top = window().widget();
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    window().component("编辑框2")->setFocus();
    QTest::keyClick(window().component("编辑框2"), Qt::Key_Escape);
    QTest::qWait(20);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(platform::isLive(windows::mainWindowDefinition()));
}

TEST_F(MainWindow, CloseBoxClosesAtOnceWithoutAsking) {
    window().widget()->close();
    QTest::qWait(20);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(platform::isLive(windows::mainWindowDefinition()));
}

TEST(ExitCleanup, ReleasesTheRingtoneChoice) {
    app::ringtoneName = "中国";
    app::ringtoneFilePath = "/tmp/x.wav";
    app::exitCleanup();
    EXPECT_TRUE(app::ringtoneName.empty());
    EXPECT_TRUE(app::ringtoneFilePath.empty());
}

// The other tests stop the timers and tick by hand; this one looks at the real ones.
TEST(MainWindowTimers, RunEverySecondFromCreationAndKeepStepWithTheClock) {
    platform::setIntervalTimersRunning(true);
    platform::Window* window = platform::createWindow(windows::mainWindowDefinition());
    platform::setIntervalTimersRunning(false);
    ASSERT_NE(window, nullptr);
    for (const char* name : {"时钟1", "时钟3"}) {
        auto* timer = window->widget()->findChild<QTimer*>(name);
        ASSERT_NE(timer, nullptr) << name;
        EXPECT_TRUE(timer->isActive()) << name;
        EXPECT_FALSE(timer->isSingleShot()) << name;
        EXPECT_EQ(timer->interval(), 1000) << name;
        EXPECT_EQ(timer->timerType(), Qt::PreciseTimer) << name;
    }
    delete window->widget();
}

} // namespace
