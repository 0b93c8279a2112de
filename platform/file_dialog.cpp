#include "platform/file_dialog.h"

#include <QDir>
#include <QFileDialog>

namespace platform {

namespace {

FileDialogPresenter& presenter() {
    static FileDialogPresenter current;
    return current;
}

std::optional<std::string> showQtDialog(const FileDialogRequest& request) {
    QFileDialog dialog(nullptr);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile); // the file and its folder must exist
    dialog.setNameFilter(QStringLiteral("*"));
    if (request.initialPath.empty())
        dialog.setDirectory(QDir::home());
    else
        dialog.selectFile(QString::fromStdString(request.initialPath));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().front()).toStdString();
}

} // namespace

void setFileDialogPresenter(FileDialogPresenter p) {
    presenter() = std::move(p);
}

std::optional<std::string> runFileDialog(const FileDialogRequest& request) {
    if (presenter())
        return presenter()(request);
    return showQtDialog(request);
}

} // namespace platform
