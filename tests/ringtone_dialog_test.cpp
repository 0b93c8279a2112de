#include "support/main_window_fixture.h"

#include "alarm/alarm_sound.h"
#include "alarm/ringtone_dialog.h"
#include "alarm/ringtones.h"
#include "platform/sound.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

const platform::WindowDef& dialogDef() {
    return alarms::ringtoneDialogDefinition();
}

QComboBox* comboOf(platform::Window& dialog) {
    return qobject_cast<QComboBox*>(dialog.component("组合框1"));
}

class RingtoneDialog : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(m_files.isValid());
        platform::setFileDialogPresenter([this](const platform::FileDialogRequest& request) {
            browsedFrom.push_back(request.initialPath);
            std::optional<std::string> answer;
            if (!browseAnswers.empty()) {
                answer = browseAnswers.front();
                browseAnswers.erase(browseAnswers.begin());
            }
            return answer;
        });
    }

    // What the next alarm plays: a built-in name, or the path of the file it reads.
    std::string nextAlarm() {
        sound.clear();
        alarms::startAlarmSound();
        alarms::stopAlarmSound();
        if (sound.calls().empty() || sound.calls().front().action != platform::SoundCall::Action::Play)
            return "silence";
        const platform::SoundSource& source = sound.calls().front().source;
        if (source.isFile())
            return source.path;
        for (const alarms::Ringtone& ringtone : alarms::ringtoneCatalogue())
            if (ringtone.bytes.data() == source.bytes.data())
                return std::string(ringtone.name);
        return "unknown bytes";
    }

    platform::SoundRecorder sound;

    // A file the file dialog can confirm; any content will do, since the dialog never reads it.
    std::string makeFile(const char* name) {
        const std::string path = m_files.filePath(name).toStdString();
        std::ofstream(path) << "not a sound";
        return path;
    }

    // Opens the dialog from the main window, runs `actions` inside it and returns once it is gone.
    // A dialog the actions left open is closed here and reported through leftOpen.
    void openAndRun(std::function<void(platform::Window&)> actions) {
        leftOpen = false;
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(platform::isLive(dialogDef()));
            ran = true;
            actions(platform::liveWindow(dialogDef()));
            QTimer::singleShot(50, [&] {
                if (platform::isLive(dialogDef())) {
                    leftOpen = true;
                    platform::liveWindow(dialogDef()).widget()->close();
                }
            });
        });
        window().click("按钮12");
        EXPECT_TRUE(ran);
        EXPECT_FALSE(platform::isLive(dialogDef())) << "the open handler returns after the dialog is gone";
    }

    std::vector<std::optional<std::string>> browseAnswers;
    std::vector<std::string> browsedFrom;
    bool leftOpen = false;

  private:
    QTemporaryDir m_files;
};

TEST_F(RingtoneDialog, IsBuiltAsDesignedAndAfreshAtEveryOpening) {
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        openAndRun([&](platform::Window& dialog) {
            QWidget* top = dialog.widget();
            EXPECT_EQ(dialog.title(), "提示铃声设置对话框");
            EXPECT_EQ(dialog.width(), 247);
            EXPECT_EQ(dialog.height(), 111);
            EXPECT_EQ(top->size(), QSize(247 - platform::frameWidth, 111 - platform::frameHeight));
            EXPECT_EQ(top->minimumSize(), top->maximumSize());
            EXPECT_FALSE(top->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
            EXPECT_EQ(top->windowFlags() & Qt::WindowType_Mask, Qt::Dialog) << "no task-bar entry";
            EXPECT_EQ(top->windowModality(), Qt::ApplicationModal);
            EXPECT_EQ(QApplication::activeModalWidget(), top);
            EXPECT_EQ(top->parentWidget(), nullptr);

            for (const platform::ComponentDef& row : dialogDef().components) {
                SCOPED_TRACE(std::string(row.name));
                if (QWidget* widget = dialog.component(row.name)) {
                    EXPECT_EQ(widget->geometry(), QRect(row.x, row.y, row.width, row.height));
                    EXPECT_TRUE(widget->isVisible());
                } else {
                    EXPECT_EQ(row.kind, platform::Kind::FileDialog) << "only the file dialog has no face";
                }
            }
            EXPECT_EQ(dialog.text("标签1"), "内置铃声：");
            for (auto [name, caption] : {std::pair{"按钮1", "确定"}, {"按钮2", "取消"}, {"按钮3", "浏览"}}) {
                auto* button = qobject_cast<QPushButton*>(dialog.component(name));
                ASSERT_NE(button, nullptr) << name;
                EXPECT_EQ(dialog.text(name), caption);
                EXPECT_FALSE(button->isDefault() || button->autoDefault()) << name;
            }

            QComboBox* combo = comboOf(dialog);
            ASSERT_NE(combo, nullptr);
            EXPECT_TRUE(combo->isEditable());
            const auto catalogue = alarms::ringtoneCatalogue();
            ASSERT_EQ(combo->count(), 6);
            ASSERT_EQ(catalogue.size(), 6u);
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(dialog.itemText("组合框1", i), catalogue[std::size_t(i)].name) << i;
            EXPECT_EQ(dialog.selectedIndex("组合框1"), -1);
            EXPECT_EQ(dialog.text("组合框1"), "");
            EXPECT_EQ(top->focusWidget(), combo) << "the first stop of the tab order";

            // Leave something behind that the next opening must not show.
            combo->setCurrentIndex(3);
            combo->setEditText("打字");
            dialog.click("按钮2");
        });
        EXPECT_FALSE(leftOpen);
    }
}

TEST_F(RingtoneDialog, TabVisitsComboOkCancelBrowseAndWraps) {
    openAndRun([&](platform::Window& dialog) {
        QWidget* top = dialog.widget();
        top->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(top));
        // The combo box hands its focus to its text field.
        auto focused = [] {
            QWidget* widget = QApplication::focusWidget();
            return qobject_cast<QComboBox*>(widget->parentWidget()) ? widget->parentWidget() : widget;
        };
        const std::vector<std::string_view> order = {"组合框1", "按钮1", "按钮2", "按钮3", "组合框1"};
        dialog.component("组合框1")->setFocus();
        for (std::size_t i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(focused(), dialog.component(order[i])) << "Tab from " << order[i - 1];
        }
        for (std::size_t i = order.size() - 1; i > 0; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            EXPECT_EQ(focused(), dialog.component(order[i - 1])) << "Shift+Tab from " << order[i];
        }
        dialog.click("按钮2");
    });
}

TEST_F(RingtoneDialog, ListRowsAreOnePixelTallerAndTheDropDownFitsIn160Pixels) {
    openAndRun([&](platform::Window& dialog) {
        QComboBox* combo = comboOf(dialog);
        QStyleOptionViewItem option;
        option.initFrom(combo->view());
        const int plainRow = QStyledItemDelegate().sizeHint(option, combo->model()->index(0, 0)).height();
        EXPECT_EQ(combo->view()->sizeHintForRow(0), plainRow + 1);
        EXPECT_LE(combo->maxVisibleItems() * (plainRow + 1), 160 - 20);
        EXPECT_GE(combo->maxVisibleItems(), 6) << "all six names fit";
        dialog.click("按钮2");
    });
}

TEST_F(RingtoneDialog, EscapeClosesItAndChangesNothing) {
    app::ringtoneName = "嘀嘀嘀";
    app::ringtoneFilePath = "/earlier.wav";
    openAndRun([&](platform::Window& dialog) {
        comboOf(dialog)->setCurrentIndex(3);
        QWidget* top = dialog.widget();
        top->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(top));
        QTest::keyClick(comboOf(dialog), Qt::Key_Escape);
    });
    EXPECT_FALSE(leftOpen);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(app::ringtoneName, "嘀嘀嘀");
    EXPECT_EQ(app::ringtoneFilePath, "/earlier.wav");
}

TEST_F(RingtoneDialog, BrowseShowsThePathAndTheSecondBrowseStartsFromIt) {
    const std::string first = makeFile("one.mid");
    const std::string second = makeFile("two.wav");
    browseAnswers = {first, std::nullopt, second};
    openAndRun([&](platform::Window& dialog) {
        dialog.click("按钮3");
        EXPECT_EQ(app::ringtoneFilePath, first) << "stored the moment it is confirmed";
        EXPECT_EQ(dialog.text("组合框1"), first);
        dialog.click("按钮3");
        EXPECT_EQ(app::ringtoneFilePath, first) << "a cancelled browse changes nothing";
        EXPECT_EQ(dialog.text("组合框1"), first);
        dialog.click("按钮3");
        EXPECT_EQ(dialog.text("组合框1"), second);
        dialog.click("按钮2");
    });
    EXPECT_EQ(browsedFrom, (std::vector<std::string>{"", first, first}));
    EXPECT_EQ(app::ringtoneFilePath, second) << "cancel keeps the browsed path";

    browseAnswers = {std::nullopt};
    openAndRun([&](platform::Window& dialog) {
        dialog.click("按钮3");
        dialog.click("按钮2");
    });
    EXPECT_EQ(browsedFrom.back(), "") << "a new opening starts with an empty file name";
}

// What one opening of the dialog leaves behind for the next alarm. Every row starts from an
// earlier choice, so that "unchanged" can be told from "cleared".
enum class Step { PickChina, Browse, Ok, Cancel, CloseBox };

struct ChoiceCase {
    const char* what;
    std::string nameBefore;
    std::vector<Step> steps;
    std::string nameAfter;
    bool pathIsTheNewFile;
    std::optional<std::string> message; // "{path}" stands for the browsed path
    std::string plays;                  // also "{earlier}" for the file chosen before
    bool hadFile = true;                // whether a file was chosen before this opening
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.what;
}

class RingtoneChoice : public RingtoneDialog, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(RingtoneChoice, LeavesTheNameThePathAndTheMessage) {
    const ChoiceCase& c = GetParam();
    const std::string earlier = makeFile("earlier.mid");
    const std::string browsed = makeFile("chosen.any");
    app::ringtoneName = c.nameBefore;
    app::ringtoneFilePath = c.hadFile ? earlier : "";
    browseAnswers = {browsed};
    openAndRun([&](platform::Window& dialog) {
        for (Step step : c.steps) {
            switch (step) {
            case Step::PickChina:
                comboOf(dialog)->setCurrentIndex(3);
                break;
            case Step::Browse:
                dialog.click("按钮3");
                break;
            case Step::Ok:
                dialog.click("按钮1");
                break;
            case Step::Cancel:
                dialog.click("按钮2");
                break;
            case Step::CloseBox:
                dialog.widget()->close();
                break;
            }
        }
    });
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(app::ringtoneName, c.nameAfter);
    EXPECT_EQ(app::ringtoneFilePath, c.pathIsTheNewFile ? browsed : c.hadFile ? earlier : "");
    const std::string plays = c.plays == "{path}" ? browsed : c.plays == "{earlier}" ? earlier : c.plays;
    EXPECT_EQ(nextAlarm(), plays);
    if (c.message) {
        std::string expected = *c.message;
        if (auto at = expected.find("{path}"); at != std::string::npos)
            expected.replace(at, 6, browsed);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, expected);
        EXPECT_EQ(boxes.shown[0].style, 0);
    } else {
        EXPECT_TRUE(boxes.shown.empty());
    }
}

using enum Step;
INSTANTIATE_TEST_SUITE_P(
    Table, RingtoneChoice,
    ::testing::Values(
        ChoiceCase{"PickOk", "嘀嘀嘀", {PickChina, Ok}, "中国", false, "设置 中国 为铃声成功！", "中国"},
        ChoiceCase{"BrowseOk", "嘀嘀嘀", {Browse, Ok}, "", true, "设置 {path} 为铃声成功！", "{path}"},
        // Qt's combo box keeps the selection when the program sets its text.
        ChoiceCase{"PickBrowseOk",
                   "嘀嘀嘀",
                   {PickChina, Browse, Ok},
                   "中国",
                   true,
                   "设置 {path} 为铃声成功！",
                   "中国"},
        ChoiceCase{"BrowsePickOk",
                   "嘀嘀嘀",
                   {Browse, PickChina, Ok},
                   "中国",
                   true,
                   "设置 中国 为铃声成功！",
                   "中国"},
        ChoiceCase{"OkAlone", "嘀嘀嘀", {Ok}, "", false, "设置  为铃声成功！", "{earlier}"},
        ChoiceCase{"OkAloneNeverBrowsed", "嘀嘀嘀", {Ok}, "", false, "设置  为铃声成功！", "布谷鸟", false},
        ChoiceCase{"BrowseCancel", "嘀嘀嘀", {Browse, Cancel}, "嘀嘀嘀", true, std::nullopt, "嘀嘀嘀"},
        ChoiceCase{"BrowseCancelWithNoName", "", {Browse, Cancel}, "", true, std::nullopt, "{path}"},
        ChoiceCase{"PickCancel", "嘀嘀嘀", {PickChina, Cancel}, "嘀嘀嘀", false, std::nullopt, "嘀嘀嘀"},
        ChoiceCase{"PickCloseBox", "嘀嘀嘀", {PickChina, CloseBox}, "嘀嘀嘀", false, std::nullopt, "嘀嘀嘀"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(RingtoneDialog, ACountdownEndingWhileItIsOpenRingsWithTheFileBrowsedAlready) {
    const std::string browsed = makeFile("now.wav");
    browseAnswers = {browsed};
    std::vector<std::string> choiceAtStart;
    sound.setOnCall([&](const platform::SoundCall& call) {
        if (call.action == platform::SoundCall::Action::Play)
            choiceAtStart = {app::ringtoneName, app::ringtoneFilePath, call.source.path};
    });
    window().click("按钮6");
    ASSERT_EQ(app::countdownState, app::stateRunning);
    openAndRun([&](platform::Window& dialog) {
        dialog.click("按钮3");
        comboOf(dialog)->setCurrentIndex(3);
        tick("时钟3");
        dialog.click("按钮1");
    });
    EXPECT_EQ(choiceAtStart, (std::vector<std::string>{"", browsed, browsed}))
        << "the picked item counts only after OK";
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, "倒计时时间到！");
    EXPECT_EQ(app::ringtoneName, "中国");
}

} // namespace
