#pragma once

#include "platform/window_definition.h"

#include <memory>
#include <string>
#include <string_view>

class QWidget;

namespace platform {

class WindowWidget;

// A live window built from a definition. Components are addressed by designer name. Every
// operation on an unknown name, or on the null window, does nothing and reads as empty, so a
// handler can never crash the program by asking for a window that is already gone.
class Window {
  public:
    explicit Window(const WindowDef& def);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const WindowDef& definition() const { return *m_def; }

    // Texts of labels, edit boxes, the captions of buttons and the text field of a combo box.
    std::string text(std::string_view name) const;
    void setText(std::string_view name, std::string_view text);

    std::string title() const;
    void setTitle(std::string_view title);

    // Outer size, frame included; a set changes one dimension alone, clamped to 0..maxOuterSize.
    int width() const { return m_outerWidth; }
    int height() const { return m_outerHeight; }
    void setWidth(int outerWidth);
    void setHeight(int outerHeight);

    // Combo box: selected index (-1 for none) and the item at an index (empty outside the list).
    int selectedIndex(std::string_view name) const;
    std::string itemText(std::string_view name, int index) const;

    // File-open dialog component: shows the dialog through the file-dialog presenter and returns
    // whether the user confirmed; fileName() is then the full path confirmed last.
    bool openFileDialog(std::string_view name);
    std::string fileName(std::string_view name) const;

    // Asks the window to close; carried out once the calling handler has returned.
    void close();

    // Delivers the event as the component would and runs its bound handler. Clicks respect the
    // enabled state of the window, so a window disabled by a modal box or dialog takes none.
    void click(std::string_view name);
    void tick(std::string_view name);

    QWidget* widget() const;
    QWidget* component(std::string_view name) const;

    // Creates the widgets from the definition; used by createWindow() and openModal().
    void build();

  private:
    friend class WindowWidget;
    void runBindings(std::string_view name, Event event) const;

    const WindowDef* m_def;
    WindowWidget* m_widget = nullptr; // owned by Qt; deleted when the window is closed
    int m_outerWidth = 0, m_outerHeight = 0;
    struct FileDialogState;
    std::unique_ptr<FileDialogState> m_fileDialogs;
};

// The live window built from def, or a null window whose operations do nothing.
Window& liveWindow(const WindowDef& def);
bool isLive(const WindowDef& def);

// Interval timers start when their window is created. GUI tests switch that off before creating
// windows and deliver ticks themselves with Window::tick().
void setIntervalTimersRunning(bool running);

// Builds a window hidden and centred, raises its creation-complete event, then shows it. The
// window lives until closed. Returns nullptr when it cannot be created.
Window* createWindow(const WindowDef& def);

// Destroys every live window at once; the platform does this before it shuts Qt down.
void destroyAllWindows();

// Builds and shows the window as a modal dialog for the whole program and returns only after it
// has been destroyed; the event loop, and so every timer, runs on meanwhile.
void openModal(const WindowDef& def);

} // namespace platform
