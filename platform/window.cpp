#include "platform/window.h"

#include "platform/file_dialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <map>
#include <vector>

namespace platform {

namespace {

constexpr int timerPeriodMs = 1000;
bool g_timersRunning = true;

// Live windows, owned here; a window leaves the list when its widget is destroyed.
std::vector<std::unique_ptr<Window>>& registry() {
    static std::vector<std::unique_ptr<Window>> windows;
    return windows;
}

Window& nullWindow() {
    static const WindowDef emptyDef{};
    static Window window(emptyDef);
    return window;
}

QString toQt(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
std::string fromQt(const QString& text) {
    return text.toStdString();
}

QStringList cjkFallbacks() {
    return {"Noto Sans CJK SC", "Noto Sans CJK", "WenQuanYi Micro Hei", "AR PL UMing CN"};
}

QFont songFont(int pixelSize) {
    QFont font;
    font.setFamilies(QStringList{"宋体", "SimSun", "NSimSun", "Noto Serif CJK SC", "AR PL UMing CN"} +
                     cjkFallbacks());
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Normal);
    return font;
}

QFont smallCaptionFont() {
    QFont font;
    font.setFamilies(QStringList{"MS Sans Serif", QApplication::font().family()} + cjkFallbacks());
    font.setPixelSize(12);
    return font;
}

// Three characters stacked one per line from the top edge. CJK fonts here have a taller line
// than the designed 40 px allow for three lines, so the lines share the height evenly instead.
class VerticalCaption : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        const QString caption = text();
        const qsizetype lines = std::max<qsizetype>(caption.size(), 1);
        const int lineHeight = std::min(fontMetrics().height(), int(height() / lines));
        for (qsizetype i = 0; i < caption.size(); ++i)
            painter.drawText(QRect(0, int(i) * lineHeight, width(), lineHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, caption.mid(i, 1));
    }
};

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

QWidget* makeLabel(const ComponentDef& def, QWidget* parent) {
    QLabel* label = def.look == Look::VerticalCaption || def.look == Look::SmallVerticalCaption
                        ? new VerticalCaption(parent)
                        : new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setFocusPolicy(Qt::NoFocus);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Labels paint their own background in the window's colour. Being opaque, a label that
    // changes every second repaints alone, not the group box frames beneath it.
    label->setAutoFillBackground(true);
    switch (def.look) {
    case Look::ValueLabel:
        label->setFont(songFont(16));
        setTextColour(label, QColor(0, 0, 255));
        break;
    case Look::UnitLabel:
        label->setFont(songFont(16));
        setTextColour(label, Qt::black);
        break;
    case Look::SmallVerticalCaption:
        label->setFont(smallCaptionFont());
        setTextColour(label, Qt::black);
        break;
    default:
        setTextColour(label, Qt::black);
        break;
    }
    label->setText(toQt(def.text));
    return label;
}

QWidget* makeButton(const ComponentDef& def, QWidget* parent) {
    auto* button = new QPushButton(toQt(def.text), parent);
    // Enter must press nothing: no button is ever a default button.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

QWidget* makeEditBox(const ComponentDef& def, QWidget* parent) {
    auto* edit = new QLineEdit(toQt(def.text), parent);
    edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    edit->setPalette(palette);
    // Opaque, with the window's colour in the corners the style leaves: the countdown rewrites a
    // box every second, and a see-through box makes the group box behind it repaint too.
    edit->setBackgroundRole(QPalette::Window);
    edit->setAutoFillBackground(true);
    return edit;
}

QWidget* makeGroupBox(const ComponentDef&, QWidget* parent) {
    auto* box = new QGroupBox(parent);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

class TallerRows : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 1);
    }
};

QWidget* makeComboBox(const ComponentDef& def, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setItemDelegate(new TallerRows(combo));
    for (std::string_view item : def.items)
        combo->addItem(toQt(item));
    // Qt bounds the list by rows rather than pixels: as many whole rows as the height leaves.
    const int rowHeight = combo->view()->sizeHintForRow(0);
    if (def.droppedHeight > def.height && rowHeight > 0)
        combo->setMaxVisibleItems(std::max((def.droppedHeight - def.height) / rowHeight, 1));
    combo->setCurrentIndex(-1);
    combo->setEditText(toQt(def.text));
    QPalette palette = combo->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    combo->setPalette(palette);
    return combo;
}

QTimer* timerOf(QObject* object) {
    return qobject_cast<QTimer*>(object);
}

} // namespace

// The top-level widget of a window. It tells its Window when it goes, so that nothing is left
// pointing at a destroyed widget.
class WindowWidget : public QWidget {
  public:
    WindowWidget(Window* owner, Qt::WindowFlags flags) : QWidget(nullptr, flags), m_owner(owner) {}
    ~WindowWidget() override {
        if (!m_owner)
            return;
        m_owner->m_widget = nullptr;
        auto& windows = registry();
        std::erase_if(windows, [this](const std::unique_ptr<Window>& w) { return w.get() == m_owner; });
    }

    Window* m_owner;
    std::map<std::string, QObject*, std::less<>> m_components;
    std::function<void()> m_onClosed;
    int m_handlerDepth = 0;
    bool m_closeRequested = false;

  protected:
    void closeEvent(QCloseEvent* event) override {
        event->accept();
        deleteLater();
        if (m_onClosed)
            m_onClosed();
    }
};

struct Window::FileDialogState {
    std::map<std::string, std::string, std::less<>> fileNames;
};

Window::Window(const WindowDef& def) : m_def(&def), m_fileDialogs(std::make_unique<FileDialogState>()) {}

Window::~Window() {
    if (m_widget) {
        m_widget->m_owner = nullptr;
        delete m_widget;
    }
}

QWidget* Window::widget() const {
    return m_widget;
}

QWidget* Window::component(std::string_view name) const {
    if (!m_widget)
        return nullptr;
    auto it = m_widget->m_components.find(name);
    return it == m_widget->m_components.end() ? nullptr : qobject_cast<QWidget*>(it->second);
}

void Window::build() {
    const WindowSettings& settings = m_def->settings;
    Qt::WindowFlags flags = (settings.taskbarEntry ? Qt::Window : Qt::Dialog) | Qt::CustomizeWindowHint |
                            Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (settings.minimizeBox)
        flags |= Qt::WindowMinimizeButtonHint;
    m_widget = new WindowWidget(this, flags);
    m_widget->setWindowTitle(toQt(settings.title));
    QPalette palette = m_widget->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    m_widget->setPalette(palette);
    m_widget->setAutoFillBackground(true);

    m_outerWidth = m_outerHeight = 0;
    setWidth(settings.outerWidth);
    setHeight(settings.outerHeight);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        m_widget->move(area.x() + (area.width() - settings.outerWidth) / 2,
                       area.y() + (area.height() - settings.outerHeight) / 2);
    }
    if (settings.escCloses) {
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_widget);
        escape->setContext(Qt::WindowShortcut);
        QObject::connect(escape, &QShortcut::activated, m_widget, &QWidget::close);
    }

    // Group boxes first, in table order, so that every child finds its container.
    auto& components = m_widget->m_components;
    auto containerOf = [&](const ComponentDef& def) -> QWidget* {
        if (def.container.empty())
            return m_widget;
        auto it = components.find(def.container);
        return it == components.end() ? m_widget : qobject_cast<QWidget*>(it->second);
    };
    for (const ComponentDef& def : m_def->components) {
        if (def.kind != Kind::GroupBox)
            continue;
        QWidget* box = makeGroupBox(def, containerOf(def));
        box->setObjectName(toQt(def.name));
        box->setGeometry(def.x, def.y, def.width, def.height);
        components.emplace(std::string(def.name), box);
    }
    for (const ComponentDef& def : m_def->components) {
        QObject* object = nullptr;
        QWidget* parent = containerOf(def);
        switch (def.kind) {
        case Kind::GroupBox:
            continue;
        case Kind::Label:
            object = makeLabel(def, parent);
            break;
        case Kind::Button: {
            auto* button = static_cast<QPushButton*>(makeButton(def, parent));
            QObject::connect(button, &QPushButton::clicked, m_widget,
                             [this, name = std::string(def.name)] { runBindings(name, Event::Click); });
            object = button;
            break;
        }
        case Kind::EditBox:
            object = makeEditBox(def, parent);
            break;
        case Kind::ComboBox:
            object = makeComboBox(def, parent);
            break;
        case Kind::FileDialog:
            object = new QObject(m_widget);
            break;
        case Kind::Timer: {
            auto* timer = new QTimer(m_widget);
            // Precise timers re-arm from the due time, not from when the tick ran, so the count
            // keeps step with the wall clock; a late tick is delivered once, never queued up.
            timer->setTimerType(Qt::PreciseTimer);
            timer->setInterval(timerPeriodMs);
            QObject::connect(timer, &QTimer::timeout, m_widget,
                             [this, name = std::string(def.name)] { runBindings(name, Event::Tick); });
            if (g_timersRunning)
                timer->start();
            object = timer;
            break;
        }
        }
        object->setObjectName(toQt(def.name));
        if (auto* widget = qobject_cast<QWidget*>(object)) {
            widget->setGeometry(def.x, def.y, def.width, def.height);
            if (!def.accessibleName.empty())
                widget->setAccessibleName(toQt(def.accessibleName));
            if (!def.accessibleDescription.empty())
                widget->setAccessibleDescription(toQt(def.accessibleDescription));
        }
        components.emplace(std::string(def.name), object);
    }
    // Stacking: within a container the first row of the table is on top.
    for (auto def = m_def->components.rbegin(); def != m_def->components.rend(); ++def)
        if (QWidget* widget = component(def->name))
            widget->raise();

    QWidget* previous = nullptr;
    for (std::string_view name : m_def->tabOrder) {
        QWidget* next = component(name);
        if (previous && next)
            QWidget::setTabOrder(previous, next);
        previous = next ? next : previous;
    }
    if (!m_def->tabOrder.empty())
        if (QWidget* first = component(m_def->tabOrder.front()))
            first->setFocus(Qt::OtherFocusReason);
}

void Window::runBindings(std::string_view name, Event event) const {
    if (!m_widget)
        return;
    QPointer<WindowWidget> widget = m_widget;
    ++widget->m_handlerDepth;
    for (const Binding& binding : m_def->bindings)
        if (binding.component == name && binding.event == event && binding.handler)
            binding.handler();
    if (!widget)
        return;
    // A close asked for by a handler waits until the outermost handler of this window returned.
    if (--widget->m_handlerDepth == 0 && widget->m_closeRequested) {
        widget->m_closeRequested = false;
        widget->close();
    }
}

std::string Window::text(std::string_view name) const {
    QWidget* widget = component(name);
    if (auto* label = qobject_cast<QLabel*>(widget))
        return fromQt(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return fromQt(button->text());
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return fromQt(edit->text());
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return fromQt(combo->currentText());
    return {};
}

void Window::setText(std::string_view name, std::string_view text) {
    QWidget* widget = component(name);
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(toQt(text));
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(toQt(text));
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(toQt(text));
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
        combo->setEditText(toQt(text));
}

std::string Window::title() const {
    return m_widget ? fromQt(m_widget->windowTitle()) : std::string();
}

void Window::setTitle(std::string_view title) {
    if (m_widget)
        m_widget->setWindowTitle(toQt(title));
}

void Window::setWidth(int outerWidth) {
    if (!m_widget)
        return;
    m_outerWidth = std::clamp(outerWidth, 0, maxOuterSize);
    m_widget->setFixedWidth(std::max(m_outerWidth - frameWidth, 0));
}

void Window::setHeight(int outerHeight) {
    if (!m_widget)
        return;
    m_outerHeight = std::clamp(outerHeight, 0, maxOuterSize);
    m_widget->setFixedHeight(std::max(m_outerHeight - frameHeight, 0));
}

int Window::selectedIndex(std::string_view name) const {
    auto* combo = qobject_cast<QComboBox*>(component(name));
    return combo ? combo->currentIndex() : -1;
}

std::string Window::itemText(std::string_view name, int index) const {
    auto* combo = qobject_cast<QComboBox*>(component(name));
    if (!combo || index < 0 || index >= combo->count())
        return {};
    return fromQt(combo->itemText(index));
}

bool Window::openFileDialog(std::string_view name) {
    auto& fileNames = m_fileDialogs->fileNames;
    auto it = fileNames.find(name);
    std::optional<std::string> chosen = runFileDialog({it == fileNames.end() ? std::string() : it->second});
    if (!chosen)
        return false;
    fileNames.insert_or_assign(std::string(name), *chosen);
    return true;
}

std::string Window::fileName(std::string_view name) const {
    auto it = m_fileDialogs->fileNames.find(name);
    return it == m_fileDialogs->fileNames.end() ? std::string() : it->second;
}

void Window::close() {
    if (!m_widget)
        return;
    if (m_widget->m_handlerDepth > 0)
        m_widget->m_closeRequested = true;
    else
        QTimer::singleShot(0, m_widget, &QWidget::close);
}

void Window::click(std::string_view name) {
    QWidget* widget = component(name);
    QWidget* modal = QApplication::activeModalWidget();
    if (!widget || !widget->isEnabled() || (modal && modal != m_widget))
        return;
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->click();
}

void Window::tick(std::string_view name) {
    if (!m_widget)
        return;
    auto it = m_widget->m_components.find(name);
    if (it != m_widget->m_components.end() && timerOf(it->second))
        runBindings(name, Event::Tick);
}

Window& liveWindow(const WindowDef& def) {
    for (const auto& window : registry())
        if (&window->definition() == &def)
            return *window;
    return nullWindow();
}

bool isLive(const WindowDef& def) {
    return &liveWindow(def) != &nullWindow();
}

void setIntervalTimersRunning(bool running) {
    g_timersRunning = running;
}

void destroyAllWindows() {
    while (!registry().empty())
        registry().pop_back();
}

namespace {

Window* buildWindow(const WindowDef& def) {
    auto& windows = registry();
    windows.push_back(std::make_unique<Window>(def));
    Window* window = windows.back().get();
    window->build();
    return window;
}

} // namespace

Window* createWindow(const WindowDef& def) {
    Window* window = buildWindow(def);
    if (!window->widget())
        return nullptr;
    QPointer<QWidget> widget = window->widget();
    if (def.onCreated)
        def.onCreated();
    if (!widget)
        return nullptr;
    widget->show();
    return window;
}

void openModal(const WindowDef& def) {
    Window* window = buildWindow(def);
    QPointer<WindowWidget> widget = static_cast<WindowWidget*>(window->widget());
    if (!widget)
        return;
    widget->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    widget->m_onClosed = [&loop] { loop.quit(); };
    if (def.onCreated)
        def.onCreated();
    if (!widget)
        return;
    widget->show();
    loop.exec();
    delete widget.data();
}

} // namespace platform
