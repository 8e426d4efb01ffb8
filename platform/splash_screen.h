// The still splash window shown while the program starts: the picture, the
// program's title and its text in a raised frame, 590 x 370 pixels, on top
// of everything, in the language of the settings. Private to platform/ and
// app/.
#pragma once

#include <QWidget>

namespace quillon {

class SplashScreen final : public QWidget {
public:
    // The title and text come in the language the settings give; the
    // window shows at once unless [QuillonApp] Splash is 0.
    SplashScreen();
    [[nodiscard]] bool IsFrench() const { return french_; }
    // A key press or click ends the wait for the splash (there is no
    // animation, so the start-up does not wait).
    [[nodiscard]] bool IsWaiting() const { return waiting_; }

    // Reads Use_French from the user INI file, then the system INI file.
    [[nodiscard]] static bool SettingsAskForFrench();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool french_ = false;
    bool waiting_ = false;
    QString title_;
    QString text_;
};

}  // namespace quillon
