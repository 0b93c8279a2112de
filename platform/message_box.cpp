#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {

MessageBoxPresenter& presenter() {
    static MessageBoxPresenter current;
    return current;
}

// Boxes pop up from timer ticks too (the time-up box): bring the box forward and ask the task bar
// for attention, so that a minimised or hidden program is still noticed.
void drawAttention(QMessageBox& box) {
    box.raise();
    box.activateWindow();
    QApplication::alert(&box);
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != &box && window->isVisible())
            QApplication::alert(window);
}

int showQtBox(const MessageBoxRequest& request) {
    QMessageBox box;
    box.setWindowTitle(QString::fromUtf8(messageBoxTitle.data(), qsizetype(messageBoxTitle.size())));
    QString text = QString::fromStdString(request.text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box.setText(text);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    // A title bar with a close box only, like every box of the program.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint);
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    QPushButton* cancel = nullptr;
    switch (request.style) {
    case styleOkCancelExclamation:
        box.setIcon(QMessageBox::Warning);
        cancel = box.addButton(QMessageBox::Cancel);
        break;
    case styleOkInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    ok->setText(QStringLiteral("确定"));
    if (cancel)
        cancel->setText(QStringLiteral("取消"));
    box.setDefaultButton(ok);
    // Esc and the close box answer Cancel where there is one, else OK.
    box.setEscapeButton(cancel ? cancel : ok);
    box.show();
    drawAttention(box);
    box.exec();
    return box.clickedButton() == ok || !box.clickedButton() ? answerOk : answerCancel;
}

} // namespace

void setMessageBoxPresenter(MessageBoxPresenter p) {
    presenter() = std::move(p);
}

int messageBox(std::string_view text, int style) {
    MessageBoxRequest request{std::string(text), style};
    if (presenter())
        return presenter()(request);
    if (!qApp)
        return answerOk;
    return showQtBox(request);
}

} // namespace platform
