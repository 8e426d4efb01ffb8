// Sends the key of a text window's edit that the window handles (Escape) to
// the window's object; the other keys stay with the edit.
#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QObject>

#include <functional>
#include <utility>

namespace quillon {

class EscapeFilter final : public QObject {
public:
    EscapeFilter(std::function<void()> onEscape, QObject* parent) : QObject(parent), onEscape_(std::move(onEscape)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            onEscape_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onEscape_;
};

}  // namespace quillon
