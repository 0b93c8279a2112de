#include "platform/application.h"

#include "platform/window.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QPixmap>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <unistd.h>

extern const unsigned char tockmereIconPng[];
extern const unsigned tockmereIconPngSize;

namespace platform {

namespace {

constexpr char startWindowFailed[] = "载入启动窗口失败";

[[noreturn]] void failStart() {
    std::fprintf(stderr, "%s\n", startWindowFailed);
    std::fflush(stderr);
    // _exit: a platform that failed half-way must not run its own destructors or dump core.
    _exit(255);
}

QtMessageHandler g_qtHandler = nullptr;

// Qt reports a platform it cannot open (no display, say) as a fatal message and would abort.
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg)
        failStart();
    if (g_qtHandler)
        g_qtHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

void applyLooks() {
    QFont font = QApplication::font();
    font.setFamilies({font.family(), "Noto Sans CJK SC", "WenQuanYi Micro Hei", "AR PL UMing CN"});
    font.setPixelSize(12);
    QApplication::setFont(font);
    QPixmap icon;
    if (icon.loadFromData(tockmereIconPng, tockmereIconPngSize, "PNG"))
        QApplication::setWindowIcon(QIcon(icon));
}

void installQtTranslations() {
    static QTranslator translator;
    if (translator.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&translator);
}

namespace {

// The installed theme icon carries every size a panel may ask for. Looking it up scans the icon
// theme, so it waits until the window is on the screen.
void useThemeIcon() {
    const QIcon themed = QIcon::fromTheme(QStringLiteral("tockmere"));
    if (!themed.isNull() && !themed.availableSizes().isEmpty())
        QApplication::setWindowIcon(themed);
}

} // namespace

int run(int argc, char** argv, const WindowDef& startWindow, void (*exitRoutine)()) {
    g_qtHandler = qInstallMessageHandler(messageHandler);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tockmere"));
    QApplication::setDesktopFileName(QStringLiteral("tockmere"));
    QDir::setCurrent(QApplication::applicationDirPath());
    applyLooks();
    installQtTranslations();

    if (!createWindow(startWindow))
        failStart();
    QTimer::singleShot(0, useThemeIcon);
    QApplication::exec();
    destroyAllWindows();
    if (exitRoutine)
        exitRoutine();
    return 0;
}

} // namespace platform
