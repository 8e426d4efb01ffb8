// The splash window: the animation in the sunken panel while it plays,
// then the picture cell, title cell and text cell, with the raised outer
// edge of the program's start-up screen.
#include "platform/splash_screen.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <cstdio>

#include "core/settings/ini_settings.h"
#include "core/settings/resource_files.h"
#include "core/ui/ui_definitions.h"
#include "platform/qt_text.h"

namespace quillon {

namespace {
// Paints a frameless start-up window in two layouts: one large animated panel while the player
// runs, then three cells with picture, title and text. The constructor reads language and texts,
// shows the window, and only then loads the animation and starts the timer. Each timeout steps the
// player and requests a repaint, and paintEvent picks the layout from the player's state. The
// waiting flag is separate: a key or click clears it while the animation plays on.
constexpr int kWidth = 590;
constexpr int kHeight = 370;
}  // namespace

bool SplashScreen::SettingsAskForFrench()
{
    const IniSetting key = MakeSetting(IniSection::Application, IniKey::Use_French);
    // 99 marks "no answer yet". A user file that says 0 therefore ends the search, while a value
    // still at 99 sends the question to the system file. Resetting to 0 before that second read
    // makes English the result when neither file answers.
    long value = 99;
    const std::filesystem::path user = UserIniName();
    IniGetInt(key, value, &user);
    if (value == 99) {
        value = 0;
        const std::filesystem::path system = SystemIniName();
        IniGetInt(key, value, &system);
    }
    return value != 0;
}

std::filesystem::path SplashScreen::DefaultAnimationPath()
{
    // The first resource file fixes the folder. Without resource files the path is relative, so it
    // depends on the working directory.
    if (Resources().FileCount() > 0) return Resources().FilePath(0).parent_path() / "K5R.flc";
    return std::filesystem::path("res") / "K5R.flc";
}

SplashScreen::SplashScreen() : SplashScreen(DefaultAnimationPath(), true) {}

SplashScreen::SplashScreen(const std::filesystem::path& animation, bool runTimer)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    french_ = SettingsAskForFrench();
    title_ = FromAnsi(UiText(501, 5000));
    text_ = FromAnsi(UiText(501, 5001));
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::WaitCursor);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(p);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        // Adding the screen's own origin keeps the window on the primary screen when that does not
        // start at 0, 0. On 1920 x 1080 at the origin this gives (665, 355).
        move(area.left() + (area.width() - kWidth) / 2, area.top() + (area.height() - kHeight) / 2);
    }
    if (WindowSettingGetInt("Splash", 1) != 0) show();
    // The animation plays on displays of more than 16 colours unless the
    // settings turn it off; a damaged file is reported and not played.
    const bool possible = (!screen || screen->depth() > 4) && WindowSettingGetInt("No256Color", 0) == 0;
    if (possible) {
        Expected<FlcAnimation> read = LoadFlcFile(animation);
        if (read.ok()) {
            // The animation must be in its member before the player is made, so that the player is
            // built on the object that stays with the window and not on the local result.
            animation_ = std::move(*read);
            player_ = std::make_unique<FlcPlayer>(*animation_);
            waiting_ = true;
            if (runTimer) {
                connect(&timer_, &QTimer::timeout, this, [this] { AdvanceAnimation(); });
                timer_.start(player_->IntervalMs());
            }
        } else {
            std::fprintf(stderr, "%s\n", read.error().Describe().c_str());
        }
    }
    // Paints at once instead of queuing, so the window has its content before the event loop runs
    // again.
    if (isVisible()) repaint();
}

SplashScreen::~SplashScreen() = default;

void SplashScreen::AdvanceAnimation()
{
    // Makes a call without an animation, or after its end, harmless.
    if (!player_ || player_->Stopped()) return;
    player_->Tick();
    if (player_->Stopped()) {
        timer_.stop();
        waiting_ = false;
    }
    // Also needed on the step that stops the player: this repaint replaces the panel with the
    // three cells.
    update();
}

// Needs a player. The image wraps the player's pixels without copying them, one byte per pixel and
// rows of exactly the animation's width, so it must not outlive this call. Without a palette the
// index becomes a grey: 128 gives (128, 128, 128). The frame is scaled to the target.
void SplashScreen::DrawFrame(QPainter& painter, const QRect& target) const
{
    const FlcAnimation& a = player_->Animation();
    QImage image(player_->Pixels().data(), a.width, a.height, a.width, QImage::Format_Indexed8);
    QList<QRgb> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[i] = a.hasPalette ? (0xFF000000u | a.palette[static_cast<std::size_t>(i)]) : qRgb(i, i, i);
    image.setColorTable(colours);
    painter.drawImage(target, image);
}

void SplashScreen::DrawEmblem(QPainter& painter, const QRect& picture) const
{
    painter.fillRect(picture, QColor(0, 64, 128));
    painter.setPen(QPen(Qt::white, 3));
    painter.drawLine(picture.left() + 30, picture.bottom() - 25, picture.right() - 30, picture.top() + 25);
    painter.setFont(QFont(QStringLiteral("Serif"), 28, QFont::Bold));
    painter.drawText(picture, Qt::AlignCenter, QStringLiteral("1995"));
}

void SplashScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool animating = IsAnimating();
    // The picture cell: the animation's last frame, or the program's
    // emblem when there is no animation.
    if (animating)
        DrawFrame(painter, QRect(95, 65, 400, 240));
    else if (player_)
        DrawFrame(painter, QRect(55, 40, 200, 120));
    else
        DrawEmblem(painter, QRect(55, 40, 200, 120));

    // Joins neighbouring points, so three points give two segments.
    const auto lines = [&painter](std::initializer_list<QPoint> points) {
        const QPoint* previous = nullptr;
        for (const QPoint& p : points) {
            if (previous) painter.drawLine(*previous, p);
            previous = &p;
        }
    };
    // Each inner edge is a white line with a grey one a pixel up and left of it, such as the
    // divider at x 296 and 295. Grey is drawn second and wins where they cross.
    painter.setPen(QPen(Qt::white, 1));
    lines({{0, 370}, {0, 0}, {590, 0}});
    lines({{16, 354}, {16, 16}, {574, 16}});
    lines({{576, 15}, {576, 356}, {15, 356}});
    if (!animating) {
        lines({{15, 186}, {296, 186}, {296, 15}});
        lines({{296, 354}, {296, 186}});
    }
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    lines({{15, 355}, {15, 15}, {575, 15}});
    lines({{575, 15}, {575, 355}, {15, 355}});
    if (!animating) {
        lines({{15, 185}, {295, 185}, {295, 15}});
        lines({{295, 355}, {295, 185}});
    }
    painter.setPen(QPen(Qt::black, 1));
    // Row 369 and column 589 are the window's last ones; drawn at the end, black covers the tips
    // of the white outer lines.
    lines({{0, 369}, {589, 369}, {589, 0}});

    if (animating) return;
    // The title, centred under the picture; the text, wrapped and centred
    // in the right-hand cell.
    QFont titleFont(QStringLiteral("Serif"));
    titleFont.setPixelSize(26);
    titleFont.setBold(true);
    painter.setFont(titleFont);
    // Measured first, because the height after wrapping decides the position. A title 200 x 60
    // lands at x (295 - 200) / 2 + 7 = 54 and y 185 + 30 = 215.
    const QRect titleBox = painter.boundingRect(QRect(0, 0, 280, 1000), Qt::AlignCenter | Qt::TextWordWrap, title_);
    painter.drawText(
        QRect((295 - titleBox.width()) / 2 + 7, 185 + titleBox.height() / 2, titleBox.width(), titleBox.height()),
        Qt::AlignCenter | Qt::TextWordWrap, title_);
    QFont textFont(QStringLiteral("Serif"));
    textFont.setPixelSize(14);
    painter.setFont(textFont);
    const QRect textBox = painter.boundingRect(QRect(0, 0, 265, 1000), Qt::AlignCenter | Qt::TextWordWrap, text_);
    // Centred on the whole window's height: a text 90 high starts at y 140.
    painter.drawText(QRect(302, (370 - textBox.height()) / 2, 265, textBox.height()),
                     Qt::AlignCenter | Qt::TextWordWrap, text_);
}

void SplashScreen::keyPressEvent(QKeyEvent*)
{
    // Only the wait ends here; timer and window are left alone.
    waiting_ = false;
}
void SplashScreen::mousePressEvent(QMouseEvent*)
{
    waiting_ = false;
}

}  // namespace quillon
