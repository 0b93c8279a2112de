// Runs the real main window with its real interval timers for a number of minutes, the count-up
// and the countdown both running, and reports how well the count keeps step with the clock.
// Usage: count_up_bench [MINUTES]   (default 1; offscreen unless QT_QPA_PLATFORM or DISPLAY is set)

#include "app/conversions.h"
#include "platform/application.h"
#include "platform/window.h"
#include "windows/main_window.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char** argv) {
    const int minutes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    platform::applyLooks();

    platform::Window* window = platform::createWindow(windows::mainWindowDefinition());
    if (!window) {
        std::fprintf(stderr, "the main window could not be created\n");
        return 1;
    }
    window->setText("编辑框1", "59");
    window->setText("编辑框2", "59");
    window->setText("编辑框3", "59");
    window->click("按钮6");
    window->click("按钮1");

    // Let the window be shown and painted once, so that one-time font loading is not billed.
    {
        QEventLoop warmUp;
        QTimer::singleShot(300, Qt::PreciseTimer, &warmUp, &QEventLoop::quit);
        warmUp.exec();
    }

    // The title is rewritten as the last step of every 时钟1 tick and, with the count-up running,
    // changes every time, so its change signal marks when each tick's work was done.
    std::vector<Clock::time_point> ticks;
    ticks.reserve(std::size_t(minutes) * 60 + 8);
    QObject::connect(window->widget(), &QWidget::windowTitleChanged, [&] { ticks.push_back(Clock::now()); });

    // The timers started while the window was being built; restart them together at a known
    // instant so that every tick has an ideal time to be measured against.
    const Clock::time_point start = Clock::now();
    for (const char* name : {"时钟1", "时钟2", "时钟3"})
        if (auto* timer = window->widget()->findChild<QTimer*>(QString::fromUtf8(name)))
            timer->start();
    const double cpuAtStart = cpuSeconds();

    // End half-way between two ticks, so the expected count is exact. The loop is a local one:
    // quitting the application would close the window before it is read.
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(minutes * 60'000 + 500), Qt::PreciseTimer, &loop,
                       &QEventLoop::quit);
    loop.exec();

    const double cpu = cpuSeconds() - cpuAtStart;
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double count = app::textToNumber(window->text("标签1")) * 3600 +
                         app::textToNumber(window->text("标签3")) * 60 +
                         app::textToNumber(window->text("标签5"));
    const long wholeSeconds = long(elapsed);
    const std::string countdown =
        window->text("编辑框1") + ":" + window->text("编辑框2") + ":" + window->text("编辑框3");

    // Each tick belongs to the period it fell in; a period without a tick was lost.
    std::vector<double> lateness; // ms after the ideal time of its tick
    for (Clock::time_point tick : ticks) {
        const double sinceStart = std::chrono::duration<double, std::milli>(tick - start).count();
        lateness.push_back(sinceStart - std::floor(sinceStart / 1000.0) * 1000.0);
    }
    const long lost = wholeSeconds - long(ticks.size());
    platform::destroyAllWindows();

    std::printf("platform: %s, run: %d min (%.3f s)\n", qPrintable(QGuiApplication::platformName()), minutes,
                elapsed);
    std::printf("count reached: %.0f ticks, whole seconds elapsed: %ld, drift: %+.0f ticks\n", count,
                wholeSeconds, count - double(wholeSeconds));
    std::printf("countdown started at 59:59:59, shows: %s\n", countdown.c_str());
    std::printf("ticks seen: %zu, periods without a tick: %ld\n", ticks.size(), lost);
    std::printf("tick lateness: median %.3f ms, p99 %.3f ms, max %.3f ms\n", percentile(lateness, 0.5),
                percentile(lateness, 0.99),
                lateness.empty() ? 0.0 : *std::max_element(lateness.begin(), lateness.end()));
    std::printf("CPU: %.3f s in %.0f s, %.3f s per hour\n", cpu, elapsed, cpu * 3600 / elapsed);
    return 0;
}
