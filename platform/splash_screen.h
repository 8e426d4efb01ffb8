// The splash window shown while the program starts: in a raised frame of
// 590 x 370 pixels on top of everything, first the start-up animation
// (when the display has more than 16 colours and [QuillonApp] No256Color
// is 0), then the picture, the program's title and its text in the
// language of the settings. Private to platform/ and app/.
#pragma once

#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <optional>

#include "core/files/flc_animation.h"

namespace quillon {

class SplashScreen final : public QWidget {
public:
    // The program's animation from the resource folder.
    SplashScreen();
    // The animation from `animation`; `runTimer` false leaves the steps to
    // AdvanceAnimation (tests). The window shows at once unless
    // [QuillonApp] Splash is 0.
    SplashScreen(const std::filesystem::path& animation, bool runTimer);
    ~SplashScreen() override;

    [[nodiscard]] bool IsFrench() const { return french_; }
    // True while the start-up waits: the animation runs, and neither a key
    // nor a click ended the wait. Without animation the start-up does not wait.
    [[nodiscard]] bool IsWaiting() const { return waiting_; }
    // True while the animation plays (the texts are not shown yet).
    [[nodiscard]] bool IsAnimating() const { return player_ && !player_->Stopped(); }
    // One step of the animation (the timer's); repaints the window.
    void AdvanceAnimation();

    // Reads Use_French from the user INI file, then the system INI file.
    [[nodiscard]] static bool SettingsAskForFrench();
    // The animation in the folder of the resource files.
    [[nodiscard]] static std::filesystem::path DefaultAnimationPath();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void DrawFrame(QPainter& painter, const QRect& target) const;
    void DrawEmblem(QPainter& painter, const QRect& target) const;

    bool french_ = false;
    bool waiting_ = false;
    QString title_;
    QString text_;
    std::optional<FlcAnimation> animation_;
    std::unique_ptr<FlcPlayer> player_;
    QTimer timer_;
};

}  // namespace quillon
