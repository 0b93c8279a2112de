// Renders the real main window and the dialogs its buttons open into PNG files, for the README.
// The dialogs are opened through the main window's own buttons, so each picture shows what a
// user gets after that click. At a device pixel ratio other than 1 the files get an @Nx suffix.
//
// Usage: tockmere_screenshots OUTPUT_DIR

#include "platform/application.h"
#include "platform/window.h"
#include "windows/main_window.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

struct Shot {
    const char* button; // empty: the main window itself
    const char* file;
};

constexpr Shot shots[] = {
    {"", "main-window"},
    {"按钮10", "calibration-dialog"},
    {"按钮12", "ringtone-dialog"},
};

QString fileFor(const QDir& dir, const char* name, const QWidget* widget) {
    const qreal ratio = widget->devicePixelRatioF();
    const QString suffix = ratio == 1 ? QString() : QStringLiteral("@%1x").arg(ratio);
    return dir.filePath(QString::fromUtf8(name) + suffix + QStringLiteral(".png"));
}

bool save(QWidget* widget, const QDir& dir, const char* name) {
    const QString file = fileFor(dir, name, widget);
    if (!widget->grab().save(file, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

// Clicks the button, which opens a modal dialog and returns only once it is gone; meanwhile the
// event loop runs this poll, which grabs the dialog and closes it.
enum class Outcome { Saved, NoDialog, Failed };

Outcome shootDialog(platform::Window& mainWindow, const Shot& shot, const QDir& dir) {
    Outcome outcome = Outcome::NoDialog;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        poll.stop();
        outcome = save(dialog, dir, shot.file) ? Outcome::Saved : Outcome::Failed;
        dialog->close();
    });
    poll.start(10);
    mainWindow.click(shot.button);
    poll.stop();
    return outcome;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tockmere_screenshots OUTPUT_DIR\n");
        return 2;
    }
    QApplication application(argc, argv);
    platform::applyLooks();
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(dir.path());

    // Stopped timers keep the pictures at the start state, the same on every run.
    platform::setIntervalTimersRunning(false);
    platform::Window* mainWindow = platform::createWindow(windows::mainWindowDefinition());
    if (!mainWindow)
        return 1;
    int status = 0;
    for (const Shot& shot : shots) {
        if (!*shot.button) {
            status |= save(mainWindow->widget(), dir, shot.file) ? 0 : 1;
            continue;
        }
        switch (shootDialog(*mainWindow, shot, dir)) {
        case Outcome::Saved:
            break;
        case Outcome::NoDialog:
            std::fprintf(stderr, "%s opened no dialog; %s skipped\n", shot.button, shot.file);
            break;
        case Outcome::Failed:
            status = 1;
            break;
        }
    }
    // Windows must go while the application still exists.
    platform::destroyAllWindows();
    return status;
}
