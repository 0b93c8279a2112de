#include "support/main_window_fixture.h"

#include <array>

namespace {

using Fields = std::array<std::string, 3>; // 标签1, 标签3, 标签5: hours, minutes, seconds

class CountUp : public MainWindowTest {
  protected:
    static Fields fields() { return {text("标签1"), text("标签3"), text("标签5")}; }
    static void setFields(const Fields& f) {
        window().setText("标签1", f[0]);
        window().setText("标签3", f[1]);
        window().setText("标签5", f[2]);
    }
};

struct CountCase {
    const char* what;
    std::optional<Fields> calibrated; // written into the labels after the start, as the dialog would
    int ticks;
    Fields expected;
    friend void PrintTo(const CountCase& c, std::ostream* os) { *os << c.what; }
};

class Counting : public CountUp, public ::testing::WithParamInterface<CountCase> {};

TEST_P(Counting, ReachesTheExpectedFields) {
    const CountCase& c = GetParam();
    window().click("按钮1");
    if (c.calibrated)
        setFields(*c.calibrated);
    tick("时钟1", c.ticks);
    EXPECT_EQ(fields(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ticks, Counting,
    ::testing::Values(
        CountCase{"Ticks0", {}, 0, {"00", "00", "00"}}, CountCase{"Ticks1", {}, 1, {"00", "00", "1"}},
        CountCase{"Ticks59", {}, 59, {"00", "00", "59"}}, CountCase{"Ticks60", {}, 60, {"00", "1", "00"}},
        CountCase{"Ticks61", {}, 61, {"00", "1", "1"}}, CountCase{"Ticks3599", {}, 3599, {"00", "59", "59"}},
        CountCase{"Ticks3600", {}, 3600, {"1", "00", "00"}},
        CountCase{"Ticks36000", {}, 36000, {"10", "00", "00"}},
        // Calibrated values: the carries compare texts with "60".
        CountCase{"SecondsAbove59NeverCarry", Fields{"00", "00", "75"}, 3, {"00", "00", "78"}},
        CountCase{"SecondsOf60NeverCarry", Fields{"00", "00", "60"}, 1, {"00", "00", "61"}},
        CountCase{"MinutesAbove59NeverCarry", Fields{"00", "75", "59"}, 1, {"00", "76", "00"}},
        CountCase{"FractionNeverCarries", Fields{"00", "00", "0.5"}, 60, {"00", "00", "60.5"}},
        CountCase{"FractionCountsOnePerTick", Fields{"00", "00", "0.5"}, 2, {"00", "00", "2.5"}},
        CountCase{"SecondsOf59Carry", Fields{"00", "00", "59"}, 1, {"00", "1", "00"}},
        CountCase{"BothCarry", Fields{"5", "59", "59"}, 1, {"6", "00", "00"}},
        CountCase{"NonNumbersCountAsZero", Fields{"x", "abc", ""}, 1, {"x", "abc", "1"}},
        CountCase{"NonNumberMinutesCarryToOne", Fields{"x", "abc", "59"}, 1, {"x", "1", "00"}},
        CountCase{"PastNinetyNineHours", Fields{"99", "59", "59"}, 3601, {"101", "00", "00"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(CountUp, StartPausesAndContinuesByItsCaption) {
    setFields({"3", "4", "5"});
    window().click("按钮1");
    EXPECT_EQ(app::countUpState, app::stateRunning);
    EXPECT_EQ(text("按钮1"), "暂停");
    EXPECT_EQ(fields(), (Fields{"00", "00", "00"})) << "a start always begins at zero";
    tick("时钟1", 2);

    window().click("按钮1");
    EXPECT_EQ(app::countUpState, app::statePaused);
    EXPECT_EQ(text("按钮1"), "继续");
    tick("时钟1", 5);
    EXPECT_EQ(fields(), (Fields{"00", "00", "2"})) << "a paused count stands still";

    setFields({"1", "2", "30"});
    window().click("按钮1");
    EXPECT_EQ(app::countUpState, app::stateRunning);
    EXPECT_EQ(text("按钮1"), "暂停");
    tick("时钟1");
    EXPECT_EQ(fields(), (Fields{"1", "2", "31"})) << "continuing goes on from the values shown";
}

TEST_F(CountUp, IdleTicksCountNothing) {
    tick("时钟1", 3);
    EXPECT_EQ(fields(), (Fields{"00", "00", "00"}));
    EXPECT_EQ(app::countUpState, app::stateIdle);
}

TEST_F(CountUp, OutsideIdleAnUnknownCaptionChangesNothing) {
    window().click("按钮1");
    window().setText("按钮1", "开始计时");
    window().click("按钮1");
    EXPECT_EQ(app::countUpState, app::stateRunning);
    EXPECT_EQ(text("按钮1"), "开始计时");
}

struct ResetCase {
    const char* what;
    int clicksOnStart; // 0 idle, 1 running, 2 paused
    int answer;
    friend void PrintTo(const ResetCase& c, std::ostream* os) { *os << c.what; }
};

class Reset : public CountUp, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(Reset, ClearsOnOkOnly) {
    const ResetCase& c = GetParam();
    for (int i = 0; i < c.clicksOnStart; ++i) {
        window().click("按钮1");
        tick("时钟1", 7);
    }
    const Fields before = fields();
    const std::int32_t stateBefore = app::countUpState;
    const std::string captionBefore = text("按钮1");
    boxes.answer(c.answer);

    window().click("按钮3");

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "确认重置？");
    EXPECT_EQ(boxes.shown[0].style, 49);
    EXPECT_EQ(app::lastAnswer, c.answer);
    if (c.answer == platform::answerOk) {
        EXPECT_EQ(fields(), (Fields{"00", "00", "00"}));
        EXPECT_EQ(app::countUpState, app::stateIdle);
        EXPECT_EQ(text("按钮1"), "开始计时");
    } else {
        EXPECT_EQ(fields(), before);
        EXPECT_EQ(app::countUpState, stateBefore);
        EXPECT_EQ(text("按钮1"), captionBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(StatesAndAnswers, Reset,
                         ::testing::Values(ResetCase{"IdleOk", 0, platform::answerOk},
                                           ResetCase{"IdleCancel", 0, platform::answerCancel},
                                           ResetCase{"RunningOk", 1, platform::answerOk},
                                           ResetCase{"RunningCancel", 1, platform::answerCancel},
                                           ResetCase{"PausedOk", 2, platform::answerOk},
                                           ResetCase{"PausedCancel", 2, platform::answerCancel}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(CountUp, TicksCountOnWhileTheResetBoxIsOpen) {
    window().click("按钮1");
    Fields whileOpen;
    boxes.answer([&](const platform::MessageBoxRequest&) {
        tick("时钟1", 5);
        whileOpen = fields();
        return platform::answerOk;
    });
    boxes.answer([&](const platform::MessageBoxRequest&) {
        tick("时钟1", 5);
        return platform::answerCancel;
    });

    window().click("按钮3");
    EXPECT_EQ(whileOpen, (Fields{"00", "00", "5"}));
    EXPECT_EQ(fields(), (Fields{"00", "00", "00"})) << "the confirmed reset overwrites what the ticks wrote";
    EXPECT_EQ(app::countUpState, app::stateIdle);

    window().click("按钮1");
    window().click("按钮3");
    EXPECT_EQ(fields(), (Fields{"00", "00", "5"})) << "a refused reset lets the count go on";
    EXPECT_EQ(app::countUpState, app::stateRunning);
}

} // namespace
