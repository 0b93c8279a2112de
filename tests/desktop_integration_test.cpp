#include "support/main_window_fixture.h"

#include "app/conversions.h"
#include "platform/application.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPixmap>

#include <cstdlib>

namespace {

class DesktopIntegration : public MainWindowTest {
  protected:
    static QString accessibleName(std::string_view name) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window().component(name));
        return face ? face->text(QAccessible::Name) : QString();
    }
};

TEST_F(DesktopIntegration, EveryFocusableComponentHasAnAccessibleName) {
    int focusable = 0;
    for (const platform::ComponentDef& row : windows::mainWindowDefinition().components) {
        QWidget* widget = window().component(row.name);
        if (!widget || !(widget->focusPolicy() & Qt::TabFocus))
            continue;
        ++focusable;
        EXPECT_FALSE(accessibleName(row.name).trimmed().isEmpty()) << row.name;
    }
    EXPECT_EQ(focusable, 15);
}

TEST_F(DesktopIntegration, StripsAndTimeFieldsSayWhatTheyAre) {
    const std::pair<std::string_view, const char*> names[] = {
        {"按钮4", "切换窗口宽度"}, {"按钮5", "切换窗口高度"}, {"编辑框1", "倒计时小时"},
        {"编辑框2", "倒计时分钟"}, {"编辑框3", "倒计时秒"},   {"标签1", "正计时小时"},
        {"标签3", "正计时分钟"},   {"标签5", "正计时秒"},
    };
    for (const auto& [name, expected] : names)
        EXPECT_EQ(accessibleName(name), QString::fromUtf8(expected)) << name;
}

TEST_F(DesktopIntegration, ButtonsOfTheSameCaptionSayWhichTimerTheyBelongTo) {
    auto description = [](std::string_view name) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window().component(name));
        return face ? face->text(QAccessible::Description) : QString();
    };
    EXPECT_EQ(description("按钮1"), "正计时");
    EXPECT_EQ(description("按钮3"), "正计时");
    EXPECT_EQ(description("按钮6"), "倒计时");
    EXPECT_EQ(description("按钮7"), "倒计时");
}

TEST_F(DesktopIntegration, ButtonsAreAnnouncedByTheirCaptionAsItStands) {
    EXPECT_EQ(accessibleName("按钮12"), "提示铃声设置");
    EXPECT_EQ(accessibleName("按钮1"), "开始计时");
    window().setText("按钮1", "暂停");
    EXPECT_EQ(accessibleName("按钮1"), "暂停");
}

// A Chinese input method composes in a pre-edit string and commits full-width digits.
TEST_F(DesktopIntegration, CountdownBoxesTakeWhatAnInputMethodCommits) {
    for (std::string_view name : {"编辑框1", "编辑框2", "编辑框3"}) {
        SCOPED_TRACE(std::string(name));
        auto* edit = qobject_cast<QLineEdit*>(window().component(name));
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->testAttribute(Qt::WA_InputMethodEnabled));
        EXPECT_FALSE(edit->inputMethodHints() & (Qt::ImhDigitsOnly | Qt::ImhLatinOnly | Qt::ImhHiddenText));
        edit->clear();
        QInputMethodEvent composing(QStringLiteral("shier"), {});
        QCoreApplication::sendEvent(edit, &composing);
        EXPECT_EQ(edit->text(), "");
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("１２"));
        QCoreApplication::sendEvent(edit, &commit);
        EXPECT_EQ(window().text(name), "１２");
        EXPECT_EQ(app::textToNumber(window().text(name)), 12);
    }
}

// Also run with QT_SCALE_FACTOR=2: the window draws at the screen's pixel ratio while every
// geometry stays in the designed logical pixels.
TEST_F(DesktopIntegration, ScalesToTheScreenInLogicalPixels) {
    const char* factor = std::getenv("QT_SCALE_FACTOR");
    const double expected = factor ? std::atof(factor) : 1.0;
    QWidget* top = window().widget();
    EXPECT_DOUBLE_EQ(top->devicePixelRatioF(), expected);
    EXPECT_EQ(top->size(), QSize(343 - platform::frameWidth, 162 - platform::frameHeight));
    for (const platform::ComponentDef& row : windows::mainWindowDefinition().components) {
        if (QWidget* widget = window().component(row.name)) {
            EXPECT_EQ(widget->geometry(), QRect(row.x, row.y, row.width, row.height)) << row.name;
        }
    }
    const QPixmap shot = top->grab();
    EXPECT_EQ(shot.size(), top->size() * expected);
}

// Qt's own dialogs, the file dialog first, speak Chinese like the rest of the program.
TEST(QtTranslations, AreChineseWhateverTheDesktopLanguage) {
    platform::installQtTranslations();
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open"), "打开(&O)");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "查找范围：");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "取消");
}

} // namespace
