#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

struct FileDialogRequest {
    std::string initialPath; // the file name the dialog starts with; empty at first
};

// Returns the full path of an existing file the user confirmed, or nothing when cancelled.
// An empty presenter restores the real dialog; tests script their own.
using FileDialogPresenter = std::function<std::optional<std::string>(const FileDialogRequest&)>;
void setFileDialogPresenter(FileDialogPresenter presenter);

std::optional<std::string> runFileDialog(const FileDialogRequest& request);

} // namespace platform
