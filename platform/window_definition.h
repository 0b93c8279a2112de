#pragma once

#include <span>
#include <string_view>

// A window is described by data: its settings, one row per component and the event bindings.
// The builder in window.cpp turns a definition into live widgets; tests read the same tables.
namespace platform {

enum class Kind { Label, Button, EditBox, GroupBox, ComboBox, FileDialog, Timer };

enum class Look {
    None,                 // invisible components: timers, file dialogs
    PushButton,           // caption centred, default UI font
    Strip,                // a narrow button face without caption
    EditBox,              // single line, sunken, black on white
    ValueLabel,           // "宋体" 16 px, blue
    UnitLabel,            // "宋体" 16 px, black
    PlainLabel,           // default UI font, black, single line
    VerticalCaption,      // default UI font, black, one character per line from the top
    SmallVerticalCaption, // "MS Sans Serif" 12 px, black, one character per line from the top
    GroupBox,             // a frame without caption
    ComboBox,             // drop-down list with an editable text field, rows one pixel taller
};

struct ComponentDef {
    std::string_view name; // designer name, also the widget's objectName
    Kind kind;
    std::string_view container; // empty: the window's client area; else the designer name of a group box
    int x = 0, y = 0;           // relative to the container's top-left corner
    int width = 0, height = 0;  // outer size
    std::string_view text;      // caption or initial text
    Look look = Look::None;
    std::span<const std::string_view> items = {}; // combo box list items, in order
    // What a screen reader announces. Empty: the current caption or text, so a caption that
    // changes at run time ("开始计时", "暂停") is announced as it stands.
    std::string_view accessibleName = {};
    int droppedHeight = 0; // combo box: box and dropped-down list together; 0 leaves it to the style
    // Said after the name, to tell apart components that share a caption.
    std::string_view accessibleDescription = {};
};

enum class Event { Click, Tick };

struct Binding {
    std::string_view component;
    Event event;
    void (*handler)();
};

struct WindowSettings {
    std::string_view title;
    int outerWidth = 0, outerHeight = 0;
    bool minimizeBox = true;
    bool taskbarEntry = true;
    bool escCloses = true;
};

struct WindowDef {
    WindowSettings settings;
    std::span<const ComponentDef> components; // stacked in table order, the first on top
    std::span<const std::string_view> tabOrder;
    std::span<const Binding> bindings;
    void (*onCreated)() = nullptr; // runs after every component exists, before the window is shown
};

// Nominal frame metrics: outer size = client size + these, on every desktop, so that the designed
// client coordinates hold whatever the window manager draws around the window.
inline constexpr int frameWidth = 6;   // 3 px border left and right
inline constexpr int frameHeight = 28; // 22 px title bar, 3 px border top and bottom
inline constexpr int maxOuterSize = 32627;

} // namespace platform
