#pragma once

#include "app/state.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "windows/main_window.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

// Message boxes answered by the test. Each box takes the next scripted answer (OK when none is
// left); an answer may first do things "while the box is open", such as delivering ticks.
class ScriptedBoxes {
  public:
    using Answer = std::function<int(const platform::MessageBoxRequest&)>;

    ScriptedBoxes() {
        platform::setMessageBoxPresenter([this](const platform::MessageBoxRequest& request) {
            shown.push_back(request);
            if (m_answers.empty())
                return platform::answerOk;
            Answer answer = std::move(m_answers.front());
            m_answers.pop_front();
            return answer(request);
        });
    }
    ~ScriptedBoxes() { platform::setMessageBoxPresenter({}); }

    void answer(int value) {
        m_answers.push_back([value](const platform::MessageBoxRequest&) { return value; });
    }
    void answer(Answer answer) { m_answers.push_back(std::move(answer)); }

    std::vector<platform::MessageBoxRequest> shown;

  private:
    std::deque<Answer> m_answers;
};

// A fresh main window with the application state at its start values and the interval timers
// stopped: tests deliver ticks themselves with tick().
class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app::countUpState = app::countdownState = app::titleMode = app::lastAnswer = 0;
        app::ringtoneName.clear();
        app::ringtoneFilePath.clear();
        platform::setIntervalTimersRunning(false);
        ASSERT_NE(platform::createWindow(windows::mainWindowDefinition()), nullptr);
    }

    void TearDown() override {
        while (platform::isLive(windows::mainWindowDefinition()))
            delete window().widget();
        QApplication::processEvents();
        platform::setFileDialogPresenter({});
    }

    static platform::Window& window() { return windows::mainWindow(); }
    static std::string text(std::string_view name) { return window().text(name); }
    static void tick(std::string_view timer, int times = 1) {
        for (int i = 0; i < times; ++i)
            window().tick(timer);
    }

    ScriptedBoxes boxes;
};
