#include "support/main_window_fixture.h"

#include "platform/sound.h"

#include <string>
#include <vector>

namespace {

struct Fields {
    std::string hours, minutes, seconds;
    bool operator==(const Fields&) const = default;
};

void PrintTo(const Fields& f, std::ostream* os) {
    *os << '"' << f.hours << "\" \"" << f.minutes << "\" \"" << f.seconds << '"';
}

class Countdown : public MainWindowTest {
  protected:
    platform::SoundRecorder sound;

    static void type(const Fields& f) {
        window().setText("编辑框1", f.hours);
        window().setText("编辑框2", f.minutes);
        window().setText("编辑框3", f.seconds);
    }
    static Fields fields() { return {text("编辑框1"), text("编辑框2"), text("编辑框3")}; }

    int timeUpBoxes() const {
        int count = 0;
        for (const auto& box : boxes.shown)
            count += box.text == "倒计时时间到！";
        return count;
    }
};

// --- counting down ------------------------------------------------------------------------------

struct TickCase {
    const char* what;
    Fields typed;
    std::vector<std::pair<int, Fields>> after; // fields after the given tick
    int ringsOnTick;
};

void PrintTo(const TickCase& c, std::ostream* os) {
    *os << c.what;
}

class CountdownTicks : public Countdown, public ::testing::WithParamInterface<TickCase> {};

TEST_P(CountdownTicks, CountDownWithBorrowsAndRingOnTheTickAfterZero) {
    const TickCase& c = GetParam();
    type(c.typed);
    window().click("按钮6");
    ASSERT_EQ(app::countdownState, app::stateRunning);
    int tickNo = 0;
    for (const auto& [until, expected] : c.after) {
        for (; tickNo < until; ++tickNo) {
            EXPECT_EQ(timeUpBoxes(), 0) << "rang early, before tick " << tickNo + 1;
            tick("时钟3");
        }
        EXPECT_EQ(fields(), expected) << "after tick " << until;
    }
    for (; tickNo < c.ringsOnTick; ++tickNo) {
        EXPECT_EQ(timeUpBoxes(), 0) << "rang early, before tick " << tickNo + 1;
        tick("时钟3");
    }
    EXPECT_EQ(timeUpBoxes(), 1) << "no alarm on tick " << c.ringsOnTick;
    EXPECT_EQ(fields(), (Fields{"00", "00", "00"}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CountdownTicks,
    ::testing::Values(
        TickCase{
            "OneMinute",
            {"00", "1", "00"},
            {{1, {"00", "0", "59"}}, {2, {"00", "0", "58"}}, {59, {"00", "0", "1"}}, {60, {"00", "0", "0"}}},
            61},
        TickCase{"BorrowFromTheHoursInOneTick", {"1", "00", "00"}, {{1, {"0", "59", "59"}}}, 3601},
        TickCase{"OneSecond", {"00", "00", "1"}, {{1, {"00", "00", "0"}}}, 2},
        TickCase{"AllZero", {"00", "00", "00"}, {}, 1},
        TickCase{"NotNumbersCountAsZero", {"abc", "abc", "abc"}, {}, 1},
        TickCase{"FullWidthDigits", {"００", "１", "１２"}, {{1, {"００", "１", "11"}}}, 73}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Countdown, AValueTypedWhileRunningCountsFromTheNextTickUnchecked) {
    type({"00", "5", "00"});
    window().click("按钮6");
    tick("时钟3");
    window().setText("编辑框3", "75");
    tick("时钟3");
    EXPECT_EQ(fields(), (Fields{"00", "4", "74"}));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Countdown, TicksCountOnlyWhileRunning) {
    type({"00", "00", "5"});
    tick("时钟3");
    EXPECT_EQ(text("编辑框3"), "5") << "idle";
    window().click("按钮6");
    window().click("按钮6");
    ASSERT_EQ(app::countdownState, app::statePaused);
    tick("时钟3");
    EXPECT_EQ(text("编辑框3"), "5") << "paused";
}

// --- the check on every click -------------------------------------------------------------------

struct CheckCase {
    const char* what;
    Fields typed;
    bool passes;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.what;
}

class CountdownCheck : public Countdown, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CountdownCheck, FromIdle) {
    type(GetParam().typed);
    window().click("按钮6");
    if (GetParam().passes) {
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(app::countdownState, app::stateRunning);
        EXPECT_EQ(text("按钮6"), "暂停");
    } else {
        ASSERT_EQ(boxes.shown.size(), 1u) << "one box, however many fields fail";
        EXPECT_EQ(boxes.shown[0].text, "时间填写有误！");
        EXPECT_EQ(boxes.shown[0].style, 0);
        EXPECT_EQ(app::countdownState, app::stateIdle);
        EXPECT_EQ(text("按钮6"), "开始计时");
    }
    EXPECT_EQ(fields(), GetParam().typed) << "the check never rewrites a field";
}

INSTANTIATE_TEST_SUITE_P(
    Table, CountdownCheck,
    ::testing::Values(CheckCase{"AllAt59", {"59", "59", "59"}, true},
                      CheckCase{"SecondsAt60", {"00", "00", "60"}, false},
                      CheckCase{"MinutesAt75", {"00", "75", "00"}, false},
                      CheckCase{"HoursAt60", {"60", "00", "00"}, false},
                      CheckCase{"BeyondTheTolerance", {"00", "00", "59.0000002"}, false},
                      CheckCase{"WithinTheTolerance", {"59.00000001", "59.00000001", "59.00000001"}, true},
                      CheckCase{"FullWidth60", {"00", "６０", "00"}, false},
                      CheckCase{"NoLowerBound", {"-100", "-1", "-0.5"}, true},
                      CheckCase{"EveryFieldFails", {"60", "60", "60"}, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Countdown, StartPauseContinueFollowTheCaption) {
    type({"00", "1", "00"});
    const std::vector<std::pair<std::int32_t, std::string>> expected = {
        {app::stateRunning, "暂停"}, {app::statePaused, "继续"}, {app::stateRunning, "暂停"}};
    for (const auto& [state, caption] : expected) {
        window().click("按钮6");
        EXPECT_EQ(app::countdownState, state);
        EXPECT_EQ(text("按钮6"), caption);
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Countdown, ABadFieldStopsPauseAndContinueToo) {
    type({"00", "1", "00"});
    window().click("按钮6");
    tick("时钟3");
    window().setText("编辑框2", "60");
    window().click("按钮6");
    EXPECT_EQ(app::countdownState, app::stateRunning);
    EXPECT_EQ(text("按钮6"), "暂停");
    tick("时钟3");
    EXPECT_EQ(fields(), (Fields{"00", "60", "58"})) << "still counting";

    window().setText("编辑框2", "0");
    window().click("按钮6");
    ASSERT_EQ(app::countdownState, app::statePaused);
    window().setText("编辑框1", "60");
    window().click("按钮6");
    EXPECT_EQ(app::countdownState, app::statePaused);
    EXPECT_EQ(text("按钮6"), "继续");
    ASSERT_EQ(boxes.shown.size(), 2u);
    for (const auto& box : boxes.shown)
        EXPECT_EQ(box.text, "时间填写有误！");
}

// --- time-up ------------------------------------------------------------------------------------

TEST_F(Countdown, TimeUpGoesIdleThenRingsThenAsksThenStopsAndClears) {
    std::vector<std::string> events;
    sound.setOnCall([&](const platform::SoundCall& call) {
        if (call.action == platform::SoundCall::Action::Play)
            events.push_back("start, state " + std::to_string(app::countdownState) + ", " + text("按钮6"));
        else
            events.push_back("stop, fields " + text("编辑框1") + text("编辑框2") + text("编辑框3"));
    });
    app::countUpState = app::stateRunning;
    boxes.answer([&](const platform::MessageBoxRequest& box) {
        events.push_back("box " + box.text + " " + std::to_string(box.style));
        // While the box is open: the countdown is idle and stays so; the count-up goes on.
        window().setText("编辑框3", "9");
        tick("时钟3", 3);
        tick("时钟1", 2);
        events.push_back("ticked, seconds " + text("编辑框3") + ", count-up " + text("标签5"));
        return platform::answerOk;
    });
    type({"00", "00", "1"});
    window().click("按钮6");
    tick("时钟3", 2);

    const std::vector<std::string> expected = {
        "start, state 0, 开始计时",
        "box 倒计时时间到！ 64",
        "ticked, seconds 9, count-up 2",
        "stop, fields 00009",
    };
    EXPECT_EQ(events, expected);
    EXPECT_EQ(app::lastAnswer, platform::answerOk);
    EXPECT_EQ(fields(), (Fields{"00", "00", "00"}));
    EXPECT_EQ(text("按钮6"), "开始计时");
    EXPECT_EQ(app::countdownState, app::stateIdle);
    EXPECT_EQ(timeUpBoxes(), 1);
}

TEST_F(Countdown, AfterTheAlarmAStartFromZeroRingsAtTheNextTick) {
    type({"00", "00", "00"});
    window().click("按钮6");
    tick("时钟3");
    ASSERT_EQ(timeUpBoxes(), 1);
    window().click("按钮6");
    EXPECT_EQ(text("按钮6"), "暂停");
    tick("时钟3");
    EXPECT_EQ(timeUpBoxes(), 2);
}

// --- reset --------------------------------------------------------------------------------------

TEST_F(Countdown, ResetAsksAndOnOkClearsInAnyState) {
    type({"00", "2", "00"});
    window().click("按钮6");
    tick("时钟3");
    boxes.answer(platform::answerCancel);
    window().click("按钮7");
    EXPECT_EQ(app::lastAnswer, platform::answerCancel);
    EXPECT_EQ(app::countdownState, app::stateRunning);
    EXPECT_EQ(fields(), (Fields{"00", "1", "59"}));

    window().click("按钮6");
    ASSERT_EQ(app::countdownState, app::statePaused);
    boxes.answer(platform::answerOk);
    window().click("按钮7");
    ASSERT_EQ(boxes.shown.size(), 2u);
    for (const auto& box : boxes.shown) {
        EXPECT_EQ(box.text, "确认重置？");
        EXPECT_EQ(box.style, 49);
    }
    EXPECT_EQ(app::countdownState, app::stateIdle);
    EXPECT_EQ(text("按钮6"), "开始计时");
    EXPECT_EQ(fields(), (Fields{"00", "00", "00"}));
}

} // namespace
