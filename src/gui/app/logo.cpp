// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/app/logo.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

namespace Pitwright {

namespace {

// A stylised cockpit: dark dashboard, rev LEDs and a gear gauge.
void paintDashboard(QPainter& p, const QRect& r) {
    // The background is a vertical gradient from blue at the top edge to near-black at the bottom,
    // and it covers the whole rectangle.
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(40, 70, 140));
    sky.setColorAt(1, QColor(10, 15, 35));
    p.fillRect(r, sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(25, 25, 28));
    // The panel starts at the vertical centre, is 10 px wider than r on each side and is as tall
    // as r. Its sides and lower corners therefore fall outside the picture, and only the rounded
    // top edge shows as the dashboard.
    p.drawRoundedRect(QRect(r.left() - 10, r.center().y(), r.width() + 20, r.height()), 30, 30);
    const QColor leds[] = {QColor(0, 200, 0), QColor(0, 200, 0), QColor(230, 200, 0),
                           QColor(230, 0, 0)};
    // The LED diameter follows the width: 200/18 gives 11 px for the logo, and 119/18 gives 6 px
    // for the first-run picture.
    const int ledSize = r.width() / 18;
    for (int i = 0; i < 4; ++i) {
        p.setBrush(leds[i]);
        // The LEDs are ledSize+4 apart, starting two steps left of centre. For the 200x150 logo
        // the centre is (99,74), so the x positions are 69, 84, 99 and 114, and y is 85.
        p.drawEllipse(QRect(r.center().x() - 2 * (ledSize + 4) + i * (ledSize + 4),
                            r.center().y() + ledSize, ledSize, ledSize));
    }
}

}  // namespace

QPixmap pitwrightLogo() {
    // A new QPixmap's contents are undefined; paintDashboard fills all of it before anything else
    // is drawn.
    QPixmap logo(200, 150);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    paintDashboard(p, logo.rect());
    QFont font("Sans", 22, QFont::Bold);
    p.setFont(font);
    p.setPen(QColor(255, 215, 0));
    p.drawText(QRect(0, 12, 200, 50), Qt::AlignCenter, "Pitwright");
    p.setFont(QFont("Sans", 9));
    p.setPen(Qt::white);
    p.drawText(QRect(0, 120, 200, 24), Qt::AlignCenter, "GP2 cockpit editor");
    return logo;
}

void addFramedLogo(QWidget* parent, QPoint topLeft) {
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The panel is 4 px larger than the picture each way, leaving a 2 px sunken border around the
    // label placed at (2,2).
    frame->setGeometry(QRect(topLeft, QSize(204, 154)));
    auto* logo = new QLabel(frame);
    logo->setObjectName("Image1");
    logo->setGeometry(2, 2, 200, 150);
    // The pixmap and the label are both 200x150, so scaling only matters if the label's size
    // changes.
    logo->setScaledContents(true);
    logo->setPixmap(pitwrightLogo());
}

QPixmap firstRunPicture() {
    QPixmap picture(119, 275);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    paintDashboard(p, picture.rect());
    p.setPen(QColor(255, 215, 0));
    p.setFont(QFont("Sans", 14, QFont::Bold));
    p.drawText(QRect(0, 20, 119, 40), Qt::AlignCenter, "GP2");
    return picture;
}

}  // namespace Pitwright
