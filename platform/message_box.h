#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The program's three message-box styles, as the windowing system numbers them.
inline constexpr int styleOk = 0;
inline constexpr int styleOkCancelExclamation = 49;
inline constexpr int styleOkInformation = 64;

inline constexpr int answerOk = 0;
inline constexpr int answerCancel = 1;

inline constexpr std::string_view messageBoxTitle = "信息：";

struct MessageBoxRequest {
    std::string text;
    int style;
};

// Shows a box and waits for the answer; the event loop runs on meanwhile. Every box bears the
// title "信息：". A box that cannot be shown answers OK.
int messageBox(std::string_view text, int style);

// The seam tests use to answer boxes without a person. A presenter returns the answer; it may run
// timer ticks or anything else "while the box is open". An empty presenter restores real boxes.
using MessageBoxPresenter = std::function<int(const MessageBoxRequest&)>;
void setMessageBoxPresenter(MessageBoxPresenter presenter);

} // namespace platform
