#include "support/main_window_fixture.h"

#include "platform/clock.h"

#include <QWidget>

namespace {

class Title : public MainWindowTest {};

TEST_F(Title, ShowsTheDesignedCaptionUntilTheFirstTick) {
    window().click("按钮1");
    EXPECT_EQ(window().title(), "时分秒-Tockmere");
    tick("时钟1");
    EXPECT_EQ(window().title(), "00时00分1秒-Tockmere");
    tick("时钟1", 89);
    EXPECT_EQ(window().title(), "00时1分30秒-Tockmere");
}

TEST_F(Title, IsRewrittenOnEveryTickWhateverTheCountUpDoes) {
    for (int clicks = 0; clicks < 3; ++clicks) { // idle, running, paused
        SCOPED_TRACE(clicks);
        if (clicks > 0)
            window().click("按钮1");
        window().setTitle("stale");
        tick("时钟1");
        EXPECT_EQ(window().title(),
                  text("标签1") + "时" + text("标签3") + "分" + text("标签5") + "秒-Tockmere");
    }
}

TEST_F(Title, ModeButtonFlipsItsCaptionAtOnceAndTheTitleAtTheNextTick) {
    window().setText("编辑框1", "abc");
    tick("时钟1");
    ASSERT_EQ(window().title(), "00时00分00秒-Tockmere");

    window().click("按钮2");
    EXPECT_EQ(app::titleMode, 1);
    EXPECT_EQ(text("按钮2"), "标题显示正计时");
    EXPECT_EQ(window().title(), "00时00分00秒-Tockmere");
    tick("时钟1");
    EXPECT_EQ(window().title(), "abc时00分00秒-Tockmere") << "typed text goes into the title as it stands";

    window().click("按钮2");
    EXPECT_EQ(app::titleMode, 0);
    EXPECT_EQ(text("按钮2"), "标题显示倒计时");
    window().setText("标签5", "7");
    tick("时钟1");
    EXPECT_EQ(window().title(), "00时00分7秒-Tockmere");
}

TEST_F(Title, ReadsTheUnitLabelsEveryTime) {
    for (std::string_view unit : {"标签2", "标签4", "标签6", "标签9", "标签10", "标签11"})
        window().setText(unit, "|");
    tick("时钟1");
    EXPECT_EQ(window().title(), "00|00|00|-Tockmere");
    window().click("按钮2");
    window().setText("编辑框2", "1");
    tick("时钟1");
    EXPECT_EQ(window().title(), "00|1|00|-Tockmere");
}

struct ToggleCase {
    const char* what;
    const char* strip;
    bool width;
    int startSize; // 0: the designed size
    std::vector<int> sizes;
    friend void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.what; }
};

class Toggle : public MainWindowTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(Toggle, FollowsTheSequence) {
    const ToggleCase& c = GetParam();
    auto size = [&] { return c.width ? window().width() : window().height(); };
    auto other = [&] { return c.width ? window().height() : window().width(); };
    if (c.startSize)
        c.width ? window().setWidth(c.startSize) : window().setHeight(c.startSize);
    const int otherBefore = other();
    const QPoint position = window().widget()->pos();
    for (int expected : c.sizes) {
        window().click(c.strip);
        EXPECT_EQ(size(), expected);
    }
    EXPECT_EQ(other(), otherBefore);
    EXPECT_EQ(window().widget()->pos(), position);
}

INSTANTIATE_TEST_SUITE_P(Strips, Toggle,
                         ::testing::Values(ToggleCase{"Width", "按钮4", true, 0, {212, 343, 212, 343}},
                                           ToggleCase{"OtherWidth", "按钮4", true, 300, {343, 212}},
                                           ToggleCase{"Height", "按钮5", false, 0, {95, 160, 95, 160}},
                                           ToggleCase{"OtherHeight", "按钮5", false, 160, {95, 160}}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(Title, NarrowAndLowWindowsCutOffTheCommandColumnAndTheCountdownPanel) {
    window().click("按钮4");
    window().click("按钮5");
    const QRect client = window().widget()->rect();
    for (std::string_view cut : {"按钮2", "按钮14", "编辑框2", "按钮7"})
        EXPECT_FALSE(client.intersects(window().component(cut)->geometry())) << cut;
    for (std::string_view kept : {"按钮1", "按钮3", "标签6"})
        EXPECT_TRUE(client.contains(window().component(kept)->geometry())) << kept;
}

struct TimeCase {
    platform::LocalDateTime time;
    const char* text;
    friend void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.text; }
};

class SystemTime : public MainWindowTest, public ::testing::WithParamInterface<TimeCase> {
  protected:
    void TearDown() override {
        platform::setClock({});
        MainWindowTest::TearDown();
    }
};

TEST_P(SystemTime, CutsTheTimeAfterItsLastNonZeroField) {
    platform::setClock([time = GetParam().time] { return time; });
    window().click("按钮11");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, std::string("系统当前时间为：\r\n\r\n") + GetParam().text);
    EXPECT_EQ(boxes.shown[0].style, 64);
}

INSTANTIATE_TEST_SUITE_P(DateTimes, SystemTime,
                         ::testing::Values(TimeCase{{2024, 3, 5, 8, 7, 9}, "2024年3月5日8时7分9秒"},
                                           TimeCase{{2024, 3, 5, 10, 5, 0}, "2024年3月5日10时5分"},
                                           TimeCase{{2024, 3, 5, 10, 0, 5}, "2024年3月5日10时0分5秒"},
                                           TimeCase{{2024, 3, 5, 10, 0, 0}, "2024年3月5日10时"},
                                           TimeCase{{2024, 3, 5, 0, 0, 0}, "2024年3月5日"},
                                           TimeCase{{2024, 3, 5, 0, 0, 1}, "2024年3月5日0时0分1秒"},
                                           TimeCase{{1999, 12, 31, 23, 59, 59},
                                                    "1999年12月31日23时59分59秒"}));

TEST_F(Title, AboutShowsSevenLinesWithTheInformationIcon) {
    window().click("按钮13");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "时分秒-Tockmerev1.0\r\n"
                                   "\r\n"
                                   "         制作：Tockmere 开发组        \r\n"
                                   "\r\n"
                                   "    Tockmere 小工具系列\r\n"
                                   "\r\n"
                                   "作者邮箱：tockmere@example.org");
    EXPECT_EQ(boxes.shown[0].style, 64);
}

} // namespace
